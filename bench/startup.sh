#!/usr/bin/env bash
# Start-up time (process start until the main window is mapped) and peak memory of the
# calculator beside a bare Qt window with one edit field, 20 runs each on Xvfb, taken in turn
# (calculator, bare window, calculator, ...), medians; at a scale of 1 and of 2
# (QT_SCALE_FACTOR), the bare window started with the same scale. The machine's load average
# is printed too: on a loaded machine the spread between runs outgrows most differences.
# Usage: bench/startup.sh BUILD_DIR
set -u
build=$1
. "$(dirname "$0")/../tests/x11/lib.sh"
start_x
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
for scale in 1 2; do
  export QT_SCALE_FACTOR=$scale
  for program in "$build/app/webtension" "$build/bench/bare_window"; do
    "$build/bench/startup-timer" "$program" >/dev/null 2>&1 # warm the caches
  done
  : >"$tmp/calc"; : >"$tmp/bare"
  for _ in $(seq 20); do
    "$build/bench/startup-timer" "$build/app/webtension" 2>/dev/null >>"$tmp/calc"
    "$build/bench/startup-timer" "$build/bench/bare_window" 2>/dev/null >>"$tmp/bare"
  done
  calc_ms=$(cut -d' ' -f1 "$tmp/calc" | median); bare_ms=$(cut -d' ' -f1 "$tmp/bare" | median)
  calc_kb=$(cut -d' ' -f2 "$tmp/calc" | median); bare_kb=$(cut -d' ' -f2 "$tmp/bare" | median)
  echo "at scale $scale (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  echo "  start-up until mapped, median of 20: calculator $calc_ms ms, bare window $bare_ms ms"
  echo "  peak resident memory, median of 20:  calculator $calc_kb kB, bare window $bare_kb kB"
  awk -v c="$calc_ms" -v b="$bare_ms" 'BEGIN { r = c / b; printf "  start-up ratio %.3f (goal <= 1.20) %s\n", r, r <= 1.20 ? "met" : "MISSED" }'
  awk -v c="$calc_kb" -v b="$bare_kb" 'BEGIN { r = c / b; printf "  peak memory ratio %.3f (goal <= 1.25) %s\n", r, r <= 1.25 ? "met" : "MISSED" }'
done
