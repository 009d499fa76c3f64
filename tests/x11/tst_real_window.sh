#!/usr/bin/env bash
# A person at the keyboard and mouse of the real program in a real X window: Tab into a field,
# type an angle, Enter, drag a scroll thumb, open Help, About with its access keys and close it
# with Enter, then close the main window. Usage: tst_real_window.sh PROBE XCLOSE
probe=$1
xclose=$2
. "$(dirname "$0")/lib.sh"
start_x
out=$tmp/out

"$probe" >"$out" 2>"$tmp/err" & pid=$!; pids+=($pid)
for _ in $(seq 200); do grep -q '^ready' "$out" && break; sleep 0.05; done
win=$(main_window $pid) || { echo "the main window did not appear"; cat "$tmp/err"; exit 1; }
value() { sed -n "s/^$1=//p" "$out"; }

xdotool key Tab                  # from the entry field to the exit field, its text selected
xdotool type --delay 30 45
xdotool key Return               # leaves the field: normalised, scroll bar moved, results anew

read -r tx ty <<<"$(value thumb)"
xdotool mousemove "$tx" "$ty" mousedown 1
for dx in 8 16 24 32 40; do xdotool mousemove "$((tx + dx))" "$ty"; sleep 0.05; done
xdotool mouseup 1

xdotool key alt+h; sleep 0.2; xdotool key a
about=
for _ in $(seq 100); do about=$(window_titled $pid About) && break; sleep 0.05; done
[[ -n $about ]] && pass "Alt+H, A shows the About window" || fail "the About window did not appear"
# the program gives its new window the keyboard focus itself
for _ in $(seq 100); do [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) == About ]] && break; sleep 0.05; done
xdotool key Return
for _ in $(seq 100); do window_titled $pid About >/dev/null || break; sleep 0.05; done
window_titled $pid About >/dev/null && fail "Enter did not close About" || pass "Enter closes About"

xdotool windowfocus --sync "$win"
"$xclose" "$win"
wait_exit $pid 10
[[ $status == 0 ]] && pass "closing the main window ends the program with 0" || fail "exit status $status"

[[ $(value eExit) == 45 ]] && pass "the exit field shows 45" || fail "exit field: '$(value eExit)'"
[[ $(value sbExit) == 45 ]] && pass "the exit scroll bar stands at 45" || fail "exit scroll bar: $(value sbExit)"
entry=$(value eEntry); position=$(value sbEntry)
[[ $position -gt 180 && $entry == $((position - 180)) ]] && pass "the entry field followed the dragged thumb to $entry" \
  || fail "entry field '$entry' with the scroll bar at $position"
[[ $(value eHorizontal) =~ ^-?[0-9]+\.[0-9][0-9]$ && $(value eHorizontal) != 100.00 ]] && pass "the results were recalculated" \
  || fail "horizontal force '$(value eHorizontal)'"
[[ $(value diagram) == same ]] && pass "the window shows the roller for its angles" || fail "the diagram on the screen differs from a fresh drawing"

echo "$(( 8 - failures )) passed, $failures failed"
[[ $failures == 0 ]]
