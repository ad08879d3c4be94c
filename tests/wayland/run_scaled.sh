#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The scale test (tst_hidpi) as a native Wayland client of sway, headless, whose
# output has a fractional scale: the compositor tells the window its scale
# (wp_fractional_scale_v1, which Qt takes from 6.5 on), and the test reads the
# window's own buffer, the one the program hands the compositor. sway refuses
# to run as root: run as root, it runs as the unprivileged user the harness
# makes, with its runtime folder inside the test's work folder.
#
#   bash tests/wayland/run_scaled.sh /path/to/tst_hidpi SCALE
#
# Ends with a PASS or FAIL line for the test's own status and the summary; the
# exit status is non-zero if it failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
scale=${2:-}
[[ $scale =~ ^[0-9]+(\.[0-9]+)?$ ]] || xsession_give_up "the scale is given as a number (got '$scale')"
xsession_begin "sway-$scale" "${1:-}" sway

xsession_unprivileged_user "$work/sway" || xsession_give_up "an unprivileged user for sway: $XSESSION_WHY"
own=$work/sway
# Room for the window at 3 times its size (800 x 600 logical pixels there).
printf 'output HEADLESS-1 resolution 2400x1800 position 0 0 scale %s\nxwayland disable\n' "$scale" >"$own/config"
chmod a+r "$own/config"
xsession_start_wlroots "$own" sway -c "$own/config" || xsession_give_up "sway starts headless $XSESSION_WHY"
socket=$XSESSION_SOCKET

status=0
env -u DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland DOTWRIGHT_COMPOSITOR_SCALE="$scale" \
    timeout 120 "$program" || status=$?
if ((status == 0)); then
    pass "the scale test at $scale under sway"
else
    fail "the scale test at $scale under sway (status $status; sway's log: $own/compositor.log)"
fi
xsession_conclude
