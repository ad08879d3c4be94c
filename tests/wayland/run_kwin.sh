#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under KWin, headless, as a native Wayland client and through
# Xwayland, with every route to maximised or full screen that can be taken
# without a person: KWin's scripting and its global shortcuts over its session
# bus, and the requests a pager makes of an X11 window manager. After each the
# window must be at its own size, 505 x 410, in the normal state with its size
# hints, the program running; and the program ends with status 0 when closed.
#
#   bash tests/wayland/run_kwin.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=compositors.sh
source "$here/compositors.sh"
compositors_begin kwin "${1:-}" kwin_wayland gdbus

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

xsession_conclude
