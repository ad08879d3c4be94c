# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The program under test: started on the session's display, its window found,
# and how it must end when it cannot have a window.

XSESSION_LAUNCHED= # the program that xsession_launch started last
XSESSION_WINDOW=   # the window that xsession_find_window or xsession_await_window found
XSESSION_WHY= # why xsession_await_window or xsession_unprivileged_user had none

# Runs the program on the session's display with an environment that cannot
# redirect it elsewhere or scale it, but for the NAME=VALUE settings given after
# the files; its output goes to the two given files. Sets XSESSION_LAUNCHED to
# its process id, which xsession_stop ends.
xsession_launch() {
    local program=$1 out=$2 err=$3
    shift 3
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI \
        -u QT_STYLE_OVERRIDE -u QT_QPA_PLATFORMTHEME \
        DISPLAY="$DISPLAY" "$@" "$program" >"$out" 2>"$err" &
    XSESSION_LAUNCHED=$!
    xsession_track "$XSESSION_LAUNCHED"
}

xsession_visible_window() {
    XSESSION_WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $XSESSION_WINDOW ]]
}

# Sets XSESSION_WINDOW to the visible window whose title matches the pattern,
# waiting for it up to $2 seconds (10 unless given).
xsession_find_window() {
    XSESSION_WINDOW=
    xsession_wait_for "${2:-10}" xsession_visible_window "$1"
}

# The same for the window of the program PID, titled "Dotwright", that stops
# waiting once the program has ended; false then, or after $2 seconds (10 unless
# given), with XSESSION_WHY saying which.
# shellcheck disable=SC2034 # XSESSION_WHY, for the caller's message
xsession_await_window() {
    local pid=$1 seconds=${2:-10}
    XSESSION_WINDOW=
    XSESSION_WHY=
    xsession_wait_for "$seconds" xsession_ready_or_gone "$pid" xsession_visible_window '^Dotwright$' || true
    [[ -n $XSESSION_WINDOW ]] && return 0
    XSESSION_WHY="within $seconds s"
    if xsession_gone "$pid"; then
        local status=0
        wait "$pid" || status=$?
        XSESSION_WHY="(the program ended first, status $status)"
    fi
    return 1
}

# Checks that the program PID, asked to close by WHAT, ends within SECONDS with
# status 0; one that does not end is ended. ERR, if given, is its stderr, whose
# start the failure shows (without the lines of a Wayland protocol log, which
# begin with "["); OUT, if given, its stdout, which must stay empty.
xsession_expect_exit() {
    local pid=$1 what=$2 seconds=$3 err=${4:-} out=${5:-} status=0 seen=
    if ! xsession_wait_for "$seconds" xsession_gone "$pid"; then
        fail "$what ends the program within $seconds s${DISPLAY:+ (the focus on $DISPLAY: $(xdotool getwindowfocus 2>/dev/null || echo '?'))}"
        xsession_end "$pid"
        return
    fi
    wait "$pid" || status=$?
    [[ -n $out && -s $out ]] && seen+="; stdout: $(head -c 200 "$out")"
    [[ -n $err ]] && seen+="; stderr: $(grep -v '^\[' "$err" | head -c 300)"
    if ((status == 0)) && [[ -z $out || ! -s $out ]]; then
        pass "$what ends the program with status 0"
    else
        fail "$what ends the program with status 0 (status $status$seen)"
    fi
}

# Judges how the program ended where it could not have a window, or lost it:
# status 1 by itself, nothing on stdout, and exactly one line on stderr,
# "dotwright: KIND: <reason>". Arguments: the check's name, KIND, the status,
# the stdout file and the stderr file.
xsession_judge_one_line() {
    local what=$1 kind=$2 status=$3 out=$4 err=$5 lines line
    lines=$(wc -l <"$err")
    line=$(head -n 1 "$err")
    if ((status > 128)); then
        fail "$what: the program ends by itself, not by signal $((status - 128))"
    elif ((status != 1)); then
        fail "$what: the program ends with status 1 (status $status)"
    elif [[ -s $out ]]; then
        fail "$what: nothing on stdout (seen: $(head -c 200 "$out"))"
    elif [[ $lines != 1 || $(tail -c 1 "$err" | od -An -tx1) != *0a ]]; then
        fail "$what: exactly one line on stderr (seen $lines lines: $(head -c 400 "$err" | tr '\n' '|'))"
    elif [[ ${line#"dotwright: $kind: "} == "$line" || ! ${line#"dotwright: $kind: "} =~ ^[^[:space:]] ]]; then
        fail "$what: the line is \"dotwright: $kind: <reason>\" (seen: $line)"
    else
        pass "$what: status 1, one line: $line"
    fi
}
