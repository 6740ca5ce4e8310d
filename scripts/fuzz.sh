#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), one after the
# other, starting from its seed corpus in tests/fuzz/corpus/<target>. New inputs go to
# build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/findings/. Copy an input that
# found a fault into tests/fuzz/corpus/<target>/ so that the normal build keeps testing it.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$here/build-fuzz"
"$here/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=($(ls "$here/tests/fuzz/corpus"))
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  echo "== fuzz_$t for ${seconds}s"
  result=0
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$t/" "$build/corpus/$t" "$here/tests/fuzz/corpus/$t" \
    >"$build/fuzz_$t.log" 2>&1 || result=$?
  grep -E "^(#[0-9]+ +(INITED|DONE)|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" "$build/fuzz_$t.log" || true
  if [ "$result" -ne 0 ]; then
    echo "fuzz_$t: finding, see $build/fuzz_$t.log and $build/findings/$t/"
    status=1
  fi
done
exit $status
