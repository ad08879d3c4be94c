# shellcheck shell=bash source-path=SCRIPTDIR
# SPDX-License-Identifier: MIT
# The harness of the scripts that drive the real program from the outside, and of
# the bench: sourced once, it defines functions and starts nothing by itself.
#
#   results.sh    pass TEXT, fail TEXT, summary; xsession_conclude (a script's last
#                 line), xsession_give_up TEXT, xsession_skip TEXT;
#                 xsession_program PATH; xsession_missing TOOL..., xsession_require TOOL...
#   work.sh       xsession_begin NAME PROGRAM TOOL... (a test's opening in one call);
#                 xsession_work NAME, xsession_work_to_end NAME: the folder $work and
#                 the traps that stop the session and clear the folder at the end;
#                 xsession_own_home DIR, xsession_bus_config FILE DIR
#   waits.sh      xsession_wait_for SECONDS CMD...: CMD every 50 ms until it succeeds
#   processes.sh  xsession_track PID, xsession_alive PID, xsession_gone PID,
#                 xsession_ready_or_gone PID CMD..., xsession_end PID, xsession_stop
#   xserver.sh    xsession_start_server DIR [DEPTH]: Xvfb, DISPLAY exported, its process in
#                 XSESSION_SERVER (XSESSION_SCREEN_WIDTH and _HEIGHT set its size)
#   wm.sh         xsession_start DIR (Xvfb and openbox), xsession_start_wm DIR (its
#                 process in XSESSION_WM), xsession_settle_keyboard, xsession_active WINDOW,
#                 xsession_activate WINDOW [SECONDS],
#                 xsession_send_close WINDOW, xsession_close_window PID WINDOW WHAT [SECONDS]
#   program.sh    xsession_launch PROGRAM OUT ERR [NAME=VALUE...], xsession_find_window TITLE [SECONDS],
#                 xsession_expect_exit PID WHAT SECONDS [ERR [OUT]],
#                 xsession_await_window PID [SECONDS], xsession_judge_one_line ...
#   geometry.sh   xsession_geometry WINDOW, xsession_client_size WINDOW, xsession_own_size WINDOW
#   pixels.sh     xsession_screenshot, xsession_client_pixels, xsession_check_pixels,
#                 xsession_check_shot, xsession_shot_matches, xsession_report_shot,
#                 xsession_expect_shown: the window's pixels against expectations
#   layout.sh     where the canvases, cells and fields are; clicks on them; expectations
#   clipboard.sh  xsession_offer, xsession_selection_is, xsession_field_holds, xsession_check_field
#   user.sh       xsession_unprivileged_user DIR, xsession_as_user CMD...: an unprivileged
#                 user, as root, for what refuses to run as root; xsession_start_wlroots
#                 DIR CMD...: a headless wlroots compositor run as that user
#
# Beside them, the helpers that the scripts run rather than source:
#   under_x11.sh     COMMAND...: a command on its own X server with openbox, on Qt's
#                    X11 platform (tst_fields_x11)
#   layout.py        the layout's numbers, for the Python helpers
#   screen.py        a screenshot read: where the window is, and its canvases checked
#   device_cells.py  the canvases read at a screen scale factor (run_scales.sh)
#   stand_in_wm.py   stand-in window managers, and a pager asking for a state
#
# Every wait polls for its condition and gives up after a bounded time. The
# caller installs the trap that ends the session, with xsession_work or itself:
# trap 'xsession_stop' EXIT.

XSESSION_HARNESS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=results.sh
source "$XSESSION_HARNESS/results.sh"
# shellcheck source=waits.sh
source "$XSESSION_HARNESS/waits.sh"
# shellcheck source=processes.sh
source "$XSESSION_HARNESS/processes.sh"
# shellcheck source=work.sh
source "$XSESSION_HARNESS/work.sh"
# shellcheck source=xserver.sh
source "$XSESSION_HARNESS/xserver.sh"
# shellcheck source=wm.sh
source "$XSESSION_HARNESS/wm.sh"
# shellcheck source=program.sh
source "$XSESSION_HARNESS/program.sh"
# shellcheck source=geometry.sh
source "$XSESSION_HARNESS/geometry.sh"
# shellcheck source=pixels.sh
source "$XSESSION_HARNESS/pixels.sh"
# shellcheck source=layout.sh
source "$XSESSION_HARNESS/layout.sh"
# shellcheck source=clipboard.sh
source "$XSESSION_HARNESS/clipboard.sh"
# shellcheck source=user.sh
source "$XSESSION_HARNESS/user.sh"
