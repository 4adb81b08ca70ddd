# What the Windows test scripts share (sourced, after scripts/xserver.sh's X server is up):
#   fail MESSAGE...                   says what failed and exits 1
#   wait_for SECONDS COMMAND...       runs COMMAND every 0.2 s until it succeeds; fails after SECONDS
#   play_until_escape OUT PROGRAM.exe [ARGUMENT...]
#                                     plays the show under wine and fails unless its window covers the
#                                     screen and carries the caption with the FPS figure and a running
#                                     clock, and the show ends on Escape with status 0; OUT keeps its
#                                     output. SHOW_PID holds the show's process while it runs (for a
#                                     script's clean-up), empty after.
#   start_work_folder                 makes a scratch folder, $work, and at the script's exit ends the
#                                     show still running, the wine server and the X server and removes it
SHOW_PID=""

start_work_folder() {
  work=$(mktemp -d)
  trap end_work_folder EXIT
}

end_work_folder() {
  [ -n "$SHOW_PID" ] && kill "$SHOW_PID" 2>/dev/null
  wineserver -k 2>/dev/null || true
  stop_xserver
  rm -rf "$work"
}

fail() { echo "FAILED: $*" >&2; exit 1; }

wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# The window carries the caption from its creation (clock at 0); once the clock has moved, the show runs
# and takes keys.
show_caption_running() { xdotool search --name 'FPS=' getwindowname 2>/dev/null | grep -a -q 'Tiempo=[1-9]'; }

show_covers_screen() {
  local window screen size
  window=$(xdotool search --name 'FPS=' 2>/dev/null | head -1)
  [ -n "$window" ] || return 1
  screen=$(xdotool getdisplaygeometry | tr ' ' x)
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
  [ "$size" = "$screen" ]
}

play_until_escape() {
  local out=$1
  shift
  wine "$@" >"$out" 2>&1 &
  SHOW_PID=$!
  wait_for 120 show_caption_running || fail "no window with the caption's FPS figure and a running clock"
  wait_for 30 show_covers_screen ||
    fail "the show's window is $(xdotool getwindowgeometry "$(xdotool search --name 'FPS=' | head -1)"), not the screen"
  xdotool key Escape
  wait_for 60 bash -c "! kill -0 $SHOW_PID 2>/dev/null" || fail "the show did not end on Escape"
  local status=0
  wait "$SHOW_PID" || status=$?
  SHOW_PID=""
  [ "$status" -eq 0 ] || fail "the show ended with $status: $(cat "$out")"
}
