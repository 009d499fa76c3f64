#!/usr/bin/env bash
# Keys typed at a typist's pace while a screen reader takes its time over each one. Qt's bridge
# to the reader holds every key until the reader has had it, while a menu's access key acts at
# once, so the keys reach the program late and out of step with its windows. Each must still do
# its work: digits typed before an access key go to the field, the menu stays open for its item,
# and keys typed while a Help window opens or closes reach it or the window after it. Once with
# a reader that answers within the 100 ms that the bridge waits, once with one that does not,
# when the bridge lets all the keys it holds go at once. On an Xvfb server and a private D-Bus
# session with its accessibility bus. Usage: tst_slow_reader.sh PROBE READER
probe=$1
reader=$2
. "$(dirname "$0")/x11/lib.sh"
start_x
start_session_bus
# The screen reader is on for the session, as a desktop has it, so the bridge comes up with the
# program.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null \
  || { echo "FAIL: no accessibility bus"; exit 1; }
keys() { xdotool key --delay 50 "$@"; }
expect() { [[ $(value "$1") == "$2" ]] && pass "$1 is $2" || fail "$1 is '$(value "$1")', not $2"; }

for delay in 0.06 0.15; do
  echo "--- a reader that takes $delay s over each key"
  /usr/bin/python3 "$reader" "$delay" >"$tmp/reader" 2>&1 & listener=$!
  await "the reader to listen" grep -qs listening "$tmp/reader" || { cat "$tmp/reader"; exit 1; }
  start_probe
  main_window $pid >/dev/null || { echo "the main window did not appear"; cat "$tmp/err"; exit 1; }
  # Entry, its 0 selected: Help, once it shows, closed with Escape and the menu bar left with
  # Escape, the keys right after typed while the menu still had the keyboard; 12, Help, About
  # closed with Enter, 3 right after, Help, Terms closed with Enter, then on to the unit box
  # after Web Tension, where Help, Angle explanation opens and Enter closes it; File, Exit.
  keys alt+h
  await_line "shown menu Help" || fail "Alt+H did not show the Help menu"
  keys Escape Escape 1 2 alt+h a Return 3 alt+h t Return Tab Tab Tab alt+h e Return alt+f x
  for window in dlgAbout dlgTerms dlgAngExp; do
    await_line "shown $window" && await_line "hidden $window" \
      && pass "$window opens and closes in its turn" || fail "$window did not open and close in its turn"
  done
  wait_exit $pid
  [[ $status == 0 ]] && pass "File, Exit ends the program with 0" || fail "exit status $status"
  expect eEntry 123
  expect sbEntry 303
  if ((failures)); then echo "the program's own messages:"; cat "$tmp/err"; fi
  kill $listener 2>/dev/null
  wait $listener 2>/dev/null
  mv "$out" "$tmp/out-$delay"
  mv "$tmp/err" "$tmp/err-$delay"
done

echo "$failures failed"
[[ $failures == 0 ]]
