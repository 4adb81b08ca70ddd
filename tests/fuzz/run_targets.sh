#!/usr/bin/env bash
# run_targets.sh SECONDS: builds every fuzz target with clang into build-fuzz/ and runs them all at once,
# each for SECONDS, seeded from ../shared/corpus (DARORAD_CORPUS_DIR) when it is there; the module target
# is also seeded with the default media's module. Prints each target's executions and coverage. Fails
# when any target finds a crash, a timeout or runs out of memory; the input is kept under
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=$1
out=build-fuzz

if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S tests/fuzz -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
echo "fuzz: building the targets in $out/"
cmake --build "$out" -j "$(nproc)" >/dev/null

corpus=${DARORAD_CORPUS_DIR:-../shared/corpus}
targets=(bmp jpeg tga module)
mkdir -p "$out/artifacts"
pids=()
for target in "${targets[@]}"; do
  work="$out/corpus-$target"
  seeds="$out/seeds-$target"
  mkdir -p "$work" "$seeds"
  case $target in
    jpeg) patterns=(-iname '*.jpg' -o -iname '*.jpeg') ;;
    module)
      patterns=(-iname '*.it' -o -iname '*.xm' -o -iname '*.s3m' -o -iname '*.mod')
      ASAN_OPTIONS=detect_leaks=0 "$out/module_seed" "$seeds/default.it" ;;
    *) patterns=(-iname "*.$target") ;;
  esac
  if [ -d "$corpus" ]; then
    find "$corpus" -type f \( "${patterns[@]}" \) -size -1024k -exec cp -f {} "$seeds/" \;
  fi
  echo "fuzz $target: started, $seconds s"
  ASAN_OPTIONS=detect_leaks=1 "$out/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$out/artifacts/$target-" -print_final_stats=1 "$work" "$seeds" \
    >"$out/$target.log" 2>&1 &
  pids+=($!)
done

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
