#!/usr/bin/env bash
# What the set-up's package step does with dpkg's states and with a package manager that runs
# beside it: dpkg-query, apt-get and apt-cache are stand-ins that answer as Debian's do.
# Usage: tst_install_packages.sh
set -u
script=$(cd "$(dirname "$0")/.." && pwd)/scripts/install-packages
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0; checks=0
check() { checks=$((checks + 1)); if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

mkdir -p "$tmp/tree/scripts" "$tmp/bin"
cp "$script" "$tmp/tree/scripts/"
printf '%s\n' '# a comment' alpha beta gamma >"$tmp/tree/packages.txt"
# dpkg-query knows the packages of $tmp/state ("NAME STATUS" lines) and no others.
cat >"$tmp/bin/dpkg-query" <<'STUB'
#!/bin/bash
shift 2 # -W -f=FORMAT
status=0
for p in "$@"; do
  line=$(grep -m 1 "^$p " "$STUBS/state") && echo "$line" || { echo "dpkg-query: no packages found matching $p" >&2; status=1; }
done
exit $status
STUB
# apt-get notes each call; while $tmp/locked holds a number it answers as when another process
# holds the lock, and counts down.
cat >"$tmp/bin/apt-get" <<'STUB'
#!/bin/bash
echo "$*" >>"$STUBS/calls"
left=$(cat "$STUBS/locked" 2>/dev/null || echo 0)
if ((left > 0)); then
  echo $((left - 1)) >"$STUBS/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
if [[ $1 == install ]]; then
  for p in "${@:5}"; do
    grep -qx "$p" "$STUBS/unknown" 2>/dev/null && { echo "E: Unable to locate package $p" >&2; exit 100; }
  done
fi
exit 0
STUB
cat >"$tmp/bin/apt-cache" <<'STUB'
#!/bin/bash
! grep -qx "$2" "$STUBS/unknown" 2>/dev/null
STUB
printf '#!/bin/bash\nexec "$@"\n' >"$tmp/bin/sudo"
chmod +x "$tmp/bin/"*
printf 'ID=debian\nVERSION_ID="13"\nVERSION_CODENAME=trixie\n' >"$tmp/trixie"
printf 'ID=debian\nVERSION_ID="14"\nVERSION_CODENAME=forky\n' >"$tmp/forky"

# Runs the step with dpkg's states $1 and the lock held for $2 tries of apt-get.
run() {
  printf '%s\n' "${@:3}" >"$tmp/state"
  echo "$2" >"$tmp/locked"
  rm -f "$tmp/calls"
  STUBS=$tmp PATH="$tmp/bin:$PATH" WTC_OS_RELEASE=${release:-$tmp/trixie} WTC_LOCK_POLL=0.1 \
    WTC_LOCK_WAIT=${wait:-10} "$tmp/tree/scripts/install-packages" >"$tmp/out" 2>"$tmp/err"
}
calls() { cat "$tmp/calls" 2>/dev/null; }

run - 0 "alpha installed" "beta triggers-pending" "gamma triggers-awaited"; status=$?
check "installed, triggers pending and triggers awaited count as installed, and nothing is said" \
  "[[ $status == 0 && ! -s $tmp/out && ! -s $tmp/err && -z \$(calls) ]]"

run - 0 "alpha installed" "beta half-configured"; status=$?
check "a half-configured package and one dpkg does not know are installed, the rest not" \
  "[[ $status == 0 && \$(calls | tail -n 1) == 'install -y -qq --no-install-recommends beta gamma' ]]"
check "it says what it installs" "[[ \$(cat $tmp/out) == 'setup: installing beta gamma'* ]]"

run - 3 "alpha installed" "beta installed" "gamma unpacked"; status=$?
check "while another package manager holds the lock it waits and then installs" \
  "[[ $status == 0 && \$(calls | grep -c .) == 5 && \$(calls | tail -n 1) == *' gamma' ]]"
check "it says once whom it waits for" \
  "[[ \$(grep -c 'waiting up to 10 seconds for another package manager (process 4242, apt)' $tmp/out) == 1 ]]"

wait=1 run - 1000 "alpha installed" "beta installed"; status=$?
check "it gives up when the lock stays held, and says so" \
  "[[ $status != 0 && \$(cat $tmp/err) == *'gave up after 1 seconds'*'(process 4242, apt) still holds the package lock'* ]]"

# The other install brings what was missing here while the step waits.
printf '%s\n' "alpha installed" "beta installed" >"$tmp/state"
( sleep 0.5; echo "gamma triggers-pending" >>"$tmp/state" ) &
echo 1000 >"$tmp/locked"; rm -f "$tmp/calls"
STUBS=$tmp PATH="$tmp/bin:$PATH" WTC_OS_RELEASE=$tmp/trixie WTC_LOCK_POLL=0.2 WTC_LOCK_WAIT=5 \
  "$tmp/tree/scripts/install-packages" >"$tmp/out" 2>"$tmp/err"; status=$?
wait
check "what the other package manager installed is not installed again" \
  "[[ $status == 0 && \$(calls | grep -c install) == 0 ]]"

echo gamma >"$tmp/unknown"
release=$tmp/forky run - 0 "alpha installed" "beta installed"; status=$?
check "a release the project does not know is named, and so is a package it lacks" \
  "[[ $status != 0 && \$(cat $tmp/out) == *'(forky) is not one the project is tried on'* && \$(cat $tmp/err) == *'(forky) has no package named gamma'* ]]"
rm "$tmp/unknown"
release=$tmp/forky run - 0 "alpha installed" "beta installed" "gamma installed"; status=$?
check "a release the project does not know, with everything there, is quiet" \
  "[[ $status == 0 && ! -s $tmp/out && ! -s $tmp/err ]]"

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
