#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package, checks it with lintian, installs it on this machine,
# starts the installed program under its own X server and window manager, closes
# it through the window manager, then removes the package and checks that its
# files are gone.
#
# usage: test_package.sh BUILD_DIR APP_ID VERSION "ICON_SIZES"
# Runs only when DOTWRIGHT_INSTALL_PACKAGE=yes (as `make test-package` sets it), since
# it changes the machine's installed packages, and needs root, since it installs
# into /usr; exits 77 (skipped) otherwise.
set -euo pipefail

build=$(cd "$1" && pwd) id=$2 version=$3 sizes=$4
skipped=77
work=$build/tests/package-test

say() { echo "package: $*"; }
die() {
    echo "FAIL: $*"
    exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

if [ "${DOTWRIGHT_INSTALL_PACKAGE:-}" != yes ]; then
    say "skipped: it installs the package on this machine; make test-package runs it"
    exit $skipped
fi
if [ "$(id -u)" -ne 0 ]; then
    say "skipped: installing a package needs root"
    exit $skipped
fi
is_installed() { [[ $(dpkg-query -W -f='${Status}' dotwright 2>/dev/null) == *"ok installed"* ]]; }
if is_installed; then
    say "skipped: a dotwright package is already installed here, and this test would remove it"
    exit $skipped
fi

installed_files=(
    /usr/bin/dotwright
    "/usr/share/applications/$id.desktop"
    "/usr/share/metainfo/$id.metainfo.xml"
    "/usr/share/icons/hicolor/scalable/apps/$id.svg"
    /usr/share/man/man1/dotwright.1.gz
    /usr/share/doc/dotwright/copyright
    /usr/share/doc/dotwright/changelog.gz
    /usr/share/lintian/overrides/dotwright
)
for size in $sizes; do
    installed_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
declare -A expected
for file in "${installed_files[@]}"; do
    expected[$file]=1
done

xvfb='' wm='' app='' we_installed=''
cleanup() {
    local status=$?
    for pid in $app $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $app $wm $xvfb; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$we_installed" ] && is_installed; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq dotwright >/dev/null 2>&1 || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$work"
mkdir -p "$work/config"

# 1. Build the package, beside the build's own so that `make package` is untouched.
say "building the package"
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$work") >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; die "cpack failed"; }
deb=$work/dotwright_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || die "no $deb after cpack"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dotwright ] || die "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || die "package version is '$(field Version)'"
[ "$(field Section)" = graphics ] || die "package section is '$(field Section)'"
[ "$(field Maintainer)" = "Dotwright developers" ] || die "package maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || die "the package has no description"
# dpkg-shlibdeps found the Qt libraries that the program links.
[[ $(field Depends) == *libqt6widgets6* ]] || die "Depends lacks the Qt libraries: '$(field Depends)'"
# Qt's platform plugins are loaded at run time: X11's is needed, Wayland's recommended,
# and so are Qt's own translations, which the fields' context menu comes from.
[[ $(field Depends) == *qt6-qpa-plugins* ]] || die "Depends lacks qt6-qpa-plugins: '$(field Depends)'"
[ "$(field Recommends)" = "qt6-wayland, qt6-translations-l10n" ] ||
    die "Recommends is '$(field Recommends)', not 'qt6-wayland, qt6-translations-l10n'"

# Debian's checks of a package: no error and no warning (lines E: and W:).
command -v lintian >/dev/null || die "lintian is needed"
lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
if grep -qE '^[EW]: ' "$work/lintian.log" || [ "$lintian_status" -ne 0 ]; then
    cat "$work/lintian.log"
    die "lintian finds errors or warnings in the package (status $lintian_status)"
fi
grep -E '^[A-Z]: ' "$work/lintian.log" | sed 's/^/package: lintian: /' || true
say "lintian: no errors or warnings"

# 2. Install it as a user would, and look where its files went.
say "installing $deb"
we_installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; die "apt-get install failed"; }
is_installed || die "dotwright is not installed after apt-get"
listed=$(dpkg -L dotwright)
for file in "${installed_files[@]}"; do
    grep -qx "$file" <<<"$listed" || die "dpkg -L dotwright does not list $file"
    [ -f "$file" ] || die "$file is not on disk"
done
while read -r file; do
    [ -d "$file" ] && continue
    [ -n "${expected[$file]:-}" ] || die "the package installs an unexpected $file"
done <<<"$listed"
[ -x /usr/bin/dotwright ] || die "/usr/bin/dotwright is not executable"

# 3. Start the installed program on a display of its own, with a window manager.
say "starting /usr/bin/dotwright"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 100 test -s "$work/display" || die "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
# Ready once openbox has run its start-up command: a window mapped before that
# may never be managed (xsession_start_wm in tests/e2e/xsession.sh tells why).
rm -f "$work/openbox-ready"
XDG_CONFIG_HOME=$work/config openbox --sm-disable --startup "touch ${work@Q}/openbox-ready" \
    >"$work/openbox.log" 2>&1 &
wm=$!
wait_for 100 test -e "$work/openbox-ready" || die "openbox did not take over the display"
# xdotool's first key changes the keyboard mapping, and openbox then grabs its keys
# anew: that first key goes out now, not as the Alt+F4 below (xsession_settle_keyboard
# in tests/e2e/xsession.sh tells more).
xdotool key shift

env -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb /usr/bin/dotwright >"$work/dotwright.log" 2>&1 &
app=$!
find_window() {
    window=$(xdotool search --all --onlyvisible --pid "$app" --name '^Dotwright$' 2>/dev/null | head -n1)
    [ -n "$window" ] || { kill -0 "$app" 2>/dev/null || die "dotwright ended before it showed a window"; false; }
}
wait_for 200 find_window || die "no window titled Dotwright appeared"
[ "$(xdotool getwindowname "$window")" = Dotwright ] || die "the window is titled '$(xdotool getwindowname "$window")'"

# 4. Close it through the window manager: Alt+F4 on the active window.
xdotool windowactivate "$window" 2>/dev/null || true
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for 100 is_active || die "the window manager did not activate the window"
xdotool key --clearmodifiers alt+F4
has_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for 100 has_ended || die "dotwright still runs 10 s after Alt+F4"
status=0
wait "$app" || status=$?
app=''
[ "$status" -eq 0 ] || { cat "$work/dotwright.log"; die "dotwright ended with status $status"; }
say "the window closed and dotwright ended with status 0"

# 5. Remove the package: its files go with it.
say "removing the package"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq dotwright >"$work/remove.log" 2>&1 \
    || { cat "$work/remove.log"; die "apt-get remove failed"; }
we_installed=''
if is_installed; then
    die "dotwright is still installed after apt-get remove"
fi
for file in "${installed_files[@]}"; do
    [ ! -e "$file" ] || die "$file is still there after apt-get remove"
done
say "all files are gone"
