#!/usr/bin/env bash
# Recording the show with the default media against its two halves, side by side, pinned to a given
# number of cores:
#   record  `darorad --record` to an .mp4: wall time and peak memory;
#   draw    the same frames drawn and read back without encoding (record_render_bench);
#   encode  the same frames encoded alone by the `ffmpeg` program from raw frames, with the recorder's
#           settings (the picture conversion on four threads; libx264 veryfast CRF 18 on six slice
#           threads with the recorder's x264 parameters, instruction sets included; BT.709; AAC 192 kb/s;
#           index first);
#   both    draw and encode at once, as two processes with nothing between them, on the same cores:
#           what sharing the cores costs by itself, with nothing coupling the halves.
# Each round runs the four once, in an order that turns from round to round, so a change in the
# machine's load falls on all four alike. Per core count it prints every round's figures, then the
# median and range of the recording's time over the slower of drawing and encoding and the same for the
# two halves at once, with the floor of that ratio on those cores (the two halves' processor time spread
# over all of them: the ratio cannot be lower, however well they overlap) and the recording's processor
# time over the sum of the halves' ("cpu ratio"), and the processor times, with the floor they give on
# cores that no other work takes.
# At the end the live show runs in Xvfb at the same size for as long, for its peak memory
# against the recording's.
# The raw frames take WIDTH x HEIGHT x 4 bytes each (3 GB for the default) in a temporary folder under
# TMPDIR.
#
# usage: bench/record.sh [BUILD_DIR]     (default build/)
# environment: LENGTH (6 s), SIZE (1920x1080), FPS (60), ROUNDS (5),
#              CPUS (core counts, "2 4 8": each pins the four to cores 0 to N-1 with taskset)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
source "$here/xdisplay.sh"
ensure_packages "${BENCH_PACKAGES[@]}"
length=${LENGTH:-6}
size=${SIZE:-1920x1080}
fps=${FPS:-60}
rounds=${ROUNDS:-5}
read -r -a core_counts <<<"${CPUS:-2 4 8}"
work=$(mktemp -d)
trap 'stop_bench_xserver; rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

for cores in "${core_counts[@]}"; do
  if [ "$cores" -gt "$(nproc)" ]; then
    echo "CPUS: $cores cores asked for, $(nproc) here" >&2
    exit 2
  fi
done

"$build/make-media" "$work" >/dev/null
mkdir "$work/raw"
(cd "$work" && env -u DISPLAY "$build/bench/record_render_bench" media "$size" "$fps" "$length" "$work/raw" >/dev/null)
x264_params=$("$build/bench/record_x264_params")

# timed LABEL COMMAND...: runs it from the media folder; sets WALL (s), CPU (user and system, s) and
# PEAK (MB).
timed() {
  local label=$1 user system
  shift
  (cd "$work" && /usr/bin/time -f '%e %M %U %S' -o "$work/$label.time" "$@" >"$work/$label.out" \
    2>"$work/$label.err") || {
    echo "$label failed:" >&2
    tail -n 5 "$work/$label.err" >&2
    exit 1
  }
  read -r WALL PEAK_KB user system <"$work/$label.time"
  CPU=$(echo "$user + $system" | bc -l)
  PEAK=$((PEAK_KB / 1024))
}

draw_command=(env -u DISPLAY "$build/bench/record_render_bench" media "$size" "$fps" "$length")
encode_command=(ffmpeg -v error -y
  -f rawvideo -pix_fmt rgba -video_size "$size" -framerate "$fps" -i "$work/raw/frames.rgba"
  -f f32le -ar 48000 -ac 2 -i "$work/raw/sound.f32"
  -filter_threads 4 -sws_flags bilinear+accurate_rnd+bitexact+full_chroma_inp -vf vflip,format=yuv420p
  -c:v libx264 -preset veryfast -crf 18 -threads 6 -x264-params "$x264_params" -g $((4 * fps))
  -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv
  -c:a aac -b:a 192k -movflags +faststart -fflags +bitexact "$work/alone.mp4")

# run_step NAME PIN...: one of the four, pinned; sets WALL, CPU and PEAK.
run_step() {
  local name=$1
  shift
  case $name in
    record)
      timed record "$@" env -u DISPLAY "$build/darorad" --record "$work/bench.mp4" --size "$size" --fps "$fps" \
        --length "$length" ;;
    draw) timed draw "$@" "${draw_command[@]}" ;;
    encode) timed encode "$@" "${encode_command[@]}" ;;
    both)
      timed both "$@" bash -c "$(declare -p draw_command encode_command)"'
        "${draw_command[@]}" >/dev/null & drawing=$!
        "${encode_command[@]}" || exit 1
        wait "$drawing"' ;;
  esac
}

# stats VALUES...: "median M, range LOW-HIGH"
stats() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %.2f, range %.2f-%.2f", m, v[1], v[NR] }'
}

