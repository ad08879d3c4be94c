#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the picture of the editor for the documentation: runs dotwright under a
# private X server, draws a few glyphs the way a user would (an "A" and a smiley
# by clicking cells, a heart by typing its code), and saves the window with its
# frame as a PNG.
#
#   bash tests/e2e/screenshot.sh [OUTPUT.png [PROGRAM]]
#
# OUTPUT defaults to docs/screenshot.png and PROGRAM to build/dotwright, both in
# the source tree.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

output=${1:-$top/docs/screenshot.png}
program=${2:-$top/build/dotwright}

die() {
    echo "screenshot: $*" >&2
    exit 1
}

[[ -x $program ]] || die "no program at $program (build it first)"
missing=
xsession_missing Xvfb openbox xdotool xprop xwininfo import convert timeout || die "these tools are needed:$missing"

xsession_work shot

xsession_start "$work/x" || die "no X session"
xsession_launch "$program" "$work/program.out" "$work/program.err"
xsession_find_window '^Dotwright$' 10 || die "the window did not appear"
LAYOUT_WINDOW=$XSESSION_WINDOW
xsession_wait_for 5 xsession_active "$LAYOUT_WINDOW" || die "the window did not become active"

# Every set cell of a glyph given by its column bytes gets one click.
draw_glyph() {
    local glyph=$1 column=0 row byte
    shift
    for byte in "$@"; do
        for ((row = 0; row < 8; row++)); do
            if (((16#$byte >> row) & 1)); then
                click_cell "$glyph" "$column" "$row"
            fi
        done
        column=$((column + 1))
    done
}

letter_a=(7E 09 09 09 7E 00)
smiley=(10 26 40 40 26 10)
heart=(0C 1E 3C 1E 0C 00)

draw_glyph 0 "${letter_a[@]}"
draw_glyph 1 "${smiley[@]}"
click_field 2
timeout 5 xdotool key --clearmodifiers ctrl+a
timeout 10 xdotool type --delay 20 "&H$(printf '%s' "${heart[@]}")"

# The picture is taken once the three glyphs show on screen as drawn.
expect_glyph "$work/drawn.expect" 0 "${letter_a[@]}"
expect_glyph "$work/drawn.expect" 1 "${smiley[@]}"
expect_glyph "$work/drawn.expect" 2 "${heart[@]}"
if ! xsession_wait_for 10 xsession_shot_matches "$work/screen.png" "$work/drawn.expect"; then
    sed -n '1,5p' "$work/drawn.expect.diff" >&2
    die "the glyphs did not appear as drawn"
fi

frame_x=$((CLIENT_X - FRAME_LEFT))
frame_y=$((CLIENT_Y - FRAME_TOP))
frame_w=$((CLIENT_W + FRAME_LEFT + FRAME_RIGHT))
frame_h=$((CLIENT_H + FRAME_TOP + FRAME_BOTTOM))
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop "${frame_w}x${frame_h}+${frame_x}+${frame_y}" +repage -strip \
    -define png:compression-level=9 "$output" || die "cannot write $output"
echo "wrote $output: ${frame_w} x ${frame_h}, $(wc -c <"$output") bytes"
