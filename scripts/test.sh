#!/usr/bin/env bash
# Installs, builds and runs the whole test suite, on SQLite and on a throwaway
# PostgreSQL server listening on 127.0.0.1 only (stopped at the end): first the
# ordinary build (build/), then the address and undefined-behaviour sanitizer
# build with clang (build-asan/), whose fuzz targets also run for a minute each.
# Every stage runs; the script fails if any of them failed, and the sanitizer
# suite's ctest summary is what it prints last.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
bash scripts/install-deps.sh

# Line tables only: enough for a failure's backtrace and the sanitizers' reports, and the two
# builds stay a few gigabytes on a machine whose disk may be nearly full.
built=$SECONDS
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DZORT_WERROR=ON -DZORT_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
echo "== ordinary build: $((SECONDS - built)) s"

# The fuzz targets come with the sanitizer build, where their folder exists.
built=$SECONDS
fuzz=()
if [ -f fuzz/CMakeLists.txt ]; then fuzz=(-DZORT_FUZZ=ON); fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    -DZORT_SANITIZE=ON -DZORT_WERROR=ON "${fuzz[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
echo "== sanitizer build: $((SECONDS - built)) s"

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

failed=()
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    if "$@"; then
        echo "== $name: passed in $((SECONDS - start)) s"
    else
        echo "== $name: FAILED after $((SECONDS - start)) s"
        failed+=("$name")
    fi
}

# Every C++ file of the tree in the repository's style.
check_format() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
}
stage "format" check_format
stage "ordinary suite" ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

# Any sanitizer report ends the process with an error, so the test that made it fails; the
# suite is leak-clean, so leaks count as reports too (but for what the X11 system libraries
# keep for the process's life: scripts/lsan.supp).
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

# Each target gets a minute, all at once; new inputs go to a scratch corpus, never into the tree.
run_fuzz_targets() {
    local out=$root/build-asan/fuzz-runs ok=0 target name pids=() names=()
    if [ ! -d build-asan/fuzz ]; then
        echo "no fuzz targets in this tree"
        return 0
    fi
    rm -rf "$out" && mkdir -p "$out"
    while IFS= read -r target; do
        name=$(basename "$target")
        mkdir -p "$out/$name/corpus"
        seeds=()
        if [ -d "fuzz/corpus/$name" ]; then seeds=("fuzz/corpus/$name"); fi
        echo "fuzzing $name for 60 s"
        "$target" -max_total_time=60 -artifact_prefix="$out/$name/" "$out/$name/corpus" "${seeds[@]}" \
            >"$out/$name/log" 2>&1 &
        pids+=($!)
        names+=("$name")
    done < <(find build-asan/fuzz -maxdepth 1 -type f -executable | sort)
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "fuzz target ${names[$i]} failed (log and inputs in $out/${names[$i]}):"
            local log=$out/${names[$i]}/log from
            from=$(grep -n -m1 -E '==ERROR|runtime error|deadly signal|Timeout|out-of-memory' "$log" | cut -d: -f1)
            tail -n +"${from:-1}" "$log" | head -n 80
            ok=1
        fi
    done
    return $ok
}
stage "fuzz targets" run_fuzz_targets

if [ ${#failed[@]} -gt 0 ]; then echo "== failed so far: ${failed[*]}"; fi
# Last, and nothing printed after it: its summary closes the output.
echo "== sanitizer suite"
sanitized=0
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300 || sanitized=$?
[ ${#failed[@]} -eq 0 ] && [ "$sanitized" -eq 0 ]
