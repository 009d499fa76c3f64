# Shared by the tests that drive the real program on a real X server of their own.
# Starts Xvfb on a free display and stops it (and anything left running) on exit.
# Every wait is for something the test can see happen: a line of the program's, a window mapped,
# focused or gone, a process ending. Its limit only ends a run that is stuck, and says what it
# waited for.
set -u
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  # WTC_KEEP_TMP=1 keeps the logs and pictures of a run, to look into one that failed.
  [[ -n ${WTC_KEEP_TMP:-} ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

# A runtime directory of the test's own: the accessibility bus and weston put their sockets in
# it under fixed names, which tests running side by side must not share.
mkdir -m 0700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime

# The longest that any one wait may take. A sanitized program that starts beside a dozen other
# tests on two loaded processors takes its time; a wait that passes ends as soon as it can.
limit=${WTC_WAIT_LIMIT:-120}

# await WHAT COMMAND...: runs COMMAND, its output left out, until it succeeds; after $limit
# seconds it says what it waited for, and fails.
await() {
  local what=$1 deadline=$((SECONDS + limit))
  shift
  until "$@" >/dev/null; do
    if ((SECONDS >= deadline)); then
      echo "  (waited $limit s in vain for $what)"
      return 1
    fi
    sleep 0.05 # how often to look again
  done
}

# An X server writes its display's number to -displayfd once it takes connections.
# read_display NAME LOG: that number, from the pipe $tmp/NAME that the server was started on.
read_display() {
  local number
  read -r -t "$limit" number <"$tmp/$1" || { echo "$1 did not start"; cat "$2"; exit 1; }
  export DISPLAY=:$number
}

# -noreset: otherwise the server goes back to its first keymap whenever its last client leaves,
# such as a setxkbmap run before the program has connected.
start_x() {
  mkfifo "$tmp/xvfb"
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$tmp/xvfb" 2>"$tmp/xvfb.log" &
  xvfb=$!
  read_display xvfb "$tmp/xvfb.log"
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# A D-Bus session of the test's own, for its accessibility bus. Its services get no display, so
# that none outlives the X server.
start_session_bus() {
  mkfifo "$tmp/bus"
  env -u DISPLAY dbus-daemon --session --nofork --nopidfile --print-address=9 9>"$tmp/bus" &
  pids+=($!)
  read -r -t "$limit" DBUS_SESSION_BUS_ADDRESS <"$tmp/bus" || { echo "no D-Bus session"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS
}

# openbox, once it manages windows: it runs its --startup command when it has started.
start_openbox() {
  rm -f "$tmp/openbox-started"
  HOME=$tmp openbox --sm-disable --startup "touch $tmp/openbox-started" >"$tmp/openbox.log" 2>&1 &
  pids+=($!)
  await "openbox to start" test -e "$tmp/openbox-started" || { cat "$tmp/openbox.log"; exit 1; }
}

# The texts typed (bash's $'\u...' and xdotool's reading of them) are in the locale's encoding,
# which in a bare environment is ASCII.
export LC_ALL=C.UTF-8

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

running() { kill -0 "$1" 2>/dev/null; }
# Waits for process $1 to end; its exit status goes to $status, "timeout" if it does not.
wait_exit() {
  if await "the program to end" eval '! running '"$1"; then
    wait "$1"
    status=$?
  else
    status=timeout
    return 1
  fi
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
no_window_titled() { ! window_titled "$@" >/dev/null; }
# Whether the window with the keyboard focus has the title $1.
focus_on() { [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) == "$1" ]]; }

# The main window of process $1, once it is mapped; focused as a window manager would.
main_window() {
  local id
  id=$(timeout "$limit" xdotool search --sync --onlyvisible --pid "$1" --name 'Morvaten Web Tension Calculator' | head -n 1)
  [[ -n $id ]] || { echo "  (waited $limit s in vain for the main window)" >&2; return 1; }
  xdotool windowfocus --sync "$id"
  echo "$id"
}

# The probe's lines, in $out, as they come. await_line LINE waits for a line after the last one
# awaited that is LINE whole (an extended regular expression); value NAME is what it said of NAME.
seen=0
line_after() {
  local n
  n=$(tail -n +$((seen + 1)) "$out" 2>/dev/null | grep -a -n -m 1 -x -E "$1" | cut -d: -f1)
  [[ -n $n ]] && seen=$((seen + n))
}
await_line() { await "the program to say '$1'" line_after "$1"; }
value() { sed -n "s/^$1=//p" "$out"; }

# expect_results ENTRY EXIT TENSION WEIGHT: the seven result fields the probe reported hold what
# the result model gives for those inputs, through the expected-results tool in $expected_results.
expect_results() {
  local line name text checked=0
  while IFS= read -r line; do
    name=${line%%=*} text=${line#*=}
    [[ $name == error ]] && continue
    checked=$((checked + 1))
    [[ $(value "$name") == "$text" ]] && pass "$name is $text" || fail "$name is '$(value "$name")', not $text"
  done < <("$expected_results" "$@")
  ((checked == 7)) || fail "the result model gave $checked results for $*, not 7"
}

# start_probe [ENVIRONMENT...]: the probe in the background, once its window is up; its lines go
# to $out, what it says besides to $tmp/err.
start_probe() {
  out=$tmp/out seen=0
  env "$@" "$probe" >"$out" 2>"$tmp/err" & pid=$!
  pids+=($pid)
  await_line ready || { echo "the program did not start"; cat "$tmp/err"; exit 1; }
}
