#!/usr/bin/env bash
# Shows, with weston's own demo client and without the calculator, where weston's keyboard goes
# when the window that has it closes: one window (weston-eventdemo, which prints each key it
# gets), a second one above it, which is closed, and a key typed right after. With weston's fade
# on closing, its default, the key reaches no window; without the fade the first window gets it.
# tst_weston runs weston without the fade for that reason. Not part of the suite.
# Usage: weston-focus-after-close.sh
. "$(dirname "$0")/lib.sh"
start_x
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\).*/\1/p')
if [[ ${major:-0} -ge 12 ]]; then options=(--backend=x11 --renderer=pixman); else options=(--backend=x11-backend.so --use-pixman); fi
entered() { (($(grep -c 'ev wl_keyboard@[0-9]*\.enter' "$tmp/proto") >= $1)); }

for animation in fade none; do
  printf '[input-method]\npath=\n[shell]\nclose-animation=%s\n' "$animation" >"$tmp/$animation.ini"
  export WAYLAND_DISPLAY=wl-focus-$$-$animation
  weston "${options[@]}" --debug --config="$tmp/$animation.ini" --idle-time=0 --socket="$WAYLAND_DISPLAY" \
    --width=1280 --height=1000 >"$tmp/weston.log" 2>&1 & weston=$!
  await "weston's socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || exit 1
  weston-debug proto >"$tmp/proto" 2>/dev/null & proto=$!
  stdbuf -oL weston-eventdemo --log-key >"$tmp/first" 2>&1 & first=$!
  await "the first window to have the keyboard" entered 1 || exit 1
  weston-eventdemo >/dev/null 2>&1 & second=$!
  await "the second window to have the keyboard" entered 2 || exit 1
  kill $second
  wait $second 2>/dev/null
  xdotool key x
  # A key that is to come comes within a few seconds; the fade is long over by then.
  limit=5 await "the key in the first window" grep -q 'state: pressed' "$tmp/first" \
    && echo "close-animation=$animation: the key typed right after reaches the first window" \
    || echo "close-animation=$animation: the key typed right after reaches no window"
  kill $first $proto $weston
  wait $first $proto $weston 2>/dev/null
done
