#!/usr/bin/env bash
# install_in_debian.sh [DEB]: installs the package in a throwaway Debian 12 root, as a user would with
# `apt install ./darorad_*.deb`, runs the installed programs there, removes the package again and checks
# that its files are gone. Without DEB, the package is made now from the build tree DARORAD_BUILD_DIR
# (default build/).
# Needs root, debootstrap and the network (the Debian mirror of this machine's apt sources, else
# deb.debian.org); takes about two minutes, most of them downloading. Exits 77 (a skip) when one of
# these is missing, 1 when the package fails.
set -euo pipefail
# debootstrap and chroot live in /usr/sbin, which a root shell reached through su or sudo may leave out.
PATH="$PATH:/usr/sbin:/sbin"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

skip() {
  echo "install_in_debian: skipped: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || skip "needs debootstrap (apt-get install debootstrap)"

# The first Debian archive (not the security one) named in this machine's apt sources.
mirror=$(sed -n -e 's/^URIs:[[:space:]]*//p' -e 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
  tr ' ' '\n' | grep -v -e security -e '^$' | head -1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
# wget comes with debootstrap.
wget -q -O /dev/null --timeout=20 "$mirror/dists/bookworm/Release" || skip "the mirror $mirror cannot be reached"

work=$(mktemp -d /tmp/darorad-debian-XXXXXX)
root=$work/root
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
chmod 755 "$work"  # apt's download user reads the lists there

if [ $# -ge 1 ]; then
  deb=$(realpath "$1")
else
  build=${DARORAD_BUILD_DIR:-$source_dir/build}
  cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
  deb=$(ls "$work"/deb/darorad_*.deb)
fi
[ -f "$deb" ] || { echo "install_in_debian: no package $deb" >&2; exit 2; }
step() { printf '== %s (%ds)\n' "$*" "$SECONDS"; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/tmp/user LANG=C.UTF-8 "$@"; }

step "debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; exit 1; }
mount -t proc proc "$root/proc" || skip "cannot mount /proc in the new root (no privilege to mount here)"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root dpkg-query -W -f='${Package}\n' >"$root/tmp/before.txt"

step "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
  >"$root/tmp/install.log" 2>&1 || { tail -30 "$root/tmp/install.log" >&2; exit 1; }
added=$(in_root dpkg-query -W -f='${Package}\n' | sort | comm -13 <(sort "$root/tmp/before.txt") -)
echo "installed $(wc -l <<<"$added") packages"
# Only run-time pieces: no compiler, no development headers.
if grep -E -e '-dev$' -e '^(gcc|g\+\+|cpp|cmake|make)(-|$)' <<<"$added"; then
  echo "FAIL: installing the package pulled in build tools or development packages (above)" >&2
  exit 1
fi

step "the installed programs"
mkdir -p "$root/tmp/user" "$root/tmp/elsewhere"
if grep -qa -- '--version' "$root/usr/games/darorad"; then
  in_root sh -c 'cd /tmp/elsewhere && darorad --version'
fi
in_root sh -c 'cd /tmp/elsewhere && darorad-check' >"$root/tmp/check.txt" ||
  { cat "$root/tmp/check.txt" >&2; echo "FAIL: darorad-check on the installed card" >&2; exit 1; }
grep -q /usr/share/darorad/media "$root/tmp/check.txt" ||
  { cat "$root/tmp/check.txt" >&2; echo "FAIL: darorad-check did not check the installed card" >&2; exit 1; }
in_root sh -c 'man -w darorad >/dev/null 2>&1 || [ -f /usr/share/man/man6/darorad.6.gz ]'

step "apt remove darorad"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|')
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq darorad >/dev/null
left=0
while read -r file; do
  if [ -e "$root$file" ] || [ -L "$root$file" ]; then
    echo "left behind: $file" >&2
    left=1
  fi
done <<<"$files"
for folder in /usr/share/darorad /usr/share/doc/darorad; do
  [ ! -e "$root$folder" ] || { echo "left behind: $folder" >&2; left=1; }
done
[ "$left" -eq 0 ] || { echo "FAIL: files of the package remain after apt remove" >&2; exit 1; }

step "done: installed, ran and removed cleanly"
