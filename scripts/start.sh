#!/usr/bin/env bash
# Installs what is missing, builds what changed and starts the host program on the embedded demo
# database (or on the PostgreSQL server given with --postgres "host=… dbname=… user=…"). On a
# machine that has everything and an up-to-date build it goes straight to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Configured once; afterwards the build tool itself runs the configuration again when a CMake
# file changes.
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$(nproc)" --target zort1
exec build/host/zort1 "$@"
