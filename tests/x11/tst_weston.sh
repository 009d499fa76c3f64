#!/usr/bin/env bash
# The program on a real Wayland compositor: weston with its X11 back end inside Xvfb, so that
# XTest's keys and clicks reach weston's seat as real Wayland input, and the program as a native
# Wayland client, seen through the pixels of weston's output window and through weston's own
# debugging streams (what it sends and is asked for, and its scene of windows). A modal window
# stays above the main window when the main window is clicked or dragged over it by its title
# bar (Qt's own title bar, as on GNOME); About and the error box draw their own title bar, with
# no box in it, and About moves by it; the main window, maximised and minimised under About,
# which no Wayland request can bring back, comes back as a new window, maximised, once About
# closes; Tab, typing and the menus work at a typist's pace, keys typed while a Help window opens
# and closes included, and the results after the edit are those the result model gives; with
# weston's on-screen keyboard, composed text reaches the fields only as committed and filtered.
# With an X display as well, the program goes to X11 first.
# Usage: tst_weston.sh PROGRAM PROBE XSHOT EXPECTED_RESULTS
program=$1
probe=$2
xshot=$3
expected_results=$4
. "$(dirname "$0")/lib.sh"
start_x
xset r off # see menu()
westons=0 probes=0

# weston 10 (Debian 12) names the back end by its module and has --use-pixman; later ones name
# it x11 and choose the renderer with --renderer.
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\).*/\1/p')
if [[ ${major:-0} -ge 12 ]]; then options=(--backend=x11 --renderer=pixman); else options=(--backend=x11-backend.so --use-pixman); fi
# weston fades a closed window out, and gives the keyboard to the window below only once the fade
# is over, a second later here: keys typed meanwhile reach no client at all. Without the fade it
# gives the keyboard on at once, so that keys typed right after a window closes can be checked.
# (weston-focus-after-close.sh shows it with weston's own demo clients.)
shell='[shell]\nclose-animation=none\n'
# First without an input method: weston's on-screen keyboard would cover the windows below it.
printf "[input-method]\npath=\n$shell" >"$tmp/plain.ini"
printf "[core]\n$shell" >"$tmp/keyboard.ini"

output_window() { xwininfo -root -children 2>/dev/null | awk '/"Weston Compositor/ { print $1; exit }'; }
# What weston draws, as it sees it: the layers of views, topmost first.
scene() { WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null; }
shell_shown() { local s; s=$(scene); [[ $s == *"panel for output"* && $s == *"background for output"* ]]; }
# start_weston CONFIG: weston on a socket of its own, its output window in $output, and every
# request and event between it and its clients, as they happen, in $tmp/proto.
start_weston() {
  socket=wl-wtc-$$-$((++westons))
  xdotool mousemove --sync 640 1010 # below the output window, which is 1000 high
  weston "${options[@]}" --debug --config="$1" --idle-time=0 --socket="$socket" --width=1280 --height=1000 \
    >"$tmp/weston.log" 2>&1 & weston=$!; pids+=($weston)
  await "weston's socket" test -S "$XDG_RUNTIME_DIR/$socket" \
    && await "weston's output window" eval '[[ -n $(output_window) ]]' \
    && await "weston's desktop shell" shell_shown || { echo "weston did not start"; cat "$tmp/weston.log"; exit 1; }
  output=$(output_window)
  [[ -e $tmp/proto ]] && mv "$tmp/proto" "$tmp/proto-$((westons - 1))" # kept for a look afterwards
  WAYLAND_DISPLAY=$socket weston-debug proto >"$tmp/proto" 2>/dev/null & pids+=($!)
  # Its first line is its own last request once it is subscribed.
  await "weston's protocol stream" test -s "$tmp/proto" || exit 1
  # weston's X11 back end learns where the pointer is as it comes into the output window, and
  # from then on adds up how far it moves. A pointer inside the window as it maps never comes in,
  # and weston counts its moves from the wrong place: every click then lands off its mark.
  # (weston-pointer-at-start.sh shows it without the program.) So the pointer waits below the
  # window (see above) and comes in now, once weston can be asked where it has it.
  mark_proto
  xdotool mousemove --sync 640 990
  await "weston to have the pointer at 640 990" pointer_at 640 990 || exit 1
}
# Whether weston has the pointer at $1 $2: it tells the client below, or, since it may not yet
# tell it right after it starts, its cursor stands there, up to its hot spot.
pointer_at() {
  proto_after "ev wl_pointer@[0-9]+\\.(enter\\([0-9]+, wl_surface@[0-9]+, |motion\\([0-9]+, )$1\\.0+, $2\\.0+\\)" && return
  local x y
  read -r x y < <(scene | grep -A 1 'wl_pointer-cursor' | sed -n 's/.*position: (\([0-9-]*\), \([0-9-]*\)) ->.*/\1 \2/p')
  [[ -n $x ]] && ((x <= $1 && x > $1 - 32 && y <= $2 && y > $2 - 32))
}
stop_weston() { kill $weston 2>/dev/null; wait $weston 2>/dev/null; }
# The pointer to the output's bottom right corner, once weston's cursor is there: its picture
# would stand in the title bars that the test reads pixel by pixel.
pointer_away() {
  mark_proto
  xdotool mousemove --sync 1275 995
  await "weston to have the pointer at 1275 995" pointer_at 1275 995 || fail "weston's cursor did not move"
}

