#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and a user get from it.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
p=$tmp/usr
metainfo=share/metainfo/io.github.sorvanta.Sorvanta.metainfo.xml
for f in bin/sorvanta bin/radiosim share/applications/sorvanta.desktop \
  share/icons/hicolor/scalable/apps/sorvanta.svg share/mime/packages/sorvanta.xml "$metainfo" \
  share/man/man1/sorvanta.1.gz share/man/man1/radiosim.1.gz share/sorvanta/Sorvanta.dbf \
  share/sorvanta/services.csv share/sorvanta/examples/marine-vhf.frq share/sorvanta/examples/airband.frq \
  share/sorvanta/examples/handhelds.frq share/sorvanta/examples/start-scan.frq \
  share/sorvanta/examples/sorvanta-scan.service share/sorvanta/guide/index.html \
  share/doc/sorvanta/copyright share/doc/sorvanta/changelog.gz; do
  [ -f "$p/$f" ] || fail "$f is not installed"
done
[ -x "$p/bin/sorvanta" ] && [ -x "$p/bin/radiosim" ] || fail "programs are not executable"
# The user guide that Help opens: the one in the sources, in the data folder beside the database
# (where the installed program looks for both).
cmp -s "$src/doc/guide/index.html" "$p/share/sorvanta/guide/index.html" || fail "installed guide differs from doc/guide"
xmllint --html --noout "$p/share/sorvanta/guide/index.html" || fail "the guide is not well-formed HTML"

# Desktop entry, AppStream metadata (with the desktop entry and icon it names).
desktop-file-validate "$p/share/applications/sorvanta.desktop" || fail "desktop entry refused"
grep -qx 'Categories=Network;HamRadio;' "$p/share/applications/sorvanta.desktop" || fail "no HamRadio category"
grep -qx 'MimeType=text/x-sorvanta-frq;' "$p/share/applications/sorvanta.desktop" || fail "does not open .frq files"
grep -qx 'Icon=sorvanta' "$p/share/applications/sorvanta.desktop" || fail "icon name"
appstreamcli validate --no-net "$p/$metainfo" || fail "AppStream metadata refused"
grep -q "<release version=\"$("$p/bin/sorvanta" --version | cut -d' ' -f2)\"" "$p/$metainfo" ||
  fail "AppStream release is not the program's version"

# The file type: the shared MIME database built from the installed package file knows *.frq.
update-mime-database "$p/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
grep -qx 'text/x-sorvanta-frq:\*\.frq' "$p/share/mime/globs" || fail "*.frq is not mapped"
grep -q 'text/x-sorvanta-frq text/plain' "$p/share/mime/subclasses" || fail "frequency files are not text"
xmllint --noout "$p/share/icons/hicolor/scalable/apps/sorvanta.svg" || fail "icon is not well-formed SVG"

# Manual pages render without warnings and name every option that --help lists.
for page in sorvanta radiosim; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$p/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$p/share/man/man1/$page.1.gz" 2>/dev/null | col -b)
  grep -q "^NAME" <<<"$text" || fail "$page(1) does not render"
  for option in $("$p/bin/$page" --help | grep -oE '(^| |\[)--[a-z][a-z-]*' | tr -d ' [' | sort -u); do
    grep -qe "$option" <<<"$text" || fail "$page(1) does not describe $option"
  done
done

# The installed program: its version headless, the installed database from an empty working
# directory, and one line instead of a crash without a display.
"$p/bin/sorvanta" --headless --version | grep -qE '^sorvanta [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
mkdir "$tmp/work"
(cd "$tmp/work" && exec "$p/bin/sorvanta" --headless --config "$tmp/cfg/SORVANTA.INI" >"$tmp/out.txt" 2>"$tmp/err.txt") &
pid=$!
for _ in $(seq 200); do
  grep -q 'Loading new DBF file' "$tmp/out.txt" 2>/dev/null && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || fail "SIGTERM did not end the program cleanly: $(cat "$tmp/err.txt")"
grep -q "Loading new DBF file $p/share/sorvanta/Sorvanta.dbf" "$tmp/out.txt" || fail "installed database not used: $(cat "$tmp/out.txt")"
! grep -q 'DB Read' "$tmp/err.txt" || fail "first start shows: $(cat "$tmp/err.txt")"
[ -z "$(ls -A "$tmp/work")" ] || fail "files written into the working directory"
grep -q '^DBFILE=Sorvanta.dbf' "$tmp/cfg/SORVANTA.INI" || fail "the configuration should keep the default name"

for run in "$p/bin/sorvanta" "bash $src/scripts/run.sh"; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $run >"$tmp/out.txt" 2>"$tmp/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "$run without a display: exit status $status"
  [ "$(wc -l <"$tmp/err.txt")" -eq 1 ] && [ ! -s "$tmp/out.txt" ] || fail "$run without a display: $(cat "$tmp/err.txt")"
  grep -q 'no display' "$tmp/err.txt" && grep -q -- '--headless' "$tmp/err.txt" || fail "$run: $(cat "$tmp/err.txt")"
done

# The systemd user unit: headless, stopped with SIGTERM, restarted after a crash.
unit=$p/share/sorvanta/examples/sorvanta-scan.service
grep -qE '^ExecStart=sorvanta --headless .*--save ' "$unit" || fail "unit does not run sorvanta --headless --save"
grep -qx 'KillSignal=SIGTERM' "$unit" && grep -qx 'Restart=on-failure' "$unit" || fail "unit stop or restart"
# Its command line as systemd runs it (%h the home folder, sorvanta found on the PATH), twice: the
# first run scans and is stopped, its save keeps the channels, and the next run scans again.
home=$tmp/home
mkdir -p "$home/scanner"
cp "$p/share/sorvanta/examples/marine-vhf.frq" "$home/scanner/scan.frq"
cp "$p/share/sorvanta/examples/start-scan.frq" "$home/scanner/"
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
exec_start=${exec_start//%h/$home}
for round in 1 2; do
  (cd "$home/scanner" && PATH="$p/bin:$PATH" exec $exec_start >"$tmp/unit.out" 2>"$tmp/unit.err") &
  pid=$!
  for _ in $(seq 200); do
    grep -q 'Starting Scan Mode' "$tmp/unit.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -q 'Starting Scan Mode' "$tmp/unit.out" || fail "round $round: the unit's run does not scan: $(cat "$tmp/unit.out" "$tmp/unit.err")"
  kill -TERM "$pid"
  wait "$pid" || fail "round $round: SIGTERM is not a clean stop: $(cat "$tmp/unit.err")"
  [ -f "$home/scanner/SORVANTA.INI" ] || fail "round $round: configuration not written"
  head -1 "$home/scanner/scan.frq" | grep -q '^\*\*\* updated on' || fail "round $round: channels not saved"
  grep -q '^001 0156.80000 FM .* VALID ' "$home/scanner/scan.frq" || fail "round $round: channel 1 lost"
done
echo "install test passed"
