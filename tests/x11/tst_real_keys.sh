#!/usr/bin/env bash
# Typing as people do on real keyboards, through XTest on a real X server: keys held with Alt,
# the logo key and AltGr on a US, a German and a Persian layout, characters no key of the layout
# has, a compose sequence that gives two characters, and the menus and the Help windows opened and
# closed from the keyboard in the middle of an edit. The keys come at a typist's pace, some 50 ms
# apart, and no key waits for the program: each one must still do its work. Only what the fields'
# filters take may arrive, and no edit may end before its field is left.
# Usage: tst_real_keys.sh PROBE XCLOSE XGRABBED EXPECTED_RESULTS
probe=$1
xclose=$2
xgrabbed=$3
expected_results=$4
. "$(dirname "$0")/lib.sh"
start_x
out=$tmp/out
printf '<Multi_key> <f> <i> : "5-"\n<Multi_key> <a> <a> : "1a"\n' >"$tmp/compose"
export XCOMPOSEFILE=$tmp/compose QT_IM_MODULE=compose
# The Menu key gives Multi_key. Without a key of its own xdotool binds Multi_key to a spare
# keycode and unbinds it 40 ms later, and a program that reads the keymap late loses the key.
setxkbmap -layout us -option compose:menu

start_probe
win=$(main_window $pid) || { echo "the main window did not appear"; cat "$tmp/err"; exit 1; }
keys() { xdotool key --delay 50 "$@"; }
typed() { xdotool type --delay 50 "$@"; }

# Entry, its "0" selected at start: Alt and the logo key type nothing; 30 replaces the 0; the File
# menu opened and closed from the keyboard leaves the edit alone; the compose sequence gives
# "5-", of which the filter takes the 5; Tab leaves the field with 305, which becomes -55.
keys alt+q alt+5 alt+period super+w
typed 30
keys alt+f Escape Escape
keys Multi_key f i
keys Tab

# Exit, its "90" selected: Ctrl+Backspace types 127, which is rejected; a character beyond 65535
# and a zero-width non-joiner, which no key of the layout has, are rejected too.
keys ctrl+BackSpace
typed 4
keys ctrl+BackSpace
typed '😀'
typed $'\u200c'
typed 5
keys Tab

# Tension on a German keyboard: AltGr gives @ and €, which the filter rejects, like Alt+A; the
# keypad's decimal key gives a comma here.
setxkbmap -layout de
typed 2
keys alt+a alt+minus ISO_Level3_Shift+q ISO_Level3_Shift+e KP_Decimal
typed 50
keys Tab Tab                       # past the unit box to the weight

# Weight on a Persian keyboard, where the ASCII digits need AltGr and Shift+Space types a
# zero-width non-joiner: the digits go in, the joiner does not. Help, About and Help, Terms in the
# middle of the edit, each closed with Enter, the next menu's keys and then the edit's next digit
# typed right after: the edit goes on in the field.
setxkbmap -layout ir
typed 1
keys shift+space
setxkbmap -layout us
keys Multi_key a a                 # "1a": the 1 goes in
keys alt+h a Return alt+h t Return 0 Tab
await_line "shown dlgAbout" && await_line "hidden dlgAbout" \
  && pass "Alt+H, A shows About and Enter closes it" || fail "About did not show and close"
await_line "shown dlgTerms" && await_line "hidden dlgTerms" \
  && pass "Alt+H, T right after shows Terms and Enter closes it" || fail "Terms did not show and close"

# The program too busy to read the keys as they come (stopped here, as a loaded machine may stop
# it for a moment): the X server keeps each key for the window that had the keyboard when it was
# typed, and the program must still give it to the window it is for. With About open, Enter
# closes it, and Alt+H and E, kept for the window just closed, open the explanation window.
keys alt+h a
await_line "active dlgAbout" || fail "About did not take the keyboard"
kill -STOP $pid
keys Return alt+h e
kill -CONT $pid
await_line "hidden dlgAbout" && await_line "shown dlgAngExp" \
  && pass "Alt+H, E typed while About closes open the explanation window" \
  || fail "Alt+H, E typed while About closed did not open the explanation window"
await_line "active dlgAngExp" && keys Return && await_line "hidden dlgAngExp" \
  || fail "the explanation window did not close"
# With the Help menu open and holding the keyboard, A opens About from it, and the Enter kept
# for the menu's window, which is gone by the time its turn comes, closes About.
keys alt+h
await_line "shown menu Help" && await "the menu to take the keyboard" "$xgrabbed" \
  || fail "the Help menu did not open"
kill -STOP $pid
keys a Return
kill -CONT $pid
await_line "shown dlgAbout" && await_line "hidden dlgAbout" \
  && pass "an Enter typed into a closing menu closes the window its item opened" \
  || fail "an Enter typed into a closing menu did not close About"

"$xclose" "$win"
wait_exit $pid
[[ $status == 0 ]] && pass "the program ended with 0" || fail "exit status $status"

expect() {
  [[ $(value "$1") == "$2" ]] && pass "$1 is $2" || fail "$1 is '$(value "$1")', not $2"
}
expect eEntry -55
expect sbEntry 125
expect eExit 45
expect sbExit 45
expect eTension 250
expect eWeight 110
expect_results -55 45 250 110
[[ $(value diagram) == same ]] && pass "the window shows the roller for its angles" || fail "the diagram on the screen differs from a fresh drawing"
if ((failures)); then echo "the program's own messages:"; cat "$tmp/err"; fi

echo "$(( 19 - failures )) passed, $failures failed"
[[ $failures == 0 ]]