# From now on, await_proto PATTERN waits for a line of what weston sends or is asked for that
# matches PATTERN (an extended regular expression).
mark_proto() { proto_seen=$(wc -l <"$tmp/proto"); }
proto_after() {
  local n
  n=$(tail -n +$((proto_seen + 1)) "$tmp/proto" | grep -n -m 1 -E "$1" | cut -d: -f1)
  [[ -n $n ]] && proto_seen=$((proto_seen + n))
}
await_proto() { await "weston to $2" proto_after "$1"; }
# The titles of the windows weston shows, topmost first.
toplevels() { scene | sed -n "s/.*top-level window '\(.*\)' of .*/\1/p"; }
title='Morvaten Web Tension Calculator'
# Whether About is shown above the main window.
about_above_main() { toplevels | grep -x -e About -e "$title" | head -n 1 | grep -qx About; }

start_weston "$tmp/plain.ini"

# A Wayland desktop with Xwayland: the calculator opens its window through X11.
WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM= "$program" >/dev/null 2>"$tmp/x11.err" & x11=$!
pids+=($x11)
if main_window $x11 >/dev/null; then pass "with DISPLAY and WAYLAND_DISPLAY the program opens on X11"
else fail "with DISPLAY and WAYLAND_DISPLAY no X11 window appeared: $(cat "$tmp/x11.err")"; fi
kill $x11 2>/dev/null; wait $x11 2>/dev/null

# The calculator on weston; where its logos are in its windows.
start_weston_probe() {
  [[ -e $tmp/out ]] && mv "$tmp/out" "$tmp/out-$((++probes))"
  start_probe WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    ${WTC_WAYLAND_PRELOAD:+LD_PRELOAD="$WTC_WAYLAND_PRELOAD"}
  read -r mainLogoX mainLogoY < <(sed -n 's/^logos=//p' "$out")
}
start_weston_probe

logos() { "$xshot" "$output" logos; }
# WTC_SHOTS=DIR keeps a picture of the output at each step, for a look at what went wrong.
shot() { [[ -n ${WTC_SHOTS:-} ]] && "$xshot" "$output" save 0 0 1280 1000 "$WTC_SHOTS/$1.png"; }
# Waits for the logo to show in $1 places; they go to $shown.
logos_shown() { shown=$(logos); [[ $(grep -c . <<<"$shown") == "$1" ]]; }
await_logos() { await "the logo in $1 places" logos_shown "$1"; }
# Which window Qt takes for the one with the keyboard, by the program's last word on it.
active_is() { [[ $(sed -n 's/^active //p' "$out" | tail -n 1) == "$1" ]]; }
# A click, once weston has handed it to a client.
click() {
  mark_proto
  xdotool mousemove --sync "$1" "$2" click 1
  await_proto 'ev wl_pointer@[0-9]+\.button\([0-9]+, [0-9]+, 272, 0\)' "send the click"
}
keys() { xdotool key --delay 50 "$@"; }
typed() { xdotool type --delay 50 "$@"; }
# menu KEY: the menu's access key with Alt, held until weston shows the menu. weston 10 takes the
# serial of the last key event it has sent, a press or a release, for the only one that a menu
# may be opened with (libweston/input.c, notify_key; libweston-desktop/seat.c), while Qt opens
# it with the serial of the key press that asked for it: when weston has sent the key's release
# before the program's request comes, as it does whenever the program is slower than the hand,
# weston refuses the menu. A person holds the keys that long; the server repeats none of them.
popup_accepted() {
  tail -n +$((proto_seen + 1)) "$tmp/proto" | awk '
    match($0, /xdg_popup@[0-9]+\.grab/) { id = substr($0, RSTART + 10, RLENGTH - 15); done = 0 }
    id != "" && index($0, "xdg_popup@" id ".popup_done") { done = 1 }
    id != "" && index($0, "xdg_popup@" id ".configure") && !done { ok = 1 }
    END { exit !ok }'
}
menu() {
  mark_proto
  xdotool keydown alt keydown "$1"
  await "weston to show the menu of Alt+$1" popup_accepted || fail "weston did not show the menu of Alt+$1"
  xdotool keyup "$1" keyup alt
}
# About's client area, where its logo $1 $2 is.
about_area() { "$xshot" "$output" save $(($1 - aboutLogoX)) $(($2 - aboutLogoY)) 361 288 "$3"; }

