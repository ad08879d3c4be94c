#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end test of the real program: it runs dotwright under a private virtual
# X server with a window manager, works it only through the X server (pointer,
# keyboard, clipboard, screenshots) and closes it through the window manager.
# Where no window can be opened at all, ../bad_environment/run_bad_environment.sh
# tells.
#
#   bash tests/e2e/run_e2e.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed. Screenshots and logs stay in a
# temporary directory, whose path is printed when something failed.
#
# No function is called with its output redirected, only single commands are, so
# that the report still reaches stdout when a signal ends the test half-way.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
xsession_begin e2e "${1:-}" Xvfb openbox xdotool xclip xprop xwininfo import convert timeout cmp

# The frame is centred once left and top match; sets the values for the report.
frame_centred() {
    xsession_geometry "$window" || return 1
    frame_w=$((CLIENT_W + FRAME_LEFT + FRAME_RIGHT))
    frame_h=$((CLIENT_H + FRAME_TOP + FRAME_BOTTOM))
    left=$((CLIENT_X - FRAME_LEFT))
    top=$((CLIENT_Y - FRAME_TOP))
    want_left=$(((XSESSION_SCREEN_WIDTH - frame_w) / 2))
    want_top=$(((XSESSION_SCREEN_HEIGHT - frame_h) / 2))
    ((left == want_left && top == want_top))
}

window_checks() {
    if ! xsession_start "$work/x"; then
        fail "Xvfb and openbox start on a free display (the window checks are skipped)"
        return
    fi
    pass "Xvfb and openbox run on display $DISPLAY"

    xsession_launch "$program" "$work/program.out" "$work/program.err"
    app=$XSESSION_LAUNCHED
    if ! xsession_await_window "$app" 10; then
        fail "a visible window titled \"Dotwright\" appears $XSESSION_WHY (the window checks are skipped)"
        sed -n '1,5s/^/      /p' "$work/program.err"
        return
    fi
    window=$XSESSION_WINDOW
    LAYOUT_WINDOW=$window
    pass "a visible window titled \"Dotwright\" appears"

    if xsession_wait_for 5 xsession_active "$window"; then
        pass "the new window is the active window"
    else
        fail "the new window is the active window (active: $(xdotool getactivewindow 2>/dev/null))"
    fi

    # The window manager frames the window after it is mapped, and the program
    # then centres the frame; the position is given a moment to settle.
    frame_w='' frame_h='' left='' top='' want_left='' want_top=''
    local centred=
    xsession_wait_for 3 frame_centred && centred=1
    if [[ -z $CLIENT_W ]]; then
        fail "the window's geometry and frame extents can be read (the window checks are skipped)"
        return
    fi
    if ((CLIENT_W == LAYOUT_CLIENT_W && CLIENT_H == LAYOUT_CLIENT_H)); then
        pass "the client area is $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H"
    else
        fail "the client area is $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H (seen $CLIENT_W x $CLIENT_H)"
    fi
    if [[ -n $centred ]]; then
        pass "the $frame_w x $frame_h frame is centred on the screen at ($left, $top)"
    else
        fail "the $frame_w x $frame_h frame is centred on the screen at ($want_left, $want_top) (seen ($left, $top))"
    fi

    # Before any click glyph 3 is empty, with the grid drawn around its squares.
    expect_glyph "$work/start.expect" 3 00 00 00 00 00 00
    expect_canvas_pixel "$work/start.expect" grid-at-40,70 3 40 70 "$LAYOUT_GRID"
    xsession_expect_shown 5 "$work/1-start.png" "$work/start.expect" "at start glyph 3 shows only its grid: all 48 squares white"

    # A click released at (50, 70) on the canvas of glyph 3 sets column 2, row 3.
    click_client $(($(canvas_x 3) + 50)) $(($(canvas_y 3) + 70))
    expect_glyph "$work/click.expect" 3 00 00 08 00 00 00
    xsession_expect_shown 5 "$work/2-click.png" "$work/click.expect" "after a click at (50, 70) on glyph 3, square (2, 3) is black and the other 47 white"
    expect_canvas_pixel "$work/seam.expect" seam-right-of-square 3 59 70 255
    xsession_check_shot "$work/2-click.png" "$work/seam.expect"
    xsession_report_shot "$work/seam.expect" "canvas pixel (59, 70) of glyph 3, right of the square, is white"
    expect_canvas_pixel "$work/grid.expect" grid-left-of-square 3 40 70 "$LAYOUT_GRID"
    xsession_check_shot "$work/2-click.png" "$work/grid.expect"
    xsession_report_shot "$work/grid.expect" "canvas pixel (40, 70) of glyph 3, the grid line, is grey (127, 127, 127)"

    # The field of glyph 3 now holds the glyph's code.
    xsession_check_field 3 '&H000008000000' "the field of glyph 3 holds \"&H000008000000\" (copied through the clipboard)"

    # A code typed into the field of glyph 5 redraws glyph 5.
    click_field 5
    timeout 5 xdotool key --clearmodifiers ctrl+a
    timeout 10 xdotool type --delay 25 '&H7E8181817E00'
    expect_glyph "$work/typed.expect" 5 7E 81 81 81 7E 00
    xsession_expect_shown 5 "$work/3-typed.png" "$work/typed.expect" "after typing &H7E8181817E00 into its field, glyph 5 shows exactly those 48 cells"

    # A click on the canvas replaces the typed text with the glyph's code: cell
    # (5, 0) adds the lowest bit to the last column.
    click_cell 5 5 0
    xsession_check_field 5 '&H7E8181817E01' "after a click on cell (5, 0) of glyph 5 its field holds \"&H7E8181817E01\""

    # Input that piles up while the program cannot run (a loaded machine, a long
    # paste) is handled as if it had come one action at a time. Paced first, on
    # glyph 6: with its field focused, a click on cell (0, 0), then the key 5.
    click_field 6
    click_cell 6 0 0
    timeout 5 xdotool key --clearmodifiers 5
    xsession_check_field 6 '&H0100000000005' "paced: a click on cell (0, 0) of glyph 6, then 5 typed, leaves \"&H0100000000005\""
    # The same on glyph 7 and more behind it, all sent while the program is
    # stopped: the X server queues it, and the program takes it in at once.
    click_field 7
    kill -STOP "$app"
    click_cell 7 0 0
    timeout 5 xdotool key --clearmodifiers 5 Tab 9
    kill -CONT "$app"
    expect_glyph "$work/burst.expect" 7 01 00 00 00 00 00
    expect_glyph "$work/burst.expect" 0 90 00 00 00 00 00
    xsession_expect_shown 5 "$work/4-burst.png" "$work/burst.expect" "a click, 5, Tab and 9 sent while the program was stopped: glyph 7 shows cell (0, 0), glyph 0 the 9"
    xsession_check_field 7 '&H0100000000005' "the same click and 5 sent while the program was stopped leave \"&H0100000000005\", as paced"

    # The window manager's close command (Alt+F4, which openbox grabs and turns
    # into a close request to the window) ends the program.
    xsession_close_window "$app" "$window" "closing the window through the window manager"
    if [[ ! -s $work/program.out && ! -s $work/program.err ]]; then
        pass "the program printed nothing while it ran"
    else
        fail "the program printed nothing while it ran (see program.out and program.err)"
        sed -n '1,5s/^/      /p' "$work/program.out" "$work/program.err"
    fi
}

started=$SECONDS
window_checks

echo "ran in $((SECONDS - started)) s"
xsession_conclude
