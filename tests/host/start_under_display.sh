#!/usr/bin/env bash
# Starts the program twice on a fresh home folder under a virtual display, as a person would on a
# new machine: the first start makes the demo database, the second finds and reuses it. Each start
# must still be running a few seconds later (a start that fails ends at once with its reason).
set -euo pipefail
if [ -z "${ZORT_UNDER_DISPLAY:-}" ]; then
    ZORT_UNDER_DISPLAY=1 exec "$(dirname "$0")/with_virtual_display.sh" "$0" "$@"
fi
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_DATA_HOME

start() {
    "$program" --user ADMIN >"$home/run.log" 2>&1 &
    local pid=$!
    sleep 4
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended on its own:"; cat "$home/run.log"; exit 1
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

start
database="$home/.local/share/zort1/zort1-demo.sqlite"
[ -s "$database" ] || { echo "no demo database at $database"; exit 1; }
first=$(stat -c %s "$database")
start
[ -s "$database" ] || { echo "the demo database is gone"; exit 1; }
echo "started twice on $database ($first bytes after the first start)"
