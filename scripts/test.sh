#!/usr/bin/env bash
# Installs, builds and runs the whole test suite, on SQLite and on a throwaway
# PostgreSQL server listening on 127.0.0.1 only (stopped at the end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORT_WERROR=ON -DZORT_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"

PGBIN=/usr/lib/postgresql/15/bin
PGDIR=$(mktemp -d /tmp/zort-pg.XXXXXX)
PGPORT=${ZORT_PG_PORT:-55439}
RUNAS=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PGDIR"
    RUNAS=(runuser -u postgres --)
fi
cleanup() { "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$PGDIR"; }
trap cleanup EXIT
"${RUNAS[@]}" "$PGBIN/initdb" -D "$PGDIR/data" -A trust -U zort -E UTF8 --locale=C.UTF-8 >"$PGDIR/initdb.log"
"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $PGPORT -k $PGDIR -c fsync=off -c max_connections=200" start >/dev/null
export ZORT_TEST_PG="host=127.0.0.1 port=$PGPORT dbname=postgres user=zort"

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 300
