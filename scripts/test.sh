#!/usr/bin/env bash
# Builds Sorvanta and runs every test.
# Usage: scripts/test.sh [build-dir]
#        scripts/test.sh --sanitize [build-dir]   the same with AddressSanitizer and
#                                                 UndefinedBehaviorSanitizer (default build-sanitize)
#        scripts/test.sh --tsan [build-dir]       the HAMLIB driver's tests alone, whose worker
#                                                 thread calls Hamlib, under ThreadSanitizer
#                                                 (default build-tsan)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
tsan=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
elif [ "${1:-}" = "--tsan" ]; then
  tsan=1
  shift
fi
"$here/scripts/setup.sh"
if ((tsan)); then
  build=${1:-"$here/build-tsan"}
  # -O1, one test binary and only its Hamlib tests: the pass stays a minute or two on CI's cores.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_TSAN=ON -DSV_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g"
  cmake --build "$build" -j2 --target test_radio
  # Any report fails the run; Hamlib itself is not instrumented, so only what it does through
  # the C library (its buffers, its locks) is seen, which is where its calls from two threads meet.
  TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1" \
    "$build/tests/test_radio" --gtest_filter='HamlibDriverTest.*'
  exit 0
fi
if ((sanitize)); then
  build=${1:-"$here/build-sanitize"}
  # -O1 and no benchmarks: the sanitizers find the same faults, and the pass stays short enough
  # for CI on two cores.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_SANITIZE=ON -DSV_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g"
  # The system's D-Bus library, which Qt loads, keeps memory it never frees: the one leak named
  # in the suppression file. Every other leak, and every error of either sanitizer, fails the test.
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
  # No strict_string_checks: with it ASan reads the source of strndup() up to a NUL, and the X
  # keyboard library copies counted, unterminated names out of X server replies that way.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  build=${1:-"$here/build"}
  # SV_WERROR=1 (CI): a warning fails the build.
  werror=OFF
  [ "${SV_WERROR:-0}" = 1 ] && werror=ON
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_SANITIZE=OFF -DSV_WERROR=$werror
fi
cmake --build "$build" -j2
cd "$build"
# The screenshot and view tests need a display: a virtual one is started for the run.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 --timeout 600
