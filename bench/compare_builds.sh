#!/usr/bin/env bash
# Compares the speed of two builds of the program, e.g. the tree before a refactoring and after it:
# the scan rate per protocol against radiosim at 9600 baud, rigctld round trips, and frequency file
# read and save. The builds take turns (A B, then B A the next round, so a drifting machine loads
# both alike) and the table gives, per figure, each build's median over the rounds, the ratio
# after/before, and "slower" or "faster" where the after median lies outside the before runs' whole
# range on that side (with few rounds that range is the noise there is to go by).
#
# Each scan is the whole headless program reading a frequency file of quiet channels that ends in
# SCAN, on radiosim's line; its rate is counted from the tunes in radiosim's timed frame log, so it
# needs nothing from the program but its command line, its files and its bytes on the wire, and an
# older tree is measured the same way as a newer one. Both builds scan against the same radiosim
# (the after build's unless RADIOSIM names another): a change in the simulator's line model must
# not pass for a change in the program. bench_scan_rate, bench_rigctld_rate and
# bench_files_frequency are each build's own, read from what they print.
#
# Usage: bench/compare_builds.sh BEFORE_BUILD AFTER_BUILD
# Settings (environment):
#   BENCHES            "scan inprocess rigctld files" (the whole-program scans, bench_scan_rate,
#                      bench_rigctld_rate, bench_files_frequency), or some of them
#   PROTOCOLS          "ICOM OPTO KENWOOD AOR3000 AOR8000 HAMLIB"
#   ROUNDS             3
#   SCAN_SECONDS       7, each whole-program scan, from its first tune
#   INPROCESS_SECONDS  4, bench_scan_rate's length
#   RIGCTLD_COUNT      20000, bench_rigctld_rate's round trips a command
#   FILE_RUNS          5, bench_files_frequency's runs a build a round
#   NOISE_PERCENT      3: runs apart whose medians differ by less are noted "within"
#   RADIOSIM           the simulator both builds scan against
#   KEEP=1             keeps the scratch folder
# The defaults take about 8 minutes.
set -euo pipefail

