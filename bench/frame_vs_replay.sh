#!/usr/bin/env bash
# The show's frame rate against the replay of its own recorded GL calls, on Mesa's software renderer at
# 1920x1080 with LP_NUM_THREADS rendering threads, pinned to the CPUS cores.
#
# Each run: the show alone for WARMUP+SAMPLES seconds, the FPS read from its caption once a second after
# WARMUP seconds; the same show under `apitrace trace` for as long; then `apitrace replay --benchmark` of
# that trace, its frames-per-second taken over the frames the traced show drew after WARMUP seconds (the
# replay of the start-up prefix is timed on its own and taken off). Prints per run the show's median
# caption FPS, the replay's FPS and their ratio, then the median and spread of the ratios.
#
# usage: bench/frame_vs_replay.sh [BUILD_DIR]    (default: build, beside this folder)
# environment: RUNS (3), WARMUP (4 s), SAMPLES (16), CPUS (0,1), LP_NUM_THREADS (2), KEEP_TRACES (empty)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
source "$here/xdisplay.sh"

RUNS=${RUNS:-3}
WARMUP=${WARMUP:-4}
SAMPLES=${SAMPLES:-16}
CPUS=${CPUS:-0,1}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
export SDL_AUDIODRIVER=dummy
unset LIBGL_ALWAYS_SOFTWARE GALLIUM_DRIVER 2>/dev/null || true  # llvmpipe is the only driver here

ensure_packages "${BENCH_PACKAGES[@]}"
[ -x "$build/darorad" ] && [ -x "$build/make-media" ] || { echo "frame_vs_replay: build darorad and make-media in $build first" >&2; exit 1; }

work=$(mktemp -d /tmp/frame-vs-replay.XXXXXX)
show_pid=
cleanup() {
  set +e
  [ -n "$show_pid" ] && stop_pid "$show_pid"
  stop_bench_xserver
  [ -n "${KEEP_TRACES:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$build/make-media" "$work/show" >/dev/null
start_bench_xserver 1920x1080x24

# sample_fps SECONDS_FROM SECONDS_TO FILE: one caption FPS a line into FILE, each second of the running show
# in [FROM, TO); the samples before FROM go to FILE.early.
sample_fps() {
  local from=$1 to=$2 file=$3 t fps
  : >"$file"
  : >"$file.early"
  for ((t = 1; t < to; t++)); do
    sleep 1
    fps=$(caption_fps "$(show_caption)")
    [ -n "$fps" ] || continue
    if ((t < from)); then echo "$fps" >>"$file.early"; else echo "$fps" >>"$file"; fi
  done
}

# replay_seconds TRACE: the "Rendered N frames in T secs" of a benchmark replay, as "N T".
replay_seconds() {
  taskset -c "$CPUS" apitrace replay --benchmark "$1" 2>&1 |
    sed -n 's/^Rendered \([0-9]*\) frames in \([0-9.e+-]*\) secs.*/\1 \2/p' | tail -n 1
}

echo "machine: $(nproc) cores; pinned to cores $CPUS (taskset); LP_NUM_THREADS=$LP_NUM_THREADS; screen 1920x1080x24"
echo "apitrace: $(dpkg-query -W -f='${Version}' apitrace 2>/dev/null || echo unknown); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
ratios=()
for ((run = 1; run <= RUNS; run++)); do
  cd "$work/show"
  taskset -c "$CPUS" "$build/darorad" >"$work/show.log" 2>&1 &
  show_pid=$!
  sample_fps "$WARMUP" $((WARMUP + SAMPLES)) "$work/show.fps"
  close_show "$show_pid"
  show_pid=

  trace="$work/run$run.trace"
  taskset -c "$CPUS" apitrace trace -o "$trace" "$build/darorad" >"$work/trace.log" 2>&1 &
  show_pid=$!
  sample_fps "$WARMUP" $((WARMUP + SAMPLES)) "$work/traced.fps"
  close_show "$show_pid"
  show_pid=
  cd "$work"

  show_fps=$(median <"$work/show.fps") || { echo "frame_vs_replay: no caption read from the show" >&2; exit 1; }
  # The frames the traced show drew before WARMUP: the caption counts of those seconds, plus the start-up frame.
  early=$(awk '{ s += $1 } END { print s + 1 }' "$work/traced.fps.early")
  read -r frames seconds < <(replay_seconds "$trace")
  [ -n "${frames:-}" ] || { echo "frame_vs_replay: the replay printed no timing" >&2; exit 1; }
  apitrace trim --frames="0-$((early - 1))" -o "$work/prefix.trace" "$trace" >/dev/null 2>&1
  read -r pframes pseconds < <(replay_seconds "$work/prefix.trace")
  replay_fps=$(awk -v n="$frames" -v t="$seconds" -v pn="$pframes" -v pt="$pseconds" 'BEGIN { printf "%.2f", (n - pn) / (t - pt) }')
  ratio=$(awk -v a="$show_fps" -v b="$replay_fps" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$ratio")
  printf 'run %d: show %s fps (median of %d captions, %s..%s; traced show %s fps), replay %s fps (%d of %d frames, after %d start-up frames), ratio %s\n' \
    "$run" "$show_fps" "$(wc -l <"$work/show.fps")" "$(sort -g "$work/show.fps" | head -n 1)" \
    "$(sort -g "$work/show.fps" | tail -n 1)" "$(median <"$work/traced.fps")" "$replay_fps" \
    $((frames - pframes)) "$frames" "$pframes" "$ratio"
  [ -n "${KEEP_TRACES:-}" ] || rm -f "$trace" "$work/prefix.trace"
done
printf '%s\n' "${ratios[@]}" >"$work/ratios"
printf 'show/replay ratio: median %s over %d runs, spread %s..%s (goal: at least 0.97)\n' \
  "$(median <"$work/ratios")" "$RUNS" "$(sort -g "$work/ratios" | head -n 1)" "$(sort -g "$work/ratios" | tail -n 1)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) (other processes on the pinned cores widen the spread)"
