#!/usr/bin/env bash
# Builds Sorvanta and starts it; arguments go to the program (e.g. --headless, --config FILE).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
# The windows need a display; say so before spending minutes on a build that cannot be shown.
windows=1
for arg in "$@"; do
  case "$arg" in --headless | --help | -h | --version) windows=0 ;; esac
done
if ((windows)) && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "sorvanta: no display (DISPLAY and WAYLAND_DISPLAY are not set); to scan without windows run: bash scripts/run.sh --headless [FILE.frq ...]" >&2
  exit 1
fi
"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target sorvanta radiosim
exec "$build/src/qt/sorvanta" "$@"
