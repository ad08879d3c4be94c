#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under i3, a tiling window manager, driven by its own command
# i3-msg. i3 floats the fixed-size window at its own size, 505 x 410; full
# screen there, toggled on and off, must leave it where it was with i3's title
# bar on the screen. Tiled (floating disable), i3 gives it the tile's size
# whatever its size hints say: then every pixel of the window must be painted,
# the layout where it is and the window's background beyond it, and the program
# go on working. Back to floating it is at its own size again, and i3's close
# (kill) ends it with status 0. After each step a glyph drawn at the start must
# show exactly.
#
#   bash tests/window_managers/run_i3.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

xsession_begin i3 "${1:-}" Xvfb i3 i3-msg xdotool xwininfo xprop import convert
# Every file i3 and the program keep lies in the test's own folder, i3's
# command socket too (i3 would put it in /tmp otherwise).
XSESSION_SCREEN_WIDTH=1280 XSESSION_SCREEN_HEIGHT=800

cat >"$work/i3.config" <<CONFIG
# i3 config file (v4)
font pango:DejaVu Sans 8
ipc-socket $work/runtime/i3-ipc
focus_follows_mouse no
default_border normal 2
default_floating_border normal 2
CONFIG

ipc() { timeout 10 i3-msg -s "$work/runtime/i3-ipc" "$@"; }
i3_ready() { ipc -t get_version >/dev/null 2>&1; }

