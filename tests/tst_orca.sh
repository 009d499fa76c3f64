#!/usr/bin/env bash
# The real program heard through the real screen reader Orca: an Xvfb server with openbox, a
# private D-Bus session with its accessibility bus, speech-dispatcher with its dummy voice, and
# Orca with a home, settings and log of its own, so no desktop, user setting or speech of the
# machine is touched. walk.py sends the keys and reads what Orca says from its debug log.
# Usage: tst_orca.sh PROGRAM EXPECTED_RESULTS
set -u
program=$1
expected_results=$2
here=$(dirname "$0")
. "$here/x11/lib.sh"
start_x
start_openbox

export HOME=$tmp/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
# Speech goes to the dummy module, which makes no sound; Orca logs each utterance all the same.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
unset WAYLAND_DISPLAY SESSION_MANAGER
# Orca will not start while another Orca of the same user runs anywhere (a user's own screen
# reader, another run of this test): its check, a call of pgrep, is shown only those on this
# display.
mkdir "$tmp/bin"
cat >"$tmp/bin/pgrep" <<PGREP
#!/bin/sh
for pid in \$(/usr/bin/pgrep "\$@"); do
  tr '\\0' '\\n' </proc/\$pid/environ 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && echo \$pid
done
exit 0
PGREP
chmod +x "$tmp/bin/pgrep"
export PATH=$tmp/bin:$PATH

# The screen reader is turned on for the session as a desktop does, so the program's bridge
# comes up at its start; the session ends with the walk, and with it every service it started.
dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >/dev/null || { echo "FAIL: no accessibility bus"; exit 1; }
  /usr/bin/python3 "$0" "$1" "$2" "$3"' "$here/orca/walk.py" "$program" "$tmp" "$expected_results"
status=$?
if [[ $status != 0 ]]; then
  echo "--- Orca's log ends:"
  grep -a "SPEECH OUTPUT" "$tmp/orca.log" 2>/dev/null | tail -n 20
  # The whole log, with the events Orca got and what it made of them, outlives the run.
  cp "$tmp/orca.log" "$PWD/tst_orca-orca.log" 2>/dev/null && echo "--- Orca's whole log: $PWD/tst_orca-orca.log"
fi
exit $status
