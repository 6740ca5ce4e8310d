#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Sorvanta needs, when it is
# missing. Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libfmt-dev libgtest-dev googletest
  fonts-dseg fonts-dejavu-core
  xvfb xauth openbox
  python3 python3-dbf
  qt6-svg-dev
  libhamlib-dev libhamlib-utils
  desktop-file-utils appstream shared-mime-info man-db
  dpkg-dev fakeroot file lintian libxml2-utils bsdextrautils
  clang libclang-rt-14-dev
  qt6-multimedia-dev libsndfile1-dev pulseaudio pulseaudio-utils sox
  libmosquitto-dev mosquitto mosquitto-clients dbus dbus-x11
  qt6-httpserver-dev qt6-websockets-dev chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

# The web page's browser test drives Chromium with playwright-core, pinned by its lock file.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ ! -d "$here/tests/web/node_modules/playwright-core" ]; then
  if command -v npm >/dev/null 2>&1; then
    echo "setup: npm ci in tests/web"
    npm ci --prefix "$here/tests/web" --no-audit --no-fund
  else
    echo "setup: npm is missing: the web page's browser test cannot run" >&2
  fi
fi
