#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks its contents, its Depends line and
# lintian's verdict. Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/sorvanta_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single sorvanta_*.deb: $(ls "$tmp")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Depends: what dpkg-shlibdeps found in the linked libraries, with versions, plus the Qt
# platform plugins that are loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 'libstdc\+\+6' libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6 'libfmt[0-9]+'; do
  grep -qE "(^|, )$lib \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks a versioned $lib"
done
grep -qE '(^|, )qt6-qpa-plugins($|,)' <<<"$depends" || fail "Depends lacks qt6-qpa-plugins"
[ "$(dpkg-deb -f "$deb" Section)" = hamradio ] || fail "section"
[ "$(dpkg-deb -f "$deb" Package)" = sorvanta ] || fail "package name"
# The description names every protocol the simulator speaks.
description=$(dpkg-deb -f "$deb" Description)
for protocol in 'Icom CI-V' 'Optoelectronics' Kenwood AR3000A AR8000; do
  grep -q "$protocol" <<<"$description" || fail "the description does not name $protocol"
done

# Contents: every file in its place under /usr, executables stripped, nothing else.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$' | LC_ALL=C sort >"$tmp/files"
LC_ALL=C sort >"$tmp/expected" <<'LIST'
/usr/bin/radiosim
/usr/bin/sorvanta
/usr/share/applications/sorvanta.desktop
/usr/share/doc/sorvanta/changelog.gz
/usr/share/doc/sorvanta/copyright
/usr/share/icons/hicolor/scalable/apps/sorvanta.svg
/usr/share/man/man1/radiosim.1.gz
/usr/share/man/man1/sorvanta.1.gz
/usr/share/metainfo/io.github.sorvanta.Sorvanta.metainfo.xml
/usr/share/mime/packages/sorvanta.xml
/usr/share/sorvanta/Sorvanta.dbf
/usr/share/sorvanta/examples/airband.frq
/usr/share/sorvanta/examples/handhelds.frq
/usr/share/sorvanta/examples/marine-vhf.frq
/usr/share/sorvanta/examples/sorvanta-scan.service
/usr/share/sorvanta/examples/start-scan.frq
/usr/share/sorvanta/guide/index.html
/usr/share/sorvanta/services.csv
LIST
diff -u "$tmp/expected" "$tmp/files" || fail "package contents differ"
dpkg-deb -x "$deb" "$tmp/root"
for exe in sorvanta radiosim; do
  file "$tmp/root/usr/bin/$exe" | grep -q ', stripped' || fail "$exe is not stripped"
done
"$tmp/root/usr/bin/sorvanta" --headless --version | grep -q "^sorvanta $(dpkg-deb -f "$deb" Version)" ||
  fail "the packaged program does not show the package's version"

# lintian: no errors. Its warnings are listed for the record.
lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1 || true
cat "$tmp/lintian.txt"
! grep -q '^E:' "$tmp/lintian.txt" || fail "lintian reports errors"
echo "deb test passed"
