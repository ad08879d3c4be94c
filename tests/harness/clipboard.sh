# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# The clipboard and the selection as another program sees them, and a field's
# exact text read out through the clipboard, as a user would copy it.

# Another program owns the clipboard or the selection ($1) with exactly the bytes
# of $2 (printf's %b escapes), and keeps serving them in the background until
# someone else takes it.
xsession_offer() {
    printf '%b' "$2" | timeout 60 xclip -selection "$1" -quiet >/dev/null 2>&1 &
    xsession_track "$!"
    xsession_wait_for 5 xsession_selection_is "$1" "$2"
}

# The clipboard or the selection ($1) holds exactly the bytes of $2; what it
# holds stays in $work/selection.
# shellcheck disable=SC2154 # $work is the calling script's folder (work.sh)
xsession_selection_is() {
    timeout 2 xclip -o -selection "$1" >"$work/selection" 2>/dev/null || return 1
    printf '%b' "$2" | cmp -s - "$work/selection"
}

# The exact text of a glyph's field, copied out through the clipboard, is $2;
# when it is not, XSESSION_SEEN shows what the clipboard held.
xsession_field_holds() {
    local glyph=$1 want=$2
    XSESSION_SEEN=
    # An empty field copies nothing: what the clipboard held before must not pass for it.
    xsession_offer clipboard '(nothing was copied)'
    click_field "$glyph"
    timeout 5 xdotool key --clearmodifiers ctrl+a ctrl+c
    if xsession_wait_for 5 xsession_selection_is clipboard "$want"; then
        return 0
    fi
    XSESSION_SEEN=$(od -An -c "$work/selection" 2>/dev/null | tr -s ' ' | head -c 120)
    return 1
}

# Checks a glyph's field as xsession_field_holds does; WHAT names the check.
xsession_check_field() {
    local glyph=$1 want=$2 what=$3
    if xsession_field_holds "$glyph" "$want"; then
        pass "$what"
    else
        fail "$what (the field holds:$XSESSION_SEEN)"
    fi
}