echo "processors: $(nproc); load: $(uptime | sed 's/.*load average: //'); $length s at $size and $fps frames" \
  "per second, the default media; $rounds rounds per core count; LP_NUM_THREADS=${LP_NUM_THREADS:-unset}"
echo "x264 parameters of both encoders: $x264_params"
record_peak_max=0
orders=("record draw encode both" "draw encode both record" "encode both record draw" "both record draw encode")
for cores in "${core_counts[@]}"; do
  pin=(taskset -c "0-$((cores - 1))")
  ratios=() floors=() record_walls=() draw_walls=() encode_walls=() record_cpus=() draw_cpus=() encode_cpus=()
  busy_floors=() both_ratios=()
  echo
  echo "pinned to $cores cores (${pin[*]}):"
  printf '  %5s %9s %9s %9s %9s %12s %8s %8s %8s %9s   %s\n' round record draw encode both "record peak" ratio \
    "both" floor "cpu ratio" "processor time: record, draw, encode"
  for round in $(seq 1 "$rounds"); do
    declare -A wall=() cpu=()
    for step in ${orders[$(((round - 1) % 4))]}; do
      run_step "$step" "${pin[@]}"
      wall[$step]=$WALL cpu[$step]=$CPU
      [ "$step" = record ] && record_peak=$PEAK
    done
    [ "$record_peak" -gt "$record_peak_max" ] && record_peak_max=$record_peak
    slower=$(echo "if (${wall[draw]} > ${wall[encode]}) ${wall[draw]} else ${wall[encode]}" | bc -l)
    ratio=$(echo "${wall[record]} / $slower" | bc -l)
    both_ratio=$(echo "${wall[both]} / $slower" | bc -l)
    # The least the ratio can be on these cores: both halves' processor time spread over all of them.
    floor=$(echo "(${cpu[draw]} + ${cpu[encode]}) / $cores / $slower" | bc -l)
    floor=$(echo "if ($floor > 1) $floor else 1" | bc -l)
    cpu_ratio=$(echo "${cpu[record]} / (${cpu[draw]} + ${cpu[encode]})" | bc -l)
    ratios+=("$ratio") both_ratios+=("$both_ratio") floors+=("$floor") record_walls+=("${wall[record]}")
    draw_walls+=("${wall[draw]}") encode_walls+=("${wall[encode]}")
    # The floor on these cores, free of other work, if each half alone kept them all busy (its wall time
    # then its processor time over the cores): the recording's processor time over the larger half's.
    # Where a half alone leaves cores idle (its threads too few), the true floor is lower.
    larger_cpu=$(echo "if (${cpu[draw]} > ${cpu[encode]}) ${cpu[draw]} else ${cpu[encode]}" | bc -l)
    busy_floor=$(echo "${cpu[record]} / $larger_cpu" | bc -l)
    record_cpus+=("${cpu[record]}") draw_cpus+=("${cpu[draw]}") encode_cpus+=("${cpu[encode]}")
    busy_floors+=("$busy_floor")
    printf '  %5d %8.2fs %8.2fs %8.2fs %8.2fs %9d MB %8.2f %8.2f %8.2f %9.2f   %.1f s, %.1f s, %.1f s\n' "$round" \
      "${wall[record]}" "${wall[draw]}" "${wall[encode]}" "${wall[both]}" "$record_peak" "$ratio" "$both_ratio" \
      "$floor" "$cpu_ratio" "${cpu[record]}" "${cpu[draw]}" "${cpu[encode]}"
    unset wall cpu
  done
  echo "  record $(stats "${record_walls[@]}") s; draw $(stats "${draw_walls[@]}") s;" \
    "encode $(stats "${encode_walls[@]}") s"
  echo "  $cores cores: recording / slower of drawing and encoding: $(stats "${ratios[@]}") (goal at most 1.15);" \
    "its floor from the halves' processor time: $(stats "${floors[@]}")"
  echo "  $cores cores: the two halves at once, as two processes with nothing between them, / the slower alone:" \
    "$(stats "${both_ratios[@]}")"
  echo "  processor time: record $(stats "${record_cpus[@]}") s; draw $(stats "${draw_cpus[@]}") s;" \
    "encode $(stats "${encode_cpus[@]}") s; if each half alone kept all $cores cores busy, on cores free of other" \
    "work the ratio could not be below the recording's processor time over the larger half's:" \
    "$(stats "${busy_floors[@]}")"
done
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
echo
printf 'live show peak memory %d MB (Xvfb); recording peak memory, the highest of all rounds, %d MB:' \
  "$live_peak" "$record_peak_max"
printf ' %+d MB (goal at most +150 MB)\n' "$((record_peak_max - live_peak))"
echo "load at the end: $(uptime | sed 's/.*load average: //')"
