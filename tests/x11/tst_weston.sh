#!/usr/bin/env bash
# The program on a real Wayland compositor: weston with its X11 back end inside Xvfb, so that
# XTest's keys and clicks reach weston's seat as real Wayland input, and the program as a native
# Wayland client, seen only through the pixels of weston's output window. A modal window stays
# above the main window when the main window is clicked or dragged over it by its title bar
# (Qt's own title bar, as on GNOME); a modal window minimised there, which no Wayland request can
# bring back, comes back as a new window; Tab, typing and the menus work, and the results after
# the edit are those the force formulas give; the error box minimised comes back as well; with
# weston's on-screen keyboard, composed text reaches the fields only as committed and filtered.
# With an X display as well, the program goes to X11 first. Usage: tst_weston.sh PROGRAM PROBE XSHOT
program=$1
probe=$2
xshot=$3
. "$(dirname "$0")/lib.sh"
start_x
mkdir -m 0700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
westons=0

# weston 10 (Debian 12) names the back end by its module and has --use-pixman; later ones name
# it x11 and choose the renderer with --renderer.
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\).*/\1/p')
if [[ ${major:-0} -ge 12 ]]; then options=(--backend=x11 --renderer=pixman); else options=(--backend=x11-backend.so --use-pixman); fi
# start_weston CONFIG: weston on a socket of its own, its output window in $output.
start_weston() {
  socket=wl-wtc-$$-$((++westons))
  weston "${options[@]}" --config="$1" --idle-time=0 --socket="$socket" --width=1280 --height=1000 \
    >"$tmp/weston.log" 2>&1 & weston=$!; pids+=($weston)
  for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.05; done
  output=
  for _ in $(seq 100); do
    output=$(xwininfo -root -children 2>/dev/null | awk '/"Weston Compositor/ { print $1; exit }')
    [[ -n $output ]] && break; sleep 0.05
  done
  [[ -S $XDG_RUNTIME_DIR/$socket && -n $output ]] || { echo "weston did not start"; cat "$tmp/weston.log"; exit 1; }
  sleep 1 # its desktop shell draws the background and the panel
}
stop_weston() { kill $weston 2>/dev/null; wait $weston 2>/dev/null; }
# First without an input method: weston's on-screen keyboard would cover the windows below it.
printf '[input-method]\npath=\n' >"$tmp/plain.ini"
printf '[core]\n' >"$tmp/keyboard.ini"
start_weston "$tmp/plain.ini"

# A Wayland desktop with Xwayland: the calculator opens its window through X11.
WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM= "$program" >/dev/null 2>"$tmp/x11.err" & x11=$!
pids+=($x11)
if main_window $x11 >/dev/null; then pass "with DISPLAY and WAYLAND_DISPLAY the program opens on X11"
else fail "with DISPLAY and WAYLAND_DISPLAY no X11 window appeared: $(cat "$tmp/x11.err")"; fi
kill $x11 2>/dev/null; wait $x11 2>/dev/null

out=$tmp/out
# start_probe: the calculator on weston; where its logos are in its windows.
start_probe() {
  WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$probe" >"$out" 2>"$tmp/err" & pid=$!; pids+=($pid)
  for _ in $(seq 200); do grep -q '^ready' "$out" && break; sleep 0.05; done
  grep -q '^ready' "$out" || { echo "the program did not start on weston"; cat "$tmp/err"; exit 1; }
  read -r mainLogoX mainLogoY aboutLogoX aboutLogoY < <(sed -n 's/^logos=//p' "$out")
}
start_probe

logos() { "$xshot" "$output" logos; }
# WTC_SHOTS=DIR keeps a picture of the output at each step, for a look at what went wrong.
shot() { [[ -n ${WTC_SHOTS:-} ]] && "$xshot" "$output" save 0 0 1280 1000 "$WTC_SHOTS/$1.png"; }
# Waits up to 5 s for the logo to show in $1 places; they go to $shown.
await_logos() {
  for _ in $(seq 50); do shown=$(logos); [[ $(grep -c . <<<"$shown") == "$1" ]] && return 0; sleep 0.1; done
  return 1
}
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.5; }
# About's client area, where its logo $1 $2 is.
about_area() { "$xshot" "$output" save $(($1 - aboutLogoX)) $(($2 - aboutLogoY)) 361 288 "$3"; }

# find_main: where the main window's client area is; weston's keyboard focus goes to it.
find_main() {
  await_logos 1 || { echo "the main window did not show on weston: $shown"; cat "$tmp/err"; exit 1; }
  read -r x y <<<"$shown"
  mainX=$((x - mainLogoX)) mainY=$((y - mainLogoY))
  click $((mainX + 600)) $((mainY + 400)) # on the diagram, which takes no focus
}
find_main

