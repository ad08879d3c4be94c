#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The first frame of the real program's window holds the eight empty grids: the
# X server shows the window from its map on, so the window must hold them by the
# time it is mapped. The program runs under a private virtual X server with a
# window manager, with frame_at_map preloaded, which renders the window as it
# stands when the program asks for the map; the check reads that picture.
#
#   bash tests/e2e/first_frame.sh /path/to/dotwright /path/to/libframe_at_map.so
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed".
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
shim=${2:-}
xsession_begin first_frame "${1:-}" Xvfb openbox xdotool convert timeout
[[ -f $shim ]] || xsession_give_up "usage: first_frame.sh PROGRAM FRAME_AT_MAP_LIBRARY"

# An empty grid on a glyph's canvas: every grid line grey, every square white.
expect_empty_grid() {
    local file=$1 glyph=$2 i
    local x=$(($(canvas_x "$glyph"))) y=$(($(canvas_y "$glyph")))
    for ((i = 0; i <= 6; i++)); do
        echo "glyph${glyph}-line-x$((20 * i)) $((x + 20 * i)) $y $((x + 20 * i)) $((y + 160)) $LAYOUT_GRID $LAYOUT_GRID $LAYOUT_GRID" >>"$file"
    done
    for ((i = 0; i <= 8; i++)); do
        echo "glyph${glyph}-line-y$((20 * i)) $x $((y + 20 * i)) $((x + 120)) $((y + 20 * i)) $LAYOUT_GRID $LAYOUT_GRID $LAYOUT_GRID" >>"$file"
    done
    expect_glyph "$file" "$glyph" 00 00 00 00 00 00
}

xsession_start "$work/x" || xsession_give_up "Xvfb and openbox start on a free display"
frame=$work/frame-at-map.png
LD_PRELOAD=$shim FRAME_AT_MAP=$frame xsession_launch "$program" "$work/program.out" "$work/program.err"
app=$XSESSION_LAUNCHED
if ! xsession_await_window "$app" 10; then
    sed -n '1,5s/^/      /p' "$work/program.err"
    xsession_give_up "a visible window titled \"Dotwright\" appears $XSESSION_WHY"
fi
window=$XSESSION_WINDOW
pass "a visible window titled \"Dotwright\" appears"

expected=$work/first-frame.expect
: >"$expected"
for glyph in 0 1 2 3 4 5 6 7; do
    expect_empty_grid "$expected" "$glyph"
done
if [[ ! -s $frame ]]; then
    fail "the window is rendered as it stands when it maps (no picture was saved)"
elif ! convert "$frame" -depth 8 -compress none "ppm:$work/frame-at-map.ppm" 2>/dev/null; then
    fail "the picture of the window at its map can be read"
else
    CLIENT_W=$LAYOUT_CLIENT_W CLIENT_H=$LAYOUT_CLIENT_H
    size=$(head -c 20 "$work/frame-at-map.ppm" | tr '\n' ' ' | awk '{ print $2 "x" $3 }')
    if [[ $size != "${CLIENT_W}x${CLIENT_H}" ]]; then
        fail "the window at its map is ${CLIENT_W}x${CLIENT_H} (it is $size)"
    else
        xsession_check_pixels "$work/frame-at-map.ppm" "$expected" "$expected.diff" || true
        xsession_report_shot "$expected" "when the window maps, it holds the eight empty grids"
    fi
fi

# The window on the screen shows them too, as the frame the program painted.
LAYOUT_WINDOW=$window
xsession_expect_shown 5 "$work/shown.png" "$expected" "the window shows the eight empty grids"
xsession_close_window "$app" "$window" "the window manager's close"
xsession_conclude
