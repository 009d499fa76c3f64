#!/usr/bin/env bash
# The real program under a real window manager (openbox) on an X server with two monitors, one
# of twice the other's density: a window moved from one to the other keeps its size in logical
# pixels, fixed windows keep their fixed size there, and a modal window that the window manager
# minimises comes back, so the program is never left waiting for a window nobody can see; and
# a modal window closed with Enter hands the keyboard straight back, with no moment in which a
# key would reach the window manager's own window instead.
# Usage: tst_window_manager.sh PROGRAM XSTRAYFOCUS
program=$1
xstrayfocus=$2
. "$(dirname "$0")/lib.sh"
xorg_conf=$(cd "$(dirname "$0")" && pwd)/xorg-two-monitors.conf

mkfifo "$tmp/xorg"
Xorg -displayfd 9 -config "$xorg_conf" -logfile "$tmp/xorg.log" -nolisten tcp -noreset \
  9>"$tmp/xorg" >/dev/null 2>&1 &
xvfb=$! # stopped on exit like the other tests' server
read_display xorg "$tmp/xorg.log"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0
xrandr --addmode DUMMY1 2048x1536
xrandr --output DUMMY1 --mode 2048x1536 --pos 1280x0
# The window manager first: a window mapped while openbox starts may be left unmanaged.
start_openbox
QT_SCREEN_SCALE_FACTORS='DUMMY0=1;DUMMY1=2' "$program" >/dev/null 2>"$tmp/err" & pid=$!; pids+=($pid)
win=$(main_window $pid) || {
  echo "the main window did not appear"; cat "$tmp/err"; xwininfo -root -children | head -12; exit 1
}

size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# Waits for window $1 to be $2 device pixels large.
sized() { [[ $(size_of "$1") == "$2" ]]; }
expect_size() {
  local id=$1 want=$2 what=$3
  await "$what to be $want" sized "$id" "$want" && pass "$what: $want" || fail "$what: $(size_of "$id") instead of $want"
}
fixed_size() { xprop -id "$1" WM_NORMAL_HINTS | awk '/minimum size/ { print $5 "x" $7 }'; }

expect_size "$win" 898x670 "the main window on the monitor of density 1"
xdotool windowmove --sync "$win" 1400 100
expect_size "$win" 1796x1340 "the main window moved to the monitor of density 2"
xdotool windowmove --sync "$win" 100 100
expect_size "$win" 898x670 "the main window back on the monitor of density 1"

xdotool key --delay 50 alt+h a
about=$(await "the About window" window_titled $pid About && window_titled $pid About) \
  || { fail "the About window did not appear"; exit 1; }
