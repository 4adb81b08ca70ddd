#!/usr/bin/env bash
# The Debian package of a build: made with CPack into a temporary folder, its metadata and contents,
# the validators of its desktop entry and AppStream file, lintian, and the installed programs run from
# the package unpacked into a temporary root.
# Environment: DARORAD_BUILD_DIR (the build tree), DARORAD_VERSION (the project's version).
set -euo pipefail
# ldconfig lives in /sbin, outside an ordinary user's PATH.
PATH="$PATH:/usr/sbin:/sbin"

build=${DARORAD_BUILD_DIR:?}
version=${DARORAD_VERSION:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb=$work/out/darorad_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb") made; cpack made: $(ls "$work/out")" >&2; exit 1; }

# Metadata.
info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = darorad ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer '$(field Maintainer)' has no mail address"
[ "$(field Description | wc -l)" -ge 3 ] || fail "the description has no extended text"
depends=$(field Depends)
for library in libsdl2 libopenmpt libjpeg libfreetype libfontconfig fonts-liberation2; do
  [[ "$depends" == *"$library"* ]] || fail "Depends does not name $library: $depends"
done

# Contents.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for file in /usr/games/darorad /usr/games/darorad-box /usr/games/darorad-check /usr/games/darorad-make-media \
  /usr/lib/games/darorad/darorad-encoder.so /usr/share/applications/darorad.desktop /usr/share/man/man6/darorad.6.gz \
  /usr/share/doc/darorad/copyright /usr/share/doc/darorad/changelog.gz \
  /usr/share/darorad/media/musica/359DOT60.IT /usr/share/darorad/media/texturas/tunnel2.bmp \
  /usr/share/darorad/media/texturas/cartel.jpg; do
  grep -qx "$file" <<<"$contents" || fail "the package has no $file"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/darorad.png" <<<"$contents" ||
    fail "the package has no ${size}x${size} icon"
done
grep -qx '/usr/share/metainfo/.*\.metainfo\.xml' <<<"$contents" || fail "the package has no AppStream metainfo"
[ "$(grep -c '^/usr/share/darorad/media/fotos/.*\.jpg$' <<<"$contents")" -ge 9 ] ||
  fail "the package has fewer than nine default photos"

root=$work/root
dpkg-deb -x "$deb" "$root"

# Every library the programs and the encoder module need comes from a package that Depends names.
for program in "$root"/usr/games/* "$root"/usr/lib/games/darorad/*.so; do
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !found { print $NF; found = 1 }')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || { fail "no Debian package holds $library, which $(basename "$program") needs"; continue; }
    [[ "$depends" == *"$owner"* ]] || fail "$(basename "$program") needs $library of $owner, which Depends does not name"
  done
done

# Validators.
desktop-file-validate "$root/usr/share/applications/darorad.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
lintian_report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$lintian_report" ] || echo "lintian: $lintian_report"
if grep -q '^E:' <<<"$lintian_report"; then fail "lintian reports errors"; fi

# The installed programs, run from the unpacked tree by a user with no card of their own, started in a
# folder without media/: the default card beside the executable is found.
home=$work/home
mkdir -p "$home" "$work/elsewhere"
run_installed() {
  (cd "$work/elsewhere" && env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$@")
}
# darorad --version, when the program has the option (looked for in its text).
if grep -qa -- '--version' "$root/usr/games/darorad"; then
  version_output=$(run_installed "$root/usr/games/darorad" --version 2>&1) || fail "darorad --version: $version_output"
  [ "$version_output" = "darorad $version" ] || fail "darorad --version says '$version_output', the package is $version"
fi
if check_output=$(run_installed "$root/usr/games/darorad-check" 2>&1); then
  grep -qF "$root/usr/share/darorad/media" <<<"$check_output" ||
    fail "darorad-check does not name the installed media folder: $check_output"
else
  fail "darorad-check on the installed default card: $check_output"
fi

# A recording, through the encoder module the installed show loads from /usr/lib/games/darorad.
if record_output=$(run_installed "$root/usr/games/darorad" --record "$work/card.mkv" --size 160x120 --fps 10 \
  --length 1 2>&1); then
  [ -s "$work/card.mkv" ] || fail "a one-second recording with the installed card wrote no video"
else
  fail "a one-second recording with the installed card: $record_output"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") OK"
