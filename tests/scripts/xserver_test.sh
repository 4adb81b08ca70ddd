#!/usr/bin/env bash
# start_xserver on the display DARORAD_TEST_DISPLAY names, and a clear refusal when that one is taken.
set -uo pipefail
source "$(dirname "$0")/../../scripts/xserver.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

n=150
while display_in_use "$n"; do n=$((n + 1)); done
DARORAD_TEST_DISPLAY=":$n" start_xserver || fail "no X server on the free display :$n"
trap stop_xserver EXIT
[ "$DISPLAY" = ":$n" ] || fail "DISPLAY is $DISPLAY, not :$n"
xdpyinfo -display ":$n" >/dev/null 2>&1 || fail "nothing answers on :$n"
first_xvfb=$XVFB_PID first_openbox=$OPENBOX_PID

# The same display again is taken: refused with a message, and the running server is left alone.
message=$( (DARORAD_TEST_DISPLAY=$n start_xserver) 2>&1) && fail "a second server was started on :$n"
[[ $message == *"in use"* ]] || fail "no clear message for a taken display: $message"
kill -0 "$first_xvfb" 2>/dev/null || fail "the first server went away"
message=$( (DARORAD_TEST_DISPLAY=nine start_xserver) 2>&1) && fail "a display named 'nine' was accepted"
XVFB_PID=$first_xvfb OPENBOX_PID=$first_openbox
[ $failed -eq 0 ] && echo "PASS xserver_test"
exit $failed
