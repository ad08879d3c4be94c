#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a screen reader meets it: on a session bus of its own
# with the accessibility bus and its registry, the program on a virtual X
# server, read through the registry by read_tree.py.
#
#   bash tests/atspi/run_atspi.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-}

# Everything below runs on a session bus that ends with this script.
if [[ ${2:-} != --on-own-bus ]]; then
    if ! command -v dbus-run-session >/dev/null; then
        echo "FAIL: these tests need dbus-run-session (dbus-daemon)"
        echo "0 passed, 1 failed"
        exit 1
    fi
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$program" --on-own-bus
fi

# shellcheck source=../e2e/xsession.sh
source "$here/../e2e/xsession.sh"

xsession_program "$program"
missing=
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=" at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=" python3-pyatspi"
xsession_require xdotool dbus-send

xsession_work atspi
# The accessibility bus keeps its settings out of the caller's home.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

if ! xsession_start "$work/x"; then
    fail "the X session starts"
    summary
    exit 1
fi

# What a screen reader does as it starts: it turns accessibility on for the
# session, which starts the accessibility bus (and on it the registry).
if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >"$work/enable.log" 2>&1; then
    pass "the session's accessibility bus is there, and accessibility is on"
else
    fail "the session's accessibility bus is there (log: $(head -c 300 "$work/enable.log"))"
    summary
    exit 1
fi

xsession_launch "$program" "$work/out" "$work/err"
app=$XSESSION_LAUNCHED
if ! xsession_find_window '^Dotwright$' 15; then
    fail "the window appears (stderr: $(head -c 300 "$work/err"))"
    summary
    exit 1
fi
window=$XSESSION_WINDOW

/usr/bin/python3 "$here/read_tree.py" "$app" "$window" >"$work/read.log" 2>&1
while read -r line; do
    case $line in
    PASS:*) pass "${line#PASS: }" ;;
    FAIL:*) fail "${line#FAIL: }" ;;
    esac
done <"$work/read.log"
grep -q "^PASS: typing reaches" "$work/read.log" || fail "the reader ran to its end: $(tail -n 3 "$work/read.log" | tr '\n' '|')"

((failed > 0)) && echo "logs: $work"
summary
((failed == 0))
