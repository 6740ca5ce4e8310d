#!/usr/bin/env bash
# Builds Sorvanta and runs every test.
# Usage: scripts/test.sh [build-dir]
#        scripts/test.sh --sanitize [build-dir]   the same with AddressSanitizer and
#                                                 UndefinedBehaviorSanitizer (default build-sanitize)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
"$here/scripts/setup.sh"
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
