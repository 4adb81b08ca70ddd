#!/usr/bin/env bash
# A short run of every fuzz target (FUZZ_SECONDS, default 30), all at once; see run_targets.sh.
set -euo pipefail
exec "$(dirname "$0")/run_targets.sh" "${FUZZ_SECONDS:-30}"
