#!/usr/bin/env bash
# test.sh's phases: a failing phase does not stop the ones after it, a phase that needs a failed one is
# not run, and the summary lists every phase's result and fails when any did not pass. Run as test.sh
# runs them, under set -e.
set -uo pipefail
phases=$(dirname "$0")/../../scripts/phases.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cat >"$work/run.sh" <<SCRIPT
set -euo pipefail
source "$phases"
phase "build" true
phase "first tests" sh -c 'exit 3'
phase --after "build" "second tests" echo "second tests ran"
phase --after "build" --after "first tests" "tests needing the first" echo "must not run"
phase_summary
echo "after the summary"
SCRIPT
bash "$work/run.sh" >"$work/out" 2>&1
status=$?
out=$(cat "$work/out")
[ "$status" -ne 0 ] || fail "the run passed although phases failed: $out"
grep -q "^second tests ran$" <<<"$out" || fail "a phase after a failed one did not run: $out"
grep -q "must not run" <<<"$out" && fail "a phase ran although a phase it needs failed: $out"
grep -q "after the summary" <<<"$out" && fail "the script went on after a failing summary: $out"
summary=$(sed -n '/^== summary$/,$p' <<<"$out")
for line in "build +passed" "first tests +failed \(exit status 3\)" "second tests +passed" \
  "tests needing the first +not run \(first tests did not pass\)" "== 2 of 4 phases did not pass"; do
  grep -Eq "$line" <<<"$summary" || fail "the summary has no line '$line': $summary"
done

cat >"$work/pass.sh" <<SCRIPT
set -euo pipefail
source "$phases"
phase "one" true
phase --after "one" "two" true
phase_summary
SCRIPT
out=$(bash "$work/pass.sh" 2>&1) || fail "all phases passed but the run failed: $out"
grep -q "== all 2 phases passed" <<<"$out" || fail "no closing line for a clean run: $out"
[ $failed -eq 0 ] && echo "PASS phases_test"
exit $failed
