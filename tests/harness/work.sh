# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The folder $work that a script keeps its logs and screenshots in, and the traps
# that stop the session and clear the folder at the end, however the script ends.

XSESSION_KEEP= # set by a script that wants its folder kept though no check failed

# Makes $work, named after $1; at the end the session stops and the folder goes,
# unless a check failed or the script set XSESSION_KEEP.
xsession_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/dotwright-$1.XXXXXX")
    trap xsession_clear_work EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
}

xsession_clear_work() {
    xsession_stop
    if ((failed == 0)) && [[ -z $XSESSION_KEEP ]]; then
        rm -rf "$work"
    fi
}

# The same for a script that sets finished=1 as its last check is done: ended any
# sooner (interrupted, or by an error), it fails with a line saying so. The folder
# stays, and its path is printed, unless the script ran to its end and passed.
xsession_work_to_end() {
    xsession_work "$1"
    finished=
    trap xsession_finish EXIT
}

xsession_finish() {
    xsession_stop
    if [[ -z $finished ]]; then
        fail "the test ran to its end (it was interrupted)"
        summary
    fi
    if [[ -z $finished ]] || ((failed > 0)); then
        echo "screenshots and logs: $work"
    else
        rm -rf "$work"
    fi
}

# The usual opening of a test script: the program to test from $2, the tools it
# needs after that, and $work named after $1 that stays only when a check fails
# or the script ends before its last check (see xsession_work_to_end).
xsession_begin() {
    local name=$1
    xsession_program "${2:-}"
    shift 2
    xsession_require "$@"
    xsession_work_to_end "$name"
}
