#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one command on a private virtual X server with a window manager, on the
# X11 platform, where the clipboard has a selection as on a real desktop:
#
#   bash tests/harness/under_x11.sh COMMAND [ARGUMENT...]
#
# Ends with the command's exit status, or 1 when no X session could be started.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh"

xsession_work x11

if ! xsession_start "$work/x"; then
    cat "$work"/x/*.log >&2 2>/dev/null
    exit 1
fi
env -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb "$@"
