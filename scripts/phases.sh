# Phases of a long script, each run whatever became of the ones before it, and a summary of them all at
# the end. Sourced by test.sh.
#
#   phase [--after TITLE]... TITLE COMMAND...  runs COMMAND in this shell between a start line and an end
#                                              line with its duration and result; with --after, only when
#                                              each phase named passed (else it is recorded as not run)
#   phase_summary                              prints every phase's result; fails when any did not pass
#
# A phase's command runs as the left side of "||": set -e does not act inside it, so a function run as a
# phase chains its steps with && or returns on a failure itself.

PHASE_TITLES=()
PHASE_RESULTS=()

# phase_result TITLE: the result recorded for the phase (passed, failed (exit status N), not run ...), or
# nothing when it has not run yet.
phase_result() {
  local i
  for i in "${!PHASE_TITLES[@]}"; do
    [ "${PHASE_TITLES[$i]}" = "$1" ] && { echo "${PHASE_RESULTS[$i]}"; return 0; }
  done
  return 0
}

phase() {
  local needed=() missing=""
  while [ "$1" = "--after" ]; do
    needed+=("$2")
    shift 2
  done
  local title=$1 start=$SECONDS status=0 name
  shift
  for name in "${needed[@]}"; do
    if [ "$(phase_result "$name")" != passed ]; then
      missing=$name
      break
    fi
  done
  if [ -n "$missing" ]; then
    echo "== $title: not run ($missing did not pass)"
    PHASE_TITLES+=("$title")
    PHASE_RESULTS+=("not run ($missing did not pass)")
    return 0
  fi
  echo "== $title"
  "$@" || status=$?
  local result=passed
  [ "$status" -eq 0 ] || result="failed (exit status $status)"
  echo "== $title: $result in $((SECONDS - start)) s"
  PHASE_TITLES+=("$title")
  PHASE_RESULTS+=("$result")
  return 0
}

phase_summary() {
  local i width=0 failed=0
  for i in "${!PHASE_TITLES[@]}"; do
    [ "${#PHASE_TITLES[$i]}" -gt "$width" ] && width=${#PHASE_TITLES[$i]}
  done
  echo "== summary"
  for i in "${!PHASE_TITLES[@]}"; do
    printf '  %-*s  %s\n' "$width" "${PHASE_TITLES[$i]}" "${PHASE_RESULTS[$i]}"
    [ "${PHASE_RESULTS[$i]}" = passed ] || failed=$((failed + 1))
  done
  if [ "$failed" -ne 0 ]; then
    echo "== $failed of ${#PHASE_TITLES[@]} phases did not pass"
    return 1
  fi
  echo "== all ${#PHASE_TITLES[@]} phases passed"
}
