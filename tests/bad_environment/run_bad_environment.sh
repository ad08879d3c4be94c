#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program where it cannot have a window, or loses it: no display at all,
# a platform that does not exist, a display it cannot use (a screen of 8 bits a
# pixel, a scale factor that leaves no window to see, too few files left to
# open), and a display that goes away while the window is open. Each time it
# must end within a bounded wait with status 1, nothing on stdout and one line
# on stderr that says what happened:
#   "dotwright: cannot open the window: <reason>" when the window never opened,
#   "dotwright: lost the connection to the display: <reason>" when it had.
#
#   bash tests/bad_environment/run_bad_environment.sh /path/to/dotwright [/path/to/display_loss_probe]
#
# With no Wayland compositor at hand, the probe (the real toolkit) is handed the
# messages with which Qt's Wayland platform reports a lost connection.
#
# Prints one PASS or FAIL line per case and ends with "N passed, M failed"; the
# exit status is non-zero if any case failed. The waits are generous, so that a
# heavily loaded machine passes too; only a hang uses them up.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

xsession_program "${1:-}"
probe=${2:-}

# Nothing from the caller's desktop may redirect the program to another display
# or platform, or have Qt print more.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_LOGGING_RULES QT_DEBUG_PLUGINS \
    XDG_SESSION_TYPE
XSESSION_START_SECONDS=30
start_wait=60 # seconds for the window to show up
end_wait=30   # seconds for the program to end once the display has gone

xsession_work_to_end badenv
xsession_own_home "$work"

cannot_open="cannot open the window"
lost_display="lost the connection to the display"

# Where no window can be opened at start. Arguments: name, then env arguments.
no_window_case() {
    local what=$1 out=$work/$2.out err=$work/$2.err status
    shift 2
    timeout -k 2 "$end_wait" env "$@" "$program" >"$out" 2>"$err" </dev/null
    status=$?
    if ((status == 124 || status == 137)); then
        fail "$what: the program ends within $end_wait s (it hung)"
        return
    fi
    xsession_judge_one_line "$what" "$cannot_open" "$status" "$out" "$err"
}

# The window manager has framed the window: it is managed.
framed() {
    [[ $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) =~ =\ *[0-9]+,\ *[0-9]+,\ *[0-9]+,\ *[0-9]+ ]]
}

pixel_black() {
    import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | grep -q '#000000'
}

# A display that goes away under the open window. Arguments: name, file stem,
# the signal that ends the server, "wm" to run a window manager on it, "input"
# to have the program busy with pointer input when the server goes.
display_gone_case() {
    run_display_gone_case "$@"
    xsession_stop
    unset DISPLAY
}

run_display_gone_case() {
    local what=$1 stem=$2 signal=$3 with_wm=$4 with_input=$5
    local dir=$work/$stem app status
    if ! xsession_start_server "$dir"; then
        fail "$what: Xvfb starts (log: $dir/xvfb.log)"
        return
    fi
    if [[ $with_wm == wm ]] && ! xsession_start_wm "$dir"; then
        fail "$what: openbox starts on $DISPLAY (log: $dir/openbox.log)"
        return
    fi

    xsession_launch "$program" "$dir/out" "$dir/err" </dev/null
    app=$XSESSION_LAUNCHED
    if ! xsession_await_window "$app" "$start_wait"; then
        fail "$what: the window appears on $DISPLAY $XSESSION_WHY: $(head -c 400 "$dir/err")"
        return
    fi
    if [[ $with_wm == wm ]] && ! xsession_wait_for "$start_wait" framed "$XSESSION_WINDOW"; then
        fail "$what: the window manager frames the window within $start_wait s"
        return
    fi
    if [[ $with_input == input ]]; then
        # Clicks on a cell, still arriving when the server ends: the server goes
        # once the cell under the pointer has been seen black, that is once the
        # program is handling them.
        local location X=0 Y=0
        xdotool mousemove --sync --window "$XSESSION_WINDOW" 60 60
        location=$(xdotool getmouselocation --shell)
        eval "$(grep -E '^[XY]=[0-9]+$' <<<"$location")"
        xdotool click --repeat 2000 --delay 2 1 >/dev/null 2>&1 &
        xsession_track "$!"
        if ! xsession_wait_for "$start_wait" pixel_black "$X" "$Y"; then
            fail "$what: the clicked cell at ($X, $Y) on the screen turns black"
            return
        fi
    fi

    kill "-$signal" "$XSESSION_SERVER"
    wait "$XSESSION_SERVER" 2>/dev/null
    if ! xsession_wait_for "$end_wait" xsession_gone "$app"; then
        fail "$what: the program ends within $end_wait s of the display going away (it hung)"
        return
    fi
    wait "$app"
    status=$?
    xsession_judge_one_line "$what" "$lost_display" "$status" "$dir/out" "$dir/err"
}

no_window_case "without a display" no-display
no_window_case "with a display that does not exist" no-such-display DISPLAY=:65000
no_window_case "with QT_QPA_PLATFORM=nonsense" nonsense-platform QT_QPA_PLATFORM=nonsense

# The check WHAT that the first line of the error file ERR names NAMED, which it
# must contain as TEXT.
line_names() {
    local what=$1 err=$2 named=$3 text=$4 line
    line=$(head -n 1 "$err")
    if [[ $line == *"$text"* ]]; then
        pass "$what: the line names $named"
    else
        fail "$what: the line names $named (seen: $line)"
    fi
}

