#!/usr/bin/env bash
# Builds the library and the program as users and packagers do, with warnings as errors, and
# fails on any line that warns. NAME is COMPILER-FLAVOUR: gcc or clang, and release,
# relwithdebinfo, debug, none (no build type) or debian (Debian's packaging flags). The tree
# stays in BUILD_DIR/configurations/NAME, so a second run only rebuilds what changed.
# Usage: tst_builds.sh BUILD_DIR NAME...
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1; shift
failures=0; checks=0

for name in "$@"; do
  checks=$((checks + 1))
  compiler=${name%%-*}; flavour=${name#*-}
  case $compiler in
    gcc) cxx=$(command -v g++) ;;
    clang) cxx=$(command -v clang++) ;;
    *) echo "FAIL: $name: no such compiler"; failures=$((failures + 1)); continue ;;
  esac
  args=(-DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF -DWTC_WERROR=ON)
  case $flavour in
    release) args+=(-DCMAKE_BUILD_TYPE=Release) ;;
    relwithdebinfo) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    debug) args+=(-DCMAKE_BUILD_TYPE=Debug) ;;
    none) args+=(-DCMAKE_BUILD_TYPE=) ;;
    debian) mapfile -t -O ${#args[@]} args < <("$root/scripts/debian-buildflags") ;;
    *) echo "FAIL: $name: no such flavour"; failures=$((failures + 1)); continue ;;
  esac
  dir=$build/configurations/$name
  mkdir -p "$dir"
  log=$dir/build.log
  # scripts/setup leaves cmake's lines in configure.log, the compiler's come here.
  if "$root/scripts/setup" "$dir" "${args[@]}" >"$log" 2>&1 \
      && ! grep -qi warning "$log" "$dir/configure.log"; then
    echo "PASS: $name builds without a warning"
  else
    echo "FAIL: $name (from $log):"
    grep -i -E -m 20 'warning|error' "$log" "$dir/configure.log" || tail -n 20 "$log"
    failures=$((failures + 1))
  fi
done

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
