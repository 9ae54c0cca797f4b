#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the test suite.
#   tools/pg_test_cluster.sh start <folder> [--durable]
#                                             makes and starts a cluster in <folder> (which
#                                             must not exist) and prints the HL_TEST_PG
#                                             connection string for the tests
#   tools/pg_test_cluster.sh restart <folder> restarts it as an administrator does
#                                             (pg_ctl restart -m fast: every session ends)
#   tools/pg_test_cluster.sh stop <folder>    stops it and removes the folder
# The server refuses to run as root, so as root it runs as the "postgres" user the Debian
# package creates. It listens on a free local port and on a socket in the folder; it skips
# flushing to disk, which a cluster thrown away after the run does not need. With --durable
# it flushes every commit as a real server does (the benchmarks measure on such a cluster).
set -euo pipefail
cmd=${1:-}
dir=${2:-}
mode=${3:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|restart|stop <folder> [--durable]" >&2; exit 2; }
case "$mode" in
'') flush="-c fsync=off -c synchronous_commit=off -c full_page_writes=off" ;;
--durable) flush="-c fsync=on -c synchronous_commit=on -c full_page_writes=on" ;;
*) echo "usage: $0 start <folder> [--durable]" >&2; exit 2 ;;
esac
bin=${HL_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL server programs not found (Debian package postgresql)" >&2; exit 1; }
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
  [ ! -e "$dir" ] || { echo "$dir already exists" >&2; exit 1; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o \
    "-p $port -k $dir -c listen_addresses=127.0.0.1 $flush -c max_connections=200" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "host=$dir port=$port user=postgres dbname=postgres"
  ;;
restart)
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w restart >/dev/null
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|restart|stop <folder> [--durable]" >&2; exit 2 ;;
esac
