# Shared by the tests that drive the real program on a real X server of their own.
# Starts Xvfb on a free display and stops it (and anything left running) on exit.
set -u
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# -noreset: otherwise the server goes back to its first keymap whenever its last client leaves,
# such as a setxkbmap run before the program has connected.
start_x() {
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
  [[ -s $tmp/display ]] || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
  export DISPLAY=:$(cat "$tmp/display")
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# The texts typed (bash's $'\u...' and xdotool's reading of them) are in the locale's encoding,
# which in a bare environment is ASCII.
export LC_ALL=C.UTF-8

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

# Waits up to $2 seconds for process $1 to end; its exit status goes to $status.
wait_exit() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 20))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; status=$?; return 0; }
    sleep 0.05
  done
  status=timeout
  return 1
}

# The viewable window of process $1 whose title is exactly $2 (xdotool's search also matches
# others), if there is one.
window_titled() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
    [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$2" ]] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
  done
  return 1
}

# The main window of process $1, once it is mapped; focused as a window manager would. Half a
# minute at most: a sanitized program that starts among a dozen other tests may take a while.
main_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --pid "$1" --name 'Morvaten Web Tension Calculator' | head -n 1)
  [[ -n $id ]] || return 1
  xdotool windowfocus --sync "$id"
  echo "$id"
}
