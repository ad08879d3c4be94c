#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a native Wayland client of a wlroots compositor, headless:
# sway, driven by its own command swaymsg, or labwc (Debian 13 on; Debian 12
# has none, and the test then skips itself), driven by its own key bindings.
# The window starts at its own size, 505 x 410; full screen (both), maximised
# (labwc), tiled and floating again (sway) leave it at that size with the glyph
# typed at the start pixel-exact; the compositor's close ends the program with
# status 0. Screenshots come from grim, keys from wtype.
#
# Both compositors refuse to run as root: run as root, the script makes an
# unprivileged user for them (dotwright-test) and gives it a runtime folder
# inside the test's work folder. wayfire, the third wlroots desktop, needs a DRM
# device even headless, which these machines lack: it is left out.
#
#   bash tests/wayland/run_wlroots.sh /path/to/dotwright sway|labwc
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed, 77 if the compositor is not in
# this release of Debian.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
python=/usr/bin/python3
screen=("$python" "$here/../harness/screen.py")
compositor=${2:-}

case $compositor in
sway) tools=(sway swaymsg) ;;
labwc)
    tools=(labwc)
    # shellcheck disable=SC1091
    release=$(. /etc/os-release && echo "${VERSION_ID:-0}")
    if ! command -v labwc >/dev/null && ((${release%%.*} < 13)); then
        xsession_skip "labwc: Debian $release has no labwc (it comes with Debian 13); the labwc test is skipped"
    fi
    ;;
*) xsession_give_up "the compositor is given as sway or labwc (got '$compositor')" ;;
esac
xsession_begin "$compositor" "${1:-}" "${tools[@]}" grim wtype "$python"

# The compositor's user, folders and environment. Its runtime folder holds the
# Wayland socket; the program and the tools reach it by its full path.
xsession_unprivileged_user "$work/$compositor" || xsession_give_up "an unprivileged user for $compositor: $XSESSION_WHY"
own=$work/$compositor

if [[ $compositor == sway ]]; then
    cat >"$own/config" <<'CONFIG'
output HEADLESS-1 resolution 1280x800 position 0 0 scale 1
xwayland disable
default_border normal 2
default_floating_border normal 2
font pango:DejaVu Sans 8
focus_follows_mouse no
CONFIG
    command=(sway -c "$own/config")
else
    mkdir -p "$own/home/.config/labwc"
    cat >"$own/home/.config/labwc/rc.xml" <<'CONFIG'
<?xml version="1.0"?>
<labwc_config>
  <core><decoration>server</decoration></core>
  <placement><policy>center</policy></placement>
  <keyboard>
    <keybind key="A-F10"><action name="ToggleMaximize"/></keybind>
    <keybind key="A-F11"><action name="ToggleFullscreen"/></keybind>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
</labwc_config>
CONFIG
    command=(labwc)
fi
chmod -R a+rX "$own/config" "$own/home" 2>/dev/null
xsession_start_wlroots "$own" "${command[@]}" ||
    xsession_give_up "$compositor starts headless $XSESSION_WHY"
socket=$XSESSION_SOCKET
pass "$compositor starts headless, as the user $XSESSION_USER"

