#!/usr/bin/env bash
# Start-up time (process start until the main window is mapped) and peak memory of the
# calculator beside a bare Qt window with one edit field, on Xvfb, at a scale of 1 and of 2
# (QT_SCALE_FACTOR), the bare window started with the same scale. The two are started in pairs,
# in turn which goes first, and each pair gives a ratio: the load of the moment weighs on both
# halves of a pair alike, where it would move the medians of separate series apart. Printed: the
# median of the paired ratios with their quartiles and extremes, the medians of each program,
# and the machine's load average.
# Usage: bench/startup.sh BUILD_DIR [PAIRS]   (PAIRS: 30 unless given)
set -u
build=$1
pairs=${2:-30}
. "$(dirname "$0")/../tests/x11/lib.sh"
start_x
# quantile [FRACTION [FORMAT]]: of the numbers on standard input, the value at FRACTION (the
# median unless given), written in FORMAT (three decimals unless given).
quantile() {
  sort -g | awk -v q="${1:-0.5}" -v format="${2:-%.3f}" '{ a[NR] = $1 }
    END { p = 1 + (NR - 1) * q; i = int(p); f = p - i; printf format "\n", (i < NR) ? a[i] + f * (a[i + 1] - a[i]) : a[NR] }'
}
spread() { printf 'median %s (quartiles %s to %s, all %s to %s)' "$(quantile <"$1")" "$(quantile 0.25 <"$1")" \
  "$(quantile 0.75 <"$1")" "$(quantile 0 <"$1")" "$(quantile 1 <"$1")"; }
for scale in 1 2; do
  export QT_SCALE_FACTOR=$scale
  for program in "$build/app/webtension" "$build/bench/bare_window"; do
    "$build/bench/startup-timer" "$program" >/dev/null 2>&1 # warm the caches
  done
  : >"$tmp/calc"; : >"$tmp/bare"; : >"$tmp/time"; : >"$tmp/memory"
  for pair in $(seq "$pairs"); do
    # Which half goes first alternates, so that what the run before leaves behind (its teardown
    # in the X server, the caches it filled) weighs on both halves alike.
    if ((pair % 2)); then
      read -r calc_ms calc_kb < <("$build/bench/startup-timer" "$build/app/webtension" 2>/dev/null)
      read -r bare_ms bare_kb < <("$build/bench/startup-timer" "$build/bench/bare_window" 2>/dev/null)
    else
      read -r bare_ms bare_kb < <("$build/bench/startup-timer" "$build/bench/bare_window" 2>/dev/null)
      read -r calc_ms calc_kb < <("$build/bench/startup-timer" "$build/app/webtension" 2>/dev/null)
    fi
    echo "$calc_ms $calc_kb" >>"$tmp/calc"; echo "$bare_ms $bare_kb" >>"$tmp/bare"
    awk -v c="$calc_ms" -v b="$bare_ms" 'BEGIN { print c / b }' >>"$tmp/time"
    awk -v c="$calc_kb" -v b="$bare_kb" 'BEGIN { print c / b }' >>"$tmp/memory"
  done
  echo "at scale $scale, $pairs pairs (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  echo "  start-up until mapped, medians: calculator $(cut -d' ' -f1 "$tmp/calc" | quantile 0.5 %.1f) ms," \
    "bare window $(cut -d' ' -f1 "$tmp/bare" | quantile 0.5 %.1f) ms"
  echo "  peak resident memory, medians:  calculator $(cut -d' ' -f2 "$tmp/calc" | quantile 0.5 %.0f) kB," \
    "bare window $(cut -d' ' -f2 "$tmp/bare" | quantile 0.5 %.0f) kB"
  time_ratio=$(quantile <"$tmp/time") memory_ratio=$(quantile <"$tmp/memory")
  echo "  start-up ratio, paired: $(spread "$tmp/time")" \
    "(goal <= 1.10) $(awk -v r="$time_ratio" 'BEGIN { print (r <= 1.10) ? "met" : "MISSED" }')"
  echo "  peak memory ratio, paired: $(spread "$tmp/memory")" \
    "(goal <= 1.15) $(awk -v r="$memory_ratio" 'BEGIN { print (r <= 1.15) ? "met" : "MISSED" }')"
done
