#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: on the embedded database file,
# then the tests labelled "server" on a throw-away PostgreSQL cluster. Exits non-zero on
# any failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"

pg=$(mktemp -u /tmp/hl-pg.XXXXXX)
trap 'tools/pg_test_cluster.sh stop "$pg"' EXIT
HL_TEST_PG=$(tools/pg_test_cluster.sh start "$pg")
export HL_TEST_PG
echo "Tests on the PostgreSQL server ($HL_TEST_PG)"
ctest --test-dir build --output-on-failure -j"$(nproc)" -L server
