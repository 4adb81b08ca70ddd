#!/usr/bin/env bash
# Installs what the Windows build needs, cross-builds the libraries from Debian's sources (once: they are
# kept in ~/.cache/darorad-win64, or DARORAD_WIN64_CACHE), cross-builds the programs into build-win64/ and
# packs them there as darorad-VERSION-win64.zip and the installer darorad-VERSION-win64-setup.exe.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/windows/dependencies.sh

ensure_packages "${WINDOWS_PACKAGES[@]}"
prefix=$(win64_dependencies)
echo "Windows libraries: $prefix"
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DDARORAD_WIN64_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-win64 -j "$WIN64_JOBS"
(cd build-win64 && cpack)
