# Helpers sourced by the benchmark scripts, with scripts/packages.sh for ensure_packages: an Xvfb of a
# given screen size with openbox on a free display number, and bounded stopping of the processes a
# script started. Only processes started here are stopped.

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xserver.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/packages.sh"

# start_bench_xserver WIDTHxHEIGHTxDEPTH: exports DISPLAY; sets BENCH_XVFB_PID and BENCH_OPENBOX_PID.
start_bench_xserver() {
  start_xserver "$1" || return 1
  BENCH_XVFB_PID=$XVFB_PID
  BENCH_OPENBOX_PID=$OPENBOX_PID
}

# stop_pid PID [GRACE_SECONDS]: SIGTERM, then SIGKILL once the grace time (default 5 s) has passed;
# reaps the process when it is a child of this shell.
stop_pid() {
  local pid=$1 grace=${2:-5} i
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  for i in $(seq 1 $((grace * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  return 0
}

stop_bench_xserver() {
  stop_pid "${BENCH_OPENBOX_PID:-}"
  stop_pid "${BENCH_XVFB_PID:-}"
  BENCH_OPENBOX_PID=
  BENCH_XVFB_PID=
}

# show_caption: the title of the show's window ("Pub Zafiro, Trevelia ||| FPS=N ||| Tiempo=MS"), or nothing.
show_caption() {
  xdotool search --name '^Pub Zafiro, Trevelia' getwindowname 2>/dev/null | head -n 1
}

# caption_fps CAPTION: the N of "FPS=N", or nothing.
caption_fps() {
  sed -n 's/.*FPS=\([0-9][0-9]*\).*/\1/p' <<<"$1"
}

# median: the median of the numbers on standard input, one a line (the mean of the middle two for an even count).
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# close_show PID: presses Escape in the focused window (the show closes on it), waits up to 5 s for PID
# to end, and stops it with stop_pid otherwise.
close_show() {
  local pid=$1 i
  xdotool key Escape >/dev/null 2>&1
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  stop_pid "$pid"
}

# caption_ms CAPTION: the whole milliseconds of "Tiempo=MS", 0 when there are none.
caption_ms() {
  local ms
  ms=$(sed -n 's/.*Tiempo=\([0-9][0-9]*\).*/\1/p' <<<"$1")
  echo "${ms:-0}"
}
