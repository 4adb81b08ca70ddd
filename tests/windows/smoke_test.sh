#!/usr/bin/env bash
# The Windows programs of build-win64/ under wine, in a private X server and wine prefix, from a folder
# of their own: make-media writes the tree the Linux make-media writes; darorad-check finds a photo in
# an accented subfolder; darorad.exe plays full screen with its caption and ends on Escape with exit 0;
# --record writes an MP4 that ffprobe reads as H.264 and AAC, with accented names for the media folder,
# the lines file and the recording. Needs the Linux build in build/ too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build=${DARORAD_WIN64_BUILD:-$root/build-win64}
source "$root/scripts/xserver.sh"
source "$root/scripts/windows/wine.sh"
source "$here/wine_test.sh"

prefix=$(sed -n 's/^DARORAD_WIN64_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$prefix" ] || { echo "$build was not configured by package-windows.sh" >&2; exit 1; }
start_work_folder
start_xserver
win64_wine_prefix "$build/wine"
win64_wine_path "$prefix"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
cd "$work"

wine "$build/darorad-make-media.exe" "Mamá" >/dev/null || fail "make-media"
"$root/build/make-media" linux >/dev/null
diff -r "Mamá/media" linux/media >/dev/null || fail "make-media's tree differs from Linux's"
echo "ok: make-media writes the Linux tree into an accented folder"

mv "Mamá/media" media
mkdir -p "media/fotos/Niños"
cp media/fotos/01-mediodia.jpg "media/fotos/Niños/00-ñandú.jpg"
wine "$build/darorad-check.exe" | grep -a -q "media/fotos/Niños/00-ñandú.jpg: OK" ||
  fail "darorad-check does not list the photo in the accented subfolder"
echo "ok: darorad-check lists a photo in an accented subfolder"

play_until_escape show.out "$build/darorad.exe"
echo "ok: darorad.exe plays with its caption and ends on Escape with 0"

printf 'Feliz A\xc3\xb1o\n' > "Mamá/líneas.txt"
mv media "Mamá/media"
wine "$build/darorad.exe" --media "Mamá/media" --lines "Mamá/líneas.txt" --record "Mamá/card.mp4" --length 5 \
  --size 320x180 --fps 30 >/dev/null 2>&1 || fail "recording"
streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "Mamá/card.mp4" | tr '\n' ' ')
[ "$streams" = "h264 aac " ] || fail "card.mp4 holds: $streams"
echo "ok: --record writes H.264 and AAC, with accented --media, --lines and file names"
