# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# A private X session for driving the real program: a virtual X server on a free
# display with a window manager on it, a few functions for finding and looking at
# the window, and the PASS and FAIL count and bounded waits that the test scripts
# share. Sourced by run_e2e.sh, screenshot.sh, ../bad_environment/run_bad_environment.sh
# and ../sanitizers/run_valgrind.sh; it defines functions and starts nothing by itself.
#
#   pass TEXT, fail TEXT      print "PASS: TEXT" or "FAIL: TEXT" and count it
#   summary                   print the closing "N passed, M failed"
#   xsession_wait_for S CMD   run CMD every 50 ms until it succeeds, for at most S seconds
#   xsession_gone PID         true once the process PID has ended
#   xsession_start DIR        start Xvfb and openbox, keep their logs in DIR, export DISPLAY
#   xsession_start_server DIR, xsession_start_wm DIR   the same in two halves; the
#                             server's process id is then in XSESSION_SERVER
#   xsession_settle_keyboard  send xdotool's first key, before a window manager's
#                             key is needed (xsession_start_wm does it)
#   xsession_launch PROG O E  start PROG on that display (stdout to O, stderr to E), tracked
#   xsession_track PID        have xsession_stop end PID as well
#   xsession_stop             end every tracked process, newest first; safe to call twice
#   xsession_find_window, xsession_geometry, xsession_screenshot,
#   xsession_client_pixels, xsession_check_pixels: finding the window and reading its pixels
#
#   xsession_work NAME, xsession_work_to_end NAME   the folder $work for logs, and the
#                             trap that stops the session and clears the folder at the end
#
# The caller installs the trap, with one of those two or itself: trap 'xsession_stop' EXIT.
# Every wait below polls for its condition and gives up after a bounded time.

XSESSION_PIDS=()
XSESSION_SCREEN_WIDTH=1024
XSESSION_SCREEN_HEIGHT=768
XSESSION_START_SECONDS=10 # how long the server and the manager may take to start
XSESSION_SERVER=          # the process id of the server that xsession_start_server started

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

# Ends the script at once with one FAIL line and the summary.
xsession_give_up() {
    fail "$1"
    summary
    exit 1
}

# Sets program to the absolute path of the executable given, or gives up.
xsession_program() {
    program=${1:-}
    [[ -n $program && -f $program && -x $program ]] ||
        xsession_give_up "the program to test is given as an executable file (got '${program}')"
    program=$(realpath "$program")
}

# Gives up unless every command named is there; what $missing already names
# (packages found missing otherwise) is reported with them.
xsession_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=" $tool"
    done
    [[ -z ${missing:-} ]] || xsession_give_up "these tests need:$missing"
}

# Makes the folder $work for logs and screenshots, named after $1; at the end
# the session stops and the folder goes, unless a check failed.
xsession_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/dotwright-$1.XXXXXX")
    trap 'xsession_stop; ((failed == 0)) && rm -rf "$work"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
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

