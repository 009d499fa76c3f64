#!/usr/bin/env bash
# The real program where no window can be opened: it says in one line of its own that it needs a
# graphical desktop and what Qt tried, prints nothing else, and ends with status 0. Every case
# runs twice: with the Qt platform plugins as installed, and from a copy of the program that
# sees them all but Wayland's (as without Debian's qt6-wayland). Where a display is there after
# all, Qt's own lines come through unchanged.
# Usage: tst_no_display.sh PROGRAM
set -u
program=$1
failures=0; checks=0
tmp=$(mktemp -d)
xvfb=
cleanup() { [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

# A private runtime directory, so that libwayland finds it set and silent; an empty one holds no
# Wayland socket.
mkdir -m 0700 "$tmp/runtime"
# A display number that no X server holds here: no lock file, no socket, and nothing answering,
# since a server of another root on the same host listens on an abstract socket this one shares.
free=99
while [[ -e /tmp/.X$free-lock || -e /tmp/.X11-unix/X$free ]] \
  || timeout 5 xdpyinfo -display ":$free" >/dev/null 2>&1; do
  free=$((free + 1))
done

# The copy without Wayland: Qt reads qt.conf beside the program for where its plugins are.
plugins=$(dirname "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)")
plugins=${plugins%/platforms}
mkdir -p "$tmp/nowayland/plugins/platforms"
for p in "$plugins"/*; do [[ $(basename "$p") == platforms ]] || ln -s "$p" "$tmp/nowayland/plugins/"; done
for p in "$plugins"/platforms/*; do
  [[ $(basename "$p") == libqwayland* ]] || ln -s "$p" "$tmp/nowayland/plugins/platforms/"
done
cp "$program" "$tmp/nowayland/webtension"
printf '[Paths]\nPlugins=%s\n' "$tmp/nowayland/plugins" >"$tmp/nowayland/qt.conf"
installed=no
compgen -G "$plugins/platforms/libqwayland*" >/dev/null && installed=yes

# run PROGRAM ENV...: its status in $status, its output in $tmp/out and $tmp/err.
run() {
  local binary=$1; shift
  # The limit only ends a program that hangs: without a display it ends at once.
  env -i PATH="$PATH" HOME="$tmp" "$@" timeout 120 "$binary" >"$tmp/out" 2>"$tmp/err" </dev/null
  status=$?
}

# expect WHAT WITH_WAYLAND WITHOUT_WAYLAND ENV...: the line after "webtension needs a graphical
# desktop: " with Qt's Wayland plugin and without it. Unless the case sets XDG_RUNTIME_DIR
# itself (-XDG_RUNTIME_DIR: not at all), the private one is set.
expect() {
  local what=$1 with=$2 without=$3; shift 3
  local env=() own=no binary want kind setting
  for setting in "$@"; do
    case $setting in
      XDG_RUNTIME_DIR=*) own=yes; env+=("$setting") ;;
      -XDG_RUNTIME_DIR) own=yes ;; # left unset
      *) env+=("$setting") ;;
    esac
  done
  [[ $own == yes ]] || env=(XDG_RUNTIME_DIR="$tmp/runtime" "${env[@]}")
  for kind in installed without; do
    if [[ $kind == installed ]]; then
      binary=$program; [[ $installed == yes ]] && want=$with || want=$without
    else
      binary=$tmp/nowayland/webtension; want=$without
    fi
    checks=$((checks + 1))
    run "$binary" "${env[@]}"
    # libwayland itself says so when XDG_RUNTIME_DIR is not set, past Qt and the program.
    grep -v '^error: XDG_RUNTIME_DIR is invalid or not set in the environment.$' "$tmp/err" >"$tmp/own"
    if [[ $status == 0 && ! -s $tmp/out && $(cat "$tmp/own") == "webtension needs a graphical desktop: $want" ]]; then
      echo "PASS: $what ($kind)"
    else
      echo "FAIL: $what ($kind; status $status)"; echo "  expected: $want"
      sed 's/^/  stdout: /' "$tmp/out"; sed 's/^/  stderr: /' "$tmp/err"
      failures=$((failures + 1))
    fi
  done
}

X=":$free"
nosuch="the Wayland display 'wl-nosuch'"
plugin="needs Qt's Wayland plugin (Debian package qt6-wayland), which is not installed"
default="the Wayland display 'wayland-0' (WAYLAND_DISPLAY is not set)"
# Each case: what, the line with qt6-wayland, the line without it, the environment.
expect "no display at all" \
  "neither DISPLAY nor WAYLAND_DISPLAY is set" "neither DISPLAY nor WAYLAND_DISPLAY is set"
expect "an X display that no server holds" \
  "the X display '$X' could not be reached" "the X display '$X' could not be reached" DISPLAY=$X
expect "a Wayland display that no compositor holds" \
  "$nosuch could not be reached, and DISPLAY is not set" "$nosuch $plugin, and DISPLAY is not set" \
  WAYLAND_DISPLAY=wl-nosuch
expect "a Wayland display, XDG_RUNTIME_DIR not set" \
  "$nosuch could not be reached (XDG_RUNTIME_DIR is not set), and DISPLAY is not set" \
  "$nosuch $plugin, and DISPLAY is not set" -XDG_RUNTIME_DIR WAYLAND_DISPLAY=wl-nosuch
expect "a Wayland display, XDG_RUNTIME_DIR missing" \
  "$nosuch could not be reached (XDG_RUNTIME_DIR '$tmp/none' is no directory), and DISPLAY is not set" \
  "$nosuch $plugin, and DISPLAY is not set" XDG_RUNTIME_DIR="$tmp/none" WAYLAND_DISPLAY=wl-nosuch
expect "a Wayland display by its path" \
  "the Wayland display '$tmp/runtime/wl-0' could not be reached, and DISPLAY is not set" \
  "the Wayland display '$tmp/runtime/wl-0' $plugin, and DISPLAY is not set" \
  -XDG_RUNTIME_DIR WAYLAND_DISPLAY="$tmp/runtime/wl-0"
expect "a Wayland session without WAYLAND_DISPLAY" \
  "$default could not be reached, and DISPLAY is not set" "$default $plugin, and DISPLAY is not set" \
  XDG_SESSION_TYPE=wayland
expect "a Wayland session without Xwayland" \
  "$nosuch could not be reached, and DISPLAY is not set" "$nosuch $plugin, and DISPLAY is not set" \
  XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wl-nosuch
expect "an X session with a Wayland display set" \
  "the X display '$X' could not be reached, and $nosuch could not be reached" \
  "the X display '$X' could not be reached, and $nosuch $plugin" \
  XDG_SESSION_TYPE=x11 DISPLAY=$X WAYLAND_DISPLAY=wl-nosuch
expect "a Wayland session with Xwayland: X11 first" \
  "the X display '$X' could not be reached, and $nosuch could not be reached" \
  "the X display '$X' could not be reached, and $nosuch $plugin" \
  XDG_SESSION_TYPE=wayland DISPLAY=$X WAYLAND_DISPLAY=wl-nosuch
expect "QT_QPA_PLATFORM=wayland" \
  "$default could not be reached" "$default $plugin" QT_QPA_PLATFORM=wayland DISPLAY=$X
expect "QT_QPA_PLATFORM=wayland-egl with a display" \
  "$nosuch could not be reached" "$nosuch $plugin" QT_QPA_PLATFORM=wayland-egl WAYLAND_DISPLAY=wl-nosuch
expect "QT_QPA_PLATFORM=xcb on a Wayland session" \
  "DISPLAY is not set" "DISPLAY is not set" QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wl-nosuch
expect "QT_QPA_PLATFORM naming Wayland, then X11" \
  "$nosuch could not be reached, and the X display '$X' could not be reached" \
  "$nosuch $plugin, and the X display '$X' could not be reached" \
  "QT_QPA_PLATFORM=wayland;xcb" DISPLAY=$X WAYLAND_DISPLAY=wl-nosuch
expect "QT_QPA_PLATFORM with an option" \
  "the X display '$X' could not be reached" "the X display '$X' could not be reached" \
  QT_QPA_PLATFORM=xcb:nograb DISPLAY=$X

# With an X server there after all. On a Wayland session the program goes to X11 first and
# says nothing; Wayland named first fails with Qt's own warning, which comes through as Qt
# wrote it, and the program then opens its window on X11.
mkfifo "$tmp/xvfb"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$tmp/xvfb" 2>"$tmp/xvfb.log" &
xvfb=$!
# It writes its display's number to -displayfd once it takes connections.
if read -r -t 120 number <"$tmp/xvfb"; then
  real=":$number"
  # opens WHAT LINE ENV...: the program opens its window, and its messages until then are none,
  # or else begin with LINE as Qt wrote it, none with a bare ": ".
  opens() {
    local what=$1 want=$2 window; shift 2
    checks=$((checks + 1))
    # In a UTF-8 locale, as on any desktop: Qt 6.8 warns of any other when it starts.
    env -i PATH="$PATH" HOME="$tmp" LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$tmp/runtime" DISPLAY="$real" "$@" \
      "$program" >"$tmp/out" 2>"$tmp/err" </dev/null &
    local pid=$!
    window=$(DISPLAY=$real timeout 120 xdotool search --sync --onlyvisible --pid $pid --name 'Morvaten Web Tension Calculator' 2>/dev/null)
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    if [[ -n $window && $(head -n 1 "$tmp/err") == "$want" ]] && ! grep -q '^: ' "$tmp/err" \
      && { [[ -n $want ]] || [[ ! -s $tmp/err ]]; }; then
      echo "PASS: $what"
    else
      echo "FAIL: $what (window ${window:-not shown})"; echo "  expected: $want"; sed 's/^/  stderr: /' "$tmp/err"
      failures=$((failures + 1))
    fi
  }
  opens "a Wayland session with Xwayland opens on X11 at once" "" \
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wl-nosuch
  if [[ $installed == yes ]]; then
    opens "Wayland named first falls back to X11 with Qt's line alone" \
      "Failed to create wl_display (No such file or directory)" \
      "QT_QPA_PLATFORM=wayland;xcb" WAYLAND_DISPLAY=wl-nosuch
  fi
else
  echo "FAIL: Xvfb did not start"; cat "$tmp/xvfb.log"; failures=$((failures + 1))
fi

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
