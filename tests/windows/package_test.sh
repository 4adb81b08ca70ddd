#!/usr/bin/env bash
# The Windows zip and installer that package-windows.sh writes into build-win64/, under wine in a private
# X server and a wine prefix of their own, with WINEPATH empty so that only the packages' own folders serve
# DLLs:
#   - the zip, unpacked into an accented folder: its layout, stripped files, the icon in darorad.exe, a
#     default card byte for byte what its make-media writes; darorad.exe plays full screen with its
#     caption and ends on Escape with 0; darorad-check lists a photo in an accented subfolder of the
#     card; the user's card in %APPDATA%\darorad\media is used when there is one; --record card.mp4
#     --length 5 writes H.264 and AAC;
#   - the installer, silent (/S): the programs in Program Files, a Start-menu entry, an entry in Add/Remove
#     Programs, the installed programs finding their default card; its uninstaller, silent, leaves Program
#     Files, the Start menu and the registry's software keys as they were and the user's card as it is.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build=${DARORAD_WIN64_BUILD:-$root/build-win64}
source "$root/scripts/xserver.sh"
source "$root/scripts/windows/wine.sh"
source "$here/wine_test.sh"

zips=("$build"/darorad-*-win64.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "not one zip in $build (run ./package-windows.sh): ${zips[*]}"
zip=${zips[0]}
name=$(basename "$zip" .zip)
setup="$build/$name-setup.exe"
[ -f "$setup" ] || fail "no installer $setup beside the zip"

start_work_folder

# Every program run is bounded: generous, for a loaded machine.
wine_bounded() { timeout 600 wine "$@"; }

start_xserver
win64_wine_prefix "$work/wine"
export WINEPATH="" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
mkdir "$work/run"
cd "$work/run"

# --- The zip.
unpacked="$work/Descargas de José"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
top="$unpacked/$name"
for file in bin/darorad.exe bin/darorad-encoder.dll bin/darorad-check.exe bin/darorad-make-media.exe \
    share/darorad/media/musica/359DOT60.IT README.txt licences/darorad/copyright.txt; do
  [ -f "$top/$file" ] || fail "the zip has no $name/$file"
done
[ "$(ls "$unpacked")" = "$name" ] || fail "the zip holds more than its folder: $(ls "$unpacked")"
for file in "$top"/bin/*; do
  ! x86_64-w64-mingw32-objdump -h "$file" | grep -q '\.debug' || fail "$(basename "$file") is not stripped"
done
for library in libsdl2 ffmpeg libvpx x264 opus libopenmpt libjpeg-turbo freetype libexif cli11 \
    gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev libz-mingw-w64; do
  [ -s "$top/licences/$library/copyright.txt" ] || fail "no licence text of $library"
done
echo "ok: the zip holds the programs, their card, licences and README in one folder; every file stripped"

python3 - "$build/packaging/windows/darorad.ico" "$top/bin/darorad.exe" <<'PY' || fail "darorad.exe does not carry the icon"
import struct, sys
ico, exe = (open(path, "rb").read() for path in sys.argv[1:])
count = struct.unpack_from("<HHH", ico)[2]
assert count >= 5, count
for i in range(count):
    size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
    assert exe.find(ico[offset:offset + size]) >= 0, f"picture {i}"
PY
echo "ok: darorad.exe carries every picture of the icon"

wine_bounded "$top/bin/darorad-make-media.exe" fresh >/dev/null || fail "the zip's make-media"
diff -r fresh/media "$top/share/darorad/media" || fail "the zip's default card is not what its make-media writes"
rm -r fresh
echo "ok: the zip's default card is byte for byte what its make-media writes"

check_output() { wine_bounded "$top/bin/darorad-check.exe" "$@" 2>&1 | tr -d '\r'; }
check_output > check.out || true
grep -a -q "^Media folder: .*Descargas de José.*share.darorad.media$" check.out ||
  fail "darorad-check does not take the default card beside its folder: $(head -3 check.out)"
play_until_escape show.out "$top/bin/darorad.exe"
echo "ok: from the unpacked folder, darorad.exe plays its default card full screen and ends on Escape with 0"

card="$top/share/darorad/media"
mkdir "$card/fotos/Niños"
cp "$card/fotos/01-mediodia.jpg" "$card/fotos/Niños/00-ñandú.jpg"
check_output > check.out || true
grep -a -q "fotos/Niños/00-ñandú.jpg: OK" check.out ||
  fail "darorad-check does not list the photo in the accented subfolder: $(cat check.out)"
rm -r "$card/fotos/Niños"
echo "ok: darorad-check lists a photo in an accented subfolder of the card"

appdata_windows=$(wine_bounded cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
appdata=$(winepath -u "$appdata_windows" 2>/dev/null)
[ -d "$appdata" ] || fail "no %APPDATA% folder ($appdata_windows)"
user_card="$appdata/darorad/media"
mkdir -p "$appdata/darorad"
cp -r "$card" "$user_card"
cp "$user_card/fotos/01-mediodia.jpg" "$user_card/fotos/00-solo-del-usuario.jpg"
check_output > check.out || true
grep -a -q "^Media folder: .*AppData.Roaming.darorad.media$" check.out ||
  fail "darorad-check does not take the user's card in %APPDATA%: $(head -3 check.out)"
grep -a -q "00-solo-del-usuario.jpg: OK" check.out || fail "darorad-check does not list the user's own photo"
echo "ok: the user's card in %APPDATA%\\darorad\\media is taken before the default card"

wine_bounded "$top/bin/darorad.exe" --record card.mp4 --length 5 >record.out 2>&1 || fail "recording: $(cat record.out)"
streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 card.mp4 | tr '\n' ' ')
[ "$streams" = "h264 aac " ] || fail "card.mp4 holds: $streams"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 card.mp4)
awk -v d="$duration" 'BEGIN { exit !(d > 4.5 && d < 5.5) }' || fail "card.mp4 lasts $duration s, not 5"
echo "ok: darorad.exe --record card.mp4 --length 5 writes 5 s of H.264 and AAC"

# --- The installer.
drive_c="$WINEPREFIX/drive_c"
installed_places() {
  find "$drive_c/Program Files" "$drive_c/ProgramData/Microsoft/Windows/Start Menu" \
    "$drive_c"/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu" 2>/dev/null | sort
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\darorad'
user_card_files() { (cd "$user_card" && find . -type f -exec md5sum {} + | sort); }
# The machine's software keys, as text.
software_keys() {
  rm -f software.reg
  wine_bounded reg export 'HKLM\Software' software.reg >/dev/null 2>&1 || fail "reading the registry"
  iconv -f UTF-16 -t UTF-8 software.reg | tr -d '\r'
}
installed_places > places.before
user_card_files > user-card.before
software_keys > software.before
wine_bounded reg query "$uninstall_key" >/dev/null 2>&1 && fail "an uninstall entry before installing"

wine_bounded "$setup" /S || fail "the silent install"
timeout 300 wineserver -w || fail "wine's processes did not end after the install"
installed="$drive_c/Program Files/darorad"
for file in bin/darorad.exe bin/darorad-encoder.dll bin/darorad-check.exe bin/darorad-make-media.exe bin/SDL2.dll \
    share/darorad/media/musica/359DOT60.IT README.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not install $file"
done
shortcut=$(installed_places | grep '/Start Menu/.*darorad\.lnk$' || true)
[ -n "$shortcut" ] || fail "no Start-menu entry: $(installed_places | grep 'Start Menu' | tr '\n' ' ')"
grep -a -q 'bin\\darorad\.exe' "$shortcut" || fail "the Start-menu entry does not start bin\\darorad.exe"
wine_bounded reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -q 'UninstallString.*Uninstall\.exe' ||
  fail "no uninstall entry in Add/Remove Programs"
mv "$user_card" "$work/user-card"
wine_bounded "C:\\Program Files\\darorad\\bin\\darorad-check.exe" 2>&1 | tr -d '\r' > check.out || true
grep -a -q '^Media folder: .*Program Files.darorad.share.darorad.media$' check.out ||
  fail "the installed darorad-check does not take the installed card: $(head -3 check.out)"
mv "$work/user-card" "$user_card"
echo "ok: the silent install puts the programs in Program Files, a Start-menu entry and an uninstall entry"

wine_bounded "$installed/Uninstall.exe" /S || fail "the silent uninstall"
# The uninstaller works from a copy of itself, which the first one starts and leaves.
timeout 300 wineserver -w || fail "wine's processes did not end after the uninstall"
wait_for 60 test ! -e "$installed" || fail "left in Program Files: $(cd "$installed" && find . | head)"
installed_places > places.after
diff places.before places.after || fail "the uninstaller left Program Files or the Start menu changed"
software_keys > software.after
diff software.before software.after || fail "the uninstaller left the registry's software keys changed"
user_card_files > user-card.after
cmp -s user-card.before user-card.after || fail "the uninstaller changed the user's card"
echo "ok: the silent uninstall removes everything it installed and leaves the user's card"
