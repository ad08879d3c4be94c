#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end test of pastes from another program: xclip owns the clipboard or
# the selection, as a terminal or an editor would, and the real program, under a
# private virtual X server, pastes from it by Ctrl+V, by a middle click and by
# its context menu, in English and in German. A copied line's line end is not
# taken in, and the glyph drawn is the one whose code the field shows. A line of
# 16 MiB takes the field only to its length limit: the next click shows at
# once, and the program's memory stays small.
#
#   bash tests/e2e/paste_from_other_program.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed".
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"
xsession_begin paste "${1:-}" Xvfb openbox xdotool xclip xprop xwininfo setxkbmap import convert timeout cmp

# The glyph's 48 squares on screen are those of the six column bytes given.
check_glyph() {
    local what=$1 glyph=$2 expect=$work/glyph$2.expect
    shift 2
    rm -f "$expect"
    expect_glyph "$expect" "$glyph" "$@"
    xsession_expect_shown 5 "$work/shot.png" "$expect" "$what"
}

# As xsession_offer, with the bytes of a file ($2), too long for an argument.
offer_file() {
    timeout 60 xclip -selection "$1" -quiet -i "$2" >/dev/null 2>&1 &
    xsession_track "$!"
    xsession_wait_for 10 selection_is_file "$1" "$2"
}

selection_is_file() {
    timeout 5 xclip -o -selection "$1" 2>/dev/null | cmp -s - "$2"
}

# The field's exact text is the file's; sets $seen to its length in bytes.
field_holds_file() {
    xsession_offer clipboard '(nothing was copied)'
    click_field "$1"
    timeout 5 xdotool key --clearmodifiers ctrl+a ctrl+c
    xsession_wait_for 10 selection_is_file clipboard "$2" && return 0
    seen=$(timeout 5 xclip -o -selection clipboard 2>/dev/null | wc -c)
    return 1
}

# The screen pixel at ($1, $2) is black.
screen_pixel_black() {
    import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | grep -q '#000000'
}

# The program's peak resident memory so far, in kB.
peak_kb() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null
}

# How long a paste may leave the program deaf: generous, for a loaded machine,
# and still far below what a field without a length limit takes for 16 MiB.
paste_answer_seconds=5
peak_limit_kb=$((400 * 1024))
field_length_limit=32767

# A single line of 16 MiB pasted by Ctrl+V: the field takes the line up to its
# length limit, and a click on another glyph right after shows within the bound.
big_paste() {
    local line=$work/big-line expect=$work/big-line.expect x y start took peak
    head -c $((16 * 1024 * 1024)) /dev/zero | tr '\0' 'f' >"$line"
    head -c "$field_length_limit" "$line" | tr 'f' 'F' >"$expect"
    if ! offer_file clipboard "$line"; then
        fail "xclip offers a line of 16 MiB on the clipboard"
        return
    fi
    click_field 5
    timeout 5 xdotool key --clearmodifiers ctrl+a ctrl+v
    xsession_now
    start=$XSESSION_NOW
    click_cell 6 0 0
    xsession_geometry "$LAYOUT_WINDOW"
    x=$((CLIENT_X + $(canvas_x 6) + 10)) y=$((CLIENT_Y + $(canvas_y 6) + 10))
    if xsession_wait_for 60 screen_pixel_black "$x" "$y"; then
        xsession_now
        took=$(((XSESSION_NOW - start) / 1000))
        if ((took <= paste_answer_seconds * 1000)); then
            pass "after a paste of a 16 MiB line the next click shows within $paste_answer_seconds s ($took ms)"
        else
            fail "after a paste of a 16 MiB line the next click shows within $paste_answer_seconds s ($took ms)"
        fi
    else
        fail "after a paste of a 16 MiB line the next click shows at all (60 s)"
    fi
    seen=
    if field_holds_file 5 "$expect"; then
        pass "the field holds the pasted line up to its limit of $field_length_limit characters, upper-cased"
    else
        fail "the field holds the pasted line up to its limit of $field_length_limit characters (it holds $seen bytes)"
    fi
    peak=$(peak_kb "$app")
    if [[ -n $peak ]] && ((peak < peak_limit_kb)); then
        pass "the program's peak memory stays under $((peak_limit_kb / 1024)) MB ($((peak / 1024)) MB)"
    else
        fail "the program's peak memory stays under $((peak_limit_kb / 1024)) MB (${peak:-?} kB)"
    fi
}

