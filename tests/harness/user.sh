# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# An unprivileged user for the programs that refuse to run as root (sway,
# labwc), with a home and a runtime folder of its own inside the test's work
# folder.

# shellcheck disable=SC2034 # for the callers
XSESSION_USER=     # the user that xsession_as_user runs commands as
XSESSION_COMPOSITOR= # the compositor's process, from xsession_start_wlroots
XSESSION_SOCKET=     # its Wayland socket
XSESSION_AS_USER=() # the command prefix that does it (none when not root)
XSESSION_TEST_USER=dotwright-test

# Makes DIR/home and DIR/runtime for the user: run as root, the system user
# dotwright-test (made once, if the machine lacks it), who then owns them and
# reaches them through the work folder that DIR lies in; run as anyone else, that user. False,
# with XSESSION_WHY, if no such user can be had.
xsession_unprivileged_user() {
    local dir=$1 uid gid
    XSESSION_WHY=
    mkdir -p "$dir/home" "$dir/runtime"
    chmod 700 "$dir/runtime"
    if ((EUID != 0)); then
        XSESSION_USER=$(id -un)
        XSESSION_AS_USER=()
        return 0
    fi
    # Another run may make it at the same time (useradd then fails on the lock
    # of the user database, or as the user is there): its user will do as well.
    local tries=0
    while ! id -u "$XSESSION_TEST_USER" >/dev/null 2>&1 && ((tries++ < 10)); do
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            --comment "Dotwright tests (compositors that will not run as root)" \
            "$XSESSION_TEST_USER" >"$dir/useradd.log" 2>&1 || sleep 0.5
    done
    if ! uid=$(id -u "$XSESSION_TEST_USER" 2>/dev/null) || ! gid=$(id -g "$XSESSION_TEST_USER" 2>/dev/null); then
        XSESSION_WHY="useradd made no user $XSESSION_TEST_USER ($(head -c 200 "$dir/useradd.log" 2>/dev/null))"
        return 1
    fi
    if ! command -v setpriv >/dev/null; then
        XSESSION_WHY="setpriv (util-linux) is needed"
        return 1
    fi
    # The user reaches its folders through the work folder, which lists
    # nothing to it.
    chmod 711 "$(dirname "$dir")" "$dir"
    chown -R "$uid:$gid" "$dir/home" "$dir/runtime"
    XSESSION_USER=$XSESSION_TEST_USER
    XSESSION_AS_USER=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
}

# Runs a command as the user that xsession_unprivileged_user chose. (A process
# to be tracked is started with "${XSESSION_AS_USER[@]}" COMMAND... & instead:
# through this function it would be a child of the subshell that $! names.)
xsession_as_user() {
    "${XSESSION_AS_USER[@]}" "$@"
}

# Starts a headless wlroots compositor, COMMAND..., as the user that
# xsession_unprivileged_user DIR chose, with its home, runtime folder and log
# (DIR/compositor.log) in DIR, and waits for its Wayland socket. Sets
# XSESSION_COMPOSITOR to its process, which is tracked, and XSESSION_SOCKET to
# the socket's path; false, with XSESSION_WHY, when no socket came. (The
# compositor is started here with &, not through xsession_as_user, so that the
# process tracked and ended at the end is the compositor itself.)
xsession_start_wlroots() {
    local dir=$1
    shift
    "${XSESSION_AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
        XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
        "$@" >"$dir/compositor.log" 2>&1 &
    XSESSION_COMPOSITOR=$!
    xsession_track "$XSESSION_COMPOSITOR"
    XSESSION_SOCKET=
    xsession_wait_for 15 xsession_ready_or_gone "$XSESSION_COMPOSITOR" xsession_wayland_socket "$dir/runtime" || true
    if ! xsession_wayland_socket "$dir/runtime"; then
        XSESSION_WHY="(log: $(tail -n 5 "$dir/compositor.log" | tr '\n' '|'))"
        return 1
    fi
}

# Sets XSESSION_SOCKET to the Wayland socket in the runtime folder given; false
# while there is none.
xsession_wayland_socket() {
    XSESSION_SOCKET=$(find "$1" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -n 1)
    [[ -n $XSESSION_SOCKET ]]
}
