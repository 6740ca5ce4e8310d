#!/usr/bin/env bash
# Builds Sorvanta and starts it; arguments go to the program (e.g. --headless, --config FILE).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target sorvanta radiosim
exec "$build/src/qt/sorvanta" "$@"
