#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and headless-GL tests in a normal and in a
# sanitizer build, then everything (end-to-end included) against its own Xvfb with openbox. Each phase
# prints a line as it starts and as it ends; each test, as it starts and as it ends. A failing phase does
# not stop the others (those that need it are not run); the end lists every phase's result, and the exit
# status is 1 when any did not pass. Then the same for Windows: the cross build with its zip and
# installer, and its tests under wine.
#
# usage: ./test.sh              the Windows end-to-end tests: a subset covering every Windows-specific case
#        ./test.sh --windows    every Windows end-to-end test
set -euo pipefail
windows_e2e=(--ci)
case "${1:-}" in
  "") ;;
  --windows) windows_e2e=() ;;
  *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/phases.sh
# Tools an ordinary user's PATH leaves out (ldconfig, debootstrap, chroot) are called by the tests too.
export PATH="$PATH:/usr/sbin:/sbin"

# The end-to-end scripts' own lines (one per test as it starts and ends) as they come, without
# ctest's set-up lines.
e2e_tests() {
  ctest --test-dir build -L e2e --output-on-failure -V |
    grep --line-buffered -v -E '^(Internal ctest|UpdateCTestConfiguration|Constructing|Done constructing|Updating test list|Added 0 tests|Checking test dependency|test [0-9]+$|[0-9]+: (Test command|Working Directory|Environment variables|Test timeout| +[A-Z_]+=))'
}

packages="packages"
build="build (build/)"
asan_build="sanitizer build (build-asan/)"
xserver="virtual X server"
phase "$packages" ensure_packages "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
  "${WINDOWS_PACKAGES[@]}"
phase --after "$packages" "$build" build_tree build
phase --after "$packages" "$asan_build" build_tree build-asan -DDARORAD_SANITIZE=ON

export LIBGL_ALWAYS_SOFTWARE=1

# intercept_tls_get_addr=0: GCC 12's sanitizer runtime takes a thread-local block of a library loaded at
# run time that happens to start 16 bytes past a page boundary for one with a header that glibc has
# not written since 2.25, reads its start and length from the 16 bytes before it, and the leak check at
# exit then dies reading that range ("Tracer caught signal 11"), however the tests went.
phase --after "$asan_build" "unit and gl tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  env ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan -L 'unit|gl' --output-on-failure -j "$(nproc)"

if [ -x tests/fuzz/smoke.sh ]; then
  phase --after "$packages" "fuzz smoke runs" tests/fuzz/smoke.sh
fi

source scripts/xserver.sh
trap stop_xserver EXIT
start_test_display() { start_xserver && echo "virtual X server on $DISPLAY"; }
phase --after "$packages" "$xserver" start_test_display
phase --after "$build" "unit and gl tests" ctest --test-dir build -LE 'e2e|package' --output-on-failure -j "$(nproc)"
# The package's tests (the .deb, and an install in a throwaway Debian root when run as root with the
# network) mostly wait on lintian and downloads: they run beside the end-to-end tests.
package_tests=
if [ "$(phase_result "$build")" = passed ]; then
  ctest --test-dir build -L package --output-on-failure >build/package-tests.log 2>&1 &
  package_tests=$!
fi
phase --after "$build" --after "$xserver" "end-to-end tests" e2e_tests

# Bad media put boxes up during start-up while decoding threads run: the same cases against the
# sanitizer build (leak checking off: the libraries under the show keep what they allocate until exit).
phase --after "$asan_build" --after "$xserver" "bad-media end-to-end cases against the sanitizer build" \
  env DARORAD_BUILD_DIR="$PWD/build-asan" ASAN_OPTIONS=detect_leaks=0 python3 tests/e2e/bad_media_test.py

package_tests_result() {
  local status=0
  wait "$package_tests" || status=$?
  cat build/package-tests.log
  [ "$status" -eq 0 ] || echo "(this log is kept in build/package-tests.log)"
  return "$status"
}
phase --after "$build" "package tests (run beside the end-to-end tests)" package_tests_result

# Windows, after Linux: each script below starts its own X server and wine prefix.
windows_build="Windows build, zip and installer (build-win64/)"
phase --after "$packages" "$windows_build" ./package-windows.sh
phase --after "$windows_build" "Windows unit and gl tests under wine" tests/windows/run_tests.sh
phase --after "$windows_build" --after "$build" "Windows end-to-end tests under wine" \
  tests/windows/run_e2e.sh "${windows_e2e[@]}"
phase --after "$windows_build" --after "$build" "Windows programs against Linux's (smoke test)" tests/windows/smoke_test.sh
phase --after "$windows_build" "Windows zip and installer under wine" tests/windows/package_test.sh

phase_summary
