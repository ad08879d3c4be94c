# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Where a window is on the screen and how big, as the X server and the window
# manager tell it.

# Sets CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H (client area on the root window) and
# FRAME_LEFT, FRAME_RIGHT, FRAME_TOP, FRAME_BOTTOM (the manager's frame extents).
# shellcheck disable=SC2034 # the values are for the callers
xsession_geometry() {
    local window=$1 info extents key value
    CLIENT_X='' CLIENT_Y='' CLIENT_W='' CLIENT_H=''
    info=$(xwininfo -id "$window" 2>/dev/null) || return 1
    while IFS=: read -r key value; do
        key=${key#"${key%%[! ]*}"}
        case $key in
        "Absolute upper-left X") CLIENT_X=$((value)) ;;
        "Absolute upper-left Y") CLIENT_Y=$((value)) ;;
        Width) CLIENT_W=$((value)) ;;
        Height) CLIENT_H=$((value)) ;;
        esac
    done <<<"$info"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null)
    [[ $extents =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]] || return 1
    FRAME_LEFT=${BASH_REMATCH[1]}
    FRAME_RIGHT=${BASH_REMATCH[2]}
    FRAME_TOP=${BASH_REMATCH[3]}
    FRAME_BOTTOM=${BASH_REMATCH[4]}
    [[ -n $CLIENT_X && -n $CLIENT_Y && -n $CLIENT_W && -n $CLIENT_H ]]
}

# Sets CLIENT_W and CLIENT_H alone, for a window that a manager need not frame.
# shellcheck disable=SC2034 # the values are for the callers
xsession_client_size() {
    local info
    CLIENT_W='' CLIENT_H=''
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    [[ $info =~ Width:\ ([0-9]+) ]] && CLIENT_W=${BASH_REMATCH[1]}
    [[ $info =~ Height:\ ([0-9]+) ]] && CLIENT_H=${BASH_REMATCH[1]}
    [[ -n $CLIENT_W && -n $CLIENT_H ]]
}

# The window is at the client size of the layout (LAYOUT_CLIENT_W x LAYOUT_CLIENT_H).
xsession_own_size() {
    xsession_client_size "$1" && ((CLIENT_W == LAYOUT_CLIENT_W && CLIENT_H == LAYOUT_CLIENT_H))
}
