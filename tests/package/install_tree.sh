#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root as a package would (prefix /usr) and
# checks that exactly the expected files land there, each in its right shape:
# the same on every system, with none of what only the Debian package carries
# (its copyright file, changelog and lintian overrides come from debian/).
#
# usage: install_tree.sh BUILD_DIR ROOT APP_ID VERSION "ICON_SIZES"
#
# Prints a FAIL line for each check that fails, one PASS line when none does,
# and "N passed, M failed"; the exit status is non-zero if any check failed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../harness/harness.sh
source "$here/../harness/harness.sh"

build=$1 root=$2 id=$3 version=$4 sizes=$5

rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr

share=$root/usr/share
expected=(
    "usr/bin/dotwright"
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    "usr/share/man/man1/dotwright.1.gz"
)
for size in $sizes; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done

# Exactly these files, and nothing else.
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    fail "installed files differ from the expected list:"
    diff <(echo "$wanted") <(echo "$actual") | sed 's/^/    /' || true
fi

[ -x "$root/usr/bin/dotwright" ] || fail "usr/bin/dotwright is not executable"

# Each PNG is square and as large as the folder it is in says (width and height
# are the big-endian words at bytes 16 and 20 of the PNG header).
for size in $sizes; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || continue
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}, not ${size}x${size}"
done

svg=$share/icons/hicolor/scalable/apps/$id.svg
if [ -f "$svg" ]; then
    grep -q '<svg[^>]*viewBox=' "$svg" || fail "$svg has no viewBox, so it does not scale"
fi

# The manual page is a gzip file that says no name or time (gzip -n: the flags
# byte 3 and the time in bytes 4-7 are zero), so that every build makes the same
# bytes, and it has its sections.
manual=$share/man/man1/dotwright.1.gz
if [ -f "$manual" ]; then
    header=$(od -An -tx1 -N8 "$manual" | tr -d ' \n')
    [ "$header" = 1f8b080000000000 ] || fail "$manual is not gzipped without name and time (header $header)"
    for section in NAME SYNOPSIS DESCRIPTION 'MOUSE AND KEYS' 'THE CODE OF A GLYPH' 'EXIT STATUS'; do
        zcat "$manual" | grep -qx "\.SH \"\?$section\"\?" || fail "$manual has no section $section"
    done
    zcat "$manual" | grep -q "^\.TH DOTWRIGHT 1 [0-9-]* \"Dotwright $version\"" \
        || fail "$manual is not the page of Dotwright $version"
fi
# The menu entry and the metadata name the same program, icon and version.
desktop=$share/applications/$id.desktop
if [ -f "$desktop" ]; then
    grep -qx "Icon=$id" "$desktop" || fail "$desktop does not name the icon $id"
    grep -qx "Exec=dotwright" "$desktop" || fail "$desktop does not start dotwright"
    grep -qx "Name=Dotwright" "$desktop" || fail "$desktop is not named Dotwright"
    for language in de fr; do
        for key in GenericName Comment Keywords; do
            grep -q "^$key\[$language\]=." "$desktop" || fail "$desktop has no $key in the language $language"
        done
    done
fi
metainfo=$share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo does not have the id $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
        || fail "$metainfo does not launch $id.desktop"
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
    [ "$newest" = "$version" ] || fail "the newest release in $metainfo is '$newest', the project is $version"
    # The summary and every paragraph of the description in each language.
    english=$(sed -n '/<description>/,/<\/description>/p' "$metainfo" | grep -c '<p>')
    for language in de fr; do
        grep -q "<summary xml:lang=\"$language\">" "$metainfo" || fail "$metainfo has no summary in the language $language"
        count=$(sed -n '/<description>/,/<\/description>/p' "$metainfo" | grep -c "<p xml:lang=\"$language\">")
        [ "$count" = 3 ] && [ "$english" -ge 3 ] \
            || fail "$metainfo describes the program in $count paragraphs in the language $language, $english in English"
    done
fi

xsession_all_passed && pass "the installed tree in $root is complete"
xsession_conclude
