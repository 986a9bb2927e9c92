#!/usr/bin/env bash
# Installs, builds and starts the host program on the embedded demo database
# (or on the PostgreSQL server given with --postgres "host=… dbname=… user=…").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zort1
exec build/host/zort1 "$@"
