#!/usr/bin/env bash
# Soak of the HAMLIB protocol: the headless program scans through Hamlib's IC-R7100 backend
# against radiosim's ICOM radio, which is killed and started again on the same link every few
# minutes, as a radio unplugged and plugged back in. Prints memory now and then, and at the end
# the restarts picked up again, memory at start / max / end and the outage lines of the log.
# Not part of CI.
# Usage: bench/hamlib_soak.sh [SECONDS] [BUILD-DIR]     (defaults: 600, ./build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${2:-"$here/build"}
sorvanta="$build/src/qt/sorvanta"
radiosim="$build/tools/radiosim/radiosim"
[ -x "$sorvanta" ] || sorvanta=$(find "$build" -name sorvanta -type f -perm -u+x | head -1)
[ -x "$radiosim" ] || radiosim=$(find "$build" -name radiosim -type f -perm -u+x | head -1)
restart_every=${SOAK_RESTART_EVERY:-90}   # seconds between simulator kills
outage=${SOAK_OUTAGE:-5}                  # seconds the simulator stays away
sample_every=${SOAK_SAMPLE_EVERY:-10}

work=$(mktemp -d /tmp/sv-hamlib-soak-XXXXXX)
sim_pid=""
prog_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  if [ -n "$prog_pid" ]; then kill "$prog_pid" 2>/dev/null || true; wait "$prog_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

cat >"$work/SORVANTA.INI" <<INI
[Radio0]
NAME=radiosim
BAUD=4
BITS=8
STOP=1
PORT=1
PROTOCOL=6
RIGMODEL=3041
ADDR=8
DETECT=2
TIMEOUT=100
MAXCHAN=99
MAXFREQ=199999999
MINFREQ=10000
[GLOBALS]
RADIOSEL=0
RSMTIME=2
INI
{
  for i in $(seq 1 20); do printf '%03d %d.%05d FM  00000 00000 S00 TSTAMP 00000000 PL 0.0 0.0 0.0  VALID  NODELAY soak %d\r\n' \
    "$i" $((144 + i % 4)) $((i * 1250)) "$i"; done
  printf 'SCAN\r\n'
} >"$work/scan.frq"

start_sim() {
  "$radiosim" --protocol icom --link "$work/com1" --baud 9600 --range 0.1:1999.99999 \
    --signal 145.01250:7:3000:9000 --signal 146.02500:5:1000:20000 >>"$work/radiosim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 100); do [ -e "$work/com1" ] && return; sleep 0.05; done
  echo "hamlib soak: radiosim did not come up" >&2
  exit 1
}
count() { grep -c -- "$1" "$work/sorvanta.log" || true; }

start_sim
"$sorvanta" --headless --config "$work/SORVANTA.INI" "$work/scan.frq" >"$work/sorvanta.log" 2>"$work/sorvanta.err" &
prog_pid=$!

rss() { awk '/VmRSS/ {print $2}' "/proc/$prog_pid/status"; }
start=$(date +%s)
rss_start="" rss_max=0 restarts=0 picked_up=0 pending_back=""
next_restart=$((start + restart_every))
printf '%8s %10s %9s\n' seconds rss_kib log_lines
while :; do
  sleep "$sample_every"
  kill -0 "$prog_pid" 2>/dev/null || { echo "hamlib soak: the program ended early" >&2; cat "$work/sorvanta.err" >&2; exit 1; }
  now=$(date +%s)
  r=$(rss)
  [ -z "$rss_start" ] && rss_start=$r
  [ "$r" -gt "$rss_max" ] && rss_max=$r
  printf '%8d %10d %9d\n' $((now - start)) "$r" "$(wc -l <"$work/sorvanta.log")"
  # A restart is picked up when the port is open again after it and the radio answers.
  if [ -n "$pending_back" ] && [ "$(count 'Com port 1 open again')" -gt "$pending_back" ] &&
    tail -n 1 "$work/sorvanta.log" | grep -qv 'not responding\|lost'; then
    picked_up=$((picked_up + 1)); pending_back=""
  fi
  [ $((now - start)) -ge "$seconds" ] && break
  if [ "$now" -ge "$next_restart" ] && [ -z "$pending_back" ]; then
    # The opening that picks the radio up again is counted from the kill on.
    opens=$(count 'Com port 1 open again')
    kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true; sim_pid=""
    sleep "$outage"
    start_sim
    restarts=$((restarts + 1)); pending_back=$opens
    next_restart=$(( $(date +%s) + restart_every ))
  fi
done
rss_end=$(rss)
echo "restarts: $restarts   picked up again: $picked_up"
echo "memory KiB: start $rss_start   max $rss_max   end $rss_end"
echo "log: lost $(count 'Com port 1 lost')   open again $(count 'Com port 1 open again')" \
  "  not responding $(count 'Hamlib not responding')   responding again $(count 'Hamlib responding again')" \
  "  hit lines $(count ' :CH ')   refusal lines $(count 'Hamlib [a-z_ A-Z]*: ')"
