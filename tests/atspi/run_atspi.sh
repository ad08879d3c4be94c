#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a screen reader meets it: on a session bus with the
# accessibility bus and its registry, the program on a virtual X server, read
# through the registry by read_tree.py.
#
#   bash tests/atspi/run_atspi.sh /path/to/dotwright [--display-bus]
#
# The session bus is one of the script's own, whose address the program and the
# reader are given; or, with --display-bus, as in a bare X session, the bus that
# dbus-launch keeps for the display: the reader's is launched for it, and the
# program, given no address, has to find it.
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
program=${1:-}

mode=${2:-}
case $mode in
'' | --on-own-bus | --display-bus) ;;
*) xsession_give_up "unknown option $mode" ;;
esac

# Everything below runs on a session bus that ends with this script. The bus,
# and the accessibility bus that it starts, keep their sockets in a folder of
# the script's own, and take the home and runtime folder they are started
# with: so they are set before the bus starts. (The accessibility bus's socket
# would otherwise lie in the home of the person running the tests, where the
# next run's would meet it.)
if [[ -z $mode ]]; then
    command -v dbus-run-session >/dev/null || xsession_give_up "these tests need dbus-run-session (dbus-daemon)"
    bus_home=$(mktemp -d "${TMPDIR:-/tmp}/dotwright-atspi-bus.XXXXXX")
    xsession_own_home "$bus_home"
    xsession_bus_config "$bus_home/bus.conf" "$XDG_RUNTIME_DIR"
    status=0
    dbus-run-session --config-file="$bus_home/bus.conf" -- bash "${BASH_SOURCE[0]}" "$program" --on-own-bus ||
        status=$?
    if ((status == 0)); then
        rm -rf "$bus_home"
    else
        echo "the session bus's folder: $bus_home"
    fi
    exit "$status"
fi

missing=
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=" at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=" python3-pyatspi"
[[ $mode != --display-bus ]] || xsession_missing dbus-launch
xsession_begin atspi "$program" xdotool dbus-send
xsession_bus_config "$work/bus.conf" "$XDG_RUNTIME_DIR"

if ! xsession_start "$work/x"; then
    xsession_give_up "the X session starts"
fi

reader_bus=${DBUS_SESSION_BUS_ADDRESS:-}
if [[ $mode == --display-bus ]]; then
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
    machine_id=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id 2>/dev/null)
    if launched=$(dbus-launch --autolaunch "$machine_id" --config-file="$work/bus.conf" --sh-syntax 2>"$work/launch.log") &&
        eval "$launched" && [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
        reader_bus=$DBUS_SESSION_BUS_ADDRESS
        xsession_track "$DBUS_SESSION_BUS_PID"
        unset DBUS_SESSION_BUS_ADDRESS # the program is not told it
        pass "the display's session bus is launched for the reader"
    else
        xsession_give_up "the display's session bus is launched for the reader (log: $(head -c 300 "$work/launch.log"))"
    fi
fi

# What a screen reader does as it starts: it turns accessibility on for the
# session, which starts the accessibility bus (and on it the registry).
if DBUS_SESSION_BUS_ADDRESS=$reader_bus dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >"$work/enable.log" 2>&1; then
    pass "the session's accessibility bus is there, and accessibility is on"
else
    xsession_give_up "the session's accessibility bus is there (log: $(head -c 300 "$work/enable.log"))"
fi

xsession_launch "$program" "$work/out" "$work/err"
app=$XSESSION_LAUNCHED
if ! xsession_find_window '^Dotwright$' 15; then
    xsession_give_up "the window appears (stderr: $(head -c 300 "$work/err"))"
fi
window=$XSESSION_WINDOW

DBUS_SESSION_BUS_ADDRESS=$reader_bus /usr/bin/python3 "$here/read_tree.py" "$app" "$window" >"$work/read.log" 2>&1
while read -r line; do
    case $line in
    PASS:*) pass "${line#PASS: }" ;;
    FAIL:*) fail "${line#FAIL: }" ;;
    esac
done <"$work/read.log"
grep -q "^PASS: typing reaches" "$work/read.log" || fail "the reader ran to its end: $(tail -n 3 "$work/read.log" | tr '\n' '|')"

xsession_conclude
