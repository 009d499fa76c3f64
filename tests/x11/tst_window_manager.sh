#!/usr/bin/env bash
# The real program under a real window manager (openbox) on an X server with two monitors, one
# of twice the other's density: a window moved from one to the other keeps its size in logical
# pixels, fixed windows keep their fixed size there, and a modal window that the window manager
# minimises comes back, so the program is never left waiting for a window nobody can see.
# Usage: tst_window_manager.sh PROGRAM
program=$1
. "$(dirname "$0")/lib.sh"
xorg_conf=$(cd "$(dirname "$0")" && pwd)/xorg-two-monitors.conf

Xorg -displayfd 9 -config "$xorg_conf" -logfile "$tmp/xorg.log" -nolisten tcp -noreset \
  9>"$tmp/display" >/dev/null 2>&1 &
xvfb=$! # stopped on exit like the other tests' server
for _ in $(seq 200); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || { echo "the X server did not start"; tail -20 "$tmp/xorg.log"; exit 1; }
export DISPLAY=:$(cat "$tmp/display") QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0
xrandr --addmode DUMMY1 2048x1536
xrandr --output DUMMY1 --mode 2048x1536 --pos 1280x0
# The window manager, then the program. openbox now and then leaves the first window mapped
# under it unmanaged (seen only on loaded machines, in a fresh root); both start again then.
win=
for attempt in 1 2 3; do
  HOME=$tmp openbox >/dev/null 2>&1 & wm=$!; pids+=($wm)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
  QT_SCREEN_SCALE_FACTORS='DUMMY0=1;DUMMY1=2' "$program" >/dev/null 2>"$tmp/err" & pid=$!; pids+=($pid)
  for _ in $(seq 300); do
    xdotool search --onlyvisible --pid $pid --name 'Morvaten Web Tension Calculator' >/dev/null 2>&1 && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  win=$(main_window $pid) && break
  echo "attempt $attempt: the main window did not appear"
  kill -0 $pid 2>/dev/null && echo "(the program is running)" || echo "(the program has ended)"
  cat "$tmp/err"; xwininfo -root -children | head -12
  kill $pid $wm 2>/dev/null; wait $pid $wm 2>/dev/null
  xprop -root -remove _NET_SUPPORTING_WM_CHECK # so that the next wait is for the new one
  win=
done
[[ -n $win ]] || exit 1

size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# Waits up to 3 s for window $1 to be $2 device pixels large.
expect_size() {
  local id=$1 want=$2 what=$3 got
  for _ in $(seq 60); do got=$(size_of "$id"); [[ $got == "$want" ]] && break; sleep 0.05; done
  [[ $got == "$want" ]] && pass "$what: $got" || fail "$what: $got instead of $want"
}
fixed_size() { xprop -id "$1" WM_NORMAL_HINTS | awk '/minimum size/ { print $5 "x" $7 }'; }

expect_size "$win" 898x670 "the main window on the monitor of density 1"
xdotool windowmove --sync "$win" 1400 100
expect_size "$win" 1796x1340 "the main window moved to the monitor of density 2"
xdotool windowmove --sync "$win" 100 100
expect_size "$win" 898x670 "the main window back on the monitor of density 1"

xdotool windowfocus --sync "$win"
xdotool key --delay 60 alt+h a
about=
for _ in $(seq 100); do about=$(window_titled $pid About) && break; sleep 0.05; done
[[ -n $about ]] || { fail "the About window did not appear"; exit 1; }
# Tied to the main window, so that the window manager keeps it in front of it.
transient=$(xprop -id "$about" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[[ $((transient)) == "$win" ]] && pass "About is transient for the main window" \
  || fail "About is transient for '$transient', not the main window $(printf '0x%x' "$win")"
expect_size "$about" 361x288 "About on the monitor of density 1"
xdotool windowmove --sync "$about" 1700 300
expect_size "$about" 722x576 "About moved to the monitor of density 2"
[[ $(fixed_size "$about") == 722x576 ]] && pass "About's fixed size follows it" \
  || fail "About's fixed size there is $(fixed_size "$about")"
xdotool windowmove --sync "$about" 300 300
expect_size "$about" 361x288 "About back on the monitor of density 1"

xdotool windowminimize "$about"
sleep 1
if xprop -id "$about" WM_STATE | grep -q 'state: Normal' && window_titled $pid About >/dev/null; then
  pass "the minimised modal About window comes back"
else
  fail "the modal About window stays minimised: $(xprop -id "$about" WM_STATE | tr -s '\t\n' '  ')"
fi
xdotool windowfocus --sync "$about"
xdotool key Return
for _ in $(seq 60); do window_titled $pid About >/dev/null || break; sleep 0.05; done
window_titled $pid About >/dev/null && fail "Ok did not close About" || pass "Ok closes About"

# The error box is modal too: 400 nines left in Web Tension (Tab, Tab from Entry), a number
# beyond the largest double, show it.
xdotool windowfocus --sync "$win"
xdotool key --delay 60 Tab Tab
xdotool type --delay 5 "$(printf '9%.0s' $(seq 400))"
xdotool key Tab
box=
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --pid $pid --name 'Morvaten Web Tension Calculator' 2>/dev/null); do
    [[ $id != "$win" ]] && xwininfo -id "$id" | grep -q IsViewable && box=$id
  done
  [[ -n $box ]] && break; sleep 0.05
done
[[ -n $box ]] || { fail "the error box did not appear"; exit 1; }
xdotool windowminimize "$box"
sleep 1
xprop -id "$box" WM_STATE | grep -q 'state: Normal' && pass "the minimised error box comes back" \
  || fail "the error box stays minimised: $(xprop -id "$box" WM_STATE | tr -s '\t\n' '  ')"
xdotool windowfocus --sync "$box"
xdotool key Return

echo "$failures failed"
[[ $failures == 0 ]]
