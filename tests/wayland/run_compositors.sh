#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under KWin and mutter, both headless, as a native Wayland
# client and through Xwayland, with every route to maximised or full screen that
# can be taken without a person: KWin's scripting and its global shortcuts over
# its session bus, mutter's remote-desktop input (Qt's own title bar and mutter's
# keys), and the requests a pager makes of an X11 window manager. After each the
# window must be at its own size, 505 x 410, in the normal state with its size
# hints, the program running; and the program ends with status 0 when closed.
#
#   bash tests/wayland/run_compositors.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
python=/usr/bin/python3
screen=("$python" "$here/../harness/screen.py")
protocol=("$python" "$here/protocol_log.py")
stand_in=("$python" "$here/../harness/stand_in_wm.py")

missing=
[[ -x $python ]] && "$python" -c 'import Xlib, gi' 2>/dev/null || missing+=" python3-xlib python3-gi"
xsession_begin compositors "${1:-}" kwin_wayland mutter Xwayland dbus-daemon gdbus xdotool xprop xwininfo import
# The X servers' socket folder, which a booted system has from its start (an X
# server run as root makes it, but KWin 6 refuses to start Xwayland without it).
[[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null
alive() { xsession_alive "$app"; }

# A session bus of its own, which both compositors serve their interfaces on.
xsession_bus_config "$work/bus.conf" "$XDG_RUNTIME_DIR"
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus" >/dev/null 2>"$work/bus.log" &
xsession_track $!
xsession_wait_for 5 test -s "$work/bus" || xsession_give_up "dbus-daemon starts"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# Starts the program, on Wayland ($1 wayland, with its protocol log on stderr)
# or on the X display $DISPLAY ($1 xcb); sets app. Its output goes to out and
# err; those of the launch before are kept as out.N and err.N, N counting the
# launches from 1, for a check that failed on them.
launches=0
launch() {
    local platform=$1 debug=()
    [[ $platform == wayland ]] && debug=(WAYLAND_DEBUG=1)
    if ((launches > 0)); then
        mv -f "$work/out" "$work/out.$launches" 2>/dev/null
        mv -f "$work/err" "$work/err.$launches" 2>/dev/null
    fi
    launches=$((launches + 1))
    env -u QT_SCALE_FACTOR QT_QPA_PLATFORM="$platform" "${debug[@]}" \
        "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    xsession_track "$app"
}

# A native Wayland window's size as the compositor sees it, its window geometry:
# the client area alone when the compositor draws the title bar and borders, or
# with Qt's own around it (layout.sh's LAYOUT_TITLED_W x LAYOUT_TITLED_H) when
# the compositor leaves them to the program, as mutter always does and KWin 6
# does without a decoration theme. Read from the program's protocol log, once
# the compositor has said which; sets WINDOW_SIZE to "WxH".
titled_w=$LAYOUT_TITLED_W titled_h=$LAYOUT_TITLED_H
window_size() {
    if [[ $("${protocol[@]}" decoration "$work/err") == server ]]; then
        WINDOW_SIZE=${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H}
    else
        WINDOW_SIZE=${titled_w}x${titled_h}
    fi
}
# Whether a minimum and a maximum size ("WxH WxH") hold the window at its own
# size: both that of its window geometry, as the protocol means them and Qt 6.8
# sends them, or both that of its client area, which is what Qt 6.4 sends when
# it draws the title bar itself.
size_locked() {
    window_size
    [[ $1 == "$WINDOW_SIZE $WINDOW_SIZE" || $1 == "${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H} ${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H}" ]]
}

# Waits for the program to end after a close; checks its status.
ended() { xsession_expect_exit "$app" "$1" 10 "$work/err" "$work/out"; }

# X11 windows: size, _NET_WM_STATE and pixels, read on the Xwayland display.
x11_normal() {
    local info
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    [[ $info =~ Width:\ $LAYOUT_CLIENT_W && $info =~ Height:\ $LAYOUT_CLIENT_H ]] &&
        ! xprop -id "$window" _NET_WM_STATE | grep -q 'FULLSCREEN\|MAXIMIZED'
}
x11_glyphs() {
    import -window "$window" -depth 8 ppm:- >"$work/shot.ppm" 2>/dev/null &&
        "${screen[@]}" canvases "$work/shot.ppm" 0 0 "$@" >"$work/pixels.txt"
}
# The program's own window: its title alone does not tell, as mutter 48 gives
# the frame it draws around an X11 window the same title.
x11_window() {
    window=$(xdotool search --all --onlyvisible --pid "$app" --name '^Dotwright$' 2>/dev/null | head -n 1)
    [[ -n $window ]]
}
x11_start() {
    launch xcb
    if xsession_wait_for 15 x11_window && xsession_wait_for 5 x11_normal; then
        pass "$1: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H"
    else
        fail "$1: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H (stderr: $(head -c 300 "$work/err"))"
        return 1
    fi
    # Glyph 2, column 1, row 3, as the weston test sets it: code 08 in column 1.
    xdotool mousemove --window "$window" $((254 + 30)) $((10 + 70)) click 1
    if xsession_wait_for 5 x11_glyphs 2=000800000000; then
        pass "$1: a click sets the cell, and the canvases are pixel-exact"
    else
        fail "$1: a click sets the cell, and the canvases are pixel-exact: $(head -n 2 "$work/pixels.txt" | tr '\n' ';')"
    fi
}
# An X11 route: its name, then the command; the window must be back, still show
# the glyph, and the program run.
x11_case() {
    local what=$1
    shift
    "$@" >/dev/null 2>&1
    sleep 1
    if xsession_wait_for 5 x11_normal && alive && xsession_wait_for 5 x11_glyphs 2=000800000000; then
        pass "$what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H, normal, showing the glyph"
    else
        fail "$what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H, normal, showing the glyph ($(xwininfo -id "$window" 2>/dev/null | grep -E 'Width|Height' | tr -s ' \n' ' ');$(xprop -id "$window" _NET_WM_STATE 2>/dev/null); running: $(alive && echo yes || echo no))"
    fi
}

# KWin ---------------------------------------------------------------------------
# Its binary may carry a file capability that a container cannot grant: a copy
# runs without it. Its OpenGL compositing on a software renderer never presents
# a frame on the virtual output, and so never answers a client's frame callback;
# QPainter compositing does.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
kwin_socket=dotwright-kwin-$$
# KWin runs the program it is given once Xwayland is up, with DISPLAY set.
printf '#!/bin/sh\necho "$DISPLAY" >%q\n' "$work/kwin-display" >"$work/note-display"
chmod +x "$work/note-display"
QT_LOGGING_RULES="kwin_scripting=true" KWIN_COMPOSE=Q XDG_CONFIG_HOME=$HOME/.config \
    "$work/kwin_wayland" --virtual --socket "$kwin_socket" --width 1280 --height 1024 --xwayland \
    "$work/note-display" >"$work/kwin.log" 2>&1 &
kwin=$!
xsession_track "$kwin"

kwin_scripts=0
# Runs a KWin script (the text in $1), with CHECK replaced by a token that its
# printed lines carry; sets KWIN_SAID to the last line printed with it. The
# script is unloaded after it ran, unless $2 is "keep".
kwin_run() {
    local token=dotwright-check-$((++kwin_scripts)) file
    file=$work/script-$kwin_scripts.js
    printf '%s\n' "${1//CHECK/$token}" >"$file"
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript "$file" "$token" >/dev/null &&
        gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null
    KWIN_SAID=
    if [[ $1 == *CHECK* ]]; then
        xsession_wait_for 5 kwin_printed "$token"
    else
        sleep 0.3
    fi
    [[ ${2:-} == keep ]] ||
        gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "$token" >/dev/null
    return 0
}
kwin_printed() {
    KWIN_SAID=$(grep -a "$1 " "$work/kwin.log" | tail -n 1)
    [[ -n $KWIN_SAID ]]
}
kwin_ready() { gdbus call --session -d org.kde.KWin -o /Scripting -m org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
# KWin 5 names the windows clients; KWin 6 names them windows.
kwin_window='var list = workspace.windowList ? workspace.windowList() : workspace.clientList(), w = null;
for (var i = 0; i < list.length; ++i) if (list[i].caption == "Dotwright") w = list[i];'
# What KWin knows of the window: "SIZE full=BOOL min=SIZE max=SIZE".
kwin_state() {
    kwin_run "$kwin_window
if (w) print(\"CHECK \" + w.bufferGeometry.width + \"x\" + w.bufferGeometry.height + \" full=\" + w.fullScreen
    + \" min=\" + w.minSize.width + \"x\" + w.minSize.height + \" max=\" + w.maxSize.width + \"x\" + w.maxSize.height);"
    KWIN_STATE=${KWIN_SAID#*dotwright-check-* }
}
# The window at its own size (see window_size), not full screen, its size locked.
kwin_normal() {
    kwin_state && window_size &&
        [[ $KWIN_STATE =~ ^${WINDOW_SIZE}\ full=false\ min=([0-9]+x[0-9]+)\ max=([0-9]+x[0-9]+)$ ]] &&
        size_locked "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
# Follows the window's full-screen and maximised states as KWin changes them.
kwin_watch() {
    kwin_run "function watch(w) {
    if (w.caption != \"Dotwright\") return;
    w.fullScreenChanged.connect(function() { print(\"dotwright-watch full \" + w.fullScreen); });
    if (w.maximizedChanged)
        w.maximizedChanged.connect(function() { print(\"dotwright-watch maximised \" + w.maximizeMode); });
}
$kwin_window
for (var i = 0; i < list.length; ++i) watch(list[i]);
(workspace.windowAdded || workspace.clientAdded).connect(watch);
if (workspace.clientMaximizeSet)
    workspace.clientMaximizeSet.connect(function(w, h, v) { print(\"dotwright-watch maximised \" + h + \" \" + v); });" keep
}
kwin_shortcut() {
    gdbus call --session -d org.kde.kglobalaccel -o /component/kwin \
        -m org.kde.kglobalaccel.Component.invokeShortcut "$1" >/dev/null
}
kwin_full_screen() { kwin_run "$kwin_window if (w) w.fullScreen = true;"; }
kwin_maximise() { kwin_run "$kwin_window if (w) w.setMaximize(true, true);"; }
kwin_close() { kwin_run "$kwin_window if (w) w.closeWindow();"; }

# A KWin route: its name, whether KWin is to enter the state (full, or none when
# KWin refuses it for a window of fixed size), then the command.
kwin_case() {
    local what=$1 enters=$2 from seen
    shift 2
    from=$(wc -l <"$work/kwin.log")
    "$@"
    sleep 1
    local normal=yes
    xsession_wait_for 5 kwin_normal || normal=
    seen=$(tail -n +"$from" "$work/kwin.log" | grep -a -o 'dotwright-watch .*' | sort -u | tr '\n' ';')
    if ! alive; then
        fail "$what: the program still runs (stderr: $(grep -v '^\[' "$work/err" | head -c 300))"
    elif [[ -z $normal ]]; then
        fail "$what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H, normal, with its size hints (KWin: $KWIN_STATE, expected $WINDOW_SIZE; seen: $seen)"
    elif [[ $enters == full && $seen != *"full true"* ]]; then
        fail "$what: KWin made the window full screen before it came back (seen: $seen)"
    elif [[ $seen =~ maximised\ (true|[1-3]) ]]; then
        fail "$what: KWin never maximised the window (seen: $seen)"
    else
        pass "$what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H, normal, with its size hints (seen: ${seen:-no change})"
    fi
}

if xsession_wait_for 20 test -s "$work/kwin-display" && xsession_wait_for 10 kwin_ready; then
    pass "KWin starts, with Xwayland on $(cat "$work/kwin-display")"
    kwin_watch
    WAYLAND_DISPLAY=$kwin_socket launch wayland
    if xsession_wait_for 15 kwin_normal; then
        pass "KWin, Wayland: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H with its size hints (KWin: $KWIN_STATE)"
        kwin_case "KWin, Wayland, a script setting fullScreen" full kwin_full_screen
        kwin_case "KWin, Wayland, the Window Fullscreen shortcut" full kwin_shortcut "Window Fullscreen"
        kwin_case "KWin, Wayland, the Window Maximize shortcut" none kwin_shortcut "Window Maximize"
        kwin_case "KWin, Wayland, a script maximising" none kwin_maximise
        kwin_case "KWin, Wayland, full screen once more" full kwin_full_screen
        kwin_close
        ended "KWin, Wayland: closing the window"
    else
        fail "KWin, Wayland: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H with its size hints (KWin: ${KWIN_STATE:-no window}, expected ${WINDOW_SIZE:-?}; stderr: $(grep -v '^\[' "$work/err" | head -c 300))"
        xsession_end "$app"
    fi
    DISPLAY=$(cat "$work/kwin-display")
    export DISPLAY
    if x11_start "KWin, Xwayland"; then
        x11_case "KWin, Xwayland, a script setting fullScreen" kwin_full_screen
        x11_case "KWin, Xwayland, the Window Fullscreen shortcut" kwin_shortcut "Window Fullscreen"
        x11_case "KWin, Xwayland, the Window Maximize shortcut" kwin_shortcut "Window Maximize"
        x11_case "KWin, Xwayland, a pager asking for full screen" "${stand_in[@]}" ask "$window" FULLSCREEN
        x11_case "KWin, Xwayland, a pager asking for maximised" \
            "${stand_in[@]}" ask "$window" MAXIMIZED_VERT MAXIMIZED_HORZ
        kwin_close
        ended "KWin, Xwayland: closing the window"
    fi
    unset DISPLAY
else
    fail "KWin starts (log: $work/kwin.log)"
fi
xsession_end "$kwin"

# mutter -------------------------------------------------------------------------
mutter_socket=dotwright-mutter-$$
mutter --headless --virtual-monitor 1280x1024 --wayland --wayland-display="$mutter_socket" \
    >"$work/mutter.log" 2>&1 &
mutter=$!
xsession_track "$mutter"
mutter_display() { [[ $(cat "$work/mutter.log") =~ public\ X11\ display\ (:[0-9]+) ]] && DISPLAY=${BASH_REMATCH[1]}; }
if ! xsession_wait_for 20 test -S "$XDG_RUNTIME_DIR/$mutter_socket"; then
    xsession_give_up "mutter starts (log: $work/mutter.log)"
fi
mutter_x11=
xsession_wait_for 10 mutter_display && mutter_x11=$DISPLAY
pass "mutter starts${mutter_x11:+, with Xwayland on $mutter_x11}"
# Input through a process that holds mutter's remote-desktop session open.
mkfifo "$work/input"
"$python" "$here/mutter_input.py" <"$work/input" >"$work/input.out" 2>"$work/input.err" &
xsession_track $!
exec 7>"$work/input"
# Sends one command and waits for mutter to take it. On a slow machine mutter
# may answer late or not at all: the helper then answers "error: ..." or has
# ended, and the input fails with a line that says so, once for the first such
# input (the checks that needed it fail on their own lines after). The write
# goes out from a subshell that ignores SIGPIPE, so that a helper that has
# ended fails the input rather than ending the script without its summary.
input_wait=40 # seconds; above the helper's own 30 s for each of mutter's answers
input_broken=
input() {
    local before why=
    before=$(grep -c . "$work/input.out")
    if ! (trap '' PIPE && echo "$*" >&7) 2>/dev/null; then
        why="the input helper had ended"
    elif ! xsession_wait_for "$input_wait" input_taken "$before"; then
        why="mutter took it not within $input_wait s"
    elif tail -n 1 "$work/input.out" | grep -q '^error'; then
        why=$(tail -n 1 "$work/input.out")
    fi
    [[ -z $why ]] && return 0
    if [[ -z $input_broken ]]; then
        input_broken=1
        fail "mutter takes the input '$*': $why (the helper's log: $(tail -n 3 "$work/input.err" | tr '\n' '|'); logs: $work)"
    fi
    return 1
}
input_taken() { (($(grep -c . "$work/input.out") > $1)); }
xsession_wait_for "$input_wait" input_taken 0 ||
    fail "mutter's remote desktop session starts: $(head -c 300 "$work/input.err")"

# Native: the pointer finds the window by the surface position the program is
# told when the pointer enters it; Qt's title bar has its buttons where
# layout.sh's LAYOUT_MAXIMISE_X, LAYOUT_CLOSE_X and LAYOUT_BUTTONS_Y say.
# (A double click on the title maximises nothing here: the first press starts
# mutter's move of the window, which takes the release.)
pointer_x=0 pointer_y=0
pointer_to() {
    input move $(($1 - pointer_x)) $(($2 - pointer_y))
    pointer_x=$1 pointer_y=$2
}
# (libwayland 1.23 writes wl_pointer#N where 1.21 writes wl_pointer@N.)
pointer_events() { grep -a 'wl_pointer[@#][0-9]*\.\(enter\|motion\|leave\)' "$work/err"; }
entered() { pointer_events | grep -q '\.enter'; }
more_pointer_events() { (($(pointer_events | wc -l) > $1)); }
# True when the program has logged no pointer event for a moment: it has caught
# up with the moves sent so far.
pointer_settled() {
    local before
    before=$(pointer_events | wc -l)
    sleep 0.3
    (($(pointer_events | wc -l) == before))
}
# The pointer is over the surface, as far as the program has been told.
on_surface() { pointer_events | tail -n 1 | grep -q '\.\(enter\|motion\)('; }
# The pointer's position within the surface, in local_x and local_y: the
# program's event for a move of one pixel, once it has caught up with the moves
# before. Fails when the pointer is not over the surface.
pointer_in_surface() {
    local before
    xsession_wait_for 10 pointer_settled || return 1
    before=$(pointer_events | wc -l)
    pointer_to $((pointer_x + 1)) "$pointer_y"
    xsession_wait_for 5 more_pointer_events "$before" || return 1
    [[ $(pointer_events | tail -n 1) =~ \.motion\(.*,\ ([0-9]+)\.0+,\ ([0-9]+)\.0+\)$ ]] || return 1
    local_x=${BASH_REMATCH[1]} local_y=${BASH_REMATCH[2]}
}
# The program logs a pointer event some time after the move that caused it, and
# later still when it runs slowly: an enter seen after a move may be an earlier
# move's, and the pointer may have left the surface again by then. So the
# pointer scans the screen until the program has entered the surface, then goes
# back along the scan, each time once the program has caught up, to a point on
# the surface, where the position within it tells where the surface is.
find_surface() {
    local x y i positions=()
    surface_why=
    input move -4000 -4000
    pointer_x=0 pointer_y=0
    for ((y = 50; y < 1024; y += 100)); do
        for ((x = 50; x < 1280; x += 100)); do
            pointer_to "$x" "$y"
            positions+=("$x $y")
            entered && break 2
        done
    done
    surface_why="the pointer's scan of the screen never entered the window"
    entered || return 1
    surface_why="the program did not catch up with the pointer within 10 s"
    for ((i = ${#positions[@]} - 1; i >= 0; i--)); do
        read -r x y <<<"${positions[i]}"
        ((x == pointer_x && y == pointer_y)) || pointer_to "$x" "$y"
        xsession_wait_for 10 pointer_settled || return 1
        on_surface && break
    done
    surface_why="once the program had caught up, no point of the scan was over the window"
    ((i >= 0)) || return 1
    surface_why="the program logged no motion for a move of one pixel over the window"
    pointer_in_surface || return 1
    surface_x=$((pointer_x - local_x)) surface_y=$((pointer_y - local_y))
}
# A click at a point of the window (X Y within the surface). mutter may place a
# new window again a moment after it first showed it: where the surface is, is
# checked first, and found again if it moved.
click_in_surface() {
    if ! pointer_in_surface || ((pointer_x - local_x != surface_x || pointer_y - local_y != surface_y)); then
        find_surface || return 1
    fi
    pointer_to $((surface_x + $1)) $((surface_y + $2)) && input press && input release
}
# The maximise button's click, which must reach it: Qt's title bar then asks
# the compositor to maximise the window.
asked_maximised() { tail -n +"$1" "$work/err" | grep -a -q -- '-> xdg_toplevel[@#][0-9]*\.set_maximized('; }
click_maximise() {
    local from
    from=$(wc -l <"$work/err")
    click_in_surface "$LAYOUT_MAXIMISE_X" "$LAYOUT_BUTTONS_Y" && xsession_wait_for 5 asked_maximised "$from"
}
alt_f10() { input key 0xffe9 0xffc7; }
hints_locked() {
    hints=$("${protocol[@]}" hints "$work/err")
    size_locked "$hints"
}
# The frames the program committed since line $1 of its log: the window with
# Qt's title bar is $titled_w x $titled_h; a larger frame is a maximised one.
mutter_case() {
    local what=$1 from hints
    shift
    from=$(wc -l <"$work/err")
    "$@" || {
        fail "$what: the input was taken and reached its target (a click on the maximise button makes Qt ask to be maximised)"
        return
    }
    # The program asks to be normal again after a large frame, and sets its
    # size hints again once back; on a slow machine that takes longer.
    sleep 1.5
    xsession_wait_for 15 hints_locked || true
    read -r large shown <<<"$("${protocol[@]}" frames "$work/err" "$titled_w" "$titled_h" "$from")"
    if ! alive; then
        fail "$what: the program still runs (stderr: $(grep -v '^\[' "$work/err" | head -c 300))"
    elif ! size_locked "$hints"; then
        fail "$what: the window has its size hints again (min and max: $hints)"
    elif ((large > 1 || (large == 1 && shown < 0))); then
        fail "$what: one large frame at most, then the window's own (large frames: $large, back after: $shown ms)"
    elif ((large == 1)); then
        pass "$what: one maximised frame, shown for $shown ms, then the window at its size with its size hints"
    else
        pass "$what: no large frame; the window keeps its size and size hints"
    fi
}

WAYLAND_DISPLAY=$mutter_socket launch wayland
if xsession_wait_for 15 grep -q 'commit()' "$work/err" && sleep 0.5 && find_surface; then
    pass "mutter, Wayland: the window shows, its surface at ($surface_x, $surface_y)"
    mutter_case "mutter, Wayland, the title bar's maximise button" click_maximise
    mutter_case "mutter, Wayland, the maximise button once more" click_maximise
    mutter_case "mutter, Wayland, Alt+F10" alt_f10
    click_in_surface "$LAYOUT_CLOSE_X" "$LAYOUT_BUTTONS_Y"
    ended "mutter, Wayland: the title bar's close button"
else
    fail "mutter, Wayland: the window shows and the pointer reaches it (${surface_why:-no frame committed}; stderr: $(grep -v '^\[' "$work/err" | head -c 300))"
    xsession_end "$app" # so that it writes no more into the next program's log
fi

XAUTHORITY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
export DISPLAY XAUTHORITY
if [[ -z $mutter_x11 ]]; then
    fail "mutter names its Xwayland display (log: $work/mutter.log)"
elif x11_start "mutter, Xwayland"; then
    x11_case "mutter, Xwayland, Alt+F10" alt_f10
    x11_case "mutter, Xwayland, a pager asking for full screen" "${stand_in[@]}" ask "$window" FULLSCREEN
    x11_case "mutter, Xwayland, a pager asking for maximised" \
        "${stand_in[@]}" ask "$window" MAXIMIZED_VERT MAXIMIZED_HORZ
    input key 0xffe9 0xffc1
    ended "mutter, Xwayland: Alt+F4"
fi

xsession_conclude
