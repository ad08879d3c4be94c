# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The count of checks and the closing line, and what a script needs before it
# can check anything: the program to test and the tools it drives it with.

passed=0
failed=0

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

# Ends the script at once with one FAIL line and the summary. (The end is
# reported so: for xsession_work_to_end the script has finished.)
xsession_give_up() {
    fail "$1"
    summary
    # shellcheck disable=SC2034 # for xsession_finish
    finished=1
    exit 1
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