# A display is there, and the program cannot use it. Arguments: name, file stem,
# the server's colour depth, what the line must name as the reason, then env
# arguments.
unusable_display_case() {
    local what=$1 stem=$2 depth=$3 reason=$4
    shift 4
    if ! xsession_start_server "$work/$stem-x" "$depth"; then
        fail "$what: Xvfb of depth $depth starts (log: $work/$stem-x/xvfb.log)"
    else
        no_window_case "$what" "$stem" DISPLAY="$DISPLAY" "$@"
        line_names "$what" "$work/$stem.err" "the reason, $reason" "$reason"
    fi
    xsession_stop
    unset DISPLAY
}

# A scale factor that would leave a window no one can use, in the setting $1
# (QT_SCALE_FACTOR, or QT_SCREEN_SCALE_FACTORS, which Qt applies to each screen
# as well): the program ends with one line naming the setting, or, where Qt
# itself ignores such a factor, shows its window at its own size. Never a window
# of a pixel, nor none, with the program running on. With $3 "applied" Qt takes
# the factor, as it does every positive one, so only the line will do: a factor
# just below 1/16 leaves a window of 25 x 21 pixels.
scale_case() {
    local setting=$1 scale=$2 applied=${3:-} what="with $1=$2" dir=$work/scale-$1-$2 app status
    if ! xsession_start_server "$dir"; then
        fail "$what: Xvfb starts (log: $dir/xvfb.log)"
        return
    fi
    env "$setting=$scale" "$program" >"$dir/out" 2>"$dir/err" </dev/null &
    app=$!
    xsession_track "$app"
    if xsession_await_window "$app" "$end_wait"; then
        if [[ -n $applied ]]; then
            xsession_client_size "$XSESSION_WINDOW"
            fail "$what: the program ends with one line naming the setting (it shows a window of ${CLIENT_W:-?} x ${CLIENT_H:-?})"
        elif xsession_wait_for 5 xsession_own_size "$XSESSION_WINDOW"; then
            pass "$what: Qt ignores the factor, and the window shows at its own size"
        else
            fail "$what: the program ends with one line, or shows its window at its own size" \
                "(a window of ${CLIENT_W:-?} x ${CLIENT_H:-?})"
        fi
    elif xsession_gone "$app"; then
        status=0
        wait "$app" || status=$?
        xsession_judge_one_line "$what" "$cannot_open" "$status" "$dir/out" "$dir/err"
        line_names "$what" "$dir/err" "the setting" "$setting=$scale"
    else
        fail "$what: the program ends with one line, or shows its window, within $end_wait s"
    fi
    xsession_stop
    unset DISPLAY
}

if command -v Xvfb >/dev/null; then
    # Qt can draw nothing there: a line edit that gets the focus would crash.
    unusable_display_case "on an X screen of 8 bits a pixel (PseudoColor)" depth-8 8 "8 bits a pixel"
    for scale in 0 nan inf 1e9 -1; do
        scale_case QT_SCALE_FACTOR "$scale"
    done
    for scale in 0.05 0.0624 64.5; do
        scale_case QT_SCALE_FACTOR "$scale" applied
    done
    # Qt 6.4 applies a screen factor of 0.05 and Qt 6.8 ignores it; both apply
    # inf and 1e9, so the line naming the setting is read on either.
    for scale in 0 nan 0.05 inf 1e9; do
        scale_case QT_SCREEN_SCALE_FACTORS "$scale"
    done
    # The platform plugin is there; the files to load it with are not. The line
    # names the limit that stops the program, the soft one, when the hard one is
    # higher.
    unusable_display_case "under ulimit -n 8" open-files 24 "limit of 8 open files" \
        bash -c 'ulimit -n 8 && exec "$0"'
    unusable_display_case "under ulimit -S -n 8 (hard limit 64)" soft-open-files 24 "limit of 8 open files" \
        bash -c 'ulimit -S -n 8 && ulimit -H -n 64 && exec "$0"'
else
    fail "the cases of an unusable display need Xvfb"
fi

# The Wayland platform's messages, in the real toolkit under the offscreen
# platform. Arguments: name, file stem, the line's kind, then the probe's.
wayland_case() {
    local what=$1 out=$work/$2.out err=$work/$2.err kind=$3 status
    shift 3
    timeout -k 2 "$end_wait" env QT_QPA_PLATFORM=offscreen "$probe" "$@" >"$out" 2>"$err" </dev/null
    status=$?
    if ((status == 3)); then
        fail "$what: the message ends the program (it went by)"
        return
    fi
    xsession_judge_one_line "$what" "$kind" "$status" "$out" "$err"
}

if [[ -z $probe || ! -x $probe ]]; then
    fail "the Wayland cases need the probe (got '${probe}')"
else
    wayland_case "the Wayland compositor goes away under the window" wl-broke "$lost_display" \
        open warning "The Wayland connection broke. Did the Wayland compositor die?"
    wayland_case "a Wayland protocol error under the window" wl-protocol "$lost_display" \
        open warning "The Wayland connection experienced a fatal error: Protocol error"
    wayland_case "a Wayland protocol error under the window (a fatal message)" wl-fatal "$lost_display" \
        open fatal "The Wayland connection experienced a fatal error: Protocol error"
    wayland_case "the Wayland compositor goes away before the window opens" wl-early "$cannot_open" \
        closed fatal "The Wayland connection broke. Did the Wayland compositor die?"
fi

missing=
if ! xsession_missing Xvfb xdotool xprop openbox import; then
    fail "the display cases need:$missing"
else
    display_gone_case "the X server ends (TERM) under the window" term TERM none idle
    display_gone_case "the X server is killed (KILL) under the window" kill KILL none idle
    display_gone_case "the X server ends under a managed window" managed TERM wm idle
    display_gone_case "the X server ends while clicks arrive" busy KILL wm input
fi

xsession_conclude
