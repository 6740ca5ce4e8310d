#!/usr/bin/env bash
# Soak: the headless program scans against radiosim with every kind of fault, while the simulator
# is killed and started again now and then (as a radio that is unplugged and plugged back in).
# The radio is an OPTO (CI-V) one with signals that come and go, so hits are found and written to
# the hit log all along. Prints memory, CPU, the outage lines of the log, the hit lines written and
# whether the radio was picked up again after each restart. Not part of CI.
# Usage: bench/soak.sh [SECONDS] [BUILD-DIR]     (defaults: 3600, ./build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-3600}
build=${2:-"$here/build"}
sorvanta="$build/src/qt/sorvanta"
radiosim="$build/tools/radiosim/radiosim"
[ -x "$sorvanta" ] || sorvanta=$(find "$build" -name sorvanta -type f -perm -u+x | head -1)
[ -x "$radiosim" ] || radiosim=$(find "$build" -name radiosim -type f -perm -u+x | head -1)
restart_every=${SOAK_RESTART_EVERY:-120}   # seconds between simulator kills
outage=${SOAK_OUTAGE:-5}                   # seconds the simulator stays away
sample_every=${SOAK_SAMPLE_EVERY:-10}

work=$(mktemp -d /tmp/sv-soak-XXXXXX)
sim_pid=""
prog_pid=""
# Ends every child this script started, whichever way it leaves.
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
}
cleanup() {
  if [ -n "$prog_pid" ]; then
    kill -KILL "$prog_pid" 2>/dev/null || true
    wait "$prog_pid" 2>/dev/null || true
    prog_pid=""
  fi
  stop_sim
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cat >"$work/SORVANTA.INI" <<INI
[Radio0]
NAME=radiosim
BAUD=5
BITS=8
STOP=1
PORT=1
PROTOCOL=5
ADDR=8
DETECT=2
TIMEOUT=100
MAXCHAN=999
MAXFREQ=199999999
MINFREQ=10000
[GLOBALS]
RADIOSEL=0
RSMTIME=2
LOGGING=1
INI
{
  for i in $(seq 1 40); do printf '%03d %d.%05d FM  00000 00000 S00 TSTAMP 00000000 PL 0.0 0.0 0.0  VALID  NODELAY soak %d\r\n' \
    "$i" $((144 + i % 4)) $((i * 1250)) "$i"; done
  printf 'SCAN\r\n'
} >"$work/scan.frq"

start_sim() {
  # Every fault kind: silent windows, a rejected command, garbage, split frames, announcements.
  "$radiosim" --protocol opto --link "$work/com1" --baud 19200 --range 0.1:1999.99999 \
    --signal 145.01250:7:3000:9000 --signal 146.02500:5:1000:20000 \
    --fault silent:20000:4000 --fault silent:70000:1500 --fault reject:09 --fault garbage:25 \
    --fault split:2 --fault announce >>"$work/radiosim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 100); do [ -e "$work/com1" ] && return; sleep 0.05; done
  echo "soak: radiosim did not come up" >&2
  exit 1
}

start_sim
# The hit log goes to the work folder, not to the user's own.
hits="$work/state/sorvanta/hits.csv"
XDG_STATE_HOME="$work/state" "$sorvanta" --headless --config "$work/SORVANTA.INI" "$work/scan.frq" >"$work/sorvanta.log" 2>"$work/sorvanta.err" &
prog_pid=$!

ticks() { awk '{print $14 + $15}' "/proc/$prog_pid/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$prog_pid/status"; }
hz=$(getconf CLK_TCK)
start=$(date +%s)
rss_start="" rss_max=0 restarts=0 picked_up=0
next_restart=$((start + restart_every))
printf '%8s %10s %8s %8s\n' seconds rss_kib cpu_pct log_lines
last_ticks=$(ticks) last_time=$start
while :; do
  sleep "$sample_every"
  kill -0 "$prog_pid" 2>/dev/null || { echo "soak: the program ended early" >&2; cat "$work/sorvanta.err" >&2; exit 1; }
  now=$(date +%s)
  r=$(rss); t=$(ticks)
  [ -z "$rss_start" ] && rss_start=$r
  ((r > rss_max)) && rss_max=$r
  cpu=$(awk -v a="$last_ticks" -v b="$t" -v s=$((now - last_time)) -v hz="$hz" 'BEGIN {printf "%.1f", (b - a) * 100 / hz / (s > 0 ? s : 1)}')
  printf '%8d %10d %8s %8d\n' $((now - start)) "$r" "$cpu" "$(wc -l <"$work/sorvanta.log")"
  last_ticks=$t last_time=$now
  ((now - start >= seconds)) && break
  if ((now >= next_restart)); then
    reopened_before=$(grep -c "open again" "$work/sorvanta.log" || true)
    lines_before=$(wc -l <"$work/sorvanta.log")
    kill -KILL "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
    sleep "$outage"
    start_sim
    restarts=$((restarts + 1))
    # Picked up again: within 30 s of the restart the port is open again, and 2 s later the radio
    # answers: "responding again" after the reopening when the outage was reported as one, else
    # no "not responding" at all since the kill (a silent radio would have been reported).
    for _ in $(seq 1 60); do
      sleep 0.5
      if (($(grep -c "open again" "$work/sorvanta.log" || true) > reopened_before)); then
        sleep 2
        if tail -n +"$((lines_before + 1))" "$work/sorvanta.log" | awk '
            /not responding/ { silent = 1; answered = 0 }
            /open again/ { answered = 0 }
            /responding again/ { answered = 1 }
            END { exit !(answered || !silent) }'; then
          picked_up=$((picked_up + 1))
        fi
        break
      fi
    done
    next_restart=$(($(date +%s) + restart_every))
  fi
done
end_ticks=$(ticks)
kill -TERM "$prog_pid"; wait "$prog_pid" || true
prog_pid=""
stop_sim
elapsed=$(($(date +%s) - start))
echo
echo "soak: ${elapsed} s against radiosim (every fault kind), simulator killed and restarted ${restarts} times"
echo "memory: VmRSS ${rss_start} KiB at the first sample, ${rss_max} KiB at most, $(tail -1 "$work/sorvanta.log" >/dev/null; echo "$r") KiB at the last"
awk -v t="$end_ticks" -v hz="$hz" -v s="$elapsed" 'BEGIN {printf "cpu: %.1f s in all, %.1f %% on average\n", t / hz, t * 100 / hz / s}'
echo "log lines: $(wc -l <"$work/sorvanta.log"), not responding: $(grep -c 'not responding' "$work/sorvanta.log" || true), responding again: $(grep -c 'responding again' "$work/sorvanta.log" || true), port lost: $(grep -c 'port [0-9]* lost' "$work/sorvanta.log" || true), port open again: $(grep -c 'port [0-9]* open again' "$work/sorvanta.log" || true)"
echo "outage pairs: $(awk '
    /not responding/ { if (!silent) { silent = 1 } }
    /responding again/ { if (silent) { pairs++; silent = 0 } }
    / lost/ { if (!lost) { lost = 1 } }
    /open again/ { if (lost) { ports++; lost = 0 } }
    END { printf "%d silent/responding again, %d lost/open again, %d still open", pairs, ports, silent + lost }' "$work/sorvanta.log")"
hit_lines=0
[ -f "$hits" ] && hit_lines=$(($(wc -l <"$hits") - 1))
echo "hit lines written: ${hit_lines} in $hits, hits in the log: $(grep -c '^.*CH [0-9]' "$work/sorvanta.log" || true)"
echo "picked up again after ${picked_up} of ${restarts} restarts"
echo "files kept in $work"
