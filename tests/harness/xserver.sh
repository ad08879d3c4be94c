# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The virtual X server: one Xvfb on a display of its own, started the same way
# for every test and the bench.

XSESSION_SCREEN_WIDTH=${XSESSION_SCREEN_WIDTH:-1024} # the screen, set before the start to change it
XSESSION_SCREEN_HEIGHT=${XSESSION_SCREEN_HEIGHT:-768}
XSESSION_START_SECONDS=10 # how long the server and the manager may take to start
XSESSION_SERVER=          # the process id of the server that xsession_start_server started

xsession_display_ready() {
    [[ -s $1 ]] && [[ $(head -n 1 "$1") =~ ^[0-9]+$ ]]
}

xsession_display_answers() {
    xprop -root -len 0 WM_NAME >/dev/null 2>&1
}

# Starts Xvfb with a screen of DEPTH bits a pixel (24 unless given), keeps its
# log and display number in DIR, and exports DISPLAY.
# It runs with -noreset: without it, every client that disconnects as the last
# one resets the server, and a client that connects during the reset (a window
# manager, the program) is dropped at once ("Can't open display").
xsession_start_server() {
    local dir=$1 depth=${2:-24} pid
    mkdir -p "$dir"
    XSESSION_SERVER=
    if ! command -v Xvfb >/dev/null || ! command -v xprop >/dev/null; then
        echo "xsession: Xvfb and xprop are needed" >&2
        return 1
    fi

    # -displayfd lets the server take the first free display number itself and
    # write it out once it accepts connections: no race with other servers.
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${XSESSION_SCREEN_WIDTH}x${XSESSION_SCREEN_HEIGHT}x$depth" \
        -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    pid=$!
    # shellcheck disable=SC2034 # for the callers
    XSESSION_SERVER=$pid
    xsession_track "$pid"
    xsession_reaper "$$" "$pid" </dev/null >/dev/null 2>&1 &
    xsession_track "$!"
    xsession_wait_for "$XSESSION_START_SECONDS" xsession_ready_or_gone "$pid" \
        xsession_display_ready "$dir/display" || true
    if ! xsession_display_ready "$dir/display"; then
        echo "xsession: Xvfb did not start (log: $dir/xvfb.log)" >&2
        return 1
    fi
    DISPLAY=":$(head -n 1 "$dir/display")"
    export DISPLAY
    if ! xsession_wait_for 5 xsession_display_answers; then
        echo "xsession: display $DISPLAY does not answer" >&2
        return 1
    fi
    return 0
}