# Microseconds since the epoch, without starting a process.
xsession_now() {
    XSESSION_NOW=${EPOCHREALTIME//[.,]/}
}

# Runs a command every 50 ms until it succeeds; false once the given number of
# seconds has passed (the command is always tried at least once).
xsession_wait_for() {
    local seconds=$1 deadline
    shift
    xsession_now
    deadline=$((XSESSION_NOW + seconds * 1000000))
    while :; do
        "$@" && return 0
        xsession_now
        ((XSESSION_NOW < deadline)) || return 1
        sleep 0.05
    done
}

xsession_track() {
    XSESSION_PIDS+=("$1")
}

xsession_alive() {
    kill -0 "$1" 2>/dev/null
}

xsession_gone() {
    ! kill -0 "$1" 2>/dev/null
}

# Closes WINDOW with the window manager's close command (Alt+F4, once the window
# is active) and checks that the program PID then ends, within SECONDS (5 unless
# given), with status 0; WHAT names the check in its messages. A program that
# does not end is ended.
xsession_close_window() {
    local pid=$1 window=$2 what=$3 seconds=${4:-5} status
    xsession_wait_for 5 xsession_active "$window" || timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null
    timeout 5 xdotool key --clearmodifiers alt+F4
    if ! xsession_wait_for "$seconds" xsession_gone "$pid"; then
        fail "$what ends the program within $seconds s (focus on $(xdotool getwindowfocus 2>/dev/null || echo '?'), the window $window)"
        xsession_end "$pid"
        return
    fi
    wait "$pid"
    status=$?
    if ((status == 0)); then
        pass "$what ends the program with status 0"
    else
        fail "$what ends the program with status 0 (status $status)"
    fi
}

xsession_active() {
    [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]
}

# Ends one process: TERM, a bounded wait, then KILL.
xsession_end() {
    local pid=$1
    xsession_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    if ! xsession_wait_for 3 xsession_gone "$pid"; then
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

xsession_stop() {
    local i
    for ((i = ${#XSESSION_PIDS[@]} - 1; i >= 0; i--)); do
        xsession_end "${XSESSION_PIDS[i]}"
    done
    XSESSION_PIDS=()
}

# Should the calling script be killed outright, so that no trap of its runs,
# this ends the server soon after, and every client on it goes with it.
xsession_reaper() {
    local owner=$1 server=$2
    while kill -0 "$owner" 2>/dev/null && kill -0 "$server" 2>/dev/null; do
        sleep 0.2
    done
    kill -TERM "$server" 2>/dev/null
}

xsession_display_ready() {
    [[ -s $1 ]] && [[ $(head -n 1 "$1") =~ ^[0-9]+$ ]]
}

# True once the condition holds or the process $1 has ended; the caller tells the two apart.
xsession_ready_or_gone() {
    local pid=$1
    shift
    "$@" || xsession_gone "$pid"
}

xsession_display_answers() {
    xprop -root -len 0 WM_NAME >/dev/null 2>&1
}

# The window manager's own settings, so that no desktop configuration of the
# person running the tests changes the frame, the focus or the close key. The
# manager puts a window that does not place itself at the top left, so a window
# that turns up centred has centred itself.
xsession_write_wm_config() {
    cat >"$1" <<'EOF'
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
EOF
}

xsession_start() {
    xsession_start_server "$1" && xsession_start_wm "$1"
}

xsession_start_server() {
    local dir=$1 pid
    mkdir -p "$dir"
    XSESSION_SERVER=
    if ! command -v Xvfb >/dev/null || ! command -v xprop >/dev/null; then
        echo "xsession: Xvfb and xprop are needed" >&2
        return 1
    fi

    # -displayfd lets the server take the first free display number itself and
    # write it out once it accepts connections: no race with other servers.
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 "${XSESSION_SCREEN_WIDTH}x${XSESSION_SCREEN_HEIGHT}x24" \
        -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    pid=$!
    # shellcheck disable=SC2034 # for the callers
    XSESSION_SERVER=$pid
    xsession_track "$pid"
    xsession_reaper "$$" "$pid" </dev/null >/dev/null 2>&1 &
    xsession_track "$!"
    xsession_wait_for "$XSESSION_START_SECONDS" xsession_ready_or_gone "$pid" xsession_display_ready "$dir/display"
    if ! xsession_display_ready "$dir/display"; then
        echo "xsession: Xvfb did not start (log: $dir/xvfb.log)" >&2
        return 1
    fi
    DISPLAY=":$(head -n 1 "$dir/display")"
    export DISPLAY
    if ! xsession_wait_for 5 xsession_display_answers; then
        echo "xsession: display $DISPLAY does not answer" >&2
        return 1
    fi
    return 0
}

xsession_start_wm() {
    local dir=$1 pid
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
    xsession_track "$pid"
    xsession_wait_for "$XSESSION_START_SECONDS" xsession_ready_or_gone "$pid" test -e "$dir/openbox-ready"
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

# Runs the program on the session's display with an environment that cannot
# redirect it elsewhere or scale it; its output goes to the two given files.
xsession_launch() {
    local program=$1 out=$2 err=$3
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI \
        -u QT_STYLE_OVERRIDE -u QT_QPA_PLATFORMTHEME \
        DISPLAY="$DISPLAY" "$program" >"$out" 2>"$err" &
    XSESSION_LAUNCHED=$!
    xsession_track "$XSESSION_LAUNCHED"
}

xsession_visible_window() {
    XSESSION_WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $XSESSION_WINDOW ]]
}

# Sets XSESSION_WINDOW to the visible window whose title matches the pattern.
xsession_find_window() {
    XSESSION_WINDOW=
    xsession_wait_for "${2:-10}" xsession_visible_window "$1"
}

# Sets CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H (client area on the root window) and
# FRAME_LEFT, FRAME_RIGHT, FRAME_TOP, FRAME_BOTTOM (the manager's frame extents).
# shellcheck disable=SC2034 # the values are for the callers
xsession_geometry() {
    local window=$1 info extents key value
    CLIENT_X='' CLIENT_Y='' CLIENT_W='' CLIENT_H=''
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    while IFS=: read -r key value; do
        key=${key#"${key%%[! ]*}"}
        case $key in
        "Absolute upper-left X") CLIENT_X=$((value)) ;;
        "Absolute upper-left Y") CLIENT_Y=$((value)) ;;
        Width) CLIENT_W=$((value)) ;;
        Height) CLIENT_H=$((value)) ;;
        esac
    done <<<"$info"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null)
    [[ $extents =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]] || return 1
    FRAME_LEFT=${BASH_REMATCH[1]}
    FRAME_RIGHT=${BASH_REMATCH[2]}
    FRAME_TOP=${BASH_REMATCH[3]}
    FRAME_BOTTOM=${BASH_REMATCH[4]}
    [[ -n $CLIENT_X && -n $CLIENT_Y && -n $CLIENT_W && -n $CLIENT_H ]]
}

