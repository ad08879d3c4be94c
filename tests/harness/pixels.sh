# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Screenshots, and the exact check of a window's pixels against expectations
# written as rectangles of one colour each (layout.sh writes the canvases').

# Saves the whole screen as a PNG.
xsession_screenshot() {
    import -window root "$1" 2>/dev/null
}

# Writes the client area of the window (CLIENT_* from xsession_geometry) out of a
# screenshot as a PPM, which xsession_check_pixels reads.
xsession_client_pixels() {
    convert "$1" -crop "${CLIENT_W}x${CLIENT_H}+${CLIENT_X}+${CLIENT_Y}" +repage \
        -depth 8 "ppm:$2" 2>/dev/null
}

# Checks a client-area PPM against the expectations in a file, one rectangle a
# line in client coordinates,
#   label x0 y0 x1 y1 red green blue     (corners inclusive)
# so that every pixel of each rectangle has exactly that colour. Writes one line
# per rectangle that differs to the third file and fails if any does. The
# pixels are read by screen.py, as the Wayland tests read theirs.
xsession_check_pixels() {
    /usr/bin/python3 "$XSESSION_HARNESS/screen.py" rectangles "$1" "$2" >"$3" 2>&1 && return 0
    [[ -s $3 ]] || echo "screen.py could not check the pixels" >"$3"
    return 1
}

# Checks the client area of $LAYOUT_WINDOW in the screenshot SHOT against the
# expectations file EXPECT, as the window lies now (it may still be moving to
# its place); the differences, or why none could be read, go to EXPECT.diff.
xsession_check_shot() {
    local shot=$1 expected=$2
    if ! xsession_geometry "$LAYOUT_WINDOW"; then
        echo "the window's geometry cannot be read" >"$expected.diff"
        return 1
    fi
    if ! xsession_client_pixels "$shot" "$expected.ppm"; then
        echo "the screenshot $shot cannot be read" >"$expected.diff"
        return 1
    fi
    xsession_check_pixels "$expected.ppm" "$expected" "$expected.diff"
}

# Takes a screenshot into SHOT, then checks it as xsession_check_shot does.
xsession_shot_matches() {
    if ! xsession_screenshot "$1"; then
        echo "no screenshot could be taken" >"$2.diff"
        return 1
    fi
    xsession_check_shot "$1" "$2"
}

# PASS or FAIL by the differences that the check left for the expectations EXPECT.
xsession_report_shot() {
    local expected=$1 what=$2
    if [[ ! -e $expected.diff || -s $expected.diff ]]; then
        fail "$what"
        sed -n '1,8s/^/      /p' "$expected.diff" 2>/dev/null
    else
        pass "$what"
    fi
}

# Waits up to SECONDS for the window to show what EXPECT says, screenshots in
# SHOT, and reports it as the check WHAT.
xsession_expect_shown() {
    local seconds=$1 shot=$2 expected=$3 what=$4
    xsession_wait_for "$seconds" xsession_shot_matches "$shot" "$expected" || true
    xsession_report_shot "$expected" "$what"
}
