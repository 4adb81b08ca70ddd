#!/usr/bin/env bash
# The processor time the show takes while paused (another window has the focus), against the time it
# takes while running, each over MEASURE seconds, as a share of one core (utime+stime of the process
# from /proc/PID/stat). Per run: the show runs 3 s, an xmessage window is started and activated, 1 s
# later the pause is measured; then the show's window is activated again, and once it runs again
# (2 s after, plus a margin) the running share is measured. Threads that used time during the pause
# are listed with their names and times. Prints the median and spread of the paused shares.
#
# usage: bench/pause_cpu.sh [BUILD_DIR]    (default: build, beside this folder)
# environment: RUNS (3), MEASURE (10 s), CPUS (0,1), LP_NUM_THREADS (2), SCREEN (1920x1080x24)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
source "$here/xdisplay.sh"

RUNS=${RUNS:-3}
MEASURE=${MEASURE:-10}
CPUS=${CPUS:-0,1}
SCREEN=${SCREEN:-1920x1080x24}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
export SDL_AUDIODRIVER=dummy

ensure_packages "${BENCH_PACKAGES[@]}"
[ -x "$build/darorad" ] && [ -x "$build/make-media" ] || { echo "pause_cpu: build darorad and make-media in $build first" >&2; exit 1; }

work=$(mktemp -d /tmp/pause-cpu.XXXXXX)
show_pid=
box_pid=
cleanup() {
  set +e
  [ -n "$box_pid" ] && stop_pid "$box_pid"
  [ -n "$show_pid" ] && stop_pid "$show_pid"
  stop_bench_xserver
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$build/make-media" "$work/show" >/dev/null
start_bench_xserver "$SCREEN"
ticks=$(getconf CLK_TCK)

# cpu_ticks STATFILE: utime+stime in clock ticks (the fields after the command name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }

# thread_ticks PID: "TID TICKS NAME RUN_NS" for each thread of PID (RUN_NS: time on a processor, from schedstat).
thread_ticks() {
  local stat tid
  for stat in /proc/"$1"/task/*/stat; do
    tid=${stat%/stat}
    tid=${tid##*/}
    printf '%s %s %s %s\n' "$tid" "$(cpu_ticks "$stat" 2>/dev/null || echo 0)" \
      "$(tr ' ' '_' <"/proc/$1/task/$tid/comm" 2>/dev/null)" "$(cut -d' ' -f1 "/proc/$1/task/$tid/schedstat" 2>/dev/null || echo 0)"
  done
}

# share BEFORE AFTER SECONDS: the ticks between BEFORE and AFTER as a percentage of one core over SECONDS.
share() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$ticks" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'; }

echo "machine: $(nproc) cores; show pinned to cores $CPUS (taskset); LP_NUM_THREADS=$LP_NUM_THREADS; screen $SCREEN; clock ticks ${ticks}/s"
: >"$work/paused"
: >"$work/running"
for ((run = 1; run <= RUNS; run++)); do
  cd "$work/show"
  taskset -c "$CPUS" "$build/darorad" >"$work/show.log" 2>&1 &
  show_pid=$!
  # 3 s of show: the caption's Tiempo counts from the end of start-up, when the window comes up with the
  # focus; the show (re)starts its clock 2 s after it gets the focus, so a pause taken earlier would not hold.
  show_window=
  for i in $(seq 1 300); do
    show_window=$(xdotool search --name '^Pub Zafiro, Trevelia' 2>/dev/null | head -n 1 || true)
    [ -n "$show_window" ] && (($(caption_ms "$(xdotool getwindowname "$show_window")") >= 3000)) && break
    sleep 0.1
  done
  [ -n "$show_window" ] || { echo "pause_cpu: the show's window did not appear" >&2; exit 1; }

  xmessage -name benchpause "pausa" >/dev/null 2>&1 &
  box_pid=$!
  box_window=
  for i in $(seq 1 50); do
    box_window=$(xdotool search --classname '^benchpause$' 2>/dev/null | head -n 1 || true)
    [ -n "$box_window" ] && break
    sleep 0.1
  done
  [ -n "$box_window" ] || { echo "pause_cpu: the xmessage window did not appear" >&2; exit 1; }
  xdotool windowactivate "$box_window" >/dev/null 2>&1 || true
  sleep 1

  caption_before=$(xdotool getwindowname "$show_window")
  t0=$(cpu_ticks "/proc/$show_pid/stat")
  thread_ticks "$show_pid" >"$work/threads0"
  sleep "$MEASURE"
  t1=$(cpu_ticks "/proc/$show_pid/stat")
  thread_ticks "$show_pid" >"$work/threads1"
  caption_after=$(xdotool getwindowname "$show_window")
  paused=$(share "$t0" "$t1" "$MEASURE")
  echo "$paused" >>"$work/paused"
  [ "$caption_before" = "$caption_after" ] && held="held" || held="NOT held (the show kept drawing)"

  xdotool windowactivate "$show_window" >/dev/null 2>&1 || true
  stop_pid "$box_pid"
  box_pid=
  sleep 3  # the show resumes 2 s after it is activated again
  r0=$(cpu_ticks "/proc/$show_pid/stat")
  sleep "$MEASURE"
  r1=$(cpu_ticks "/proc/$show_pid/stat")
  running=$(share "$r0" "$r1" "$MEASURE")
  echo "$running" >>"$work/running"
  caption_running=$(xdotool getwindowname "$show_window")

  printf 'run %d: paused %s%% of one core over %s s (caption %s), running %s%% (%s)\n' \
    "$run" "$paused" "$MEASURE" "$held" "$running" "$caption_running"
  join <(sort "$work/threads0") <(sort "$work/threads1") |
    awk -v s="$MEASURE" '$7 > $4 { printf "  paused, thread %s (%s): %.3f%% of one core (%.1f ms on a processor)\n", $1, $3, 100 * ($7 - $4) / 1e9 / s, ($7 - $4) / 1e6 }'
  close_show "$show_pid"
  show_pid=
done
printf 'paused: median %s%% of one core over %d runs, spread %s..%s (goal: at most 1%%)\n' \
  "$(median <"$work/paused")" "$RUNS" "$(sort -g "$work/paused" | head -n 1)" "$(sort -g "$work/paused" | tail -n 1)"
printf 'running: median %s%% of one core, spread %s..%s\n' \
  "$(median <"$work/running")" "$(sort -g "$work/running" | head -n 1)" "$(sort -g "$work/running" | tail -n 1)"
