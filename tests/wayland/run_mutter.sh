#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under mutter, headless, as a native Wayland client and
# through Xwayland, with every route to maximised or full screen that can be
# taken without a person: mutter's remote-desktop input (Qt's own title bar and
# mutter's keys) and the requests a pager makes of an X11 window manager. After
# each the window must be at its own size, 505 x 410, in the normal state with
# its size hints, the program running; and the program ends with status 0 when
# closed.
#
#   bash tests/wayland/run_mutter.sh /path/to/dotwright
#
# Prints one PASS or FAIL line per check and ends with "N passed, M failed"; the
# exit status is non-zero if any check failed.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=compositors.sh
source "$here/compositors.sh"
compositors_begin mutter "${1:-}" mutter
unset DISPLAY # mutter's Xwayland sets it, when it names its display

mutter_socket=dotwright-mutter-$$
mutter --headless --virtual-monitor 1280x1024 --wayland --wayland-display="$mutter_socket" \
    >"$work/mutter.log" 2>&1 &
mutter=$!
xsession_track "$mutter"
mutter_display() { [[ $(cat "$work/mutter.log") =~ public\ X11\ display\ (:[0-9]+) ]] && DISPLAY=${BASH_REMATCH[1]}; }
if ! xsession_wait_for 20 test -S "$XDG_RUNTIME_DIR/$mutter_socket"; then
    xsession_give_up "mutter starts (log: $work/mutter.log)"
fi
mutter_x11=
xsession_wait_for 10 mutter_display && mutter_x11=$DISPLAY
pass "mutter starts${mutter_x11:+, with Xwayland on $mutter_x11}"
# Input through a process that holds mutter's remote-desktop session open.
mkfifo "$work/input"
"$python" "$here/mutter_input.py" <"$work/input" >"$work/input.out" 2>"$work/input.err" &
xsession_track $!
exec 7>"$work/input"
# Sends one command and waits for mutter to take it. On a slow machine mutter
# may answer late or not at all: the helper then answers "error: ..." or has
# ended, and the input fails with a line that says so, once for the first such
# input (the checks that needed it fail on their own lines after). The write
# goes out from a subshell that ignores SIGPIPE, so that a helper that has
# ended fails the input rather than ending the script without its summary.
input_wait=40 # seconds; above the helper's own 30 s for each of mutter's answers
input_broken=
input() {
    local before why=
    before=$(grep -c . "$work/input.out")
    if ! (trap '' PIPE && echo "$*" >&7) 2>/dev/null; then
        why="the input helper had ended"
    elif ! xsession_wait_for "$input_wait" input_taken "$before"; then
        why="mutter took it not within $input_wait s"
    elif tail -n 1 "$work/input.out" | grep -q '^error'; then
        why=$(tail -n 1 "$work/input.out")
    fi
    [[ -z $why ]] && return 0
    if [[ -z $input_broken ]]; then
        input_broken=1
        fail "mutter takes the input '$*': $why (the helper's log: $(tail -n 3 "$work/input.err" | tr '\n' '|'); logs: $work)"
    fi
    return 1
}
input_taken() { (($(grep -c . "$work/input.out") > $1)); }
xsession_wait_for "$input_wait" input_taken 0 ||
    fail "mutter's remote desktop session starts: $(head -c 300 "$work/input.err")"

