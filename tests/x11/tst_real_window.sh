#!/usr/bin/env bash
# A person at the keyboard and mouse of the real program in a real X window: Tab into a field,
# type an angle, Enter, drag a scroll thumb, open Help, About with its access keys and close it
# with Enter, then close the main window. Usage: tst_real_window.sh PROBE XCLOSE EXPECTED_RESULTS
probe=$1
xclose=$2
expected_results=$3
. "$(dirname "$0")/lib.sh"
start_x
start_probe
win=$(main_window $pid) || { echo "the main window did not appear"; cat "$tmp/err"; exit 1; }
title='Morvaten Web Tension Calculator'

xdotool key Tab                  # from the entry field to the exit field, its text selected
xdotool type --delay 30 45
xdotool key Return               # leaves the field: normalised, scroll bar moved, results anew

# Each step of the drag once the pointer is there.
read -r tx ty <<<"$(value thumb)"
xdotool mousemove --sync "$tx" "$ty" mousedown 1
for dx in 8 16 24 32 40; do xdotool mousemove --sync "$((tx + dx))" "$ty"; done
xdotool mouseup 1

xdotool key --delay 50 alt+h a
await "the About window" window_titled $pid About >/dev/null \
  && pass "Alt+H, A shows the About window" || fail "the About window did not appear"
# the program gives its new window the keyboard focus itself
await "About to have the keyboard" focus_on About \
  && pass "About has the keyboard" || fail "About did not get the keyboard"
xdotool key Return
await "About to close" no_window_titled $pid About && pass "Enter closes About" || fail "Enter did not close About"
await "the main window to have the keyboard again" focus_on "$title" \
  && pass "the main window has the keyboard again" || fail "the main window did not get the keyboard back"

"$xclose" "$win"
wait_exit $pid
[[ $status == 0 ]] && pass "closing the main window ends the program with 0" || fail "exit status $status"

[[ $(value eExit) == 45 ]] && pass "the exit field shows 45" || fail "exit field: '$(value eExit)'"
[[ $(value sbExit) == 45 ]] && pass "the exit scroll bar stands at 45" || fail "exit scroll bar: $(value sbExit)"
entry=$(value eEntry); position=$(value sbEntry)
[[ $position -gt 180 && $entry == $((position - 180)) ]] && pass "the entry field followed the dragged thumb to $entry" \
  || fail "entry field '$entry' with the scroll bar at $position"
expect_results "$entry" 45 100 100 # the results were recalculated for the angles shown
[[ $(value diagram) == same ]] && pass "the window shows the roller for its angles" || fail "the diagram on the screen differs from a fresh drawing"

echo "$(( 16 - failures )) passed, $failures failed"
[[ $failures == 0 ]]
