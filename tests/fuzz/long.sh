#!/usr/bin/env bash
# The long fuzz run, outside ./test.sh: every target for FUZZ_SECONDS (default 600), all at once; see
# run_targets.sh.
set -euo pipefail
exec "$(dirname "$0")/run_targets.sh" "${FUZZ_SECONDS:-600}"
