#!/usr/bin/env bash
# Installs what is missing, builds, writes the default media when there is no media/ folder, and
# starts the show from this folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

ensure_packages "${RUNTIME_PACKAGES[@]}"
build_tree build
if [ ! -e media ]; then
  build/make-media .
fi
exec build/darorad
