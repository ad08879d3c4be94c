#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under window managers that carry out what its size hints
# forbid: IceWM and fluxbox resize it when another program asks, and maximise it
# or make it full screen by their own keys. Each time the window must come back
# to its own client size, 505 x 410, and to the normal state, and the program go
# on running. A stand-in manager keeps the large states until the window asks to
# leave them; under another that never gives the size asked for, the program must
# ask for its own size three times at most and then leave it be.
#
#   bash tests/window_managers/run_window_managers.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

missing=
[[ -x /usr/bin/python3 ]] && /usr/bin/python3 -c 'import Xlib' 2>/dev/null || missing+=" python3-xlib"
xsession_begin wms "${1:-}" Xvfb icewm fluxbox xdotool xwininfo xprop

own_size() { xsession_own_size "$window"; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts a display with the window manager $1 (its settings in the home $2, its
# command line the rest, or $1 alone) and the program on it; sets window, or sets
# why to the step that did not happen.
start_case() {
    local wm=$1 home=$2 dir=$work/$1 wm_pid
    shift 2
    (($#)) || set -- "$wm"
    # The shared server runs with -noreset: without it, each probe below that
    # disconnects as the last client resets the server, and a window manager
    # that connects during the reset is dropped ("Can't open display").
    why="Xvfb did not start"
    xsession_start_server "$dir" || return 1
    HOME=$home XDG_CONFIG_HOME=$home/.config "$@" >"$dir/wm.log" 2>&1 &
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
    xsession_activate "$window"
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

# The window's _NET_WM_STATE, as the window manager last set it.
net_state() { xprop -id "$window" _NET_WM_STATE 2>/dev/null; }
normal_state() { ! net_state | grep -q '_NET_WM_STATE_\(FULLSCREEN\|MAXIMIZED_VERT\|MAXIMIZED_HORZ\)'; }
watching() { grep -q '^state' "$1" 2>/dev/null; }

# A request for a large state: its name, the state's atom (FULLSCREEN or
# MAXIMIZED_VERT), then the command that makes it. The window manager must have
# put the window in that state, and the window must have left it again at its
# own size. watch_states.py follows every change of state as it happens; but it
# reads the state some time after a change, and a quick change back may hide the
# first one. The window's own request to leave the state tells then, as does,
# where the manager keeps a log of its own ($states_log, the stand-in's), that log.
states_log=
state_seen() {
    grep -q "^\(state\|asked to leave\) .*$1" "$2" && return 0
    [[ -n $states_log ]] && tail -n +"$(($3 + 1))" "$states_log" | grep -q " state .*$1"
}
state_case() {
    local what=$1 state=_NET_WM_STATE_$2 watch log=$work/states.$RANDOM from=0 place
    shift 2
    [[ -n $states_log ]] && from=$(wc -l <"$states_log")
    place=$(client_place)
    /usr/bin/python3 "$here/watch_states.py" "$window" >"$log" 2>&1 &
    watch=$!
    xsession_wait_for 5 watching "$log"
    # The window manager's keys act on the active window.
    xsession_activate "$window"
    request_case "$what" "$@"
    if ! xsession_wait_for 3 state_seen "$state" "$log" "$from"; then
        # A window manager under load now and then misses a key: it goes once more.
        xsession_activate "$window"
        request_case "$what, asked once more" "$@"
    fi
    xsession_wait_for 5 normal_state
    kill "$watch" 2>/dev/null
    wait "$watch" 2>/dev/null
    if ! state_seen "$state" "$log" "$from"; then
        [[ -n $states_log ]] && tail -n +"$((from + 1))" "$states_log" | sed 's/^/manager: /' >>"$log"
        fail "$what: the window manager put the window in $state (seen: $(tr '\n' ';' <"$log") the active window: $(xdotool getactivewindow 2>/dev/null || echo none), the program's: $window)"
    elif ! normal_state; then
        fail "$what: the window left $state (it is in: $(net_state))"
    else
        pass "$what: the window entered $state and left it"
    fi
    # Back where it was: the request to be normal again, and the window's own
    # size asked for on the way, must not move it.
    back_in_place() { [[ $(client_place) == "$place" ]]; }
    if xsession_wait_for 5 back_in_place; then
        pass "$what: the window is back where it was ($place)"
    else
        fail "$what: the window is back where it was, $place (it is at $(client_place))"
    fi
}

# Where the window's client area lies on the screen, as "X,Y".
client_place() {
    local info x y
    info=$(xwininfo -id "$window" 2>/dev/null)
    [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+) ]] && x=${BASH_REMATCH[1]}
    [[ $info =~ Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] && y=${BASH_REMATCH[1]}
    echo "${x:-?},${y:-?}"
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
    # More resizes than the window undoes in a row: each one it undid and saw
    # through ends its run, so it undoes the next one too.
    for round in 1 2 3 4 5; do
        request_case "IceWM, a resize asked for by another program ($round of 5)" \
            xdotool windowsize "$window" $((700 + round)) 600
    done
    state_case "IceWM, Alt+F11 (full screen)" FULLSCREEN xdotool key alt+F11
    state_case "IceWM, Alt+F11 once more" FULLSCREEN xdotool key alt+F11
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
    state_case "fluxbox, Maximize" MAXIMIZED_VERT xdotool key alt+F10
    state_case "fluxbox, full screen" FULLSCREEN xdotool key alt+F11
    # fluxbox deletes the window's state as the window leaves full screen, and
    # Qt reads no deleted state: the next full screen must be left all the same.
    state_case "fluxbox, full screen once more" FULLSCREEN xdotool key alt+F11
    state_case "fluxbox, Maximize once more" MAXIMIZED_VERT xdotool key alt+F10
    end_case fluxbox
else
    fail "fluxbox starts with the program's window: $why (logs: $work/fluxbox)"
    show_logs fluxbox
    xsession_stop
fi

# A stand-in manager that keeps a window in a large state until the window asks
# to leave it, whatever its size: so the window must ask.
stand_in=("/usr/bin/python3" "$here/../harness/stand_in_wm.py")
mkdir -p "$work/exact"
if start_case exact "$work/exact" "${stand_in[@]}" exact "$work/exact/requests"; then
    states_log=$work/exact/requests
    state_case "the stand-in manager, full screen" FULLSCREEN "${stand_in[@]}" ask "$window" FULLSCREEN
    state_case "the stand-in manager, maximised" MAXIMIZED_VERT \
        "${stand_in[@]}" ask "$window" MAXIMIZED_VERT MAXIMIZED_HORZ
    end_case "the stand-in manager"
    states_log=
else
    fail "the stand-in manager starts with the program's window: $why (logs: $work/exact)"
    show_logs exact
    xsession_stop
fi

# One that answers every resize with a new size, never the one asked for. After
# a resize from outside the program asks for its own size three times and then
# no more: the window manager has its way.
requests=$work/wider/requests
asked_own() { grep -c " ${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H}\$" "$requests"; }
mkdir -p "$work/wider"
if start_case wider "$work/wider" "${stand_in[@]}" wider "$requests"; then
    : >"$requests"
    xdotool windowsize "$window" 800 600
    sleep 3
    first=$(asked_own)
    sleep 1
    if ((first == 3 && $(asked_own) == 3)) && xsession_alive "$app"; then
        pass "a manager that never gives the size: the program asked for its own three times, then no more"
    else
        fail "a manager that never gives the size: the program asks for its own three times, then no more (asked $first times in 3 s, $(asked_own) in 4 s; running: $(xsession_alive "$app" && echo yes || echo no))"
    fi
    end_case "the manager that never gives the size"
else
    fail "the manager that never gives the size starts with the program's window: $why (logs: $work/wider)"
    show_logs wider
    xsession_stop
fi


xsession_conclude
