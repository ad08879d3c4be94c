#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the pictures of the editor for the documentation from the real program
# under a private X server, drawing the glyphs the way a user would:
#   screenshot.png     the window with its frame; an "A" and a smiley drawn by
#                      clicking cells, a heart by typing its code
#   screenshot-2x.png  the client area at twice the size (QT_SCALE_FACTOR=2),
#                      eight glyphs typed into their fields one after another
#
#   bash tests/e2e/screenshot.sh [FOLDER [PROGRAM]]
#
# FOLDER defaults to docs and PROGRAM to build/dotwright, both in the source tree.
# The same program on the same system makes the same bytes every time: the
# pictures carry no date or time, and each is taken with the text cursor shown.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

folder=${1:-$top/docs}
program=${2:-$top/build/dotwright}

die() {
    echo "screenshot: $*" >&2
    exit 1
}

[[ -x $program ]] || die "no program at $program (build it first)"
program=$(realpath "$program")
missing=
xsession_missing Xvfb openbox xdotool xprop xwininfo import convert timeout || die "these tools are needed:$missing"

xsession_work shot

# Room for the window at twice its size with its frame.
XSESSION_SCREEN_WIDTH=1280
XSESSION_SCREEN_HEIGHT=1024
xsession_start "$work/x" || die "no X session"

# Starts the program at the scale factor given, in English, and waits for its
# window to be shown and active. xsession_launch clears the scale factor from the
# environment, so a small script sets it and then becomes the program.
start_program() {
    local scale=$1 launcher=$work/dotwright-$1
    printf '#!/bin/sh\nQT_SCALE_FACTOR=%s LANG=C.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= exec %q\n' \
        "$scale" "$program" >"$launcher"
    chmod +x "$launcher"
    xsession_launch "$launcher" "$work/program-$scale.out" "$work/program-$scale.err"
    xsession_find_window '^Dotwright$' 10 || die "the window did not appear"
    LAYOUT_WINDOW=$XSESSION_WINDOW
    xsession_wait_for 5 xsession_active "$LAYOUT_WINDOW" || die "the window did not become active"
}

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

# True once the screen shows every cell in the expectations file $1 as drawn; the
# client area is scaled down by the factor $2 first, and at twice the size each
# pixel of the picture at the normal size is a block of 2 x 2.
drawn() {
    local expected=$1 scale=$2
    xsession_geometry "$LAYOUT_WINDOW" &&
        xsession_screenshot "$work/screen.png" &&
        convert "$work/screen.png" -crop "${CLIENT_W}x${CLIENT_H}+${CLIENT_X}+${CLIENT_Y}" +repage \
            -sample "$((100 / scale))%" -depth 8 -compress none "ppm:$work/client.ppm" 2>/dev/null &&
        xsession_check_pixels "$work/client.ppm" "$expected" "$expected.diff"
}

# The text cursor blinks: screenshots are taken until the cursor has been seen
# both shown and hidden in the field at client x, y, w, h, and the darker one,
# with the cursor shown, is kept in $work/shown.png.
take_with_cursor() {
    local x=$1 y=$2 w=$3 h=$4 i mean darkest='' brightest=''
    for ((i = 0; i < 100; i++)); do
        xsession_screenshot "$work/shot.png" || continue
        mean=$(convert "$work/shot.png" -crop "${w}x${h}+$((CLIENT_X + x))+$((CLIENT_Y + y))" +repage \
            -colorspace gray -format '%[fx:int(mean*1000000)]' info: 2>/dev/null) || continue
        if [[ -z $darkest ]] || ((mean < darkest)); then
            darkest=$mean
            cp "$work/shot.png" "$work/shown.png"
        fi
        if [[ -z $brightest ]] || ((mean > brightest)); then
            brightest=$mean
        fi
        ((darkest < brightest)) && return 0
        sleep 0.1
    done
    die "the text cursor did not blink in 10 s"
}

# Writes the part of $work/shown.png at x, y, w, h of the screen to the picture $5,
# without the date and time that ImageMagick would otherwise note in it.
write_picture() {
    local x=$1 y=$2 w=$3 h=$4 output=$5
    mkdir -p "$(dirname "$output")"
    convert "$work/shown.png" -crop "${w}x${h}+${x}+${y}" +repage -strip \
        -define png:exclude-chunks=date,time -define png:compression-level=9 "$output" ||
        die "cannot write $output"
    echo "wrote $output: $w x $h, $(wc -c <"$output") bytes"
}

# Ends the program that start_program started: its window closes like a user's.
close_program() {
    xsession_send_close "$LAYOUT_WINDOW"
    xsession_wait_for 5 xsession_gone "$XSESSION_LAUNCHED" || die "the program did not end after Alt+F4"
}

# The window at its normal size, with its frame.
letter_a=(7E 09 09 09 7E 00)
smiley=(10 26 40 40 26 10)
heart=(0C 1E 3C 1E 0C 00)

start_program 1
draw_glyph 0 "${letter_a[@]}"
draw_glyph 1 "${smiley[@]}"
click_field 2
timeout 5 xdotool key --clearmodifiers ctrl+a
timeout 10 xdotool type --delay 20 "&H$(printf '%s' "${heart[@]}")"

: >"$work/drawn.expect"
expect_glyph "$work/drawn.expect" 0 "${letter_a[@]}"
expect_glyph "$work/drawn.expect" 1 "${smiley[@]}"
expect_glyph "$work/drawn.expect" 2 "${heart[@]}"
if ! xsession_wait_for 10 drawn "$work/drawn.expect" 1; then
    sed -n '1,5p' "$work/drawn.expect.diff" >&2
    die "the glyphs did not appear as drawn"
fi
take_with_cursor "$(canvas_x 2)" "$(field_y 2)" 120 25
write_picture $((CLIENT_X - FRAME_LEFT)) $((CLIENT_Y - FRAME_TOP)) \
    $((CLIENT_W + FRAME_LEFT + FRAME_RIGHT)) $((CLIENT_H + FRAME_TOP + FRAME_BOTTOM)) "$folder/screenshot.png"
close_program

# The client area at twice the size: the glyphs are typed, Tab going from field to field.
codes=(FF818181423C 7E818181817E 0101FFFF0101 468989898972 0C1E3C1E0C00 102640402610 203EBFBF3E20 40E0E07F0107)

start_program 2
: >"$work/typed.expect"
for ((glyph = 0; glyph < 8; glyph++)); do
    timeout 5 xdotool key --clearmodifiers Tab
    timeout 10 xdotool type --delay 20 "&H${codes[glyph]}"
    code=${codes[glyph]}
    expect_glyph "$work/typed.expect" "$glyph" "${code:0:2}" "${code:2:2}" "${code:4:2}" "${code:6:2}" \
        "${code:8:2}" "${code:10:2}"
done
if ! xsession_wait_for 10 drawn "$work/typed.expect" 2; then
    sed -n '1,5p' "$work/typed.expect.diff" >&2
    die "the typed glyphs did not appear"
fi
take_with_cursor $((2 * $(canvas_x 7))) $((2 * $(field_y 7))) 240 50
write_picture "$CLIENT_X" "$CLIENT_Y" "$CLIENT_W" "$CLIENT_H" "$folder/screenshot-2x.png"
close_program
