#!/usr/bin/env bash
# The program on a real Wayland compositor: weston with its X11 back end inside Xvfb, so that
# XTest's keys and clicks reach weston's seat as real Wayland input, and the program as a native
# Wayland client, seen only through the pixels of weston's output window. A modal window stays
# above the main window when the main window is clicked or dragged over it by its title bar
# (Qt's own title bar, as on GNOME); a modal window minimised there, which no Wayland request can
# bring back, comes back as a new window; Tab, typing and the menus work, and the results after
# the edit are those the force formulas give. With an X display as well, the program goes to X11
# first. Usage: tst_weston.sh PROGRAM PROBE XSHOT
program=$1
probe=$2
xshot=$3
. "$(dirname "$0")/lib.sh"
start_x
mkdir -m 0700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
socket=wl-wtc-$$

# weston 10 (Debian 12) names the back end by its module and has --use-pixman; later ones name
# it x11 and choose the renderer with --renderer.
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\).*/\1/p')
if [[ ${major:-0} -ge 12 ]]; then options=(--backend=x11 --renderer=pixman); else options=(--backend=x11-backend.so --use-pixman); fi
weston "${options[@]}" --idle-time=0 --socket="$socket" --width=1280 --height=1000 \
  >"$tmp/weston.log" 2>&1 & pids+=($!)
for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.05; done
output=
for _ in $(seq 100); do
  output=$(xwininfo -root -children 2>/dev/null | awk '/"Weston Compositor/ { print $1; exit }')
  [[ -n $output ]] && break; sleep 0.05
done
[[ -S $XDG_RUNTIME_DIR/$socket && -n $output ]] || { echo "weston did not start"; cat "$tmp/weston.log"; exit 1; }
sleep 1 # its desktop shell draws the background and the panel

# A Wayland desktop with Xwayland: the calculator opens its window through X11.
WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM= "$program" >/dev/null 2>"$tmp/x11.err" & x11=$!
pids+=($x11)
if main_window $x11 >/dev/null; then pass "with DISPLAY and WAYLAND_DISPLAY the program opens on X11"
else fail "with DISPLAY and WAYLAND_DISPLAY no X11 window appeared: $(cat "$tmp/x11.err")"; fi
kill $x11 2>/dev/null; wait $x11 2>/dev/null

out=$tmp/out
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$probe" >"$out" 2>"$tmp/err" & pid=$!; pids+=($pid)
for _ in $(seq 200); do grep -q '^ready' "$out" && break; sleep 0.05; done
grep -q '^ready' "$out" || { echo "the program did not start on weston"; cat "$tmp/err"; exit 1; }
read -r mainLogoX mainLogoY aboutLogoX aboutLogoY < <(sed -n 's/^logos=//p' "$out")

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

await_logos 1 || { echo "the main window did not show on weston: $shown"; cat "$tmp/err"; exit 1; }
read -r x y <<<"$shown"
mainX=$((x - mainLogoX)) mainY=$((y - mainLogoY)) # the main window's client area
click $((mainX + 600)) $((mainY + 400))           # weston's keyboard focus, on the diagram

xdotool key --delay 60 alt+h a
if await_logos 2; then pass "Alt+H, A shows About"; else fail "About did not appear: $shown"; exit 1; fi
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
xdotool key --delay 60 alt+h a
if await_logos 2; then pass "the menus open About again"; else fail "About did not open again: $shown"; fi
sleep 0.3; xdotool key Return
if await_logos 1; then pass "Enter closes About"; else fail "Enter did not close About: $shown"; fi
sleep 0.5
click $((mainX + 600)) $((mainY + 400)) # weston gives the closed About's keyboard focus to no one
shot before-exit
xdotool key --delay 100 alt+f x
wait_exit $pid 10
[[ $status == 0 ]] && pass "File, Exit ends the program with 0" || fail "exit status $status"

value() { sed -n "s/^$1=//p" "$out"; }
expect() { [[ $(value "$1") == "$2" ]] && pass "$1 is $2" || fail "$1 is '$(value "$1")', not $2"; }
expect eEntry 30
expect eExit 45
expect eTension 250
expect eWeight 110
expect sbEntry 210
expect sbExit 45
# The rules: h = cos E + cos X, v = sin X - sin E, H = tension h, V = tension v + weight,
# T = sqrt(V^2 + H^2), the halves per sensor, and the factor |1/h| outside -1/30..1/30.
read -r V H T VS HS TS F < <(awk 'BEGIN {
  pi = atan2(0, -1); e = 30 * pi / 180; x = 45 * pi / 180
  h = cos(e) + cos(x); v = sin(x) - sin(e); H = 250 * h; V = 250 * v + 110; T = sqrt(V * V + H * H)
  f = (h > 1 / 30 || h < -1 / 30) ? sprintf("%.2f", (1 / h < 0 ? -1 / h : 1 / h)) : "<0.5 or >30"
  printf "%.2f %.2f %.2f %.2f %.2f %.2f %s\n", V, H, T, V / 2, H / 2, T / 2, f }')
expect eVertical "$V"
expect eHorizontal "$H"
expect eTotal "$T"
expect eVerSens "$VS"
expect eHorSens "$HS"
expect eTotSens "$TS"
expect eCalFac "$F"
if ((failures)); then echo "the program's own messages:"; cat "$tmp/err"; fi

echo "$failures failed"
[[ $failures == 0 ]]