# Saves the whole screen as a PNG.
xsession_screenshot() {
    import -window root "$1" 2>/dev/null
}

# Writes the client area of the window (CLIENT_* from xsession_geometry) out of a
# screenshot as a plain-text PPM, which xsession_check_pixels reads.
xsession_client_pixels() {
    convert "$1" -crop "${CLIENT_W}x${CLIENT_H}+${CLIENT_X}+${CLIENT_Y}" +repage \
        -depth 8 -compress none "ppm:$2" 2>/dev/null
}

# Checks a client-area PPM against the expectations in a file, one rectangle a
# line in client coordinates,
#   label x0 y0 x1 y1 red green blue     (corners inclusive)
# so that every pixel of each rectangle has exactly that colour. Writes one line
# per rectangle that differs to the third file and fails if any does.
xsession_check_pixels() {
    awk '
        FILENAME == ARGV[1] {
            sub(/#.*/, "")
            for (f = 1; f <= NF; f++) token[count++] = $f
            next
        }
        NF == 8 {
            if (!ready) {
                if (token[0] != "P3") { print "not a plain PPM"; failed++; exit }
                width = token[1]; height = token[2]; ready = 1
            }
            bad = 0; total = 0; checked++
            for (y = $3; y <= $5; y++)
                for (x = $2; x <= $4; x++) {
                    total++
                    if (x < 0 || y < 0 || x >= width || y >= height) {
                        if (!bad++) first = sprintf("(%d,%d) lies outside the %dx%d area", x, y, width, height)
                        continue
                    }
                    at = 4 + 3 * (y * width + x)
                    r = token[at] + 0; g = token[at + 1] + 0; b = token[at + 2] + 0
                    if (r != $6 + 0 || g != $7 + 0 || b != $8 + 0)
                        if (!bad++) first = sprintf("(%d,%d) is (%d,%d,%d)", x, y, r, g, b)
                }
            if (bad) {
                printf "%s: %d of %d pixels differ, first %s, expected (%d,%d,%d)\n", $1, bad, total, first, $6, $7, $8
                failed++
            }
        }
        END {
            if (!checked && !failed) { print "no expectations were given"; failed++ }
            exit failed ? 1 : 0
        }
    ' "$1" "$2" >"$3"
}
