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

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

build=$(cd "$1" && pwd) id=$2 version=$3 sizes=$4
skipped=77
work=$build/tests/package-test

say() { echo "package: $*"; }
die() {
    echo "FAIL: $*"
    exit 1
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

we_installed=''
cleanup() {
    local status=$?
    xsession_stop
    if [ -n "$we_installed" ] && is_installed; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq dotwright >/dev/null 2>&1 || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$work"
mkdir -p "$work"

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
xsession_start "$work/x" || die "Xvfb and openbox did not start (logs: $work/x)"
xsession_launch /usr/bin/dotwright "$work/dotwright.out" "$work/dotwright.log"
app=$XSESSION_LAUNCHED
xsession_await_window "$app" 20 || die "no window titled Dotwright appeared $XSESSION_WHY"
window=$XSESSION_WINDOW

# 4. Close it through the window manager: Alt+F4 on the active window.
xsession_close_window "$app" "$window" "closing the window through the window manager" 10
((failed == 0)) || { cat "$work/dotwright.log"; die "dotwright did not end with status 0 after Alt+F4"; }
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
