#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program where it cannot have a window: no display at all, a platform
# that does not exist, and a display that goes away while the window is open. Each
# time it must end within a bounded wait with status 1, nothing on stdout and one
# line on stderr, "dotwright: cannot open the window: <reason>".
#
#   bash tests/bad_environment/run_bad_environment.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per case and ends with "N passed, M failed"; the
# exit status is non-zero if any case failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/xsession.sh
source "$here/../e2e/xsession.sh"

program=${1:-}
if [[ -z $program || ! -x $program ]]; then
    fail "the program to test is given as an executable file (got '${program}')"
    summary
    exit 1
fi
program=$(realpath "$program")

work=$(mktemp -d "${TMPDIR:-/tmp}/dotwright-badenv.XXXXXX")
server=
session=() # what a display case started besides the server, the program among it

# Ends whatever the display case at hand started, newest first.
stop_case() {
    local i
    for ((i = ${#session[@]} - 1; i >= 0; i--)); do
        kill -KILL "${session[i]}" 2>/dev/null
        wait "${session[i]}" 2>/dev/null
    done
    session=()
    if [[ -n $server ]]; then
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    server=
}
cleanup() {
    stop_case
    ((failed == 0)) && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The environment of every run: nothing from the caller's desktop may redirect
# the program to another display or platform.
clean_env=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME
    -u QT_LOGGING_RULES -u QT_DEBUG_PLUGINS -u XDG_SESSION_TYPE)

# Judges one ended run: its name, status, stdout file and stderr file.
judge() {
    local what=$1 status=$2 out=$3 err=$4 lines line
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
    elif [[ ! $line =~ ^dotwright:\ cannot\ open\ the\ window:\ [^[:space:]].*$ ]]; then
        fail "$what: the line is \"dotwright: cannot open the window: <reason>\" (seen: $line)"
    else
        pass "$what: status 1, one line: $line"
    fi
}

# Where no window can be opened at start. Arguments: name, then env arguments.
no_window_case() {
    local what=$1 out=$work/$2.out err=$work/$2.err status
    shift 2
    timeout -k 2 10 env "${clean_env[@]}" "$@" "$program" >"$out" 2>"$err" </dev/null
    status=$?
    if ((status == 124 || status == 137)); then
        fail "$what: the program ends within 10 s (it hung)"
        return
    fi
    judge "$what" "$status" "$out" "$err"
}

window_shown() { DISPLAY=$1 xdotool search --onlyvisible --name '^Dotwright$' >/dev/null 2>&1; }
pixel_black() {
    DISPLAY=$1 import -window root -crop "1x1+$2+$3" txt:- 2>/dev/null | grep -q '#000000'
}
wm_ready() { DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A display that goes away under the open window. Arguments: name, file stem,
# the signal that ends the server, "wm" to run a window manager on it, "input"
# to have the program busy with pointer input when the server goes.
display_gone_case() {
    run_display_gone_case "$@"
    stop_case
}

run_display_gone_case() {
    local what=$1 stem=$2 signal=$3 with_wm=$4 with_input=$5
    local dir=$work/$stem display app status
    mkdir -p "$dir"
    : >"$dir/display"
    # -displayfd: the server takes a free display number and writes it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    server=$!
    if ! xsession_wait_for 10 xsession_display_ready "$dir/display"; then
        fail "$what: Xvfb starts (log: $dir/xvfb.log)"
        return
    fi
    display=":$(head -n 1 "$dir/display")"
    session=()
    if [[ $with_wm == wm ]]; then
        DISPLAY=$display XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
            openbox --sm-disable >"$dir/openbox.log" 2>&1 &
        session+=("$!")
        if ! xsession_wait_for 10 wm_ready "$display"; then
            fail "$what: openbox starts on $display (log: $dir/openbox.log)"
            return
        fi
    fi

    env "${clean_env[@]}" DISPLAY="$display" "$program" >"$dir/out" 2>"$dir/err" </dev/null &
    app=$!
    session+=("$app")
    if ! xsession_wait_for 10 window_shown "$display"; then
        fail "$what: the window appears on $display within 10 s"
        return
    fi
    if [[ $with_input == input ]]; then
        # Clicks on a cell, still arriving when the server ends: the server goes
        # once the cell under the pointer has been seen black, that is once the
        # program is handling them.
        local window location X=0 Y=0
        window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Dotwright$' | head -n 1)
        DISPLAY=$display xdotool mousemove --sync --window "$window" 60 60
        location=$(DISPLAY=$display xdotool getmouselocation --shell)
        eval "$(grep -E '^[XY]=[0-9]+$' <<<"$location")"
        DISPLAY=$display xdotool click --repeat 2000 --delay 2 1 >/dev/null 2>&1 &
        session+=("$!")
        if ! xsession_wait_for 10 pixel_black "$display" "$X" "$Y"; then
            fail "$what: the clicked cell at ($X, $Y) on the screen turns black"
            return
        fi
    fi

    kill "-$signal" "$server"
    wait "$server" 2>/dev/null
    server=
    if ! xsession_wait_for 10 xsession_gone "$app"; then
        fail "$what: the program ends within 10 s of the display going away (it hung)"
        return
    fi
    wait "$app"
    status=$?
    judge "$what" "$status" "$dir/out" "$dir/err"
}

no_window_case "without a display" no-display
no_window_case "with a display that does not exist" no-such-display DISPLAY=:65000
no_window_case "with QT_QPA_PLATFORM=nonsense" nonsense-platform QT_QPA_PLATFORM=nonsense

missing=
for tool in Xvfb xdotool xprop openbox import; do
    command -v "$tool" >/dev/null || missing+=" $tool"
done
if [[ -n $missing ]]; then
    fail "the display cases need:$missing"
else
    display_gone_case "the X server ends (TERM) under the window" term TERM none idle
    display_gone_case "the X server is killed (KILL) under the window" kill KILL none idle
    display_gone_case "the X server ends under a managed window" managed TERM wm idle
    display_gone_case "the X server ends while clicks arrive" busy KILL wm input
fi

((failed > 0)) && echo "logs: $work"
summary
((failed == 0))