# Starts the program in the locale $1; false when its window does not appear.
start_program() {
    LANG=$1 LC_ALL='' LC_MESSAGES='' LANGUAGE='' \
        xsession_launch "$program" "$work/program-$1.out" "$work/program-$1.err"
    app=$XSESSION_LAUNCHED
    if ! xsession_await_window "$app" 10; then
        fail "with LANG=$1 a window titled \"Dotwright\" appears $XSESSION_WHY"
        return 1
    fi
    LAYOUT_WINDOW=$XSESSION_WINDOW
    xsession_activate "$LAYOUT_WINDOW"
    xsession_wait_for 5 xsession_geometry "$LAYOUT_WINDOW"
}

close_program() {
    xsession_close_window "$app" "$LAYOUT_WINDOW" "with LANG=$1 closing the window"
}

program_windows() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l; }
menu_shown() { (($(program_windows) > 1)); }

# Pastes through the field's context menu by the Paste entry's accelerator key
# in the program's language ($2: a key name for xdotool).
menu_paste() {
    local glyph=$1 key=$2
    click_field "$glyph"
    timeout 5 xdotool key --clearmodifiers ctrl+a
    click_field "$glyph" 3
    if ! xsession_wait_for 5 menu_shown; then
        fail "a right click on field $glyph opens its context menu"
        return
    fi
    timeout 5 xdotool key --clearmodifiers "$key"
}

if ! xsession_start "$work/x"; then
    xsession_give_up "Xvfb and openbox start on a free display"
fi

if start_program C; then
    # A terminal's line, with its line end, by Ctrl+V over the start-up text.
    xsession_offer clipboard '456789ab 00000123\n'
    click_field 0
    timeout 5 xdotool key --clearmodifiers ctrl+a ctrl+v
    xsession_check_field 0 '456789AB 00000123' \
        "a split form copied with its line end and pasted by Ctrl+V is held without the line end"
    check_glyph "glyph 0 then shows the glyph of that split form, columns 01 23 45 67 89 AB" 0 01 23 45 67 89 AB

    # A line of another system's text, CR LF, in the selection, by a middle click
    # behind the start-up space.
    xsession_offer primary '&h7e8181817e00\r\nsecond line\r\n'
    click_client $(($(canvas_x 1) + 100)) $(($(field_y 1) + LAYOUT_FIELD_H / 2)) 2
    xsession_check_field 1 ' &H7E8181817E00' \
        "the selection's first line, CR LF cut off, upper-cased, by a middle click"
    check_glyph "glyph 1 then shows 7E 81 81 81 7E 00" 1 7E 81 81 81 7E 00

    # A tab inside the text stays.
    xsession_offer clipboard '&h0f\t1\n'
    click_field 2
    timeout 5 xdotool key --clearmodifiers ctrl+a ctrl+v
    xsession_check_field 2 '&H0F\t1' "a tab inside the pasted text stays, the line end goes"

    # The context menu's Paste, by its English accelerator.
    xsession_offer clipboard '&hf0\n'
    menu_paste 3 p
    xsession_check_field 3 '&HF0' "in English the context menu's Paste (P) pastes upper-cased, without the line end"
    check_glyph "glyph 3 then shows F0 00 00 00 00 00" 3 F0 00 00 00 00 00

    big_paste
    close_program C
fi

# A German keyboard, where ü has a key of its own: xdotool would otherwise map a
# spare key to it only for the moment of the key press, which races the program.
if ! timeout 5 setxkbmap -layout de; then
    fail "the X server takes the German keyboard layout"
fi
if start_program de_DE.UTF-8; then
    # Qt's German menu has "Einf&ügen": its accelerator is ü.
    xsession_offer clipboard '&h3c\r\n'
    menu_paste 4 udiaeresis
    xsession_check_field 4 '&H3C' "in German the context menu's Einfügen (Ü) pastes upper-cased, without the line end"
    check_glyph "glyph 4 then shows 3C 00 00 00 00 00" 4 3C 00 00 00 00 00
    close_program de_DE.UTF-8
fi

for log in "$work"/program-*.err; do
    if [[ -s $log ]]; then
        fail "the program printed nothing on stderr ($(basename "$log"): $(head -c 200 "$log"))"
    fi
done

xsession_conclude
