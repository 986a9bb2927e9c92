#!/usr/bin/env bash
# A person's walk through every menu entry of the program, under Xvfb (1366×768) and openbox,
# driven by xdotool: for each user and company given, the program is started on a fresh demo
# database, each menu of the menu bar is counted by stepping down it until its highlight comes back,
# and each entry is opened from the keyboard, photographed, and closed with Escape (then the
# window's close button) until only the main window is left. The walks run side by side, one
# display each.
#
# Written for each walk, in BUILD/artifacts/walk/USER-COMPANY/: NN-MM.png (menu NN, entry MM, as
# opened), NN-MM-stuck.png when a window would not close, walk.txt (per entry: the windows it
# showed, those that do not fit the screen, those left open, whether the program ended), and
# sheet-*.png, contact sheets of the pictures to look at.
#
# Usage: scripts/walk-menus.sh [BUILD] [USER:COMPANY ...]
#        default: ADMIN:02 CONTADOR:02 AUXILIAR:02 CONSULTA:02 ADMIN:01
# Needs xvfb, openbox, xdotool and imagemagick; not part of the test suite.
set -u
B=$(cd "${1:-build}" && pwd)
shift || true
WALKS=("$@")
[ ${#WALKS[@]} -eq 0 ] && WALKS=(ADMIN:02 CONTADOR:02 AUXILIAR:02 CONSULTA:02 ADMIN:01)
ROOT=$B/artifacts/walk
mkdir -p "$ROOT"

walk() {
    local user=$1 company=$2
    local out=$ROOT/$user-$company
    rm -rf "$out"
    mkdir -p "$out"
    # Globals of this walk's own subshell, for its trap.
    H=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$H/display" 2>/dev/null &
    XV=$!
    for _ in $(seq 50); do [ -s "$H/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$H/display")"
    openbox >/dev/null 2>&1 &
    OB=$!
    sleep 1
    HOME=$H QT_QPA_PLATFORM=xcb "$B/host/zort1" --user "$user" --company "$company" >"$out/zort1.log" 2>&1 &
    Z=$!
    # This walk's own processes end with it, however it ends.
    trap 'kill $Z $OB $XV 2>/dev/null; rm -rf "$H"' EXIT
    local log=$out/walk.txt
    : >"$log"
    win() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
    local main=""
    for _ in $(seq 150); do
        main=$(win "zort1 — Compromisos")
        [ -n "$main" ] && break
        sleep 0.2
    done
    if [ -z "$main" ]; then
        echo "no main window" >>"$log"
        kill $Z $OB $XV 2>/dev/null
        rm -rf "$H"
        return
    fi
    sleep 1
    state() { import -window root png:- 2>/dev/null | md5sum | cut -c1-32; }
    others() {
        local w
        # The program's own windows, boxes without a caption included.
        for w in $(xdotool search --onlyvisible --pid $Z 2>/dev/null); do
            [ "$w" = "$main" ] && continue
            xdotool getwindowgeometry "$w" >/dev/null 2>&1 || continue
            echo "$w"
        done
    }
    escapeAll() {
        xdotool key --clearmodifiers Escape
        sleep 0.3
        xdotool key --clearmodifiers Escape
        sleep 0.3
    }
    # The menu bar's first menu, "Archivo", opened by its mnemonic; the walk leaves it (it holds
    # only "Salir") for the end.
    local first=alt+a
    openMenu() { # menu index, downs
        xdotool windowactivate --sync "$main" 2>/dev/null
        sleep 0.3
        escapeAll
        xdotool key --clearmodifiers "$first"
        sleep 0.4
        local i
        for ((i = 0; i < $1; i++)); do
            xdotool key --clearmodifiers Right
            sleep 0.15
        done
        for ((i = 0; i < $2; i++)); do
            xdotool key --clearmodifiers Down
            sleep 0.1
        done
        sleep 0.3
    }
    # How many menus: step right until the picture comes back.
    local menus=0 s1="" s
    openMenu 0 0
    for m in $(seq 1 20); do
        xdotool key --clearmodifiers Right
        sleep 0.4
        s=$(state)
        [ $m -eq 1 ] && s1=$s
        if [ $m -ge 2 ] && [ "$s" = "$s1" ]; then
            menus=$((m - 1))
            break
        fi
    done
    escapeAll
    echo "menus: $menus" >>"$log"
    local m
    for ((m = 1; m < menus; m++)); do
        # How many entries: step down until the highlight comes back to the first entry's.
        openMenu "$m" 0
        local states=("$(state)") n=0 offset=0 k
        for k in $(seq 1 60); do
            xdotool key --clearmodifiers Down
            sleep 0.25
            states+=("$(state)")
            if [ $k -ge 2 ] && [ "${states[$k]}" = "${states[1]}" ]; then
                n=$((k - 1))
                # Opened with its first entry highlighted, or with none.
                [ "${states[$n]}" = "${states[0]}" ] && offset=0 || offset=1
                break
            fi
        done
        escapeAll
        echo "menu $m: $n entries" >>"$log"
        local e
        for ((e = 0; e < n; e++)); do
            local tag
            tag=$(printf '%02d-%02d' "$m" "$e")
            openMenu "$m" $((e + offset))
            xdotool key --clearmodifiers Return
            sleep "${SETTLE:-2.5}"
            import -window root "$out/$tag.png" 2>/dev/null
            local line="$tag:"
            local w
            for w in $(others); do
                local name geo x y wd ht
                name=$(xdotool getwindowname "$w" 2>/dev/null)
                geo=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)
                x=$(sed -n 's/^X=//p' <<<"$geo")
                y=$(sed -n 's/^Y=//p' <<<"$geo")
                wd=$(sed -n 's/^WIDTH=//p' <<<"$geo")
                ht=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
                line="$line [$name ${wd}x${ht}+${x}+${y}"
                if [ -n "$wd" ] && { [ $((x + wd)) -gt 1366 ] || [ $((y + ht)) -gt 768 ] || [ "$x" -lt 0 ] || [ "$y" -lt 0 ]; }; then
                    line="$line DOES-NOT-FIT"
                fi
                line="$line]"
            done
            # Closed as a person would: Escape, then the window's close button.
            local tries left
            for tries in $(seq 8); do
                left=$(others)
                [ -z "$left" ] && break
                local top
                top=$(xdotool getactivewindow 2>/dev/null)
                [ "$top" = "$main" ] && top=$(echo "$left" | tail -1)
                if [ "$tries" -le 4 ]; then
                    xdotool windowactivate --sync "$top" 2>/dev/null
                    xdotool key --clearmodifiers Escape
                else
                    xdotool windowactivate --sync "$top" 2>/dev/null
                    xdotool key --clearmodifiers alt+F4
                fi
                sleep 0.8
            done
            left=$(others)
            if [ -n "$left" ]; then
                import -window root "$out/$tag-stuck.png" 2>/dev/null
                line="$line LEFT-OPEN:"
                for w in $left; do line="$line '$(xdotool getwindowname "$w" 2>/dev/null)'"; done
            fi
            if ! kill -0 $Z 2>/dev/null; then
                echo "$line PROGRAM-ENDED" >>"$log"
                break 2
            fi
            echo "$line" >>"$log"
        done
    done
    if kill -0 $Z 2>/dev/null; then
        # Archivo ▸ Salir (its one entry, highlighted by a step down): the program ends on its own.
        openMenu 0 1
        xdotool key --clearmodifiers Return
        for _ in $(seq 50); do kill -0 $Z 2>/dev/null || break; sleep 0.2; done
        if kill -0 $Z 2>/dev/null; then
            echo "Salir: the program did not end" >>"$log"
            kill $Z 2>/dev/null
        else
            wait $Z
            echo "Salir: ended with status $?" >>"$log"
        fi
    fi
    sleep 0.5
    kill $OB $XV 2>/dev/null
    rm -rf "$H"
    (cd "$out" && ls [0-9]*.png >/dev/null 2>&1 &&
        montage -label '%t' -geometry 683x384+4+4 -tile 3x3 [0-9]*.png sheet-%02d.png 2>/dev/null)
    echo "walked $user $company: $(grep -c '^[0-9]' "$log") entries, $out"
}

for w in "${WALKS[@]}"; do
    walk "${w%%:*}" "${w##*:}" &
    sleep 2
done
wait
grep -H "DOES-NOT-FIT\|LEFT-OPEN\|PROGRAM-ENDED\|no main window\|Salir: [^e]\|status [1-9]" "$ROOT"/*/walk.txt || echo "every entry opened, fitted and closed"