# Native: the pointer finds the window by the surface position the program is
# told when the pointer enters it; Qt's title bar has its buttons where
# layout.sh's LAYOUT_MAXIMISE_X, LAYOUT_CLOSE_X and LAYOUT_BUTTONS_Y say.
# (A double click on the title maximises nothing here: the first press starts
# mutter's move of the window, which takes the release.)
pointer_x=0 pointer_y=0
pointer_to() {
    input move $(($1 - pointer_x)) $(($2 - pointer_y))
    pointer_x=$1 pointer_y=$2
}
# The pointer events the program was sent so far, read from its protocol log:
# how many (pointer_events), whether one was an enter (pointer_entered), the
# last one (pointer_last), and where a last motion put the pointer within the
# surface (pointer_at_x, pointer_at_y; "-" when it did not).
pointer_read() {
    read -r pointer_events pointer_entered pointer_last pointer_at_x pointer_at_y \
        < <("${protocol[@]}" pointer "$work/err")
}
entered() { pointer_read && ((pointer_entered)); }
more_pointer_events() { pointer_read && ((pointer_events > $1)); }
# True when the program has logged no pointer event for a moment: it has caught
# up with the moves sent so far.
pointer_settled() {
    local before
    pointer_read
    before=$pointer_events
    sleep 0.3
    pointer_read && ((pointer_events == before))
}
# The pointer is over the surface, as far as the program has been told.
on_surface() { pointer_read && [[ $pointer_last == enter || $pointer_last == motion ]]; }
# The pointer's position within the surface, in local_x and local_y: the
# program's event for a move of one pixel, once it has caught up with the moves
# before. Fails when the pointer is not over the surface.
pointer_in_surface() {
    xsession_wait_for 10 pointer_settled || return 1
    pointer_to $((pointer_x + 1)) "$pointer_y"
    xsession_wait_for 5 more_pointer_events "$pointer_events" || return 1
    [[ $pointer_at_x != - ]] || return 1
    local_x=$pointer_at_x local_y=$pointer_at_y
}
# The program logs a pointer event some time after the move that caused it, and
# later still when it runs slowly: an enter seen after a move may be an earlier
# move's, and the pointer may have left the surface again by then. So the
# pointer scans the screen until the program has entered the surface, then goes
# back along the scan, each time once the program has caught up, to a point on
# the surface, where the position within it tells where the surface is.
find_surface() {
    local x y i positions=()
    surface_why=
    input move -4000 -4000
    pointer_x=0 pointer_y=0
    for ((y = 50; y < 1024; y += 100)); do
        for ((x = 50; x < 1280; x += 100)); do
            pointer_to "$x" "$y"
            positions+=("$x $y")
            entered && break 2
        done
    done
    surface_why="the pointer's scan of the screen never entered the window"
    entered || return 1
    surface_why="the program did not catch up with the pointer within 10 s"
    for ((i = ${#positions[@]} - 1; i >= 0; i--)); do
        read -r x y <<<"${positions[i]}"
        ((x == pointer_x && y == pointer_y)) || pointer_to "$x" "$y"
        xsession_wait_for 10 pointer_settled || return 1
        on_surface && break
    done
    surface_why="once the program had caught up, no point of the scan was over the window"
    ((i >= 0)) || return 1
    surface_why="the program logged no motion for a move of one pixel over the window"
    pointer_in_surface || return 1
    surface_x=$((pointer_x - local_x)) surface_y=$((pointer_y - local_y))
}
# A click at a point of the window (X Y within the surface). mutter may place a
# new window again a moment after it first showed it: where the surface is, is
# checked first, and found again if it moved.
click_in_surface() {
    if ! pointer_in_surface || ((pointer_x - local_x != surface_x || pointer_y - local_y != surface_y)); then
        find_surface || return 1
    fi
    pointer_to $((surface_x + $1)) $((surface_y + $2)) && input press && input release
}
# The maximise button's click, which must reach it: Qt's title bar then asks
# the compositor to maximise the window.
asked_maximised() { "${protocol[@]}" requested "$work/err" set_maximized "$1"; }
click_maximise() {
    local from
    from=$(wc -l <"$work/err")
    click_in_surface "$LAYOUT_MAXIMISE_X" "$LAYOUT_BUTTONS_Y" && xsession_wait_for 5 asked_maximised "$from"
}
alt_f10() { input key 0xffe9 0xffc7; }
hints_locked() {
    hints=$("${protocol[@]}" hints "$work/err")
    size_locked "$hints"
}
# The frames the program committed since line $1 of its log: the window with
# Qt's title bar is $titled_w x $titled_h; a larger frame is a maximised one.
mutter_case() {
    local what=$1 from hints
    shift
    from=$(wc -l <"$work/err")
    "$@" || {
        fail "$what: the input was taken and reached its target (a click on the maximise button makes Qt ask to be maximised)"
        return
    }
    # The program asks to be normal again after a large frame, and sets its
    # size hints again once back; on a slow machine that takes longer.
    sleep 1.5
    xsession_wait_for 15 hints_locked || true
    read -r large shown <<<"$("${protocol[@]}" frames "$work/err" "$titled_w" "$titled_h" "$from")"
    if ! alive; then
        fail "$what: the program still runs (stderr: $(grep -v '^\[' "$work/err" | head -c 300))"
    elif ! size_locked "$hints"; then
        fail "$what: the window has its size hints again (min and max: $hints)"
    elif ((large > 1 || (large == 1 && shown < 0))); then
        fail "$what: one large frame at most, then the window's own (large frames: $large, back after: $shown ms)"
    elif ((large == 1)); then
        pass "$what: one maximised frame, shown for $shown ms, then the window at its size with its size hints"
    else
        pass "$what: no large frame; the window keeps its size and size hints"
    fi
}

WAYLAND_DISPLAY=$mutter_socket launch wayland
if xsession_wait_for 15 grep -q 'commit()' "$work/err" && sleep 0.5 && find_surface; then
    pass "mutter, Wayland: the window shows, its surface at ($surface_x, $surface_y)"
    mutter_case "mutter, Wayland, the title bar's maximise button" click_maximise
    mutter_case "mutter, Wayland, the maximise button once more" click_maximise
    mutter_case "mutter, Wayland, Alt+F10" alt_f10
    click_in_surface "$LAYOUT_CLOSE_X" "$LAYOUT_BUTTONS_Y"
    ended "mutter, Wayland: the title bar's close button"
else
    fail "mutter, Wayland: the window shows and the pointer reaches it (${surface_why:-no frame committed}; stderr: $(grep -v '^\[' "$work/err" | head -c 300))"
    xsession_end "$app" # so that it writes no more into the next program's log
fi

XAUTHORITY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
export DISPLAY XAUTHORITY
if [[ -z $mutter_x11 ]]; then
    fail "mutter names its Xwayland display (log: $work/mutter.log)"
elif x11_start "mutter, Xwayland"; then
    x11_case "mutter, Xwayland, Alt+F10" alt_f10
    x11_case "mutter, Xwayland, a pager asking for full screen" "${stand_in[@]}" ask "$window" FULLSCREEN
    x11_case "mutter, Xwayland, a pager asking for maximised" \
        "${stand_in[@]}" ask "$window" MAXIMIZED_VERT MAXIMIZED_HORZ
    input key 0xffe9 0xffc1
    ended "mutter, Xwayland: Alt+F4"
fi

xsession_conclude