# find_main: where the main window's client area is; weston's keyboard focus goes to it.
find_main() {
  await_logos 1 || { echo "the main window did not show on weston: $shown"; cat "$tmp/err"; exit 1; }
  read -r x y <<<"$shown"
  mainX=$((x - mainLogoX)) mainY=$((y - mainLogoY))
  click $((mainX + 600)) $((mainY + 400)) # on the diagram, which takes no focus
  await "the main window to have the keyboard" active_is fMain || { tail -n 5 "$out"; cat "$tmp/err"; exit 1; }
}
find_main

menu h; keys a
if await_line "shown dlgAbout" && await_logos 2; then pass "Alt+H, A shows About"; else fail "About did not appear: $shown"; exit 1; fi
read -r aboutLogoX aboutLogoY < <(sed -n 's/^aboutLogo=//p' "$out")
await "About to have the keyboard" active_is dlgAbout || fail "About did not get the keyboard"
read -r x y < <(grep -v "^$((mainX + mainLogoX)) $((mainY + mainLogoY))$" <<<"$shown")
aboutX=$((x - aboutLogoX)) aboutY=$((y - aboutLogoY))
about_area $x $y "$tmp/about0.png"

# A click on the main window, away from About and its title bar.
for spot in "20 650" "880 650" "20 20" "880 20"; do
  read -r dx dy <<<"$spot"; cx=$((mainX + dx)) cy=$((mainY + dy))
  ((cx < aboutX - 5 || cx > aboutX + 366 || cy < aboutY - 35 || cy > aboutY + 293)) && break
done
click $cx $cy
shot clicked
about_above_main && pass "About stays above the main window clicked" \
  || fail "clicking the main window put it above About: $(toplevels | tr '\n' ,)"

# The main window dragged by its title bar over About, once Qt's title bar has asked weston to
# move it.
# Within the output, which is 1280 x 1000 with a panel of 32 at the top, so that the logo shows.
toX=$((aboutX - 200)) toY=$((aboutY - 100))
((toX < 10)) && toX=10
((toX > 370)) && toX=370
((toY < 70)) && toY=70
((toY > 320)) && toY=320
((toX == mainX && toY == mainY)) && toX=$((toX + 8))
xdotool mousemove --sync $((mainX + 450)) $((mainY - 15))
mark_proto
xdotool mousedown 1
await_proto 'rq xdg_toplevel@[0-9]+\.move\(' "be asked to move the main window"
for i in $(seq 10); do
  xdotool mousemove --sync $((mainX + 450 + (toX - mainX) * i / 10)) $((mainY - 15 + (toY - mainY) * i / 10))
done
xdotool mouseup 1
shot dragged
moved() { logos_shown 2 && grep -q "^$((toX + mainLogoX)) $((toY + mainLogoY))$" <<<"$shown"; }
if await "the main window at $toX $toY" moved; then
  pass "the main window moves by its title bar"
else
  fail "the main window did not move to $toX $toY: $shown"
fi
about_above_main && pass "About stays above the main window dragged over it" \
  || fail "the main window dragged over About hid it: $(toplevels | tr '\n' ,)"
about_area $x $y "$tmp/about2.png"
cmp -s "$tmp/about0.png" "$tmp/about2.png" && pass "About is drawn whole above the main window" \
  || fail "About is not drawn whole above the main window"
mainX=$toX mainY=$toY

# About's title bar, which the program draws itself here, has its title and no box: along the
# row through the middle of the boxes of Qt's title bar, nothing stands between the title and
# the frame's right border. A click where Qt's minimise box would be minimises nothing, and
# About moves by its title bar.
titleY=$((aboutY - 15))
pointer_away
border=$("$xshot" "$output" edge $((aboutX + 361 - 80)) $titleY)
((border >= aboutX + 361)) && pass "About's title bar has no box" \
  || fail "About's title bar shows something at $border, left of its border at $((aboutX + 361))"
