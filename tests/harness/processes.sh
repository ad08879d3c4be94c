# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The processes a script starts in the background: tracked as they start, and
# ended together, newest first, when the script stops its session or ends.

XSESSION_PIDS=()

# Has xsession_stop end the process PID as well.
xsession_track() {
    XSESSION_PIDS+=("$1")
}

xsession_alive() {
    kill -0 "$1" 2>/dev/null
}

xsession_gone() {
    ! kill -0 "$1" 2>/dev/null
}

# True once the condition holds or the process $1 has ended; the caller tells the two apart.
xsession_ready_or_gone() {
    local pid=$1
    shift
    "$@" || xsession_gone "$pid"
}

# Ends one process: TERM, a bounded wait, then KILL.
xsession_end() {
    local pid=$1
    xsession_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || true
    if ! xsession_wait_for 3 xsession_gone "$pid"; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    return 0
}

# Ends every tracked process, newest first; safe to call twice.
xsession_stop() {
    local i
    for ((i = ${#XSESSION_PIDS[@]} - 1; i >= 0; i--)); do
        xsession_end "${XSESSION_PIDS[i]}"
    done
    XSESSION_PIDS=()
}

# Should the calling script be killed outright, so that no trap of its runs,
# this ends the server soon after, and every client on it goes with it.
xsession_reaper() {
    local owner=$1 server=$2
    while kill -0 "$owner" 2>/dev/null && kill -0 "$server" 2>/dev/null; do
        sleep 0.2
    done
    kill -TERM "$server" 2>/dev/null
}
