# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The window manager: openbox with settings of its own, started the same way for
# every test and the bench, and its close command.

XSESSION_WM= # the process id of the openbox that xsession_start_wm started

# The window manager's own settings, so that no desktop configuration of the
# person running the tests changes the frame, the focus or the close key. The
# manager puts a window that does not place itself at the top left, so a window
# that turns up centred has centred itself.
xsession_write_wm_config() {
    cat >"$1" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>no</center></placement>
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>sans</name><size>8</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>sans</name><size>8</size><weight>bold</weight></font>
  </theme>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
    <context name="Iconify">
      <mousebind button="Left" action="Click"><action name="Iconify"/></mousebind>
    </context>
  </mouse>
</openbox_config>
RC
}

# Starts Xvfb and openbox, keeps their logs in DIR, exports DISPLAY.
xsession_start() {
    xsession_start_server "$1" && xsession_start_wm "$1"
}

# Starts openbox on $DISPLAY, its logs and settings in DIR.
xsession_start_wm() {
    local dir=$1 pid
    XSESSION_WM=
    if ! command -v openbox >/dev/null; then
        echo "xsession: openbox is needed" >&2
        return 1
    fi
    xsession_write_wm_config "$dir/openbox-rc.xml"
    # openbox runs its start-up command once it has taken over the screen, set
    # itself up and taken in the windows already there: the file that command
    # makes is the sign that it is ready. A window mapped any earlier, even once
    # openbox names its supporting window, may never be managed: openbox 3.6 then
    # reads the map request into an event queue of its own, and its main loop waits
    # only for new data from the server, so the window stays unmapped until some
    # other event reaches openbox.
    rm -f "$dir/openbox-ready"
    XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
        openbox --sm-disable --config-file "$dir/openbox-rc.xml" \
        --startup "touch ${dir@Q}/openbox-ready" >"$dir/openbox.log" 2>&1 &
    pid=$!
    # shellcheck disable=SC2034 # for the callers
    XSESSION_WM=$pid
    xsession_track "$pid"
    xsession_wait_for "$XSESSION_START_SECONDS" xsession_ready_or_gone "$pid" test -e "$dir/openbox-ready" || true
    if ! [[ -e $dir/openbox-ready ]]; then
        echo "xsession: openbox did not start on $DISPLAY (log: $dir/openbox.log)" >&2
        return 1
    fi
    xsession_settle_keyboard
    return 0
}

# The first key that xdotool sends on a display changes the keyboard mapping (the
# server then takes keys from its test keyboard), and the window manager grabs
# its key bindings anew: a key that arrives meanwhile, such as the Alt+F4 of a
# close, reaches the focused window in place of the window manager. So the first
# key goes out as soon as the window manager is there, before any window is.
xsession_settle_keyboard() {
    if command -v xdotool >/dev/null; then
        timeout 5 xdotool key shift >/dev/null 2>&1 || true
    fi
}

xsession_active() {
    [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]
}

# Makes WINDOW the active one, for a window manager's key that acts on the
# active window: waits SECONDS (5 unless given) for it to be active, as a window
# manager under load makes a new window active late, and then asks for it.
xsession_activate() {
    local window=$1 seconds=${2:-5}
    xsession_wait_for "$seconds" xsession_active "$window" ||
        timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

# Sends the window manager's close command to WINDOW: Alt+F4, which closes the
# active window, once WINDOW is active.
xsession_send_close() {
    xsession_activate "$@"
    timeout 5 xdotool key --clearmodifiers alt+F4
}

# Closes WINDOW with the window manager's close command and checks that the
# program PID then ends, within SECONDS (5 unless given), with status 0, as
# xsession_expect_exit does; WHAT names the check in its messages.
xsession_close_window() {
    xsession_send_close "$2"
    xsession_expect_exit "$1" "$3" "${4:-5}"
}
