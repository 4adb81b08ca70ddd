#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and headless-GL tests in a normal and in a
# sanitizer build, then everything (end-to-end included) against its own Xvfb with openbox.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

ensure_packages "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_tree build
build_tree build-asan -DDARORAD_SANITIZE=ON

export LIBGL_ALWAYS_SOFTWARE=1

echo "== unit and gl tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan -L 'unit|gl' --output-on-failure -j "$(nproc)"

if [ -x tests/fuzz/smoke.sh ]; then
  echo "== fuzz smoke runs"
  tests/fuzz/smoke.sh
fi

echo "== all tests, end-to-end included, in a virtual X server"
source scripts/xserver.sh
start_xserver
trap stop_xserver EXIT
ctest --test-dir build --output-on-failure -j "$(nproc)"
