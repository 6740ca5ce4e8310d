#!/usr/bin/env bash
# Builds only what the Debian package holds (the two programs, the service database, the manual
# pages and the guide; no tests, no benchmarks) and makes the package.
# Usage: scripts/package.sh [build-dir]      (default build-deb; the .deb is left in it)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build-deb"}
"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_TESTS=OFF
cmake --build "$build" -j2 --target package
ls "$build"/sorvanta_*.deb
