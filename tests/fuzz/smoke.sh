#!/usr/bin/env bash
# Builds the texture decoders' fuzz targets with clang into build-fuzz/ and runs each for a while
# (FUZZ_SECONDS, default 30), all three at once, seeded from ../shared/corpus when it is there.
# Fails when any target finds a crash, a timeout or runs out of memory; the input is kept under
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-30}
out=build-fuzz

if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S tests/fuzz -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$out" -j "$(nproc)"

corpus=${DARORAD_CORPUS_DIR:-../shared/corpus}
mkdir -p "$out/artifacts"
pids=()
for format in bmp jpeg tga; do
  work="$out/corpus-$format"
  seeds="$out/seeds-$format"
  mkdir -p "$work" "$seeds"
  if [ -d "$corpus" ]; then
    ext=$format; [ "$format" = jpeg ] && ext=jpg
    find "$corpus" -type f -iname "*.$ext" -size -1024k -exec cp -f {} "$seeds/" \;
  fi
  ASAN_OPTIONS=detect_leaks=1 "$out/${format}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$out/artifacts/$format-" -print_final_stats=1 "$work" "$seeds" \
    >"$out/$format.log" 2>&1 &
  pids+=($!)
done

status=0
formats=(bmp jpeg tga)
for i in 0 1 2; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${formats[$i]}: $(grep -E '^stat::number_of_executed_units' "$out/${formats[$i]}.log" | awk '{print $2}') runs, no failures"
  else
    echo "fuzz ${formats[$i]}: FAILED, see $out/${formats[$i]}.log and $out/artifacts/" >&2
    tail -n 40 "$out/${formats[$i]}.log" >&2
    status=1
  fi
done
exit $status
