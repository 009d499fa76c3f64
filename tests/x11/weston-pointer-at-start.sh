#!/usr/bin/env bash
# Shows, without the calculator, what weston's X11 back end makes of a pointer that is inside its
# output window when the window maps: weston is started a number of times with the X pointer
# inside its window, then as many with it below the window; each time the pointer then moves to
# 620 990 and on to 640 990, and weston's scene graph says where weston's cursor stands. weston
# adds up the pointer's moves from where it last came in, so with the pointer inside from the
# start the cursor often stands where the last move alone would take it from the top left corner,
# and every click lands off its mark. tst_weston starts weston with the pointer below its window
# for that reason. Not part of the suite; the miss shows most on a loaded machine.
# Usage: weston-pointer-at-start.sh [STARTS]
starts=${1:-10}
. "$(dirname "$0")/lib.sh"
start_x
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\).*/\1/p')
if [[ ${major:-0} -ge 12 ]]; then options=(--backend=x11 --renderer=pixman); else options=(--backend=x11-backend.so --use-pixman); fi
printf '[shell]\nclose-animation=none\n' >"$tmp/weston.ini"
scene() { weston-debug scene-graph 2>/dev/null; }
shell_shown() { local s; s=$(scene); [[ $s == *"panel for output"* && $s == *"background for output"* ]]; }
# Where weston's cursor stands, its hot spot left out: the desktop shell's is 5 5.
cursor() {
  scene | grep -A 1 'wl_pointer-cursor' \
    | sed -n 's/.*position: (\([0-9-]*\), \([0-9-]*\)) ->.*/\1 \2/p' | { read -r x y && echo "$((x + 5)) $((y + 5))"; }
}
cursor_moved() { [[ -n $(cursor) && $(cursor) != "$1" ]]; }

for where in "inside 400 400" "below 640 1010"; do
  read -r name x y <<<"$where"
  missed=0
  for i in $(seq "$starts"); do
    export WAYLAND_DISPLAY=wl-pointer-$$-$i-$name
    xdotool mousemove --sync "$x" "$y"
    weston "${options[@]}" --config="$tmp/weston.ini" --debug --idle-time=0 --socket="$WAYLAND_DISPLAY" \
      --width=1280 --height=1000 >"$tmp/weston.log" 2>&1 & weston=$!
    await "weston's desktop shell" shell_shown || exit 1
    await "weston's cursor" eval '[[ -n $(cursor) ]]' || exit 1
    before=$(cursor)
    xdotool mousemove --sync 620 990
    xdotool mousemove --sync 640 990
    # The cursor that is to move does so at once; a few seconds is long over by then.
    limit=5 await "weston's cursor to move" cursor_moved "$before"
    at=$(cursor)
    [[ $at == "640 990" ]] || { missed=$((missed + 1)); echo "  pointer $name at the start: weston has it at $at, not 640 990"; }
    kill $weston
    wait $weston 2>/dev/null
  done
  echo "pointer $name the window at the start: weston had it elsewhere in $missed of $starts starts"
done
