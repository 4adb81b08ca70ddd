#!/usr/bin/env bash
# Recording the show with the default media, in one run (20 s at 1920x1080 and 60 frames per second):
#   1. `darorad --record` to an .mp4: wall time and peak memory;
#   2. the same frames drawn and read back without encoding (record_render_bench);
#   3. the same frames encoded alone by the `ffmpeg` program from raw frames, with the recorder's
#      settings (libx264 veryfast CRF 18 on six slice threads, BT.709, AAC 192 kb/s, index first);
#   4. the live show in Xvfb at the same size for as long, for its peak memory.
# Prints the figures, the recording's time over the slower of 2 and 3, its peak memory over the live
# show's, and the processor count. The raw frames of step 3 take WIDTH x HEIGHT x 4 bytes each
# (10 GB for the default) in a temporary folder under TMPDIR.
#
# usage: bench/record.sh [BUILD_DIR]     (default build/)
# environment: LENGTH (20 s), SIZE (1920x1080), FPS (60)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
source "$here/xdisplay.sh"
ensure_packages "${BENCH_PACKAGES[@]}"
length=${LENGTH:-20}
size=${SIZE:-1920x1080}
fps=${FPS:-60}
work=$(mktemp -d)
trap 'stop_bench_xserver; rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

"$build/make-media" "$work" >/dev/null
mkdir "$work/raw"

# timed LABEL COMMAND...: runs it from the media folder; sets WALL (s) and PEAK (MB).
timed() {
  local label=$1
  shift
  (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/$label.time" "$@" >"$work/$label.out" 2>"$work/$label.err") || {
    echo "$label failed:" >&2
    tail -n 5 "$work/$label.err" >&2
    exit 1
  }
  read -r WALL PEAK_KB <"$work/$label.time"
  PEAK=$((PEAK_KB / 1024))
}

echo "processors: $(nproc); $length s at $size and $fps frames per second, the default media"

timed record env -u DISPLAY "$build/darorad" --record "$work/bench.mp4" --size "$size" --fps "$fps" --length "$length"
record_wall=$WALL record_peak=$PEAK
printf '%-44s %8.2f s  peak %5d MB  (%s)\n' "recording (darorad --record, .mp4)" "$record_wall" "$record_peak" \
  "$(du -h "$work/bench.mp4" | cut -f1)"

timed render env -u DISPLAY "$build/bench/record_render_bench" media "$size" "$fps" "$length"
render_wall=$WALL render_peak=$PEAK
printf '%-44s %8.2f s  peak %5d MB\n' "drawing and read-back alone, no encoding" "$render_wall" "$render_peak"

# The frames again, kept this time (not timed), then encoded alone.
(cd "$work" && env -u DISPLAY "$build/bench/record_render_bench" media "$size" "$fps" "$length" "$work/raw" >/dev/null)
timed encode ffmpeg -v error -y \
  -f rawvideo -pix_fmt rgba -video_size "$size" -framerate "$fps" -i "$work/raw/frames.rgba" \
  -f f32le -ar 48000 -ac 2 -i "$work/raw/sound.f32" \
  -sws_flags bilinear+accurate_rnd+bitexact+full_chroma_inp -vf vflip,format=yuv420p \
  -c:v libx264 -preset veryfast -crf 18 -threads 6 -x264-params sliced-threads=1:rc-lookahead=3:bframes=1 \
  -g $((4 * fps)) \
  -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv \
  -c:a aac -b:a 192k -movflags +faststart -fflags +bitexact "$work/alone.mp4"
encode_wall=$WALL encode_peak=$PEAK
printf '%-44s %8.2f s  peak %5d MB\n' "encoding alone (ffmpeg from raw frames)" "$encode_wall" "$encode_peak"
rm -rf "$work/raw"

# The live show for as long, in a virtual X server of the same size, for its memory.
start_bench_xserver "${size}x24"
(cd "$work" && exec /usr/bin/time -f '%M' -o "$work/live.time" "$build/darorad" 2>"$work/live.err") &
live=$!
sleep "$length"
darorad_pid=$(pgrep -P "$live" -x darorad || true)
[ -n "$darorad_pid" ] && kill -TERM "$darorad_pid"
wait "$live" || true
live_peak=$(($(cat "$work/live.time") / 1024))
printf '%-44s %8s    peak %5d MB\n' "the live show for as long (Xvfb)" "" "$live_peak"

slower=$(echo "if ($render_wall > $encode_wall) $render_wall else $encode_wall" | bc -l)
printf 'recording / slower of drawing and encoding: %.2f (goal at most 1.15)\n' "$(echo "$record_wall / $slower" | bc -l)"
printf 'recording / drawing alone: %.2f; recording / encoding alone: %.2f\n' \
  "$(echo "$record_wall / $render_wall" | bc -l)" "$(echo "$record_wall / $encode_wall" | bc -l)"
printf 'recording peak memory over the live show: %+d MB (goal at most +150 MB)\n' "$((record_peak - live_peak))"
printf 'recording speed: %.1f frames per second, %.2f s of wall time per second recorded\n' \
  "$(echo "$length * $fps / $record_wall" | bc -l)" "$(echo "$record_wall / $length" | bc -l)"
