#!/usr/bin/env bash
# The program as a person sees it, under Xvfb and openbox, driven by xdotool: two registers beside
# the menu and a box from the menu (the registers stay usable: one closes and ends while the box
# waits), then both registers and the marking window open at once and closed in the order ORDER
# names (P, C, M; default "P M C"): each must close at once; last the P and C registers side by side
# again, a commitment inserted from each, each of its register's class (its form and stored row).
# Pictures in BUILD/artifacts/xvfb-fibers/.
# Usage: scripts/check-windows-side-by-side.sh [BUILD]   (needs xvfb, openbox, xdotool, imagemagick, sqlite3)
set -u
B=$(cd "${1:-build}" && pwd)
ART=$B/artifacts/xvfb-fibers
mkdir -p $ART
H=$(mktemp -d)
trap 'rm -rf "$H"' EXIT
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$H/display" 2>/dev/null & XV=$!
for _ in $(seq 50); do [ -s "$H/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$H/display")"
openbox >/dev/null 2>&1 & OB=$!
sleep 1
HOME=$H QT_QPA_PLATFORM=xcb $B/host/zort1 --user ADMIN --company 02 >"$ART/zort1.log" 2>&1 & Z=$!
shot() { import -window root "$ART/$1.png"; echo "shot $1"; }
win() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
waitwin() { for i in $(seq 100); do w=$(win "$1"); [ -n "$w" ] && { echo $w; return 0; }; sleep 0.2; done; return 1; }
gone() { for i in $(seq 50); do [ -z "$(win "$1")" ] && return 0; sleep 0.1; done; return 1; }
main=$(waitwin "zort1 — Compromisos") || { echo "no main window"; kill $Z $OB $XV; exit 1; }
sleep 1
menu() { xdotool windowactivate --sync $main; sleep 0.3; xdotool key --clearmodifiers "$1"; sleep 0.4; xdotool key --clearmodifiers "$2"; sleep 1.5; }
PT="Compromisos de Cuentas Por Pagar"; CT="Compromisos de Cuentas Por Cobrar"
menu alt+c p; P=$(waitwin "$PT"); echo P=$P
menu alt+c c; C=$(waitwin "$CT"); echo C=$C
xdotool windowsize $P 700 500 windowmove $P 0 0; xdotool windowsize $C 700 500 windowmove $C 660 250
# a box from the menu's update with no commitment chosen: modal over the menu only
menu alt+c t
A=$(xdotool getactivewindow); echo "box: '$(xdotool getwindowname $A)'"
shot box-over-the-menu
xdotool windowactivate --sync $C; sleep 0.3; xdotool key Escape
if gone "$CT"; then echo "C closed at once while the box waits"; else echo "C STILL OPEN"; fi
shot closed-second-under-the-box
xdotool windowactivate --sync $A; sleep 0.3; xdotool key Return; sleep 1
menu alt+c c; C=$(waitwin "$CT"); echo C=$C
xdotool windowsize $C 700 500 windowmove $C 660 250
menu alt+u c
M=$(xdotool getactivewindow); MT=$(xdotool getwindowname $M); echo "M=$M '$MT'"
shot three-open
for which in ${ORDER:-P M C}; do
  case $which in P) w=$P t="$PT";; C) w=$C t="$CT";; M) w=$M t="$MT";; esac
  xdotool windowactivate --sync $w 2>/dev/null; sleep 0.3; xdotool key Escape
  if gone "$t"; then echo "closed $which at once"; else echo "STILL OPEN $which"; fi
done
echo "left: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sort -u | tr '\n' ';')"
shot end

# The P and C registers side by side again, each on the open period through "...", and a commitment
# inserted from each, the C register chosen and used before the P one inserts: each form is of its
# register's class, and so are the stored rows.
period() { xdotool windowactivate --sync $1; sleep 0.3; eval $(xdotool getwindowgeometry --shell $1)
  xdotool mousemove --window $1 $((WIDTH / 2)) 97 click 1; sleep 0.3 # the month, then "..." beside it
  xdotool key Tab; sleep 0.2; xdotool key space; sleep 1
  xdotool key Down; sleep 0.2; xdotool key --clearmodifiers alt+s; sleep 1; }
# Back to the register `1` titled `2`: the item forms cancelled, each box answered.
settle() { for i in $(seq 8); do a=$(xdotool getactivewindow); n=$(xdotool getwindowname $a)
    [ "$a" = "$1" ] && return 0
    case "$n" in "Registro de Imputaciones"*) xdotool key Escape;; *) xdotool key Return;; esac
    sleep 1.5; done; echo "NOT BACK in $2"; }
insert() { # register, its title, third party, value, picture name
  xdotool windowactivate --sync $1; sleep 0.3; xdotool key --clearmodifiers alt+i; sleep 2
  F=$(xdotool getactivewindow); echo "$5 form: '$(xdotool getwindowname $F)'"
  xdotool type --delay 30 15; xdotool key Tab; sleep 0.3
  xdotool type --delay 30 "$3"; xdotool key Tab; sleep 0.5
  xdotool key Tab; xdotool key ctrl+a; xdotool type --delay 30 1000; xdotool key Tab; sleep 0.3
  xdotool key ctrl+a; xdotool type --delay 30 "$4"; xdotool key Tab; sleep 0.3
  shot "$5-form"
  xdotool key --clearmodifiers alt+a; sleep 2
  settle $1 "$2"; sleep 0.5
  shot "$5-inserted"; }
menu alt+c p; P=$(waitwin "$PT"); echo P=$P
menu alt+c c; C=$(waitwin "$CT"); echo C=$C
sleep 1; DBF=$H/.local/share/zort1/zort1-demo.sqlite
wrong=0
sqlite3 "$DBF" "SELECT CNSFCT FROM FCT" >"$H/before"
period $C; period $P
# placed once their lists are read: a register fits its window to its columns when they load
xdotool windowsize $P 683 560 windowmove $P 0 0; xdotool windowsize $C 683 560 windowmove $C 683 190; sleep 0.5
insert $P "$PT" 900123456 12000 pagar
insert $C "$CT" 800987654 34000 cobrar
sqlite3 -separator ' ' "$DBF" "SELECT CNSFCT, IDTERCERO, CLASE FROM FCT" | grep -vwFf "$H/before" >"$H/added"
for party in 900123456:P 800987654:C; do
  got=$(awk -v p="${party%:*}" '$2 == p { print $3 }' "$H/added" | tr '\n' ' ')
  if [ "$got" = "${party#*:} " ]; then echo "insert for ${party%:*} stored as class $got"
  else echo "WRONG CLASS for ${party%:*}: '$got'"; wrong=1; fi
done
for w in $P $C; do xdotool windowactivate --sync $w 2>/dev/null; sleep 0.3; xdotool key Escape; sleep 0.5; done
kill $Z; sleep 0.5; kill $OB $XV
exit $wrong
