#!/usr/bin/env bash
# Starts the program twice on a fresh home folder under a virtual display, as a person would on a
# new machine: the first start makes the demo database, the second finds and reuses it. Each start
# must still be running a few seconds later (a start that fails ends at once with its reason).
set -euo pipefail
program=$1
if ! command -v Xvfb >/dev/null; then
    echo "skipped: no Xvfb on this machine (Debian package xvfb)"
    exit 77
fi
home=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$home/display" ] && break; sleep 0.1; done
[ -s "$home/display" ] || { echo "no virtual display"; cat "$home/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$home/display")" QT_QPA_PLATFORM=xcb HOME="$home"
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
