# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The count of checks and the closing line, and what a script needs before it
# can check anything: the program to test and the tools it drives it with.

passed=0   # the checks that passed so far
failed=0   # the checks that failed so far
concluded= # set by xsession_conclude: the script ran to its last check
program=   # the program under test, from xsession_program

pass() {
    echo "PASS: $*"
    passed=$((passed + 1))
}

fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}

summary() {
    echo "$passed passed, $failed failed"
}

xsession_all_passed() {
    ((failed == 0))
}

# A script's last line, once its last check is done: the summary, and the exit
# status, 0 when no check failed. (For xsession_work_to_end, the script then
# ran to its end.)
xsession_conclude() {
    concluded=1
    summary
    xsession_all_passed && exit 0
    exit 1
}

xsession_concluded() {
    [[ -n $concluded ]]
}

# Ends the script at once as skipped, with one SKIP line and the summary: status
# 77, which CTest reports as skipped.
xsession_skip() {
    echo "SKIP: $1"
    concluded=1
    echo "$passed passed, $failed failed, 1 skipped"
    exit 77
}

# Ends the script at once with one FAIL line and the summary.
xsession_give_up() {
    fail "$1"
    xsession_conclude
}

# Sets program to the absolute path of the executable given, or gives up.
xsession_program() {
    program=${1:-}
    [[ -n $program && -f $program && -x $program ]] ||
        xsession_give_up "the program to test is given as an executable file (got '${program}')"
    program=$(realpath "$program")
}

# Adds to $missing every command named that is not there; true when none is
# missing, counting what $missing already named (packages found missing otherwise).
xsession_missing() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=" $tool"
    done
    [[ -z ${missing:-} ]]
}

# Gives up unless every command named is there.
xsession_require() {
    xsession_missing "$@" || xsession_give_up "these tests need:$missing"
}
