#!/usr/bin/env bash
# Follows the README's section "Several workstations" on a throw-away PostgreSQL cluster, as
# far as a script can: it takes the commands, the db.ini and the other lines from the
# section's code blocks, puts the cluster's address, port and a password in place of the
# example's, and runs them as the shop's administrator would (the server's set-up with a real
# password login, two workstations each with its own home folder, one with db.ini and one with
# ~/.pgpass, the checks, a nightly dump and its check). Installing packages and restarting
# the server are left out.
#   tools/readme_server_check.sh <helan_jxc>
# Exits 0 when every step does what the README says, 77 when no PostgreSQL server programs
# are installed.
set -euo pipefail
program=${1:?usage: $0 <helan_jxc>}
here=$(cd "$(dirname "$0")/.." && pwd)
readme=$here/README.md
bin=${HL_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
[ -x "${bin:-}/pg_ctl" ] || { echo "SKIP: PostgreSQL server programs not found"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"
pg=$work/cluster
trap '"$here/tools/pg_test_cluster.sh" stop "$pg" >/dev/null 2>&1; rm -rf "$work"' EXIT
conn=$("$here/tools/pg_test_cluster.sh" start "$pg")
port=${conn#*port=}; port=${port%% *}
password='Tea;house,42'
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "== $*"; }

# The section's code blocks, in order: blocks/<n>.<language>.
mkdir -p "$work/blocks"
sed -n '/^## Several workstations/,/^## Tests and benchmarks/p' "$readme" | awk -v dir="$work/blocks" '
  /^ *```/ { if (open) { open = 0; close(file); n++ } else { open = 1; lang = $0; sub(/^ *```/, "", lang); file = sprintf("%s/%d.%s", dir, n, lang) } next }
  open { sub(/^   /, ""); print > file }'
block() { cat "$(ls "$work"/blocks/*."$2" | sort -V | sed -n "$1p")"; }
[ "$(ls "$work/blocks" | wc -l)" -ge 8 ] || fail "the README section has fewer code blocks than the steps it describes"

# The example's server address, network, port and password, made the cluster's.
adapt() {
  sed -e "s|192\.168\.1\.0/24|127.0.0.1/32|g" -e "s|192\.168\.1\.10|127.0.0.1|g" \
      -e "s|port=5432|port=$port|g" -e "s|:5432:|:$port:|g" -e "s|the password|$password|g" \
      -e "s|/var/backups|$work/backups|g" -e "/^apt-get install/d"
}

# The program as installed: a program folder it does not write in; each workstation its own
# home folder.
mkdir -p "$work/bin" "$work/backups"
cp "$program" "$work/bin/helan_jxc"
chmod -R a+rX "$work/bin" "$work/backups"
[ "$(id -u)" -ne 0 ] || chown postgres "$work/backups"
as_admin() {   # runs a block of the server's commands against the cluster
  local script=$1
  if [ "$(id -u)" -ne 0 ]; then script=$(sed 's/runuser -u postgres -- //' <<<"$script"); fi
  env PGHOST="$pg" PGPORT="$port" PGUSER=postgres PATH="$work/bin:$PATH" setsid -w bash -euo pipefail -c "$script"
}
workstation() {   # runs a line as the named workstation's user
  local home=$work/$1; shift
  mkdir -p "$home"
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
      QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 PATH="$work/bin:$PATH" PGHOST= PGPORT= PGUSER= PGDATABASE= \
      bash -c "mkdir -p \"\$XDG_RUNTIME_DIR\" && $*"
}

step "1. the server's user and database, and the line that lets the workstations in"
printf '%s\n%s\n' "$password" "$password" | as_admin "$(block 1 sh | adapt)"
hba=$(block 1 text | adapt)
[ -n "$hba" ] || fail "no pg_hba.conf line"
{ echo "$hba"; cat "$pg/data/pg_hba.conf"; } >"$work/hba" && cat "$work/hba" >"$pg/data/pg_hba.conf"
if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$bin/pg_ctl" -D "$pg/data" reload >/dev/null
else "$bin/pg_ctl" -D "$pg/data" reload >/dev/null; fi
sleep 1

step "2. workstation 1: db.ini in the user's configuration folder, readable by its user only"
mkdir -p "$work/ws1/.config/helan-jxc"
block 1 ini | adapt >"$work/ws1/.config/helan-jxc/db.ini"
workstation ws1 "$(block 2 sh | adapt)"
[ "$(stat -c %a "$work/ws1/.config/helan-jxc/db.ini")" = 600 ] || fail "db.ini is not mode 600"

step "3. workstation 1 checked: the status of the books and the consistency report"
check_block=$(block 3 sh | adapt)
smoke=$(grep -- '--smoke-test' <<<"$check_block")
check=$(grep -- '--check' <<<"$check_block")
out=$(workstation ws1 "$smoke" 2>"$work/err") || { cat "$work/err"; fail "workstation 1 did not start"; }
[ "$out" = "login-window-shown 数据库：127.0.0.1/helan_shop" ] || fail "workstation 1 said: $out"
grep -q "其他用户也能读取" "$work/err" && fail "a warning about a db.ini only its user reads"
workstation ws1 "$check" >"$work/report" || fail "the check of the server's books failed: $(cat "$work/report")"
grep -q "✓" "$work/report" || fail "no consistency report"

step "2. workstation 2: the password in ~/.pgpass instead of db.ini"
mkdir -p "$work/ws2/.config/helan-jxc"
block 1 ini | adapt | grep -v '^password=' >"$work/ws2/.config/helan-jxc/db.ini"
block 2 text | adapt >"$work/ws2/.pgpass"
chmod 600 "$work/ws2/.pgpass" "$work/ws2/.config/helan-jxc/db.ini"
out=$(workstation ws2 "$smoke" 2>"$work/err") || { cat "$work/err"; fail "workstation 2 did not start"; }
[ "$out" = "login-window-shown 数据库：127.0.0.1/helan_shop" ] || fail "workstation 2 said: $out"

step "the server really asks for the password: a wrong one is refused with a readable message"
mkdir -p "$work/ws3/.config/helan-jxc"
block 1 ini | adapt | sed "s|^password=.*|password=wrong|" >"$work/ws3/.config/helan-jxc/db.ini"
chmod 600 "$work/ws3/.config/helan-jxc/db.ini"
if workstation ws3 "$smoke" >/dev/null 2>"$work/err"; then fail "a wrong password was let in"; fi
grep -q "拒绝了登录" "$work/err" || fail "the refusal said: $(cat "$work/err")"

step "4. the nightly dump, which --check names as a server backup, and its check in a scratch database"
as_admin "$(block 4 sh | adapt)"
dump=$(ls "$work"/backups/helan_shop-*.edb)
if workstation ws1 "helan_jxc --check '$dump'" >/dev/null 2>"$work/err"; then fail "--check took the dump for a database file"; fi
grep -q "是服务器数据库的备份" "$work/err" || fail "--check on the dump said: $(cat "$work/err")"
restore=$(block 5 sh | adapt)
as_admin "$(grep -v 'helan_jxc' <<<"$restore" | grep -v dropdb)"
workstation ws1 "$(grep 'helan_jxc' <<<"$restore")" >"$work/report" || fail "the check of the restored dump failed"
grep -q "✓" "$work/report" || fail "no report on the restored dump"
as_admin "$(grep dropdb <<<"$restore")"
echo "README server section followed: every step works"