# The tools and the program are Wayland clients of the compositor's socket.
wl() { env -u DISPLAY XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$socket" "$@"; }
sway_ipc() {
    local ipc
    ipc=$(find "$own/runtime" -maxdepth 1 -name 'sway-ipc.*' -type s | head -n 1)
    timeout 10 swaymsg -s "$ipc" "$@"
}
# Keys: wtype brings a keyboard along while it runs, and the program's seat
# takes it up only after a moment, so the keys wait a little for it.
keys() { wl timeout 20 wtype -s 700 "$@" >/dev/null 2>&1; }

# Sets X Y to the client area's top-left, found by its grids in a screenshot
# (the file $1), and checks its canvases against the codes given
# (GLYPH=HEX ...); the differences go to $1.diff.
shows_glyphs() {
    local shot=$1 found
    shift
    wl grim -t ppm "$shot" 2>/dev/null || { echo "grim took no screenshot" >"$shot.diff"; return 1; }
    found=$("${screen[@]}" locate "$shot") || { echo "$found" >"$shot.diff"; return 1; }
    read -r X Y <<<"$found"
    "${screen[@]}" canvases "$shot" "$X" "$Y" "$@" >"$shot.diff"
}

# The window's size as the compositor has it: sway's tree, or for labwc the
# buffer the program last showed, from its protocol log.
window_size() {
    if [[ $compositor == sway ]]; then
        WINDOW_SIZE=$(sway_ipc -t get_tree | "$python" -c '
import json, sys
def walk(node):
    if node.get("name") == "Dotwright" and node.get("type") in ("con", "floating_con"):
        g, r = node["geometry"], node["rect"]
        print("%dx%d %s %d %dx%d" % (g["width"], g["height"], node["type"], node["fullscreen_mode"], r["width"], r["height"]))
        return True
    return any(walk(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
walk(json.load(sys.stdin))')
    else
        WINDOW_SIZE=$("$python" "$here/protocol_log.py" size "$work/err")
    fi
    [[ ${WINDOW_SIZE%% *} == "${LAYOUT_CLIENT_W}x${LAYOUT_CLIENT_H}" ]]
}

code=0102040810FF # typed into glyph 0's field at the start
# One step: its name, "large" when the compositor must have given the window a
# size larger than its own (full screen, maximised, a tile) or "-", then the
# command. After it the window is at its own size and shows the glyph exactly;
# with sway, the node is in the state given by $expect_node (the node's type and
# full-screen mode, "floating_con 0" unless set).
step() {
    local what=$1 large=$2 shot=$work/$RANDOM.ppm from given
    shift 2
    from=$(($(wc -l <"$work/err") + 1))
    "$@" >/dev/null 2>&1
    sleep 0.5
    if [[ $large == large ]]; then
        granted() {
            given=$("$python" "$here/protocol_log.py" configured "$work/err" "$from")
            [[ $given =~ ^([0-9]+)x([0-9]+)$ ]] && ((BASH_REMATCH[1] > LAYOUT_CLIENT_W && BASH_REMATCH[2] > LAYOUT_CLIENT_H))
        }
        if xsession_wait_for 5 granted; then
            pass "$compositor, $what: the compositor gave the window $given"
        else
            fail "$compositor, $what: the compositor gave the window a size larger than its own (it gave: $given)"
        fi
    fi
    # The program leaves a large state by itself: the compositor shows it there
    # for a frame or two, and then at its size again.
    settled() {
        window_size || return 1
        [[ $compositor != sway ]] || [[ $WINDOW_SIZE == *" ${expect_node:-floating_con 0} "* ]]
    }
    if xsession_wait_for 10 settled && xsession_alive "$app"; then
        pass "$compositor, $what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H (${WINDOW_SIZE})"
    else
        local node_state=
        [[ $compositor == sway ]] && node_state=", ${expect_node:-floating_con 0}"
        fail "$compositor, $what: the window is at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H$node_state (seen: ${WINDOW_SIZE:-nothing}; running: $(xsession_alive "$app" && echo yes || echo no))"
    fi
    if xsession_wait_for 5 shows_glyphs "$shot" 0="$code"; then
        pass "$compositor, $what: the glyphs show pixel-exact (client area at $X,$Y)"
    else
        fail "$compositor, $what: the glyphs show pixel-exact ($(head -n 4 "$shot.diff" | tr '\n' ';'))"
    fi
}

env -u DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_QPA_PLATFORMTHEME XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program" >"$work/out" 2>"$work/err" </dev/null &
app=$!
xsession_track "$app"
if ! xsession_wait_for 15 window_size; then
    xsession_give_up "the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H under $compositor (seen: ${WINDOW_SIZE:-nothing}; log: $work/err)"
fi
pass "$compositor: the window shows at $LAYOUT_CLIENT_W x $LAYOUT_CLIENT_H"

# Tab from nowhere reaches glyph 0's field; the code typed there draws the glyph.
typed() { shows_glyphs "$work/typed.ppm" 0="$code"; }
keys -k Tab -s 200 "&H$code"
xsession_wait_for 5 typed || { keys -k Tab -s 200 "&H$code" && xsession_wait_for 5 typed; }
if typed; then
    pass "$compositor: the code typed into glyph 0's field shows pixel-exact"
else
    fail "$compositor: the code typed into glyph 0's field shows pixel-exact ($(head -n 4 "$work/typed.ppm.diff" | tr '\n' ';'))"
fi

if [[ $compositor == sway ]]; then
    node='[title="^Dotwright$"]'
    for round in 1 2; do
        step "swaymsg fullscreen toggle ($round of 2)" large sway_ipc "$node fullscreen toggle"
    done
    expect_node="con 0"
    step "swaymsg floating disable (tiled)" large sway_ipc "$node floating disable"
    step "swaymsg fullscreen toggle on the tile" large sway_ipc "$node fullscreen toggle"
    expect_node=
    step "swaymsg floating enable" - sway_ipc "$node floating enable"
    sway_ipc "$node kill" >/dev/null
    close="swaymsg kill"
else
    for round in 1 2; do
        step "Alt+F10, ToggleMaximize ($round of 2)" large keys -M alt -k F10 -m alt
        step "Alt+F11, ToggleFullscreen ($round of 2)" large keys -M alt -k F11 -m alt
    done
    keys -M alt -k F4 -m alt
    close="Alt+F4, Close"
fi
xsession_expect_exit "$app" "$compositor, $close" 10 "$work/err" "$work/out"

xsession_conclude
