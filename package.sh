#!/usr/bin/env bash
# Installs what the build needs, builds, and makes the Debian package build/darorad_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

ensure_packages "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
build_tree build
cmake --build build --target package
