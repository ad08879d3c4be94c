# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Where things are in dotwright's window, for the scripts that drive it from the
# outside: the one place of the shell's tests that holds the layout's numbers,
# written out apart from the program's own layout code so that they check it.
#
# Client-area coordinates: the client area is 505 x 410; glyph g's canvas is
# 122 x 162 at (canvas_x g, canvas_y g), glyphs 0-3 in the upper line and 4-7 in
# the lower; its field is 120 x 25 at (canvas_x g, field_y g). On a canvas, cell
# (column i, row j) has its 18 x 18 square at x = 20i+1..20i+18,
# y = 20j+1..20j+18, between the grey grid lines at multiples of 20; a set cell
# is black, a clear one white, a grid line grey (127, 127, 127).

# shellcheck disable=SC2034 # for the callers
LAYOUT_CLIENT_W=505
# shellcheck disable=SC2034
LAYOUT_CLIENT_H=410
LAYOUT_CANVAS_W=122
LAYOUT_CANVAS_H=162
LAYOUT_CELL=20   # from one grid line to the next
LAYOUT_SQUARE=18 # a cell's square, inside its grid lines
LAYOUT_FIELD_W=120
LAYOUT_FIELD_H=25
LAYOUT_GRID=127 # the grey of the grid lines
LAYOUT_WINDOW=  # the window that the pointer actions below go to

# Qt's own title bar on Wayland, where the compositor leaves it to the program
# (weston, mutter, KWin 6 without a decoration theme): 30 pixels above the client
# area and a border of 3 at the other sides, so the window is 511 x 443. In the
# window's coordinates (its top-left corner the title bar's), the buttons'
# centres lie 15 pixels below the top, the close button's 17 pixels and the
# maximise button's 40 left of the right edge.
LAYOUT_TITLE_H=30
LAYOUT_BORDER=3
LAYOUT_TITLED_W=$((LAYOUT_CLIENT_W + 2 * LAYOUT_BORDER))
# shellcheck disable=SC2034
LAYOUT_TITLED_H=$((LAYOUT_CLIENT_H + LAYOUT_TITLE_H + LAYOUT_BORDER))
LAYOUT_BUTTONS_Y=15
# shellcheck disable=SC2034
LAYOUT_CLOSE_X=$((LAYOUT_TITLED_W - 17))
# shellcheck disable=SC2034
LAYOUT_MAXIMISE_X=$((LAYOUT_TITLED_W - 40))

canvas_x() { echo $((10 + $1 % 4 * LAYOUT_CANVAS_W)); }
canvas_y() { echo $(($1 < 4 ? 10 : 10 + LAYOUT_CANVAS_H)); }
field_y() { echo $(($1 < 4 ? 345 : 380)); }

# The centre of cell (column, row) of a glyph, and of its field, as "x y".
cell_centre() {
    echo $(($(canvas_x "$1") + LAYOUT_CELL * $2 + LAYOUT_CELL / 2)) $(($(canvas_y "$1") + LAYOUT_CELL * $3 + LAYOUT_CELL / 2))
}
field_centre() {
    echo $(($(canvas_x "$1") + LAYOUT_FIELD_W / 2)) $(($(field_y "$1") + LAYOUT_FIELD_H / 2))
}

# Pointer actions on the window $LAYOUT_WINDOW, in client coordinates.
click_client() {
    timeout 5 xdotool mousemove --window "$LAYOUT_WINDOW" "$1" "$2" click "${3:-1}"
}

# Clicks the middle of cell (column, row) of a glyph; $4 is the button (default left).
click_cell() {
    # shellcheck disable=SC2046 # the centre is two words
    click_client $(cell_centre "$1" "$2" "$3") "${4:-1}"
}

# Clicks the middle of a glyph's field; $2 is the button (default left).
click_field() {
    # shellcheck disable=SC2046
    click_client $(field_centre "$1") "${2:-1}"
}

# Expectations for xsession_check_pixels, appended to the file given first.
# The 18 x 18 square of cell (column, row) of a glyph: black when set, white when clear.
expect_square() {
    local file=$1 glyph=$2 column=$3 row=$4 set=$5
    local x=$(($(canvas_x "$glyph") + LAYOUT_CELL * column + 1)) y=$(($(canvas_y "$glyph") + LAYOUT_CELL * row + 1))
    local grey=$((set ? 0 : 255))
    echo "glyph${glyph}-cell(${column},${row}) $x $y $((x + LAYOUT_SQUARE - 1)) $((y + LAYOUT_SQUARE - 1)) $grey $grey $grey" >>"$file"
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
    x=$(($(canvas_x "$glyph") + x))
    y=$(($(canvas_y "$glyph") + y))
    echo "$label $x $y $x $y $grey $grey $grey" >>"$file"
}
