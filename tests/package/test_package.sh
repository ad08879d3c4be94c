#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package that `make package` built (dpkg-buildpackage, in
# PACKAGE_DIR): its fields and files, lintian (pedantic, with the informational
# tags), hardening-check on the program and blhc on the build's log. Then it
# installs the package on this machine, starts the installed program under its
# own X server and window manager, closes it through the window manager, removes
# the package and checks that its files are gone.
#
# usage: test_package.sh BUILD_DIR PACKAGE_DIR APP_ID VERSION "ICON_SIZES"
# Runs only when DOTWRIGHT_INSTALL_PACKAGE=yes (as `make test-package` sets it), since
# it changes the machine's installed packages, and needs root, since it installs
# into /usr; exits 77 (skipped) otherwise. DOTWRIGHT_PACKAGE_DIR, when set, names
# another PACKAGE_DIR.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

build=$(cd "$1" && pwd) packages=${DOTWRIGHT_PACKAGE_DIR:-$2} id=$3 version=$4 sizes=$5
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

# 1. The package that make package built.
arch=$(dpkg --print-architecture)
deb=$packages/dotwright_${version}_$arch.deb
dbgsym=$packages/dotwright-dbgsym_${version}_$arch.deb
changes=$packages/dotwright_${version}_$arch.changes
log=$packages/dotwright.log
for file in "$deb" "$dbgsym" "$changes" "$log"; do
    [ -f "$file" ] || die "no $file: make package builds it"
done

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

# What it carries besides the installed tree: the changelog, whose newest entry
# is this version, and the copyright file, machine-readable, with the program's
# licence and the metadata's own.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
newest=$(zcat "$unpacked/usr/share/doc/dotwright/changelog.gz" | head -n1)
[[ $newest == "dotwright ($version) "* ]] || die "the changelog's newest entry is '$newest', the package is $version"
copyright=$unpacked/usr/share/doc/dotwright/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
    die "the copyright file is not in the machine-readable format"
grep -qx 'License: MIT' "$copyright" || die "the copyright file does not name the MIT licence"
grep -A2 -x "Files: data/$id.metainfo.xml" "$copyright" | grep -qx 'License: CC0-1.0' ||
    die "the copyright file does not give the metadata's licence, CC0-1.0"
grep -qx 'License: CC0-1.0' "$copyright" || die "the copyright file has no text of CC0-1.0"
# The debug symbols are in the -dbgsym package, found by the program's build ID.
build_id=$(readelf -n "$unpacked/usr/bin/dotwright" | awk '/Build ID/ { print $3 }')
[ -n "$build_id" ] || die "the program has no build ID"
dpkg-deb -c "$dbgsym" >"$work/dbgsym.list"
grep -q "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" "$work/dbgsym.list" ||
    die "the -dbgsym package has no debug file for the build ID $build_id"

# Debian's checks of a package: lintian on the .changes (the package, its
# -dbgsym and the build's record), pedantic and with the informational tags
# shown, each printed. None may be shown but one: the Maintainer field without a
# mail address, since the developers publish none (README, debian/control). In
# the package, its overrides say so (debian/dotwright.lintian-overrides); the
# -dbgsym package and the .changes file, which carry the same field, have no
# place for overrides, so that tag alone is taken as known there.
command -v lintian >/dev/null || die "lintian is needed"
lintian_status=0
lintian --pedantic --display-info "$changes" >"$work/lintian.log" 2>&1 || lintian_status=$?
sed 's/^/package: lintian: /' "$work/lintian.log"
known='^E: dotwright(-dbgsym| changes): malformed-contact (Maintainer|Changed-By) Dotwright'
if grep -E '^[A-Z]: ' "$work/lintian.log" | grep -vqE "$known"; then
    die "lintian shows tags besides the Maintainer field's missing address (status $lintian_status)"
fi
grep -qE '^[EWIPX]: ' "$work/lintian.log" || [ "$lintian_status" -eq 0 ] ||
    die "lintian failed (status $lintian_status)"
say "lintian: nothing but the Maintainer field's missing address in the -dbgsym package and the .changes"

# Every protection that the release's compiler and linker give the program:
# hardening-check prints a line for each. Two lines cannot say yes on Debian,
# and are left out where the tool has them: on amd64, the ELF note of
# control-flow protection (CET) is set only when every linked object has it,
# and Debian's C library startup files (Scrt1.o, crti.o, crtn.o) have not, so
# that no program built on Debian 12 or 13 has the note; the compiler's half
# is checked instead, the endbr64 marks it puts at every branch target. On
# arm64 the same goes for branch protection (BTI and PAC), checked by its
# bti/paciasp marks. Each release checks the other architecture's line too,
# and that one never applies. "Stack clash protection: unknown" means that no
# function has a frame large enough to need the probes, so it passes.
program=$unpacked/usr/bin/dotwright
skips=()
hardening_help=$(hardening-check --help 2>&1 || true)
[[ $hardening_help == *--nocfprotection* ]] && skips+=(--nocfprotection)
[[ $hardening_help == *--nobranchprotection* ]] && skips+=(--nobranchprotection)
hardening-check "${skips[@]}" "$program" >"$work/hardening.log" 2>&1 ||
    { cat "$work/hardening.log"; die "hardening-check finds a protection missing"; }
sed 's/^/package: hardening-check: /' "$work/hardening.log"
for line in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' \
    'Read-only relocations' 'Immediate binding'; do
    grep -qE "^ $line: yes" "$work/hardening.log" || die "hardening-check does not say yes to '$line'"
done
case $arch in
amd64) mark='endbr64' ;;
arm64) mark='(bti|paciasp)' ;;
*) mark='' ;;
esac
if [ -n "$mark" ]; then
    marks=$(objdump -d --no-show-raw-insn "$program" | grep -cE "^\s+[0-9a-f]+:\s+$mark\b" || true)
    ((marks > 100)) || die "the program has $marks control-flow marks ($mark): built without control-flow protection"
    say "control-flow protection: $marks $mark marks in the program"
fi
# Each catalogue of translations was compiled once in the build, however
# parallel: two compiles of one could let rcc embed it while the other
# rewrote it. The build's log holds each command (CMake's progress lines are
# left out of it, see debian/rules).
for language in de fr; do
    compiles=$(grep -cE "lrelease .* -qm [^ ]*/dotwright_$language\.qm" "$log" || true)
    [ "$compiles" = 1 ] || die "the build compiled dotwright_$language.qm $compiles times"
done
# And every compile and link in the build's log was given the release's flags.
blhc --bindnow "$log" >"$work/blhc.log" 2>&1 ||
    { cat "$work/blhc.log"; die "blhc finds compiles or links without the build flags"; }
say "blhc: every compile and link has the build flags"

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
