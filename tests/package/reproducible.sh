#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice, each with dpkg-buildpackage from a clean
# clone of the checkout's commit, and checks that the two builds make the same
# bytes: the .deb and its -dbgsym. The two differ in all that a build must not
# depend on: the clone's path (and its length), the time of the build and of the
# files, the time zone, the umask and the locale. Each .deb named besides
# (`make package`'s, say) must have the same bytes too.
#
# usage: reproducible.sh [DEB...]
# The builds skip the tests (nocheck), which change nothing in the package: a
# .deb of a build that ran them, named here, shows that. JOBS, when set, is the
# number of compile jobs. Needs what `make package-deps` installs.
set -euo pipefail

repo=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
jobs=${JOBS:-$(nproc)}
others=("$@")

say() { echo "reproducible: $*"; }
die() {
    echo "reproducible: FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/dotwright-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# build NAME PATH UMASK TZ LOCALE FILE_TIME: a clone at PATH, built with that
# umask, time zone and locale, its files dated FILE_TIME; its packages end up
# in $work/NAME.
build() {
    local name=$1 path=$2 mask=$3 zone=$4 locale=$5 file_time=$6
    say "build $name: $path, umask $mask, TZ=$zone, LC_ALL=$locale, files dated $file_time"
    (
        umask "$mask"
        mkdir -p "$(dirname "$path")"
        git clone -q --no-local --no-checkout "$repo" "$path"
        git -C "$path" fetch -q origin "$commit"
        git -C "$path" checkout -q --detach "$commit"
        find "$path" -path "$path/.git" -prune -o -exec touch -h -d "$file_time" {} +
        cd "$path"
        TZ=$zone LC_ALL=$locale DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
            dpkg-buildpackage -us -uc -b >"$work/$name.log" 2>&1 ||
            { tail -n 30 "$work/$name.log" >&2; die "dpkg-buildpackage failed in build $name"; }
    )
    mkdir -p "$work/$name"
    mv "$(dirname "$path")"/*.deb "$work/$name/"
}

# The second one starts in another second, so that anything that takes the
# clock shows.
build one "$work/a/dotwright" 022 UTC C.UTF-8 '2001-02-03 04:05:06 UTC'
sleep 1
build two "$work/another/much/longer/path/to/dotwright-elsewhere" 077 'XYZ-14' C '@0'

same() {
    if cmp -s "$1" "$2"; then
        return 0
    fi
    echo "reproducible: $1 and $2 differ:" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$1" "$2" 2>&1 | head -n 80 >&2 || true
    else
        diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") | head -n 40 >&2 || true
    fi
    return 1
}

failed=0
count=0
for deb in "$work"/one/*.deb; do
    name=${deb##*/}
    [ -f "$work/two/$name" ] || die "build two made no $name"
    same "$deb" "$work/two/$name" || failed=1
    count=$((count + 1))
done
((count >= 2)) || die "the builds made $count packages, not the package and its -dbgsym"
for other in "${others[@]}"; do
    name=${other##*/}
    [ -f "$work/one/$name" ] || die "the builds made no $name to compare $other with"
    same "$work/one/$name" "$other" || failed=1
done
((failed == 0)) || die "the builds differ"
say "both builds made the same bytes: $(cd "$work/one" && sha256sum -- *.deb | awk '{ printf "%s %.16s  ", $2, $1 }')"
((${#others[@]} == 0)) || say "and so did ${others[*]}"