usage() { sed -n '/^# Usage:/,/^# The defaults/s/^# \{0,1\}//p' "$0"; }
if [ $# -ne 2 ] || [ "$1" = "--help" ] || [ "$1" = "-h" ]; then
  usage
  [ $# -eq 1 ] && { [ "$1" = "--help" ] || [ "$1" = "-h" ]; } && exit 0
  exit 2
fi
declare -A build
build[before]=$(cd "$1" && pwd)
build[after]=$(cd "$2" && pwd)
rounds=${ROUNDS:-3}
scan_seconds=${SCAN_SECONDS:-7}
protocols=${PROTOCOLS:-"ICOM OPTO KENWOOD AOR3000 AOR8000 HAMLIB"}
inprocess_seconds=${INPROCESS_SECONDS:-4}
rigctld_count=${RIGCTLD_COUNT:-20000}
file_runs=${FILE_RUNS:-5}
benches=" ${BENCHES:-scan inprocess rigctld files} "
wanted() { [[ $benches == *" $1 "* ]]; }

# A program of a build at its usual place, else wherever in the build it is.
program() {
  local dir=$1 rel=$2 found
  if [ -x "$dir/$rel" ]; then echo "$dir/$rel"; return; fi
  found=$(find "$dir" -name "$(basename "$rel")" -type f -perm -u+x 2>/dev/null | head -1)
  [ -n "$found" ] || { echo "no $rel in $dir" >&2; exit 1; }
  echo "$found"
}
declare -A sorvanta scanbench rigbench filebench
for side in before after; do
  sorvanta[$side]=$(program "${build[$side]}" src/qt/sorvanta)
  scanbench[$side]=$(program "${build[$side]}" bench/bench_scan_rate)
  rigbench[$side]=$(program "${build[$side]}" bench/bench_rigctld_rate)
  filebench[$side]=$(program "${build[$side]}" bench/bench_files_frequency)
done
radiosim=${RADIOSIM:-$(program "${build[after]}" tools/radiosim/radiosim)}

work=$(mktemp -d /tmp/sv-compare-XXXXXX)
results="$work/results.tsv"   # figure, unit, better (higher|lower), side, value, round
: >"$results"
children=()
# Ends what this script started and is still running, whichever way it leaves.
cleanup() {
  local pid
  for pid in "${children[@]}"; do
    kill -0 "$pid" 2>/dev/null && stop "$pid"
  done
  if [ "${KEEP:-0}" = 1 ]; then echo "scratch folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export TMPDIR="$work"   # the bench programs' own temporary files, away from anyone else's

record() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" "$round" >>"$results"; }

# SIGTERM, then SIGKILL if the process has not ended within 10 s; reaps it.
stop() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

# Milliseconds on a processor a running process's threads have used so far (the scheduler's own
# count, finer than the clock ticks of /proc/PID/stat, which at 1 % of a core are too coarse).
cpu_ms() {
  cat /proc/"$1"/task/*/sched 2>/dev/null | awk '/^se.sum_exec_runtime/ { ms += $NF } END { printf "%.3f", ms }'
}

# Protocol: radiosim's protocol, the profile's keys, and which frame of the log is a tune.
declare -A sim_protocol profile_keys tune_kind
sim_protocol=([ICOM]=icom [OPTO]=opto [KENWOOD]=kenwood [AOR3000]=aor3000 [AOR8000]=aor8000 [HAMLIB]=icom)
profile_keys=([ICOM]="PROTOCOL=1\nADDR=8\n" [OPTO]="PROTOCOL=5\nADDR=8\n" [KENWOOD]="PROTOCOL=2\n"
  [AOR3000]="PROTOCOL=3\n" [AOR8000]="PROTOCOL=4\n" [HAMLIB]="PROTOCOL=6\nRIGMODEL=3041\nADDR=8\n")
tune_kind=([ICOM]=civ [OPTO]=civ [KENWOOD]=kenwood [AOR3000]=aor3000 [AOR8000]=aor8000 [HAMLIB]=civ)

# The number of tune commands in a timed frame log, and the millisecond of each (one a line).
tune_times() {
  awk -v kind="$1" '
    $2 != ">" { next }
    kind == "civ" && $7 == "05" { print $1; next }
    kind == "kenwood" && $3 ~ /^F[AB][0-9]+;/ { print $1; next }
    kind == "aor8000" && $3 ~ /^(VA|VB|RF)[0-9]/ { print $1; next }
    kind == "aor3000" {
      line = $0; sub(/^[^>]*> /, "", line)
      if (line ~ /[0-9][0-9](\.[0-9]*)? *[NWALUC]?\\r$/) print $1
    }' "$2"
}

# 20 valid channels from 140 MHz in 25 kHz steps (no signal there), then Scan.
for ((c = 0; c < 20; c++)); do
  printf '%03d %d.%05d FM 0 0 VALID NODELAY \n' "$c" $((140 + c * 25 / 1000)) $(((c * 2500) % 100000))
done >"$work/scan.frq"
echo SCAN >>"$work/scan.frq"

# One whole-program scan: channels a second once scanning, and the program's CPU share meanwhile.
scan_program() {
  local side=$1 proto=$2 round=$3
  local dir="$work/scan-$proto-$side-$round" sim prog i cpu0 cpu1 t0 t1
  mkdir -p "$dir/home"
  "$radiosim" --protocol "${sim_protocol[$proto]}" --link "$dir/com1" --baud 9600 \
    --log "$dir/sim.log" --log-times >"$dir/sim.out" 2>&1 &
  sim=$!
  children+=("$sim")
  for ((i = 0; i < 100; i++)); do
    [ -e "$dir/com1" ] && break
    sleep 0.05
  done
  printf '[Radio0]\nNAME=Bench\n%bPORT=1\nBAUD=4\nDETECT=2\nTIMEOUT=100\n[GLOBALS]\nRADIOSEL=0\n' \
    "${profile_keys[$proto]}" >"$dir/SORVANTA.INI"
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" \
    XDG_STATE_HOME="$dir/home/state" XDG_DATA_HOME="$dir/home/data" XDG_CACHE_HOME="$dir/home/cache" \
    "${sorvanta[$side]}" --headless --config "$dir/SORVANTA.INI" "$work/scan.frq" >"$dir/program.out" 2>&1 &
  prog=$!
  children+=("$prog")
  # The clock starts at the first tune: start-up (Hamlib's open among it) is not the scan.
  for ((i = 0; i < 300; i++)); do
    [ "$(tune_times "${tune_kind[$proto]}" "$dir/sim.log" 2>/dev/null | wc -l)" -gt 0 ] && break
    sleep 0.05
  done
  t0=$EPOCHREALTIME cpu0=$(cpu_ms "$prog")
  sleep "$scan_seconds"
  t1=$EPOCHREALTIME cpu1=$(cpu_ms "$prog")
  stop "$prog"
  stop "$sim"
  # The first five tunes may still carry start-up; the rate is taken over the ones after them.
  local rate
  rate=$(tune_times "${tune_kind[$proto]}" "$dir/sim.log" | awk '
    NR > 5 { if (!first) first = $1; last = $1; n++ }
    END { if (n > 1 && last > first) printf "%.3f", (n - 1) * 1000 / (last - first) }')
  if [ -z "$rate" ]; then
    echo "$proto scan ($side): too few tunes in $dir/sim.log; the program said:" >&2
    tail -5 "$dir/program.out" >&2
    return
  fi
  record "scan $proto 9600 baud, whole program" "channels/s" higher "$side" "$rate"
  record "scan $proto 9600 baud, program CPU" "% of a core" lower "$side" \
    "$(awk -v a="$cpu0" -v b="$cpu1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", (b - a) / (t1 - t0) / 10 }')"
  [ "${KEEP:-0}" = 1 ] || rm -rf "$dir"
}

# bench_scan_rate: every "NAME: RATE channels/s" line it prints.
scan_inprocess() {
  local side=$1 out
  out=$("${scanbench[$side]}" "$radiosim" "$inprocess_seconds" 2>&1) || echo "bench_scan_rate ($side) failed: $out" >&2
  while IFS=$'\t' read -r name rate; do
    record "bench_scan_rate $name" "channels/s" higher "$side" "$rate"
  done < <(printf '%s\n' "$out" | sed -nE 's/^([^:]+): +([0-9.]+) channels\/s.*/\1\t\2/p')
}

# bench_rigctld_rate: the table of commands, the program's column and Hamlib's dummy beside it
# (the dummy is the same in both runs: it shows how noisy the machine was).
rigctld_rates() {
  local side=$1 out
  out=$("${rigbench[$side]}" "$rigctld_count" 2>&1) || echo "bench_rigctld_rate ($side) failed: $out" >&2
  while IFS=$'\t' read -r cmd ours theirs; do
    record "rigctld '$cmd'" "round trips/s" higher "$side" "$ours"
    record "rigctld '$cmd', Hamlib dummy (yardstick)" "round trips/s" higher "$side" "$theirs"
  done < <(printf '%s\n' "$out" | awk '
    /^command/ { table = 1; next }
    table && NF >= 3 && $(NF - 1) ~ /^[0-9]+$/ && $NF ~ /^[0-9]+$/ {
      cmd = $1; for (i = 2; i <= NF - 2; i++) cmd = cmd " " $i
      printf "%s\t%s\t%s\n", cmd, $(NF - 1), $NF }')
}

# bench_files_frequency: save and read times, and the process's peak memory.
file_times() {
  local side=$1 run out peak base
  for ((run = 0; run < file_runs; run++)); do
    out=$(/usr/bin/time -f 'peak %M' "${filebench[$side]}" 2>&1) || echo "bench_files_frequency ($side) failed: $out" >&2
    record "frequency file save" ms lower "$side" "$(printf '%s\n' "$out" | sed -nE 's/^save .* ([0-9.]+) ms .*/\1/p')"
    record "frequency file read" ms lower "$side" "$(printf '%s\n' "$out" | sed -nE 's/^read .* ([0-9.]+) ms .*/\1/p')"
    peak=$(printf '%s\n' "$out" | sed -nE 's/^peak ([0-9]+)$/\1/p')
    record "frequency file bench, peak memory" KiB lower "$side" "$peak"
    # The same program answering --help: what its libraries take before it does anything.
    base=$(/usr/bin/time -f 'peak %M' "${filebench[$side]}" --help 2>&1 >/dev/null | sed -nE 's/^peak ([0-9]+)$/\1/p')
    [ -n "$peak" ] && [ -n "$base" ] &&
      record "frequency file bench, peak beyond --help's" KiB lower "$side" $((peak - base))
  done
}

describe() {
  local src
  src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null)
  printf '%s (source %s' "$1" "${src:-?}"
  [ -n "$src" ] && git -C "$src" rev-parse --git-dir >/dev/null 2>&1 &&
    printf ', %s%s' "$(git -C "$src" rev-parse --short HEAD)" \
      "$(git -C "$src" diff --quiet HEAD -- 2>/dev/null || echo ' with changes')"
  printf ')\n'
}

echo "before: $(describe "${build[before]}")"
echo "after:  $(describe "${build[after]}")"
echo "radiosim: $radiosim; $rounds rounds; scans of $scan_seconds s; $(date -u '+%F %T') UTC; load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then order=(before after); else order=(after before); fi
  echo "round $round of $rounds (${order[*]})" >&2
  if wanted scan; then
    for proto in $protocols; do
      for side in "${order[@]}"; do scan_program "$side" "$proto" "$round"; done
    done
  fi
  if wanted inprocess; then for side in "${order[@]}"; do scan_inprocess "$side"; done; fi
  if wanted rigctld; then for side in "${order[@]}"; do rigctld_rates "$side"; done; fi
  if wanted files; then for side in "${order[@]}"; do file_times "$side"; done; fi
done
echo "finished $(date -u '+%T') UTC; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# Per figure, in the order first seen: each side's median, min and max, and a note: "slower" (or
# "more") when every after run is worse than every before run, "faster" (or "less") the other way
# round, with ", within 3%" when the medians differ by no more than NOISE_PERCENT (3). With three
# rounds, runs that do not overlap happen by chance one time in twenty; a lone round compares its
# one run each.
awk -F'\t' -v noise="${NOISE_PERCENT:-3}" '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    lo = v[1]; hi = v[n]
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  $5 == "" { next }
  !($1 in unit) { order[++figures] = $1; unit[$1] = $2; better[$1] = $3 }
  {
    values[$1, $4] = values[$1, $4] " " $5; runs[$1, $4]++
    # The n-th run of a round on one side pairs with the n-th on the other: they ran back to back.
    nth = ++inRound[$1, $4, $6]; run[$1, $4, $6, nth] = $5; if ($6 > rounds) rounds = $6
  }
  END {
    fmt = "%-48s %-13s %-6s %10s %10s %8s %8s  %-19s %-19s %s\n"
    printf fmt, "figure", "unit", "better", "before", "after", "after/", "paired", "before min..max", "after min..max", ""
    printf fmt, "", "", "", "median", "median", "before", "median", "", "", ""
    for (f = 1; f <= figures; f++) {
      name = order[f]
      b = a = "-"; ratio = paired = "-"; brange = arange = ""; note = ""
      ratios = ""
      for (r = 1; r <= rounds; r++)
        for (k = 1; k <= inRound[name, "before", r] && k <= inRound[name, "after", r]; k++)
          if (run[name, "before", r, k] + 0 != 0) ratios = ratios " " run[name, "after", r, k] / run[name, "before", r, k]
      if (ratios != "") paired = sprintf("%.3f", median(ratios))
      if (runs[name, "before"]) { b = median(values[name, "before"]); blo = lo; bhi = hi; brange = sprintf("%g..%g", lo, hi) }
      if (runs[name, "after"]) { a = median(values[name, "after"]); alo = lo; ahi = hi; arange = sprintf("%g..%g", lo, hi) }
      if (b != "-" && a != "-") {
        if (b + 0 != 0) ratio = sprintf("%.3f", a / b)
        small = b + 0 == 0 || (a / b <= 1 + noise / 100 && a / b >= 1 - noise / 100)
        up = alo + 0 > bhi + 0
        down = ahi + 0 < blo + 0
        worse = better[name] == "higher" ? down : up
        gain = better[name] == "higher" ? up : down
        if (unit[name] ~ /^(ms|channels\/s|round trips\/s)$/) note = worse ? "slower" : gain ? "faster" : ""
        else note = worse ? "more" : gain ? "less" : ""
        if (note != "" && small) note = note ", within " noise "%"
      } else note = "only one build has it"
      printf fmt, name, unit[name], better[name], b, a, ratio, paired, brange, arange, note
    }
    printf "\npaired: the median of after/before over the runs that ran back to back in a round\n"
    printf "slower/faster (more/less): every after run worse/better than every before run; "
    printf "\"within %s%%\": the medians differ by no more than that\n", noise
  }' "$results"
