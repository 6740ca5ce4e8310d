#!/usr/bin/env bash
# A tree configured with -DSV_TESTS=OFF (scripts/package.sh) builds what the package holds and
# nothing else: the programs, the database, the manual pages, the guide; no test or benchmark.
# Usage: package_only_test.sh SOURCE_DIR
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake -S "$src" -B "$tmp" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_TESTS=OFF >"$tmp/configure.log" 2>&1 ||
  { cat "$tmp/configure.log"; fail "configure with SV_TESTS=OFF"; }
# Every file the default target builds, as ninja lists them.
ninja -C "$tmp" -t targets all | cut -d: -f1 >"$tmp/targets"
for wanted in src/qt/sorvanta tools/radiosim/radiosim share/sorvanta/Sorvanta.dbf share/sorvanta/guide/index.html \
  packaging/sorvanta.1.gz packaging/radiosim.1.gz packaging/changelog.gz; do
  grep -qx "$wanted" "$tmp/targets" || fail "$wanted is not built"
done
! grep -E '(^|/)(test|bench|fuzz)_[a-z_]+$' "$tmp/targets" || fail "a test or benchmark program is built"
! grep -q 'gtest' "$tmp/build.ninja" || fail "GoogleTest is linked"
grep -q 'set(CPACK_GENERATOR "DEB")' "$tmp/CPackConfig.cmake" || fail "no Debian package configuration"
echo "package-only tree: $(grep -c . "$tmp/targets") build outputs, no tests"
