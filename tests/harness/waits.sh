# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Bounded waits: every wait of the harness polls for its condition and gives up
# after a given time, so that a hang costs a test its time limit at most once.

# Microseconds since the epoch, without starting a process.
xsession_now() {
    XSESSION_NOW=${EPOCHREALTIME//[.,]/}
}

# Runs a command every 50 ms until it succeeds; false once the given number of
# seconds has passed (the command is always tried at least once).
xsession_wait_for() {
    local seconds=$1 deadline
    shift
    xsession_now
    deadline=$((XSESSION_NOW + seconds * 1000000))
    while :; do
        "$@" && return 0
        xsession_now
        ((XSESSION_NOW < deadline)) || return 1
        sleep 0.05
    done
}
