# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the tests under KWin (run_kwin.sh) and mutter (run_mutter.sh) share,
# with the harness, which it sources: the opening, the program's launch, its
# window's size as the compositor sees it, and the checks of its X11 window
# through Xwayland.

compositors_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$compositors_dir/../harness/harness.sh"
python=/usr/bin/python3
screen=("$python" "$compositors_dir/../harness/screen.py")
protocol=("$python" "$compositors_dir/protocol_log.py")
# shellcheck disable=SC2034 # for the routes of both tests
stand_in=("$python" "$compositors_dir/../harness/stand_in_wm.py")
app=    # the program that launch started
window= # its X11 window, once x11_start found it

# The opening: xsession_begin NAME PROGRAM with the tools both tests need and
# those given, the X servers' socket folder, and a session bus of the test's
# own, which the compositors serve their interfaces on.
compositors_begin() {
    local name=$1 tested=$2
    shift 2
    missing=
    [[ -x $python ]] && "$python" -c 'import Xlib, gi' 2>/dev/null || missing+=" python3-xlib python3-gi"
    xsession_begin "$name" "$tested" "$@" Xwayland dbus-daemon xdotool xprop xwininfo import
    # The X servers' socket folder, which a booted system has from its start (an X
    # server run as root makes it, but KWin 6 refuses to start Xwayland without it).
    [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null
    xsession_bus_config "$work/bus.conf" "$XDG_RUNTIME_DIR"
    dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus" >/dev/null 2>"$work/bus.log" &
    xsession_track $!
    xsession_wait_for 5 test -s "$work/bus" || xsession_give_up "dbus-daemon starts"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

alive() { xsession_alive "$app"; }

# Starts the program, on Wayland ($1 wayland, with its protocol log on stderr)
# or on the X display $DISPLAY ($1 xcb); sets app. Its output goes to out and
# err; those of the launch before are kept as out.N and err.N, N counting the
# launches from 1, for a check that failed on them.
launches=0
launch() {
    local platform=$1 debug=()
    [[ $platform == wayland ]] && debug=(WAYLAND_DEBUG=1)
    if ((launches > 0)); then
        mv -f "$work/out" "$work/out.$launches" 2>/dev/null
        mv -f "$work/err" "$work/err.$launches" 2>/dev/null
    fi
    launches=$((launches + 1))
    env -u QT_SCALE_FACTOR QT_QPA_PLATFORM="$platform" "${debug[@]}" \
        "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    xsession_track "$app"
}

# A native Wayland window's size as the compositor sees it, its window geometry:
# the client area alone when the compositor draws the title bar and borders, or
# with Qt's own around it (layout.sh's LAYOUT_TITLED_W x LAYOUT_TITLED_H) when
# the compositor leaves them to the program, as mutter always does and KWin 6
# does without a decoration theme. Read from the program's protocol log, once
# the compositor has said which; sets WINDOW_SIZE to "WxH".
titled_w=$LAYOUT_TITLED_W titled_h=$LAYOUT_TITLED_H
window_size() {
    if [[ $("${protocol[@]}" decoration "$work/err") == server ]]; then
        WINDOW_SIZE=${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H}
    else
        WINDOW_SIZE=${titled_w}x${titled_h}
    fi
}
# Whether a minimum and a maximum size ("WxH WxH") hold the window at its own
# size: both that of its window geometry, as the protocol means them and Qt 6.8
# sends them, or both that of its client area, which is what Qt 6.4 sends when
# it draws the title bar itself.
size_locked() {
    window_size
    [[ $1 == "$WINDOW_SIZE $WINDOW_SIZE" || $1 == "${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H} ${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H}" ]]
}

# Waits for the program to end after a close; checks its status.
ended() { xsession_expect_exit "$app" "$1" 10 "$work/err" "$work/out"; }

# X11 windows: size, _NET_WM_STATE and pixels, read on the Xwayland display.
x11_normal() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    [[ $info =~ Width:\ $LAYOUT_CLIENT_W && $info =~ Height:\ $LAYOUT_CLIENT_H ]] &&
        ! xprop -id "$window" _NET_WM_STATE | grep -q 'FULLSCREEN\|MAXIMIZED'
}
x11_glyphs() {
    import -window "$window" -depth 8 ppm:- >"$work/shot.ppm" 2>/dev/null &&
        "${screen[@]}" canvases "$work/shot.ppm" 0 0 "$@" >"$work/pixels.txt"
}
# The program's own window: its title alone does not tell, as mutter 48 gives
# the frame it draws around an X11 window the same title.
x11_window() {
    window=$(xdotool search --all --onlyvisible --pid "$app" --name '^Dotwright$' 2>/dev/null | head -n 1)
    [[ -n $window ]]
}
x11_start() {
    launch xcb
    if xsession_wait_for 15 x11_window && xsession_wait_for 5 x11_normal; then
        pass "$1: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H"
    else
        fail "$1: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H (stderr: $(head -c 300 "$work/err"))"
        return 1
    fi
    # Glyph 2, column 1, row 3, as the weston test sets it: code 08 in column 1.
    xdotool mousemove --window "$window" $((254 + 30)) $((10 + 70)) click 1
    if xsession_wait_for 5 x11_glyphs 2=000800000000; then
        pass "$1: a click sets the cell, and the canvases are pixel-exact"
    else
        fail "$1: a click sets the cell, and the canvases are pixel-exact: $(head -n 2 "$work/pixels.txt" | tr '\n' ';')"
    fi
}
# An X11 route: its name, then the command; the window must be back, still show
# the glyph, and the program run.
x11_case() {
    local what=$1
    shift
    "$@" >/dev/null 2>&1
    sleep 1
    if xsession_wait_for 5 x11_normal && alive && xsession_wait_for 5 x11_glyphs 2=000800000000; then
        pass "$what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H, normal, showing the glyph"
    else
        fail "$what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H, normal, showing the glyph ($(xwininfo -id "$window" 2>/dev/null | grep -E 'Width|Height' | tr -s ' \n' ' ');$(xprop -id "$window" _NET_WM_STATE 2>/dev/null); running: $(alive && echo yes || echo no))"
    fi
}
