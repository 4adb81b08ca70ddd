#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and headless-GL tests in a normal and in a
# sanitizer build, then everything (end-to-end included) against its own Xvfb with openbox. Each phase
# prints a line as it starts and as it ends; each test, as it starts and as it ends.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

# phase TITLE COMMAND...: runs the command between a start line and an end line with its duration.
phase() {
  local title=$1 start=$SECONDS
  shift
  echo "== $title"
  "$@"
  echo "== $title: done in $((SECONDS - start)) s"
}

# The end-to-end scripts' own lines (one per test as it starts and ends) as they come, without
# ctest's set-up lines.
e2e_tests() {
  ctest --test-dir build -L e2e --output-on-failure -V |
    grep --line-buffered -v -E '^(Internal ctest|UpdateCTestConfiguration|Constructing|Done constructing|Updating test list|Added 0 tests|Checking test dependency|test [0-9]+$|[0-9]+: (Test command|Working Directory|Environment variables|Test timeout| +[A-Z_]+=))'
}

phase "packages" ensure_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
phase "build (build/)" build_tree build
phase "sanitizer build (build-asan/)" build_tree build-asan -DDARORAD_SANITIZE=ON

export LIBGL_ALWAYS_SOFTWARE=1

phase "unit and gl tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  env ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan -L 'unit|gl' --output-on-failure -j "$(nproc)"

if [ -x tests/fuzz/smoke.sh ]; then
  phase "fuzz smoke runs" tests/fuzz/smoke.sh
fi

source scripts/xserver.sh
start_xserver
trap stop_xserver EXIT
echo "== virtual X server on $DISPLAY"
phase "unit and gl tests" ctest --test-dir build -LE e2e --output-on-failure -j "$(nproc)"
phase "end-to-end tests" e2e_tests

# Bad media put boxes up during start-up while decoding threads run: the same cases against the
# sanitizer build (leak checking off: the libraries under the show keep what they allocate until exit).
phase "bad-media end-to-end cases against the sanitizer build" \
  env DARORAD_BUILD_DIR="$PWD/build-asan" ASAN_OPTIONS=detect_leaks=0 python3 tests/e2e/bad_media_test.py
