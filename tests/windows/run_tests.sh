#!/usr/bin/env bash
# Runs the Windows build's unit and GL tests (build-win64/, made by package-windows.sh) under wine, in a
# private X server and a private wine prefix (build-win64/wine). Arguments go to ctest (e.g. -R NAME).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
build=${DARORAD_WIN64_BUILD:-$root/build-win64}
source "$root/scripts/xserver.sh"
source "$root/scripts/windows/wine.sh"

prefix=$(sed -n 's/^DARORAD_WIN64_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$prefix" ] || { echo "$build was not configured by package-windows.sh" >&2; exit 1; }

start_xserver
trap stop_xserver EXIT
win64_wine_prefix "$build/wine"
win64_wine_path "$prefix"
# The wine server and the services the first program of a session starts (explorer's desktop with the
# first window) run for the whole run, outside ctest's output pipes: a test that started them would be
# timed until they end, and programs starting while they come up can fail.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
wine "$(winepath -w "$build/tests/gl/support_gl_tests.exe")" >/dev/null 2>&1 || true
status=0
ctest --test-dir "$build" -L 'unit|gl' -j "${DARORAD_WIN64_TEST_JOBS:-4}" --output-on-failure "$@" || status=$?
wineserver -k 2>/dev/null || true
exit $status
