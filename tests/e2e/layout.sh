# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Where things are in dotwright's window, for the scripts that drive it from the
# outside. Sourced by run_e2e.sh and screenshot.sh after xsession.sh.
#
# Client-area coordinates: glyph g's canvas is 122 x 162 at (canvas_x g,
# canvas_y g), glyphs 0-3 in the upper line and 4-7 in the lower; its field is
# 120 x 25 at (canvas_x g, field_y g). On a canvas, cell (column i, row j) has
# its 18 x 18 square at x = 20i+1..20i+18, y = 20j+1..20j+18, between the grey
# grid lines at multiples of 20; a set cell is black, a clear one white.

canvas_x() { echo $((10 + $1 % 4 * 122)); }
canvas_y() { echo $(($1 < 4 ? 10 : 172)); }
field_y() { echo $(($1 < 4 ? 345 : 380)); }

# Pointer actions on the window $LAYOUT_WINDOW, in client coordinates.
click_client() {
    timeout 5 xdotool mousemove --window "$LAYOUT_WINDOW" "$1" "$2" click "${3:-1}"
}

# Clicks the middle of cell (column, row) of a glyph; $4 is the button (default left).
click_cell() {
    click_client $((10 + $1 % 4 * 122 + 20 * $2 + 10)) $((($1 < 4 ? 10 : 172) + 20 * $3 + 10)) "${4:-1}"
}

click_field() {
    click_client $((10 + $1 % 4 * 122 + 60)) $((($1 < 4 ? 345 : 380) + 12))
}

# Expectations for xsession_check_pixels, appended to the file given first.
# The 18 x 18 square of cell (column, row) of a glyph: black when set, white when clear.
expect_square() {
    local file=$1 glyph=$2 column=$3 row=$4 set=$5
    local x=$((10 + glyph % 4 * 122 + 20 * column + 1)) y=$(((glyph < 4 ? 10 : 172) + 20 * row + 1))
    local grey=$((set ? 0 : 255))
    echo "glyph${glyph}-cell(${column},${row}) $x $y $((x + 17)) $((y + 17)) $grey $grey $grey" >>"$file"
}

# The 48 squares of a glyph given by its six column bytes in hex, top row in the
# lowest bit.
expect_glyph() {
    local file=$1 glyph=$2 column=0 row byte
    shift 2
    for byte in "$@"; do
        for ((row = 0; row < 8; row++)); do
            expect_square "$file" "$glyph" "$column" "$row" $(((16#$byte >> row) & 1))
        done
        column=$((column + 1))
    done
}

# One grey pixel of a glyph's canvas, in that canvas's own coordinates.
expect_canvas_pixel() {
    local file=$1 label=$2 glyph=$3 x=$4 y=$5 grey=$6
    x=$((10 + glyph % 4 * 122 + x))
    y=$(((glyph < 4 ? 10 : 172) + y))
    echo "$label $x $y $x $y $grey $grey $grey" >>"$file"
}
