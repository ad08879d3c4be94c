# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Screenshots, and the exact check of a window's pixels against expectations
# written as rectangles of one colour each (layout.sh writes the canvases').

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