mark_proto
click $((aboutX - 3 + 367 - 72 + 9)) $titleY
xdotool mousemove --sync $((aboutX + 60)) $titleY
xdotool mousedown 1
await_proto 'rq xdg_toplevel@[0-9]+\.move\(' "be asked to move About" \
  && pass "About moves by its title bar" || fail "About's title bar did not move it"
xdotool mouseup 1
# The client answers the clicks in turn: a minimisation would have come before the move.
proto_after 'rq xdg_toplevel@[0-9]+\.set_minimized\(' \
  && fail "a click on About's title bar minimised it" || pass "About's title bar minimises nothing"

# The main window, maximised and then minimised under About by its own title bar, comes back
# maximised when About closes. Maximised, it spans the output, 1280 wide.
mark_proto
click $((mainX - 3 + 898 + 6 - 72 + 9 + 27)) $((mainY - 15)) # its maximise box
await_proto 'rq xdg_toplevel@[0-9]+\.set_maximized\(' "be asked to maximise the main window" \
  || fail "the main window's maximise box did not maximise it"
main_moved() {
  logos_shown 2 && read -r x y < <(grep -v -e "^$((aboutX + aboutLogoX)) $((aboutY + aboutLogoY))$" \
    -e "^$((mainX + mainLogoX)) $((mainY + mainLogoY))$" <<<"$shown")
}
await "the main window maximised" main_moved && mainX=$((x - mainLogoX)) mainY=$((y - mainLogoY))
mark_proto
click $((mainX - 3 + 1280 - 72 + 9)) $((mainY - 15)) # its minimise box
await_proto 'rq xdg_toplevel@[0-9]+\.set_minimized\(' "be asked to minimise the main window" \
  || fail "the main window's minimise box did not minimise it"
shot main-minimised
mark_proto
click $((aboutX + 181)) $((aboutY + 252)) # its Ok button
await_line "hidden dlgAbout" && pass "Ok closes About" || fail "About did not close"
main_back() { logos_shown 1 && [[ $shown != "$((aboutX + aboutLogoX)) $((aboutY + aboutLogoY))" ]]; }
if await "the main window back on the screen" main_back; then
  pass "the main window minimised under About is back once About closes"
else
  fail "the program is left without a window: $shown"
fi
proto_after 'rq xdg_toplevel@[0-9]+\.set_maximized\(' && pass "the main window comes back maximised" \
  || fail "the main window came back unmaximised"
await "the main window to have the keyboard again" active_is fMain || fail "the main window did not get the keyboard back"

# The edit, from the keyboard, the focus back in Entry, where it was: Help, About opened in the
# middle of it and closed with Enter, the next digits typed right after, and at the end About
# once more, closed with Enter and File, Exit given at once.
keys Home shift+End
typed 30
keys Tab
typed 45
keys Tab; menu h; keys a Return
typed 250
keys Tab Tab
typed 110
keys Tab; menu h; keys a Return; menu f; keys x
for round in first second; do
  await_line "shown dlgAbout" && await_line "hidden dlgAbout" \
    && pass "Alt+H, A opens About and Enter closes it, the $round time" || fail "About did not open and close the $round time"
done
wait_exit "$pid"
[[ $status == 0 ]] && pass "File, Exit ends the program with 0" || fail "exit status $status"

expect() { [[ $(value "$1") == "$2" ]] && pass "$1 is $2" || fail "$1 is '$(value "$1")', not $2"; }
expect eEntry 30
expect eExit 45
expect eTension 250
expect eWeight 110
expect sbEntry 210
expect sbExit 45
expect_results 30 45 250 110
if ((failures)); then echo "the program's own messages:"; cat "$tmp/err"; fi