# Alt+$1, then $2, until the rest holds. On a loaded machine the menu may open after its item's
# key has gone by (the field with the keyboard rejects the letter), so the keys are given again.
by_menu() {
  local menu=$1 item=$2; shift 2
  for _ in 1 2 3; do
    xdotool key "alt+$menu"; sleep 0.5; xdotool key "$item"
    "$@" && return 0
    xdotool key Escape; sleep 0.5
  done
  return 1
}
open_about() { by_menu h a await_logos 2; }
# File, Exit, and the program's status in $status.
exit_by_menu() { by_menu f x wait_exit "$pid" 10; }
if open_about; then pass "Alt+H, A shows About"; else fail "About did not appear: $shown"; exit 1; fi
read -r x y < <(grep -v "^$((mainX + mainLogoX)) $((mainY + mainLogoY))$" <<<"$shown")
aboutX=$((x - aboutLogoX)) aboutY=$((y - aboutLogoY))
about_area $x $y "$tmp/about0.png"

# A click on the main window, away from About and its title bar.
for spot in "20 650" "880 650" "20 20" "880 20"; do
  read -r dx dy <<<"$spot"; cx=$((mainX + dx)) cy=$((mainY + dy))
  ((cx < aboutX - 5 || cx > aboutX + 366 || cy < aboutY - 35 || cy > aboutY + 293)) && break
done
click $cx $cy
about_area $x $y "$tmp/about1.png"
shot clicked
cmp -s "$tmp/about0.png" "$tmp/about1.png" && pass "About stays above the main window clicked" \
  || fail "clicking the main window hid About"

# The main window dragged by its title bar over About.
# Within the output, which is 1280 x 1000 with a panel of 32 at the top, so that the logo shows.
toX=$((aboutX - 200)) toY=$((aboutY - 100))
((toX < 10)) && toX=10
((toX > 370)) && toX=370
((toY < 70)) && toY=70
((toY > 320)) && toY=320
((toX == mainX && toY == mainY)) && toX=$((toX + 8))
xdotool mousemove --sync $((mainX + 450)) $((mainY - 15)); sleep 0.2
xdotool mousedown 1; sleep 0.3
for i in $(seq 10); do
  xdotool mousemove $((mainX + 450 + (toX - mainX) * i / 10)) $((mainY - 15 + (toY - mainY) * i / 10)); sleep 0.05
done
sleep 0.2; xdotool mouseup 1; sleep 0.5
shot dragged
shown=$(logos)
if grep -q "^$((toX + mainLogoX)) $((toY + mainLogoY))$" <<<"$shown"; then
  pass "the main window moves by its title bar"
else
  fail "the main window did not move to $toX $toY: $shown"
fi
about_area $x $y "$tmp/about2.png"
cmp -s "$tmp/about0.png" "$tmp/about2.png" && pass "About stays above the main window dragged over it" \
  || fail "the main window dragged over About hid it"
mainX=$toX mainY=$toY

# Qt's title bar on Wayland has a minimise box on every window. About minimised comes back.
click $((aboutX - 3 + 367 - 72 + 9)) $((aboutY - 30 + 6 + 9))
sleep 0.5
shot minimised
if await_logos 2; then pass "About minimised comes back"; else fail "About minimised stays away: $shown"; fi
read -r x y < <(grep -v "^$((mainX + mainLogoX)) $((mainY + mainLogoY))$" <<<"$shown")
click $((x - aboutLogoX + 181)) $((y - aboutLogoY + 252)) # its Ok button
if await_logos 1; then pass "Ok closes About"; else fail "About did not close: $shown"; fi

# The edit, from the keyboard: the focus is back in Entry, where it was.
click $((mainX + 600)) $((mainY + 400))
xdotool key --delay 60 Home shift+End
xdotool type --delay 60 30
xdotool key --delay 60 Tab
xdotool type --delay 60 45
xdotool key --delay 60 Tab
xdotool type --delay 60 250
xdotool key --delay 60 Tab Tab
xdotool type --delay 60 110
xdotool key --delay 60 Tab
# The menus: Help, About from the keyboard once more, closed with Enter; then File, Exit.
if open_about; then pass "the menus open About again"; else fail "About did not open again: $shown"; fi
sleep 0.3; xdotool key Return
if await_logos 1; then pass "Enter closes About"; else fail "Enter did not close About: $shown"; fi
sleep 0.5
click $((mainX + 600)) $((mainY + 400)) # weston gives the closed About's keyboard focus to no one
shot before-exit
exit_by_menu
[[ $status == 0 ]] && pass "File, Exit ends the program with 0" || fail "exit status $status"

