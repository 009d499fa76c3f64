#!/usr/bin/env bash
# The real program where no window can be opened: it says in one line of its own that it needs a
# graphical desktop and what is missing, prints nothing else, and ends with status 0.
# Usage: tst_no_display.sh PROGRAM
set -u
program=$1
failures=0; checks=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Where libwayland looks for its socket; without it, it prints a line of its own.
mkdir -m 700 "$tmp/runtime"

# A display number that no X server holds here.
free=99
while [[ -e /tmp/.X$free-lock || -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done

expect() {
  local what=$1 message=$2; shift 2
  checks=$((checks + 1))
  env -i PATH="$PATH" HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" "$@" timeout 20 "$program" \
    >"$tmp/out" 2>"$tmp/err" </dev/null
  local status=$?
  if [[ $status == 0 && ! -s $tmp/out && $(cat "$tmp/err") == "$message" ]]; then
    echo "PASS: $what"
  else
    echo "FAIL: $what (status $status)"; sed 's/^/  stdout: /' "$tmp/out"; sed 's/^/  stderr: /' "$tmp/err"
    failures=$((failures + 1))
  fi
}

expect "no display at all" \
  "webtension needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set"
expect "an X display that no server holds" \
  "webtension needs a graphical desktop: the X display ':$free' could not be reached" DISPLAY=:$free
expect "a Wayland desktop without Xwayland" \
  "webtension needs a graphical desktop: DISPLAY is not set, and the program opens its window through X11 (Xwayland on a Wayland desktop)" \
  WAYLAND_DISPLAY=wayland-none
# A Wayland session: Qt tries Wayland only with its plugin for it, and X11 otherwise.
if compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*" >/dev/null; then
  session="the Wayland display 'wayland-none' could not be reached"
else
  session="DISPLAY is not set, and the program opens its window through X11 (Xwayland on a Wayland desktop)"
fi
expect "a Wayland session without Xwayland" "webtension needs a graphical desktop: $session" \
  XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-none

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
