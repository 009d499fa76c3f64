#!/usr/bin/env bash
# The real program in a real X window: every way of ending it ends it at once with status 0.
# Usage: tst_program_exit.sh PROGRAM XCLOSE
program=$1
xclose=$2
. "$(dirname "$0")/lib.sh"
start_x

# File, Exit through the menu's access keys, typed as fast as a typist types them
"$program" 2>"$tmp/err1" & pid=$!; pids+=($pid)
if win=$(main_window $pid); then
  xdotool key --delay 50 alt+f x
  wait_exit $pid
  [[ $status == 0 ]] && pass "File, Exit ends the program with 0" || fail "File, Exit: status $status"
else
  fail "the main window did not appear"
fi

# The window manager's close request
"$program" 2>"$tmp/err2" & pid=$!; pids+=($pid)
if win=$(main_window $pid); then
  "$xclose" "$win"
  wait_exit $pid
  [[ $status == 0 ]] && pass "a close request ends the program with 0" || fail "close request: status $status"
else
  fail "the main window did not appear"
fi

# No display to connect to: Qt gives up, the program still returns 0 and says why
DISPLAY=:65000 "$program" 2>"$tmp/err3" & pid=$!; pids+=($pid)
wait_exit $pid
[[ $status == 0 ]] && pass "without a display the status is 0" || fail "without a display: status $status"
grep -q . "$tmp/err3" && pass "without a display the reason is printed" || fail "nothing printed without a display"

echo "$(( 4 - failures )) passed, $failures failed"
[[ $failures == 0 ]]