# The error box draws its title bar itself as About does, with the title and no box. It is
# found by the program's icon at the left end of its title bar, where the main window's title
# bar shows it too.
start_weston_probe
find_main
pointer_away
iconX=$((mainX + 5)) iconY=$((mainY - 26))
keys Tab Tab
xdotool type --delay 5 "$(printf '9%.0s' $(seq 400))" # beyond the largest double
keys Tab
box_icon() { "$xshot" "$output" same $iconX $iconY 22 22 | grep -v "^$iconX $iconY$" | head -n 1; }
box_shown() { read -r bx by < <(box_icon); }
if await_line "shown errorBox" && await "the error box's icon" box_shown; then
  shot error-box
  pass "the error box shows"
  # Its frame's right border, along the row above the icon, and the row through the middle of
  # the boxes of Qt's title bar, right of the title, up to there.
  right=$("$xshot" "$output" edge $((bx + 30)) $((by - 2)))
  border=$("$xshot" "$output" edge $((right - 80)) $((by + 11)))
  ((border >= right)) && pass "the error box's title bar has no box" \
    || fail "the error box's title bar shows something at $border, left of its border at $right"
  mark_proto
  click $((right - 63)) $((by + 11)) # where Qt's minimise box would be
  await "the error box to have the keyboard" active_is errorBox || fail "the error box does not have the keyboard"
  keys Return
  await_line "hidden errorBox" && await "the error box's icon to go" eval '! box_shown' \
    && pass "Enter closes the error box" || fail "Enter did not close the error box"
  proto_after 'rq xdg_toplevel@[0-9]+\.set_minimized\(' \
    && fail "a click on the error box's title bar minimised it" || pass "the error box's title bar minimises nothing"
else
  fail "the error box did not show"
fi
await "the main window to have the keyboard again" active_is fMain || fail "the main window did not get the keyboard back"
menu f; keys x
wait_exit "$pid"
[[ $status == 0 ]] && pass "after the error box File, Exit ends the program with 0" || fail "exit status $status"
stop_weston

# weston's on-screen keyboard, an input method that shows what is typed as pre-edit text first
# and commits it when the field is left; a click in the field gives up what it composes. Its keys
# stand at fixed places at the bottom of the output: in its first layout, which it shows for each
# field anew, a at 370 874 and n at 730 924, ?123 at 310 975; in the layout of digits 2 at
# 370 825, 5 at 550 825, 7 at 670 825 and the key that takes back a character at 940 825. A key
# of it is clicked once it has slid into its place, and each click is followed by what it
# composes.
start_weston "$tmp/keyboard.ini"
start_weston_probe
find_main
# The keyboard shows for a field once the field has told weston its text and asked for it, and
# takes clicks once it has slid up into its place, centred at the bottom of the output.
keyboard_in_place() {
  scene | grep -A 1 'input panel' | grep -q 'position: (280, 800) -> (1000, 1000)'
}
keyboard_for() {
  await_proto "rq zwp_text_input_v1@[0-9]+\\.set_surrounding_text\\(\"$1\"" "be told the field's text $1" \
    && await_proto 'rq zwp_text_input_v1@[0-9]+\.show_input_panel\(' "be asked for the keyboard" \
    && await "the on-screen keyboard in its place" keyboard_in_place
}
osk() {
  xdotool mousemove --sync "$1" "$2" click 1
  [[ -z ${3+set} ]] || await_line "preedit \"$3\""
}
mark_proto
keys Tab Tab                       # Tension, its 100 selected
await_line "focus eTension" && keyboard_for 100
osk 370 874 a; osk 730 924 an      # "an" composed, which the filter will not take
shot preedit
keys Tab                           # committed, rejected: Tension keeps its 100
await_line 'commit "an"' && await_line "focus cbUnitTen"
mark_proto
keys shift+Tab                     # back in Tension, its 100 selected again; the keyboard shows
await_line "focus eTension" && keyboard_for 100
osk 310 975; osk 370 825 2; osk 550 825 25 # "25" composed
keys Tab                           # committed, taken: 25 replaces the 100
await_line 'commit "25"' && await_line "focus cbUnitTen"
mark_proto
keys Tab                           # Weight, its 100 selected
await_line "focus eWeight" && keyboard_for 100
osk 310 975; osk 670 825 7; osk 940 825 '' # "7" composed and taken back: the composition is given up
osk 670 825 7                      # "7" composed over the selected 100
mark_proto
xdotool mousemove --sync $((mainX + 158)) $((mainY + 264)) click 1 # at Weight's right end (it spans 120-161 of the window)
await_proto 'rq zwp_text_input_v1@[0-9]+\.reset\(' "be told that the field gives up the composition"
osk 370 825 2                      # "2" composed anew, not "72"
keys Tab                           # committed after the caret: 1002
await_line 'commit "2"'
shot committed
menu f; keys x
wait_exit "$pid"
[[ $status == 0 ]] && pass "with the on-screen keyboard File, Exit ends the program with 0" || fail "exit status $status"
expect eTension 25
expect eWeight 1002
expect_results 0 90 25 1002

echo "$failures failed"
[[ $failures == 0 ]]
