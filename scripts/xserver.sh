# start_xserver [WIDTHxHEIGHTxDEPTH] / stop_xserver: an Xvfb (1280x720x24 unless told) on a free display
# number, with openbox, for the end-to-end tests and the benchmarks. Exports DISPLAY; sets XVFB_PID and
# OPENBOX_PID. Only the processes started here are stopped.

start_xserver() {
  local screen=${1:-1280x720x24} n=90
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; return 1; }
  openbox >/dev/null 2>&1 &
  OPENBOX_PID=$!
  sleep 0.5
}

stop_xserver() {
  [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null && wait "$OPENBOX_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  return 0
}
