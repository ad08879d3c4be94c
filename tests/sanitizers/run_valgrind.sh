#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# valgrind memcheck over two scripted sessions of the editor, each from start-up
# to the close of its window:
#   1. the real RunEditor inside the storm test, under the offscreen platform,
#      for 400 random actions of every kind (clicks, double clicks, drags, typing,
#      pastes, cuts, menus, Tab) with all of the storm's checks;
#   2. the real program under a virtual X server and a window manager, driven
#      through the X server with several hundred clicks, drags and key strokes,
#      then closed with Alt+F4.
# Any invalid read or write, use of an uninitialised value, bad free, or block
# definitely or indirectly lost counts as an error; suppressions (valgrind.supp)
# cover platform libraries only. Ends with one line that gives the result.
#
#   bash tests/sanitizers/run_valgrind.sh build/tests/tst_storm build/dotwright
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
storm=${1:-}
program=${2:-}
xsession_work valgrind
XSESSION_KEEP=1 # the logs go only once both sessions have passed

result() {
    echo "check-valgrind: $*"
}

for file in "$storm" "$program"; do
    if [[ -z $file || ! -x $file ]]; then
        result "FAIL: the storm test and the program are given as executables (got '$storm' '$program')"
        exit 1
    fi
done
missing=
if ! xsession_missing valgrind Xvfb openbox xdotool; then
    result "FAIL: not installed:$missing"
    exit 1
fi

# shellcheck disable=SC2054 # the commas belong to option values
memcheck=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect
    --errors-for-leak-kinds=definite,indirect --track-origins=yes --num-callers=40
    --child-silent-after-fork=yes --error-exitcode=99 --gen-suppressions=all
    --suppressions="$here/valgrind.supp")

# The error count of a memcheck log; empty if the log has no summary.
errors_in() {
    sed -n 's/^==[0-9]*== ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$1" | tail -n 1
}

# Session 1: the storm test.
echo "session 1: 400 storm actions under memcheck"
DOTWRIGHT_STORM_ACTIONS=400 QT_QPA_PLATFORM=offscreen timeout -k 5 900 \
    "${memcheck[@]}" --log-file="$work/storm.log" "$storm" >"$work/storm.out" 2>&1
storm_status=$?
storm_errors=$(errors_in "$work/storm.log")

# Session 2: the real program on a virtual X server.
echo "session 2: the program under memcheck, driven through the X server"
program_status=
program_errors=
session_fault=
if ! xsession_start "$work/x" 2>"$work/xsession.err"; then
    session_fault="the X session did not start ($(head -n 1 "$work/xsession.err"))"
else
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${memcheck[@]}" --log-file="$work/program.log" "$program" \
        >"$work/program.out" 2>"$work/program.err" &
    app=$!
    xsession_track "$app"
    window=
    if xsession_find_window '^Dotwright$' 120; then
        window=$XSESSION_WINDOW
    fi
    if [[ -z $window ]] || ! xsession_wait_for 30 xsession_active "$window"; then
        session_fault="the window did not appear and become active within 150 s"
    fi
fi
if [[ -z $session_fault ]]; then
    steps=()
    for ((i = 0; i < 160; i++)); do # clicks on cells, grid lines, seams and the spare margin
        g=$((i % 8)) x=$((i * 37 % LAYOUT_CANVAS_W)) y=$((i * 53 % LAYOUT_CANVAS_H))
        ((i % 9 == 0)) && x=$((LAYOUT_CANVAS_W - 2 + i % 2))
        ((i % 11 == 0)) && y=$((LAYOUT_CANVAS_H - 2 + i % 2))
        steps+=(mousemove --window "$window" $(($(canvas_x $g) + x)) $(($(canvas_y $g) + y)) click 1)
    done
    for ((i = 0; i < 24; i++)); do # double clicks, right clicks and right double clicks
        g=$((i % 8))
        steps+=(mousemove --window "$window" $(($(canvas_x $g) + 15 + i * 4)) $(($(canvas_y $g) + 25 + i * 5)))
        steps+=(click --repeat 2 --delay 40 1 click 3 click --repeat 2 --delay 40 3)
    done
    for ((i = 0; i < 24; i++)); do # drags within a canvas, onto another, and out of the window
        g=$((i % 8)) h=$(((i + 3) % 8))
        steps+=(mousemove --window "$window" $(($(canvas_x $g) + 30)) $(($(canvas_y $g) + 30)) mousedown 1)
        steps+=(mousemove --window "$window" $(($(canvas_x $h) + 50 + i)) $(($(canvas_y $h) + 70)))
        ((i % 3 == 0)) && steps+=(mousemove --window "$window" 600 -30)
        steps+=(mouseup 1)
    done
    for ((g = 0; g < 8; g++)); do # typing, deleting, cutting and pasting in every field
        read -r x y < <(field_centre "$g")
        steps+=(mousemove --window "$window" "$x" "$y" click 1)
        steps+=(type --delay 4 "&H0123456789ab")
        steps+=(key --delay 4 BackSpace BackSpace Left Delete Home ctrl+a ctrl+x ctrl+v ctrl+v)
        steps+=(type --delay 4 " 4567 89AB 0000 &H\\")
        steps+=(key --delay 4 shift+Home ctrl+c End ctrl+v Tab ctrl+a BackSpace shift+Tab)
        steps+=(click 3 key Escape) # the field's menu, opened and closed
    done
    timeout 120 xdotool "${steps[@]}" >"$work/xdotool.log" 2>&1 || session_fault="xdotool failed (see $work/xdotool.log)"
    # The input has reached the program once its canvases show set cells.
    shows_black() { import -window "$window" txt:- 2>/dev/null | grep -q '#000000'; }
    if command -v import >/dev/null && ! xsession_wait_for 120 shows_black; then
        session_fault="no canvas showed a set cell within 120 s of the input"
    fi
    xsession_send_close "$window" 30
    if xsession_wait_for 300 xsession_gone "$app"; then
        wait "$app"
        program_status=$?
        program_errors=$(errors_in "$work/program.log")
    else
        session_fault="the program did not end within 300 s of Alt+F4"
    fi
fi

echo "storm: status $storm_status, ${storm_errors:-no} memcheck errors (log $work/storm.log)"
echo "program: status ${program_status:-none}, ${program_errors:-no} memcheck errors (log $work/program.log)"
faults=()
[[ $storm_errors == 0 ]] || faults+=("memcheck errors in the storm session")
[[ $storm_status == 0 ]] || faults+=("the storm session ended with status $storm_status")
[[ -z $session_fault ]] || faults+=("$session_fault")
[[ -n $session_fault || $program_errors == 0 ]] || faults+=("memcheck errors in the program session")
[[ -n $session_fault || $program_status == 0 ]] || faults+=("the program ended with status $program_status")
if ((${#faults[@]} == 0)); then
    XSESSION_KEEP=
    result "PASS: no invalid reads or writes, no uninitialised values, no lost blocks in either session"
    exit 0
fi
grep -h -B2 -A25 -E 'Invalid|uninitialised|definitely lost in|indirectly lost in|Mismatched|Invalid free' \
    "$work/storm.log" "$work/program.log" 2>/dev/null | head -n 120
joined=$(printf '%s; ' "${faults[@]}")
result "FAIL: ${joined%; } (logs in $work)"
exit 1
