#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under window managers that carry out what its size hints
# forbid: IceWM and fluxbox resize it when another program asks, and maximise it
# or make it full screen by their own keys. Each time the window must come back
# to its own client size, 505 x 410, and the program go on running.
#
#   bash tests/window_managers/run_window_managers.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

xsession_begin wms "${1:-}" Xvfb icewm fluxbox xdotool xwininfo xprop

own_size() { xsession_own_size "$window"; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts a display with the window manager $1 (its settings in the home $2) and
# the program on it; sets window, or sets why to the step that did not happen.
start_case() {
    local wm=$1 home=$2 dir=$work/$1 wm_pid
    # The shared server runs with -noreset: without it, each probe below that
    # disconnects as the last client resets the server, and a window manager
    # that connects during the reset is dropped ("Can't open display").
    why="Xvfb did not start"
    xsession_start_server "$dir" || return 1
    HOME=$home XDG_CONFIG_HOME=$home/.config "$wm" >"$dir/wm.log" 2>&1 &
    wm_pid=$!
    xsession_track "$wm_pid"
    xsession_wait_for 10 xsession_ready_or_gone "$wm_pid" wm_ready
    if ! wm_ready; then
        why="$wm did not name its supporting window within 10 s"
        xsession_alive "$wm_pid" || why="$wm ended as it started"
        return 1
    fi
    xsession_settle_keyboard
    why="the program's window was not visible within 15 s"
    xsession_launch "$program" "$dir/out" "$dir/err"
    app=$XSESSION_LAUNCHED
    xsession_find_window '^Dotwright$' 15 || return 1
    window=$XSESSION_WINDOW
    xsession_wait_for 5 own_size || {
        xsession_client_size "$window"
        why="the window was not $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H within 5 s (it is ${CLIENT_W:-?} x ${CLIENT_H:-?})"
        return 1
    }
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
}

# One request against the size hints: its name, then the command that makes it.
# The window must be back at its size after it, and still or again half a second
# later: a window manager that runs late may carry out the request a second time
# after the window first came back, and the window then comes back once more.
request_case() {
    local what=$1
    shift
    "$@" >/dev/null 2>&1
    if xsession_wait_for 5 own_size && sleep 0.5 && xsession_wait_for 5 own_size && xsession_alive "$app"; then
        pass "$what: the window is back at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H"
    else
        xsession_client_size "$window"
        fail "$what: the window is back at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H (it is ${CLIENT_W:-?} x ${CLIENT_H:-?}; running: $(xsession_alive "$app" && echo yes || echo no))"
    fi
}

# What the window manager and the program printed, after a case that did not start.
show_logs() {
    local file
    for file in "$work/$1/wm.log" "$work/$1/err"; do
        [[ -s $file ]] && sed "s|^|${file##*/}: |" "$file" | tail -n 20
    done
    return 0
}

end_case() {
    xsession_close_window "$app" "$window" "$1: Alt+F4" 10
    xsession_stop
}

# IceWM: Alt+F11 is its full-screen key; a resize from another program it carries out.
home=$work/icewm-home
mkdir -p "$home/.icewm"
if start_case icewm "$home"; then
    request_case "IceWM, a resize asked for by another program" xdotool windowsize "$window" 800 600
    request_case "IceWM, Alt+F11 (full screen)" xdotool key alt+F11
    end_case IceWM
else
    fail "IceWM starts with the program's window: $why (logs: $work/icewm)"
    show_logs icewm
    xsession_stop
fi

# fluxbox, with keys for the window menu's Maximize and for full screen.
home=$work/fluxbox-home
mkdir -p "$home/.fluxbox"
printf 'Mod1 F10 :Maximize\nMod1 F11 :Fullscreen\nMod1 F4 :Close\n' >"$home/.fluxbox/keys"
printf 'session.keyFile: ~/.fluxbox/keys\n' >"$home/.fluxbox/init"
if start_case fluxbox "$home"; then
    request_case "fluxbox, a resize asked for by another program" xdotool windowsize "$window" 800 600
    request_case "fluxbox, Maximize" xdotool key alt+F10
    request_case "fluxbox, full screen" xdotool key alt+F11
    end_case fluxbox
else
    fail "fluxbox starts with the program's window: $why (logs: $work/fluxbox)"
    show_logs fluxbox
    xsession_stop
fi

finished=1
summary
((failed == 0))
