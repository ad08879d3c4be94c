#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What .ci/debian13 and .ci/arm64 share: a minimal Debian root made once with
# debootstrap from the mirror that this machine's apt uses and kept in $cache,
# fresh copies of it to work in, unmounted and removed however the run ends,
# and commands run inside them as a login there would.
#
# Sourced, with these set: name (what messages start with), suite (the Debian
# suite), base_arch (debootstrap's --arch, or empty for this machine's),
# cache (the kept roots' folder). Defines say and die too.
: "${name:?}" "${suite:?}" "${cache:?}" # set by the script that sources this
say() { echo "$name: $*"; }
die() {
    echo "$name: FAIL: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "making and entering a Debian root needs root"
command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq debootstrap

# The Debian mirror apt uses here: the first source of this release's own suite,
# in the one-line form or in deb822 form.
host_mirror() {
    local codename
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    {
        awk -v suite="$codename" '$1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            if ($(i + 1) == suite) { print $i; exit }
        }' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
        awk -v suite="$codename" 'BEGIN { RS = "" } {
            uri = ""; deb = 0; has = 0
            n = split($0, lines, "\n")
            for (l = 1; l <= n; l++) {
                if (lines[l] ~ /^#/) continue
                split(lines[l], words, /[ \t]+/)
                if (words[1] == "Types:") for (w = 2; w in words; w++) if (words[w] == "deb") deb = 1
                if (words[1] == "URIs:") uri = words[2]
                if (words[1] == "Suites:") for (w = 2; w in words; w++) if (words[w] == suite) has = 1
            }
            if (deb && has && uri != "") { print uri; exit }
        }' /etc/apt/sources.list.d/*.sources 2>/dev/null
    } | head -n 1
}
mirror=$(host_mirror)
[ -n "$mirror" ] || die "found no Debian mirror in apt's sources"

# Hard-links the packages in one folder that the other does not have into it.
link_new_packages() {
    local file
    for file in "$1"/*.deb; do
        [ -e "$file" ] && [ ! -e "$2/${file##*/}" ] && ln "$file" "$2/" 2>/dev/null
    done
    return 0
}

# Roots in use, unmounted and removed on every exit. A root is removed only once
# nothing is mounted under it any more.
roots=()
mounted_under() { awk -v root="$1/" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo; }
release_root() {
    local root=$1 point proc pids=()
    # What still runs inside it (an interrupted test's servers) ends first.
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && pids+=("${proc#/proc/}")
    done
    if ((${#pids[@]})); then
        kill -TERM "${pids[@]}" 2>/dev/null || true
        sleep 2
        kill -KILL "${pids[@]}" 2>/dev/null || true
    fi
    # Deepest first, each mount tree whole (the bound /dev and /sys have mounts inside).
    for point in $(mounted_under "$root" | sort -r); do
        umount -R "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done
    if [ -n "$(mounted_under "$root")" ]; then
        echo "$name: still mounted under $root, so it stays:" >&2
        mounted_under "$root" >&2
        return 1
    fi
    link_new_packages "$root/var/cache/apt/archives" "$archives" # kept for the next run
    rm -rf --one-file-system "$root"
}
cleanup() {
    local status=$? root
    for root in "${roots[@]}"; do
        release_root "$root" || status=1
    done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The minimal root, made once and then kept, as debootstrap leaves it.
mkdir -p "$cache"
kept=$suite${base_arch:+-$base_arch}
base=$cache/$kept-minbase
archives=$cache/$kept-archives
mkdir -p "$archives"
(
    flock 9
    if [ ! -e "$base/.complete" ]; then
        say "making a minimal Debian $suite${base_arch:+ for $base_arch} from $mirror (once; kept in $base)"
        rm -rf --one-file-system "$base"
        debootstrap --variant=minbase ${base_arch:+--arch=$base_arch} --include=make,git "$suite" "$base" "$mirror" \
            >"$cache/$kept-debootstrap.log" 2>&1 ||
            { tail -n 20 "$cache/$kept-debootstrap.log" >&2; exit 1; }
        touch "$base/.complete"
    fi
) 9>"$cache/lock" || die "debootstrap failed (log: $cache/$kept-debootstrap.log)"

# A fresh copy of the minimal root with the kernel's file systems bound in, as a
# new machine has them, and the packages apt fetched before at hand.
# Sets root to it.
fresh_root() {
    root=$(mktemp -d "$cache/run-$1.XXXXXX")
    roots+=("$root")
    cp -a "$base/." "$root/"
    rm -f "$root/.complete"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    link_new_packages "$archives" "$root/var/cache/apt/archives"
}
# Runs a command in a root as a login there would: nothing of this machine's
# environment goes in.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$*"
}

