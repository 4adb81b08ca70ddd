#!/usr/bin/env bash
# run_targets.sh SECONDS: builds every fuzz target with clang into build-fuzz/ (the tree configured with
# DARORAD_FUZZ) and runs them all at once, each for SECONDS, seeded from ../shared/corpus
# (DARORAD_CORPUS_DIR) when it is there and by the target's seed writer when it has one (the module
# target: the default media's module). Prints each target's executions and coverage. Fails
# when any target finds a crash, a timeout or runs out of memory; the input is kept under
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=$1
out=build-fuzz

# A tree configured otherwise (another source folder, no fuzz option) is configured afresh; the corpora
# grown by earlier runs stay.
if ! grep -qs '^DARORAD_FUZZ:BOOL=ON' "$out/CMakeCache.txt"; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
  cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARORAD_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
echo "fuzz: building the targets in $out/"
cmake --build "$out" --target fuzzers -j "$(nproc)" >/dev/null

# Each line of the list: a target's name, then the file endings that seed it (tests/fuzz/CMakeLists.txt).
bin="$out/tests/fuzz"
corpus=${DARORAD_CORPUS_DIR:-../shared/corpus}
targets=()
mkdir -p "$out/artifacts"
pids=()
while read -r target endings; do
  targets+=("$target")
  work="$out/corpus-$target"
  seeds="$out/seeds-$target"
  mkdir -p "$work" "$seeds"
  patterns=()
  for ending in $endings; do
    patterns+=(${patterns:+-o} -iname "*.$ending")
  done
  if [ -x "$bin/${target}_seed" ]; then
    ASAN_OPTIONS=detect_leaks=0 "$bin/${target}_seed" "$seeds/default.$target"
  fi
  if [ -d "$corpus" ]; then
    find "$corpus" -type f \( "${patterns[@]}" \) -size -1024k -exec cp -f {} "$seeds/" \;
  fi
  echo "fuzz $target: started, $seconds s"
  ASAN_OPTIONS=detect_leaks=1 "$bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$out/artifacts/$target-" -print_final_stats=1 "$work" "$seeds" \
    </dev/null >"$out/$target.log" 2>&1 &
  pids+=($!)
done <"$bin/fuzz_targets.txt"

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -E '^stat::number_of_executed_units' "$out/$target.log" | awk '{print $2}')
    coverage=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED).*cov:' "$out/$target.log" | tail -n 1 |
      sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+).*/\1 edges, \2 features/')
    echo "fuzz $target: $runs runs, coverage $coverage, corpus $(find "$out/corpus-$target" -type f | wc -l) files, no failures"
  else
    echo "fuzz $target: FAILED, see $out/$target.log and $out/artifacts/" >&2
    tail -n 40 "$out/$target.log" >&2
    status=1
  fi
done
exit $status
