#!/usr/bin/env bash
# Start-up with camera-sized photos: nine 4000x3000 JPEGs (quality 90) with the default textures and
# module. Prints, for the real program on two processors (taskset -c $CPUS, default 0,1), the time from its start to
# its first frame (its caption appearing), the processor time it has used by then (all its threads, read
# from /proc as the first frame is seen), its peak memory and its resident memory once the show runs (2 s
# after the first frame), the median and minimum of RUNS runs (5), and its own start-up phases
# (DARORAD_TIMINGS=1) of each run; against that, in the same rounds, djpeg decoding the nine photos one after
# another on the first of those processors, and the ratio of the two per round; then the texture loading
# alone, the straightforward way and the start-up way, in one process on the same files.
# Usage: bench/startup.sh [BUILD_DIR]   (default build/; needs an X server: it starts its own Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${RUNS:-5}
cpus=${CPUS:-0,1}  # two processors stand for a 2-core machine
work=$(mktemp -d)
trap 'stop_xserver; rm -rf "$work"' EXIT
source scripts/xserver.sh
source scripts/packages.sh
ensure_packages "${BENCH_PACKAGES[@]}"

"$build/make-media" "$work" >/dev/null
rm -rf "$work/media/fotos"
"$build/bench/make-big-photos" "$work/media/fotos" 9 4000 3000
start_xserver
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

times=()
peaks=()
cputimes=()
ratios=()
steady=()
djpegs=()
for run in $(seq 1 "$runs"); do
  start=$(date +%s.%N)
  for photo in "$work"/media/fotos/*.jpg; do taskset -c "${cpus%%[,-]*}" djpeg -outfile /dev/null "$photo"; done
  djpegs+=("$(echo "$(date +%s.%N) - $start" | bc -l)")
  rm -f "$work/time.txt"
  start=$(date +%s.%N)
  (cd "$work" && DARORAD_TIMINGS=1 exec taskset -c "$cpus" /usr/bin/time -v -o "$work/time.txt" "$build/darorad" \
    2>>"$work/timings.txt") &
  launcher=$!
  window=""
  for _ in $(seq 1 3000); do
    # The window carries the frame caption from its creation: wait for it to be mapped, which start-up's
    # end and the first frame follow at once.
    window=$(xdotool search --onlyvisible --name '^Pub Zafiro' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.005
  done
  first=$(date +%s.%N)
  [ -n "$window" ] || { echo "the show did not draw a frame" >&2; exit 1; }
  pid=$(xdotool getwindowpid "$window")
  # utime and stime, fields 14 and 15 after the command's closing parenthesis, in clock ticks.
  cputimes+=("$(sed 's/.*) //' "/proc/$pid/stat" | awk -v hz="$(getconf CLK_TCK)" '{printf "%.3f", ($12 + $13) / hz}')")
  sleep 2
  steady+=("$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")")
  xdotool windowactivate --sync "$window" key Escape 2>/dev/null || true
  wait "$launcher"
  times+=("$(echo "$first - $start" | bc -l)")
  ratios+=("$(echo "${times[-1]} / ${djpegs[-1]}" | bc -l)")
  peaks+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
least() { printf '%s\n' "$@" | sort -g | head -n 1; }
printf 'processors: %s in all, the program on 2 (taskset -c %s)\n' "$(nproc)" "$cpus"
printf 'start to first frame, %d runs: median %.3f s (min %.3f, max %.3f)\n' "$runs" "$(median "${times[@]}")" \
  "$(printf '%s\n' "${times[@]}" | sort -g | head -n 1)" "$(printf '%s\n' "${times[@]}" | sort -g | tail -n 1)"
printf 'peak resident memory: median %d MB (min %d, max %d)\n' "$(( $(median "${peaks[@]}") / 1024 ))" \
  "$(( $(printf '%s\n' "${peaks[@]}" | sort -g | head -n 1) / 1024 ))" "$(( $(printf '%s\n' "${peaks[@]}" | sort -g | tail -n 1) / 1024 ))"
printf 'resident memory 2 s after the first frame: median %d MB (min %d, max %d)\n' "$(( $(median "${steady[@]}") / 1024 ))" \
  "$(( $(printf '%s\n' "${steady[@]}" | sort -g | head -n 1) / 1024 ))" "$(( $(printf '%s\n' "${steady[@]}" | sort -g | tail -n 1) / 1024 ))"
printf 'djpeg, the nine photos one after another on one processor: median %.3f s (min %.3f, max %.3f)\n' \
  "$(median "${djpegs[@]}")" "$(printf '%s\n' "${djpegs[@]}" | sort -g | head -n 1)" \
  "$(printf '%s\n' "${djpegs[@]}" | sort -g | tail -n 1)"
printf 'first frame / djpeg, medians: %.2f\n' "$(echo "$(median "${times[@]}") / $(median "${djpegs[@]}")" | bc -l)"
printf 'first frame / djpeg, per round: median %.2f (min %.2f)\n' "$(median "${ratios[@]}")" "$(least "${ratios[@]}")"
printf 'processor time up to the first frame: median %.2f s (min %.2f)\n' "$(median "${cputimes[@]}")" "$(least "${cputimes[@]}")"
printf 'load average (1, 5, 15 min) at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "the program's own start-up phases, one line per run:"
grep 'start-up seconds' "$work/timings.txt" || true
echo "texture loading alone, one process, the same nine photos:"
taskset -c "$cpus" "$build/bench/startup_textures_bench" "$work/media/fotos"
