# start_xserver [WIDTHxHEIGHTxDEPTH] / stop_xserver: an Xvfb (1280x720x24 unless told) with openbox, for
# the end-to-end tests and the benchmarks, on the display DARORAD_TEST_DISPLAY names (":120" or "120";
# it must be free), else on the first free display from :90 on. Exports DISPLAY; sets XVFB_PID and
# OPENBOX_PID. Only the processes started here are stopped.

display_in_use() {
  [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ]
}

# first_free_display: the number of the first display from :90 on that is not in use.
first_free_display() {
  local n=90
  while display_in_use "$n"; do n=$((n + 1)); done
  echo "$n"
}

start_xserver() {
  local screen=${1:-1280x720x24} n
  if [ -n "${DARORAD_TEST_DISPLAY:-}" ]; then
    n=${DARORAD_TEST_DISPLAY#:}
    if ! [[ $n =~ ^[0-9]+$ ]]; then
      echo "DARORAD_TEST_DISPLAY=$DARORAD_TEST_DISPLAY is not a display number such as :120" >&2
      return 1
    fi
    if display_in_use "$n"; then
      echo "display :$n (DARORAD_TEST_DISPLAY) is in use; choose a free one" >&2
      return 1
    fi
  else
    n=$(first_free_display)
  fi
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
