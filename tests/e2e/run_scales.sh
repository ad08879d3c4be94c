#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program at screen scale factors, under a private virtual X server
# with a window manager: at each factor (QT_SCALE_FACTOR) a checkerboard typed
# into every field shows in cells of one size on the X server's own pixels, and
# a click on each edge pixel of a square, or on the grid line and seam beside
# it, toggles the cell of that square, as the X server puts the pointer on a
# device pixel.
#
#   bash tests/e2e/run_scales.sh /path/to/dotwright [FACTOR...]
#
# The factors are 1.25 1.5 1.75 2 2.5 3 unless given. Prints one PASS or FAIL
# line per check and ends with "N passed, M failed".
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
xsession_begin scales "${1:-}" Xvfb openbox xdotool xwininfo import python3 timeout
shift
factors=("$@")
((${#factors[@]})) || factors=(1.25 1.5 1.75 2 2.5 3)
cells=(python3 "$here/../harness/device_cells.py")
checker='&H55AA55AA55AA' # cell (column, row) set where column + row is even

# A screen large enough for the window at 3 times its size with a frame.
XSESSION_SCREEN_WIDTH=1920
XSESSION_SCREEN_HEIGHT=1440

# The device pixel nearest to logical position $1 at factor $2.
device() { python3 -c "import math, sys; print(math.floor(float(sys.argv[1]) * float(sys.argv[2]) + 0.5))" "$1" "$2"; }

shot() { import -window root -depth 8 "ppm:$1" 2>/dev/null; }

# Waits until the cell shows as wanted ("set" or "clear") on a fresh screenshot.
cell_shows() {
    local want=$1
    shift
    shot "$work/probe.ppm" && [[ $("${cells[@]}" cell "$work/probe.ppm" "$CLIENT_X" "$CLIENT_Y" "$@") == "$want" ]]
}

runs_hold() {
    shot "$work/runs.ppm" && "${cells[@]}" runs "$work/runs.ppm" "$CLIENT_X" "$CLIENT_Y" "$1" >"$work/runs.out" 2>&1
}

at_factor() {
    local factor=$1 app window glyph
    xsession_launch "$program" "$work/program-$factor.out" "$work/program-$factor.err" QT_SCALE_FACTOR="$factor"
    app=$XSESSION_LAUNCHED
    if ! xsession_await_window "$app" 10; then
        fail "at $factor: a visible window titled \"Dotwright\" appears $XSESSION_WHY"
        return
    fi
    window=$XSESSION_WINDOW
    xsession_activate "$window"
    local want_w want_h
    want_w=$(device 505 "$factor") want_h=$(device 410 "$factor")
    if ! xsession_wait_for 3 xsession_geometry "$window" || ((CLIENT_W != want_w || CLIENT_H != want_h)); then
        fail "at $factor: the client area is $want_w x $want_h device pixels (seen ${CLIENT_W:-?} x ${CLIENT_H:-?})"
        xsession_end "$app"
        return
    fi
    pass "at $factor: the client area is $want_w x $want_h device pixels"

    for glyph in 0 1 2 3 4 5 6 7; do
        local fx=$((10 + glyph % 4 * 122 + 60)) fy=$((glyph < 4 ? 357 : 392))
        timeout 5 xdotool mousemove $((CLIENT_X + $(device $fx "$factor"))) $((CLIENT_Y + $(device $fy "$factor"))) click 1
        timeout 10 xdotool type --delay 10 "$checker"
    done
    if xsession_wait_for 5 runs_hold "$factor"; then
        pass "at $factor: the checkerboard in every glyph shows in cells of one size: $(cat "$work/runs.out")"
    else
        fail "at $factor: the checkerboard in every glyph shows in cells of one size: $(cat "$work/runs.out")"
        cp "$work/runs.ppm" "$work/runs-$factor.ppm"
    fi

    # Cell (2, 2) of glyph 6 is set, the cells right of and below it clear.
    local -A shown=([2,2]=set [3,2]=clear [2,3]=clear)
    local x y column row what good=0 probes=0 wrong=()
    shot "$work/before-probes.ppm"
    while read -r x y column row what; do
        ((probes++))
        sleep 0.6 # past the double-click time since the last click
        timeout 5 xdotool mousemove "$x" "$y" click 1
        if [[ ${shown[$column,$row]} == set ]]; then shown[$column,$row]=clear; else shown[$column,$row]="set"; fi
        if xsession_wait_for 3 cell_shows "${shown[$column,$row]}" "$factor" 6 "$column" "$row"; then
            ((good++))
        else
            wrong+=("$what ($x, $y) left cell ($column, $row) ${shown[$column,$row]/set/clear}")
            break
        fi
    done < <("${cells[@]}" probes "$work/before-probes.ppm" "$CLIENT_X" "$CLIENT_Y" "$factor" 6 2 2)
    if ((probes > 0 && good == probes)); then
        pass "at $factor: a click on each of $probes edge pixels of cell (2, 2)'s square in glyph 6, and beside them, toggles its cell"
    else
        fail "at $factor: a click on each edge pixel of a square toggles its cell (${wrong[*]:-no probes})"
    fi

    xsession_close_window "$app" "$window" "at $factor: closing the window"
}

if ! xsession_start "$work/x"; then
    fail "Xvfb and openbox start on a free display"
else
    for factor in "${factors[@]}"; do
        at_factor "$factor"
    done
fi

xsession_conclude