# The program's node in i3's tree: sets NODE_FLOATING (auto_on, user_off, ...),
# NODE_FULLSCREEN (0 or 1) and FRAME_X, FRAME_Y (where i3 puts the frame,
# title bar included).
node() {
    local line
    line=$(ipc -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("window") == int(sys.argv[1]):
        print(node["floating"], node["fullscreen_mode"], node["rect"]["x"], node["rect"]["y"])
        return True
    return any(walk(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
walk(json.load(sys.stdin))' "$window") || return 1
    read -r NODE_FLOATING NODE_FULLSCREEN FRAME_X FRAME_Y <<<"$line"
    [[ -n $FRAME_Y ]]
}

# CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H of the window: i3 sets no frame extents.
client_geometry() {
    local info
    CLIENT_X='' CLIENT_Y='' CLIENT_W='' CLIENT_H=''
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+) ]] && CLIENT_X=${BASH_REMATCH[1]}
    [[ $info =~ Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] && CLIENT_Y=${BASH_REMATCH[1]}
    [[ $info =~ Width:\ ([0-9]+) ]] && CLIENT_W=${BASH_REMATCH[1]}
    [[ $info =~ Height:\ ([0-9]+) ]] && CLIENT_H=${BASH_REMATCH[1]}
    [[ -n $CLIENT_X && -n $CLIENT_Y && -n $CLIENT_W && -n $CLIENT_H ]]
}
where() { echo "client ${CLIENT_W:-?} x ${CLIENT_H:-?} at ${CLIENT_X:-?},${CLIENT_Y:-?}, frame at ${FRAME_X:-?},${FRAME_Y:-?}"; }

# The window is floating at its own size, at the place given ("X Y" of the
# client area), out of full screen, and i3's frame lies on the screen.
at_place() {
    node && client_geometry && ((NODE_FULLSCREEN == 0)) && [[ $NODE_FLOATING == *_on ]] &&
        ((CLIENT_W == LAYOUT_CLIENT_W && CLIENT_H == LAYOUT_CLIENT_H)) &&
        [[ "$CLIENT_X $CLIENT_Y" == "$1" ]] && ((FRAME_X >= 0 && FRAME_Y >= 0))
}
# Tiled: out of full screen, at a size larger than its own in both directions.
tiled() {
    node && client_geometry && ((NODE_FULLSCREEN == 0)) && [[ $NODE_FLOATING == *_off ]] &&
        ((CLIENT_W > LAYOUT_CLIENT_W && CLIENT_H > LAYOUT_CLIENT_H))
}

# The glyphs the test draws, in the expectations file $1: glyph 2 with the
# cells (0, 0) and (5, 7) set, and glyph 6 white or, once clicked ($2 set),
# with its cell (2, 3).
expect_drawing() {
    : >"$1"
    expect_glyph "$1" 2 01 00 00 00 00 80
    expect_glyph "$1" 6 00 00 "${2:-00}" 00 00 00
}

# Checks that the window shows the expectations in $2 (the step's name $1),
# with the screenshot kept in the work folder.
shows() {
    local what=$1 expected=$2 shot=$work/$3.png
    shot_matches() {
        xsession_screenshot "$shot" && client_geometry &&
            xsession_client_pixels "$shot" "$expected.ppm" &&
            xsession_check_pixels "$expected.ppm" "$expected" "$expected.diff"
    }
    xsession_wait_for 5 shot_matches || true
    xsession_report_shot "$expected" "$what"
}

xsession_start_server "$work/x" || xsession_give_up "Xvfb starts (log: $work/x/xvfb.log)"
i3 -c "$work/i3.config" >"$work/i3.log" 2>&1 &
xsession_track $!
xsession_wait_for 10 i3_ready || xsession_give_up "i3 starts (log: $work/i3.log)"
xsession_settle_keyboard

xsession_launch "$program" "$work/out" "$work/err"
app=$XSESSION_LAUNCHED
xsession_find_window '^Dotwright$' 15 || xsession_give_up "the program's window shows under i3 (log: $work/err)"
window=$XSESSION_WINDOW
LAYOUT_WINDOW=$window
floating_own() { node && client_geometry && [[ $NODE_FLOATING == *_on ]] && xsession_own_size "$window"; }
if xsession_wait_for 5 floating_own; then
    pass "i3 floats the window at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H ($(where))"
else
    fail "i3 floats the window at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H ($(where), ${NODE_FLOATING:-?})"
fi
place="$CLIENT_X $CLIENT_Y"
xsession_activate "$window"
click_cell 2 0 0
click_cell 2 5 7
expect_drawing "$work/drawn.expect"
shows "two clicks on glyph 2 show its two cells" "$work/drawn.expect" 1-drawn

# Full screen and back, twice: each time at the place it had, the title bar on the screen.
for round in 1 2; do
    ipc "[id=$window] fullscreen toggle" >/dev/null
    # The program asks to leave full screen at once; i3 may still be there, so
    # the command goes once more where it is.
    xsession_wait_for 5 at_place "$place" || {
        node && ((NODE_FULLSCREEN == 1)) && ipc "[id=$window] fullscreen disable" >/dev/null
        xsession_wait_for 5 at_place "$place"
    }
    sleep 0.5
    if at_place "$place" && xsession_alive "$app"; then
        pass "i3, full screen toggled ($round of 2): the window is back where it was ($(where))"
    else
        fail "i3, full screen toggled ($round of 2): the window is back at $place with its frame on the screen ($(where), full screen: ${NODE_FULLSCREEN:-?}; running: $(xsession_alive "$app" && echo yes || echo no))"
    fi
    shows "i3, after full screen ($round of 2): the glyphs show as drawn" "$work/drawn.expect" "2-fullscreen-$round"
done

# Tiled: the tile's size, painted all over.
ipc "[id=$window] floating disable" >/dev/null
if xsession_wait_for 5 tiled && sleep 1 && tiled; then
    pass "i3, floating disable: the window takes the tile ($(where))"
else
    fail "i3, floating disable: the window takes the tile ($(where), ${NODE_FLOATING:-?})"
fi
# The background, as the window shows it beside the layout (the right margin of
# its client area), must cover everything beyond the layout.
xsession_screenshot "$work/3-tiled-background.png"
background=$(convert "$work/3-tiled-background.png" -crop "1x1+$((CLIENT_X + LAYOUT_CLIENT_W - 2))+$((CLIENT_Y + 2))" \
    -depth 8 txt:- 2>/dev/null | grep -o '([0-9]*,[0-9]*,[0-9]*' | tr -d '(' | tr ',' ' ')
read -r red green blue <<<"${background:-0 0 0}"
tiled_expect() {
    expect_drawing "$1" "${2:-}"
    echo "beyond-the-layout-right $LAYOUT_CLIENT_W 0 $((CLIENT_W - 1)) $((CLIENT_H - 1)) $red $green $blue" >>"$1"
    echo "beyond-the-layout-below 0 $LAYOUT_CLIENT_H $((LAYOUT_CLIENT_W - 1)) $((CLIENT_H - 1)) $red $green $blue" >>"$1"
}
if [[ "$red $green $blue" == "0 0 0" ]]; then
    fail "i3, tiled: the window's background beside the layout is read (seen: ${background:-nothing})"
fi
tiled_expect "$work/tiled.expect"
shows "i3, tiled: the layout at its place, the window's background ($red, $green, $blue) over the rest of the tile" \
    "$work/tiled.expect" 3-tiled
# Still working: a click on a cell sets it.
click_cell 6 2 3
tiled_expect "$work/tiled-click.expect" 08
shows "i3, tiled: a click on glyph 6 sets its cell (2, 3)" "$work/tiled-click.expect" 4-tiled-click

# Full screen from the tile and back to the tile.
ipc "[id=$window] fullscreen toggle" >/dev/null
xsession_wait_for 5 tiled || {
    node && ((NODE_FULLSCREEN == 1)) && ipc "[id=$window] fullscreen disable" >/dev/null
    xsession_wait_for 5 tiled
}
if tiled && xsession_alive "$app"; then
    pass "i3, full screen toggled on the tile: the window is back in the tile ($(where))"
else
    fail "i3, full screen toggled on the tile: the window is back in the tile ($(where), full screen: ${NODE_FULLSCREEN:-?})"
fi
tiled_expect "$work/tiled-back.expect" 08
shows "i3, tiled after full screen: the layout and the background over the tile" "$work/tiled-back.expect" 5-tiled-back

# Floating again: its own size.
ipc "[id=$window] floating enable" >/dev/null
floating_back() { node && client_geometry && [[ $NODE_FLOATING == *_on ]] && xsession_own_size "$window" && ((FRAME_Y >= 0)); }
if xsession_wait_for 5 floating_back; then
    pass "i3, floating enable: the window floats at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H ($(where))"
else
    fail "i3, floating enable: the window floats at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H ($(where))"
fi
expect_drawing "$work/floating.expect" 08
shows "i3, floating again: the glyphs show as drawn" "$work/floating.expect" 6-floating

# i3's close: the window is asked to close, and the program ends with status 0.
ipc "[id=$window] kill" >/dev/null
xsession_expect_exit "$app" "i3's kill" 10 "$work/err" "$work/out"

xsession_conclude
