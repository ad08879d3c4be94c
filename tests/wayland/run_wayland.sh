#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a native Wayland client, under weston. Weston runs on its
# X11 back end inside a virtual X server, so that xdotool's pointer reaches it
# and the screen can be read back; the program itself sees only the Wayland
# socket. Then the same without the Wayland platform plugin.
#
#   bash tests/wayland/run_wayland.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
screen=("/usr/bin/python3" "$here/../harness/screen.py")

missing=
plugin=$(find /usr/lib/*/qt6/plugins/platforms -name 'libqwayland-generic.so' 2>/dev/null | head -n 1)
[[ -n $plugin ]] || missing+=" qt6-wayland"
xsession_begin wayland "${1:-}" Xvfb weston xdotool import /usr/bin/python3
mkdir -p "$work/config"
# No panel, so that nothing but the program's window shows grey grid lines.
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n[input-method]\npath=/bin/true\n' >"$work/config/weston.ini"

# The X screen is larger than weston's window on it, so that the pointer can leave that window.
XSESSION_SCREEN_WIDTH=1280 XSESSION_SCREEN_HEIGHT=1024
if ! xsession_start_server "$work/x"; then
    xsession_give_up "Xvfb starts (log: $work/x/xvfb.log)"
fi
socket=dotwright-wayland-$$
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config \
    weston --backend=x11-backend.so --socket="$socket" --width=1024 --height=768 >"$work/weston.log" 2>&1 &
weston=$!
xsession_track "$weston"
if ! xsession_wait_for 10 test -S "$work/runtime/$socket"; then
    xsession_give_up "weston starts (log: $work/weston.log)"
fi

shot() { import -window root -depth 8 ppm:- >"$work/shot.ppm" 2>/dev/null; }
# Weston draws the pointer into the picture: it is put in weston's bottom right
# corner, away from the window, before each look at the canvases.
pointer_away() { point_at 1020 764; }
locate() {
    local at
    shot && at=$("${screen[@]}" locate "$work/shot.ppm") || return 1
    read -r X Y <<<"$at"
}
canvases_show() { shot && "${screen[@]}" canvases "$work/shot.ppm" "$X" "$Y" "$@" >"$work/pixels.txt"; }
alive() { xsession_alive "$app"; }

# Weston's X11 back end follows the X pointer by its motion from where it
# entered weston's window; so each move leaves that window (it covers 1024 x 768
# of the X screen) and comes back, and weston takes the place anew.
point_at() {
    xdotool mousemove 1200 1000 && sleep 0.1
    xdotool mousemove $(($1 + 5)) $(($2 + 5)) && sleep 0.1
    xdotool mousemove "$1" "$2" && sleep 0.1
}
# Qt draws the title bar on Wayland (layout.sh's LAYOUT_TITLE_H and the rest):
# the places of its buttons on the screen, for the client area at (X, Y).
title_y() { echo $((Y - LAYOUT_TITLE_H + LAYOUT_BUTTONS_Y)); }
close_x() { echo $((X - LAYOUT_BORDER + LAYOUT_CLOSE_X)); }
maximise_x() { echo $((X - LAYOUT_BORDER + LAYOUT_MAXIMISE_X)); }

# Under AddressSanitizer the leak check unwinds every allocation in full: the fast
# unwinder stops inside the graphics driver, whose leaks are then nameless.
asan=()
[[ -n ${ASAN_OPTIONS:-} ]] && asan=(ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0")
env -u DISPLAY -u QT_SCALE_FACTOR XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY="$socket" \
    QT_QPA_PLATFORM=wayland "${asan[@]}" "$program" >"$work/out" 2>"$work/err" </dev/null &
app=$!
xsession_track "$app"

if xsession_wait_for 15 locate && alive; then
    pass "the window shows its grids on weston, client area at ($X, $Y)"
else
    xsession_give_up "the window shows its grids on weston (stderr: $(head -c 300 "$work/err"))"
fi
pointer_away
if xsession_wait_for 5 canvases_show; then
    pass "the eight canvases are pixel-exact: grey grid on white"
else
    fail "the eight canvases are pixel-exact: $(head -n 3 "$work/pixels.txt" | tr '\n' ';')"
fi

# Glyph 2, column 1, row 3: its code is 08 in column 1.
code=000800000000
read -r cell_x cell_y <<<"$(cell_centre 2 1 3)"
point_at $((X + cell_x)) $((Y + cell_y)) && xdotool click 1
pointer_away
if xsession_wait_for 5 canvases_show 2="$code"; then
    pass "a click sets the cell under the pointer, and only it"
else
    fail "a click sets the cell under the pointer: $(head -n 3 "$work/pixels.txt" | tr '\n' ';')"
fi

# Asks for the maximised state, then checks that the program still runs and
# shows the glyph. That the window is back at its own size shows at the end:
# the close button is looked for where that size puts it.
maximise_case() {
    local what=$1
    shift
    "$@"
    sleep 1.5
    pointer_away
    if ! alive; then
        fail "$what: the program still runs (stderr: $(head -c 300 "$work/err"))"
        return
    fi
    local x=$X y=$Y
    if xsession_wait_for 5 locate && xsession_wait_for 5 canvases_show 2="$code"; then
        pass "$what: the program runs on and shows the glyph at ($X, $Y), was ($x, $y)"
    else
        fail "$what: the program runs on and shows the glyph: $(head -n 3 "$work/pixels.txt" | tr '\n' ';')"
    fi
}
click_maximise() { point_at "$(maximise_x)" "$(title_y)" && xdotool click 1; }
double_click_title() { point_at $((X + 150)) "$(title_y)" && xdotool click --repeat 2 --delay 80 1; }
maximise_case "the title bar's maximise button" click_maximise
maximise_case "a second press of the maximise button" click_maximise
maximise_case "a double click on the title" double_click_title
if grep -q "protocol error\|Protocol error\|does not match" "$work/err" "$work/weston.log"; then
    fail "no protocol error: $(grep -h "rotocol error\|does not match" "$work/err" "$work/weston.log" | head -n 2)"
else
    pass "no protocol error between the program and weston"
fi

point_at "$(close_x)" "$(title_y)" && xdotool click 1
xsession_expect_exit "$app" "the close button" 10 "$work/err" "$work/out"

# Without the Wayland platform plugin, on a session that has only Wayland: the
# program finds Qt's plugins through a qt.conf beside a copy of it, in a folder
# that has every platform plugin but Wayland's.
nowl=$work/no-wayland
mkdir -p "$nowl/plugins/platforms"
for file in "$(dirname "$plugin")"/*.so; do
    [[ $(basename "$file") == libqwayland* ]] || ln -s "$file" "$nowl/plugins/platforms/"
done
cp "$program" "$nowl/dotwright"
printf '[Paths]\nPlugins = %s\n' "$nowl/plugins" >"$nowl/qt.conf"
no_plugin_case() {
    local what=$1 status line
    shift
    timeout -k 2 10 env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" \
        WAYLAND_DISPLAY="$socket" "$@" "$nowl/dotwright" >"$nowl/out" 2>"$nowl/err" </dev/null
    status=$?
    line=$(head -n 1 "$nowl/err")
    if ((status != 1)) || [[ -s $nowl/out ]] || (($(wc -l <"$nowl/err") != 1)); then
        fail "$what: status 1 and one line (status $status: $(head -c 300 "$nowl/err" | tr '\n' '|'))"
    elif [[ ! $line =~ ^dotwright:\ cannot\ open\ the\ window:.*Wayland.*qt6-wayland ]]; then
        fail "$what: the line names the missing Wayland plugin and its package (seen: $line)"
    else
        pass "$what: $line"
    fi
}
no_plugin_case "without the Wayland plugin, WAYLAND_DISPLAY only"
no_plugin_case "without the Wayland plugin, XDG_SESSION_TYPE=wayland" XDG_SESSION_TYPE=wayland
no_plugin_case "without the Wayland plugin, QT_QPA_PLATFORM=wayland" QT_QPA_PLATFORM=wayland

xsession_conclude
