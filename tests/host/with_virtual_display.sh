#!/usr/bin/env bash
# Runs a command with a virtual X display of its own, as a desktop session would give it: the
# real Qt platform (xcb), not the offscreen one. Exits 77 (skipped) where there is no Xvfb.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "skipped: no Xvfb on this machine (Debian package xvfb)"
    exit 77
fi
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "no virtual display"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb
"$@"
