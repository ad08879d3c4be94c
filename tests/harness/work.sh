# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The folder $work that a script keeps its logs and screenshots in, and the traps
# that stop the session and clear the folder at the end, however the script ends.

XSESSION_KEEP= # set by a script that wants its folder kept though no check failed
work=          # the folder, from xsession_work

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
    if xsession_all_passed && [[ -z $XSESSION_KEEP ]]; then
        rm -rf "$work"
    fi
}

# The same for a script that ends with xsession_conclude: ended any sooner
# (interrupted, or by an error, or by an exit of its own), it fails with a line
# saying so and a non-zero status. The folder stays, and its path is printed,
# unless the script ran to its end and passed.
xsession_work_to_end() {
    xsession_work "$1"
    trap xsession_finish EXIT
}

xsession_finish() {
    local status=$?
    xsession_stop
    if ! xsession_concluded; then
        fail "the test ran to its end (it was interrupted)"
        summary
    fi
    if ! xsession_concluded || ! xsession_all_passed; then
        echo "screenshots and logs: $work"
    else
        rm -rf "$work"
    fi
    xsession_concluded || exit $((status ? status : 1))
}

# Gives everything the script starts a home of its own under DIR: HOME, the XDG
# folders and the runtime folder, where session buses, the accessibility bus,
# window managers, compositors and the program keep their sockets, caches and
# settings. Two runs on one machine (two checkouts, CI beside a developer) then
# never meet, and none reads the settings of the person running it. (X servers
# keep their sockets where every X client looks, in /tmp/.X11-unix, each on a
# display number it takes for itself.)
xsession_own_home() {
    local dir=$1
    mkdir -p "$dir/home/.config" "$dir/home/.cache" "$dir/home/.local/share" "$dir/home/.local/state"
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/home/.config \
        XDG_CACHE_HOME=$dir/home/.cache XDG_DATA_HOME=$dir/home/.local/share XDG_STATE_HOME=$dir/home/.local/state
}

# The settings of a session bus whose socket lies in the folder DIR, written to
# FILE, for dbus-daemon --config-file (and dbus-run-session, dbus-launch): the
# stock session bus puts its socket in /tmp.
xsession_bus_config() {
    cat >"$1" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$2</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
}

# The usual opening of a test script: the program to test from $2, the tools it
# needs after that, and $work named after $1 that stays only when a check fails
# or the script ends before its last check (see xsession_work_to_end), with the
# script's home in it (xsession_own_home).
xsession_begin() {
    local name=$1
    xsession_program "${2:-}"
    shift 2
    xsession_require "$@"
    xsession_work_to_end "$name"
    xsession_own_home "$work"
}