# Tied to the main window, so that the window manager keeps it in front of it.
transient=$(xprop -id "$about" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[[ $((transient)) == "$win" ]] && pass "About is transient for the main window" \
  || fail "About is transient for '$transient', not the main window $(printf '0x%x' "$win")"
expect_size "$about" 361x288 "About on the monitor of density 1"
# What a window asks of the window manager's frame, in its Motif hints: the functions it allows
# (2 resize, 4 move, 8 minimise, 16 maximise, 32 close; 1 all) and, where it names them, the
# decorations it wants (16 window menu, 32 minimise box, 64 maximise box; 1 all). A window
# manager leaves out the boxes of functions not allowed.
motif() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = \([0-9a-fx]*\), \([0-9a-fx]*\), \([0-9a-fx]*\),.*/\1 \2 \3/p'; }
# frame_allows WINDOW FORBIDDEN_FUNCTIONS FORBIDDEN_DECORATIONS: moving, and none of those.
frame_allows() {
  local flags functions decorations
  read -r flags functions decorations < <(motif "$1")
  [[ -n $flags ]] && ((flags & 1 && functions & 4 && !(functions & (1 | $2)) \
    && (!(flags & 2) || !(decorations & (1 | $3)))))
}
frame_allows "$about" $((8 | 16 | 32)) $((16 | 32 | 64)) \
  && pass "About asks to be moved only: no window menu, no minimise, maximise or close" \
  || fail "About's frame hints are: $(motif "$about")"
xdotool windowmove --sync "$about" 1700 300
expect_size "$about" 722x576 "About moved to the monitor of density 2"
[[ $(fixed_size "$about") == 722x576 ]] && pass "About's fixed size follows it" \
  || fail "About's fixed size there is $(fixed_size "$about")"
xdotool windowmove --sync "$about" 300 300
expect_size "$about" 361x288 "About back on the monitor of density 1"

wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
# Each change of window $1's state, as the window manager sets it, a line of $tmp/states-$1.
spy_state() {
  xprop -id "$1" -spy WM_STATE >"$tmp/states-$1" 2>/dev/null &
  pids+=($!)
  await "xprop to spy on the window's state" grep -q 'window state' "$tmp/states-$1"
}
# Whether window $1 was minimised and then shown again: Iconic and then Normal, or, since xprop
# reads the state only when it hears of a change and so may read Normal for both changes, two
# changes after the first state, ending in Normal.
came_back() {
  awk '/window state:/ { n++; last = $NF } /window state: Iconic/ { i = 1 }
       i && /window state: Normal/ { back = 1 }
       END { exit !(back || (n >= 3 && last == "Normal")) }' "$tmp/states-$1"
}
focus_is() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
# watch_focus: notes from now on each moment the keyboard is with no client's window, until
# focus_went_straight_back WHAT says whether there was any since WHAT closed.
watch_focus() {
  "$xstrayfocus" >"$tmp/strays" & strays=$!
  await "the focus watcher to listen" grep -qx watching "$tmp/strays" || fail "the focus watcher did not start"
}
focus_went_straight_back() {
  kill "$strays"; wait "$strays" 2>/dev/null
  if grep -qv '^watching$' "$tmp/strays"; then
    fail "as $1 closed, $(grep -v '^watching$' "$tmp/strays" | head -n 1): the keys typed then were lost"
  else
    pass "as $1 closed, the keyboard went straight back to the main window"
  fi
}
spy_state "$about"
xdotool windowminimize "$about"
await "About to be minimised and to come back" came_back "$about" && window_titled $pid About >/dev/null \
  && pass "the minimised modal About window comes back" \
  || fail "the modal About window stays minimised: $(wm_state "$about")"
await "About to have the keyboard" focus_is "$about" || fail "About came back without the keyboard"
watch_focus
xdotool key Return
await "About to close" no_window_titled $pid About && pass "Ok closes About" || fail "Ok did not close About"

# The error box is modal too: 400 nines left in Web Tension (Tab, Tab from Entry), a number
# beyond the largest double, show it.
await "the main window to have the keyboard again" focus_is "$win" \
  || fail "the main window did not get the keyboard back"
focus_went_straight_back "About"
xdotool key --delay 50 Tab Tab
xdotool type --delay 5 "$(printf '9%.0s' $(seq 400))"
xdotool key Tab
error_box() {
  local id
  for id in $(xdotool search --onlyvisible --pid $pid --name 'Morvaten Web Tension Calculator' 2>/dev/null); do
    [[ $id != "$win" ]] && xwininfo -id "$id" | grep -q IsViewable && { echo "$id"; return 0; }
  done
  return 1
}
box=$(await "the error box" error_box && error_box) || { fail "the error box did not appear"; exit 1; }
frame_allows "$box" $((8 | 16)) $((32 | 64)) \
  && pass "the error box asks for no minimise or maximise" \
  || fail "the error box's frame hints are: $(motif "$box")"
spy_state "$box"
xdotool windowminimize "$box"
await "the error box to be minimised and to come back" came_back "$box" \
  && pass "the minimised error box comes back" || fail "the error box stays minimised: $(wm_state "$box")"
await "the error box to have the keyboard" focus_is "$box" \
  || fail "the error box came back without the keyboard"
watch_focus
xdotool key Return
await "the error box to close" eval '! error_box >/dev/null' && pass "Enter closes the error box" \
  || fail "Enter did not close the error box"
await "the main window to have the keyboard again" focus_is "$win" \
  || fail "the main window did not get the keyboard back from the error box"
focus_went_straight_back "the error box"

echo "$failures failed"
[[ $failures == 0 ]]
