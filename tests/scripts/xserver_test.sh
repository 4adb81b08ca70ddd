#!/usr/bin/env bash
# start_xserver on the display DARORAD_TEST_DISPLAY names, and a clear refusal when that one is taken.
# The display is the one start_xserver itself would take; with DARORAD_TEST_DISPLAY set, it is that one
# and no other: when it is taken already (by the server the end-to-end tests run against), only the
# refusals are checked.
set -uo pipefail
source "$(dirname "$0")/../../scripts/xserver.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if [ -n "${DARORAD_TEST_DISPLAY:-}" ]; then
  n=${DARORAD_TEST_DISPLAY#:}
else
  n=$(first_free_display)
fi
started=0
if [[ $n =~ ^[0-9]+$ ]] && ! display_in_use "$n"; then
  DARORAD_TEST_DISPLAY=":$n" start_xserver || fail "no X server on the free display :$n"
  started=1
  trap stop_xserver EXIT
  [ "$DISPLAY" = ":$n" ] || fail "DISPLAY is $DISPLAY, not :$n"
  xdpyinfo -display ":$n" >/dev/null 2>&1 || fail "nothing answers on :$n"
else
  echo "display :$n (DARORAD_TEST_DISPLAY) is taken already: only the refusals are checked"
fi
first_xvfb=${XVFB_PID:-} first_openbox=${OPENBOX_PID:-}

# The same display again is taken: refused with a message, and the running server is left alone.
if display_in_use "$n"; then
  message=$( (DARORAD_TEST_DISPLAY=$n start_xserver) 2>&1) && fail "a second server was started on :$n"
  [[ $message == *"in use"* ]] || fail "no clear message for a taken display: $message"
  [ "$started" -eq 0 ] || kill -0 "$first_xvfb" 2>/dev/null || fail "the first server went away"
fi
message=$( (DARORAD_TEST_DISPLAY=nine start_xserver) 2>&1) && fail "a display named 'nine' was accepted"
[[ $message == *"not a display number"* ]] || fail "no clear message for a display named 'nine': $message"
XVFB_PID=$first_xvfb OPENBOX_PID=$first_openbox

# Four scripts starting their servers at the same moment each get a display of their own while all four
# are up, and each display is held by the server that script started.
if [ -z "${DARORAD_TEST_DISPLAY:-}" ]; then
  together=$(mktemp -d)
  scripts=()
  for i in 1 2 3 4; do
    (
      unset DARORAD_TEST_DISPLAY
      start_xserver || exit 1
      echo "$DISPLAY $XVFB_PID" >"$together/$i"
      # Each keeps its server until all four have theirs (at most 60 s), so the four are up together.
      for _ in $(seq 1 600); do
        [ "$(ls "$together" | wc -l)" -ge 4 ] && break
        sleep 0.1
      done
      stop_xserver
    ) &
    scripts+=($!)
  done
  wait "${scripts[@]}"
  displays=$(cut -d' ' -f1 "$together"/* 2>/dev/null | sort -u | wc -l)
  [ "$(ls "$together" | wc -l)" -eq 4 ] || fail "not every script got an X server: $(cat "$together"/* 2>/dev/null)"
  [ "$displays" -eq 4 ] || fail "scripts started together share displays: $(cat "$together"/*)"
  rm -rf "$together"
fi
[ $failed -eq 0 ] && echo "PASS xserver_test"
exit $failed
