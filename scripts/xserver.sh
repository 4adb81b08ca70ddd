# start_xserver [WIDTHxHEIGHTxDEPTH] / stop_xserver: an Xvfb (1280x720x24 unless told) with openbox, for
# the end-to-end tests and the benchmarks, on the display DARORAD_TEST_DISPLAY names (":120" or "120";
# it must be free), else on the first free display from :90 on; scripts starting theirs at the same time
# each get a display of their own. Exports DISPLAY; sets XVFB_PID and OPENBOX_PID. Only the processes
# started here are stopped.

display_in_use() {
  [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ]
}

# first_free_display: the number of the first display from :90 on that is not in use.
first_free_display() {
  local n=90
  while display_in_use "$n"; do n=$((n + 1)); done
  echo "$n"
}

# owns_display N PID: whether the X server holding display :N is the process PID (its lock file names it).
owns_display() {
  local holder
  holder=$(tr -d ' ' 2>/dev/null <"/tmp/.X$1-lock") || return 1
  [ "$holder" = "$2" ] && kill -0 "$2" 2>/dev/null
}

# start_on N SCREEN: starts Xvfb on :N and waits until it answers; fails when it does not start or when
# another server holds :N (two scripts that chose the same free display at once: the X server's lock file
# lets only one of them have it).
start_on() {
  Xvfb ":$1" -screen 0 "$2" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    kill -0 "$XVFB_PID" 2>/dev/null || break
    owns_display "$1" "$XVFB_PID" && xdpyinfo -display ":$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  return 1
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
    start_on "$n" "$screen" || { echo "Xvfb did not start on :$n" >&2; return 1; }
  else
    local tries
    for tries in $(seq 1 20); do
      n=$(first_free_display)
      start_on "$n" "$screen" && break
    done
    [ -n "${XVFB_PID:-}" ] || { echo "Xvfb did not start" >&2; return 1; }
  fi
  export DISPLAY=":$n"
  openbox >/dev/null 2>&1 &
  OPENBOX_PID=$!
  sleep 0.5
}

stop_xserver() {
  [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null && wait "$OPENBOX_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  return 0
}