value() { sed -n "s/^$1=//p" "$out"; }
expect() { [[ $(value "$1") == "$2" ]] && pass "$1 is $2" || fail "$1 is '$(value "$1")', not $2"; }
# expect_results ENTRY EXIT TENSION WEIGHT: the seven results as the rules give them:
# h = cos E + cos X, v = sin X - sin E, H = tension h, V = tension v + weight,
# T = sqrt(V^2 + H^2), the halves per sensor, and the factor |1/h| outside -1/30..1/30.
expect_results() {
  local V H T VS HS TS F
  read -r V H T VS HS TS F < <(awk -v E="$1" -v X="$2" -v t="$3" -v w="$4" 'BEGIN {
    pi = atan2(0, -1); e = E * pi / 180; x = X * pi / 180
    h = cos(e) + cos(x); v = sin(x) - sin(e); H = t * h; V = t * v + w; T = sqrt(V * V + H * H)
    f = (h > 1 / 30 || h < -1 / 30) ? sprintf("%.2f", (1 / h < 0 ? -1 / h : 1 / h)) : "<0.5 or >30"
    printf "%.2f %.2f %.2f %.2f %.2f %.2f %s\n", V, H, T, V / 2, H / 2, T / 2, f }')
  expect eVertical "$V"
  expect eHorizontal "$H"
  expect eTotal "$T"
  expect eVerSens "$VS"
  expect eHorSens "$HS"
  expect eTotSens "$TS"
  expect eCalFac "$F"
}
expect eEntry 30
expect eExit 45
expect eTension 250
expect eWeight 110
expect sbEntry 210
expect sbExit 45
expect_results 30 45 250 110
if ((failures)); then echo "the program's own messages:"; cat "$tmp/err"; fi

# The error box, minimised through Qt's title bar, comes back too. It is found by the program's
# icon in its title bar, which the main window's title bar shows at its left end.
start_probe
find_main
iconX=$((mainX + 5)) iconY=$((mainY - 26))
xdotool key --delay 60 Tab Tab
xdotool type --delay 5 "$(printf '9%.0s' $(seq 400))" # beyond the largest double
xdotool key Tab
box_icon() { "$xshot" "$output" same $iconX $iconY 22 22 | grep -v "^$iconX $iconY$" | head -n 1; }
for _ in $(seq 50); do read -r bx by < <(box_icon) && break; sleep 0.1; done
shot error-box
if [[ -n ${bx:-} ]]; then
  pass "the error box shows"
  right=$("$xshot" "$output" edge $((bx + 30)) $((by - 2)))
  click $((right - 63)) $((by + 11)) # its minimise box
  sleep 0.5
  unset bx by
  for _ in $(seq 50); do read -r bx by < <(box_icon) && break; sleep 0.1; done
  shot error-box-minimised
  [[ -n ${bx:-} ]] && pass "the minimised error box comes back" || fail "the minimised error box stays away"
  xdotool key Return
  sleep 0.5
  box_icon | grep -q . && fail "Enter did not close the error box" || pass "Enter closes the error box"
else
  fail "the error box did not show"
fi
click $((mainX + 600)) $((mainY + 400))
exit_by_menu
[[ $status == 0 ]] && pass "after the error box File, Exit ends the program with 0" || fail "exit status $status"
stop_weston

# weston's on-screen keyboard, an input method that shows what is typed as pre-edit text first
# and commits it when the field is left; a click in the field gives up what it composes. Its keys stand at fixed places at the bottom of the
# output: in its first layout a at 370 874 and n at 730 924, ?123 at 310 975; in the layout of
# digits 2 at 370 825, 5 at 550 825, 7 at 670 825 and the key that takes back a character at
# 940 825.
start_weston "$tmp/keyboard.ini"
start_probe
find_main
osk() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.4; }
xdotool key --delay 60 Tab Tab; sleep 1 # Tension, its 100 selected
osk 370 874; osk 730 924           # "an" composed, which the filter will not take
shot preedit
xdotool key Tab                    # committed, rejected: Tension keeps its 100
xdotool key shift+Tab; sleep 1     # back in Tension, its 100 selected again; the keyboard shows
osk 310 975; osk 370 825; osk 550 825 # "25" composed
xdotool key Tab                    # committed, taken: 25 replaces the 100
xdotool key Tab; sleep 1           # Weight, its 100 selected
osk 670 825; osk 940 825           # "7" composed and taken back: the composition is given up
osk 310 975; osk 670 825          # "7" composed over the selected 100 (the keyboard went back to letters)
click $((mainX + 158)) $((mainY + 264)) # at Weight's right end (it spans 120-161 of the window): the "7" is given up
osk 370 825                        # "2" composed anew, not "72"
xdotool key Tab                    # committed after the caret: 1002
shot committed
exit_by_menu
[[ $status == 0 ]] && pass "with the on-screen keyboard File, Exit ends the program with 0" || fail "exit status $status"
expect eTension 25
expect eWeight 1002
expect_results 0 90 25 1002

echo "$failures failed"
[[ $failures == 0 ]]
