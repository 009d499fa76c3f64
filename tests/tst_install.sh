#!/usr/bin/env bash
# Installs the program into a scratch prefix and builds its Debian package, then checks what
# each holds. Usage: tst_install.sh BUILD_DIR
set -u
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0; checks=0
check() { checks=$((checks + 1)); if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }

files() {
  local root=$1
  check "$2: the program" "[[ -x $root/bin/webtension ]]"
  check "$2: the menu entry is valid" "desktop-file-validate $root/share/applications/webtension.desktop"
  check "$2: the 32 x 32 icon" "[[ \$(png_size $root/share/icons/hicolor/32x32/apps/webtension.png) == 32x32 ]]"
  check "$2: the 128 x 128 icon" "[[ \$(png_size $root/share/icons/hicolor/128x128/apps/webtension.png) == 128x128 ]]"
  check "$2: nothing but the program's own files" "[[ \$(find $root -type f | wc -l) == 4 ]]"
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
files "$tmp/prefix" "install"

(cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1) || cat "$tmp/cpack.log"
deb=$(ls "$tmp"/package/*.deb 2>/dev/null | head -n 1)
check "the package is built" "[[ -f '$deb' ]]"
if [[ -f $deb ]]; then
  dpkg-deb -x "$deb" "$tmp/root"
  files "$tmp/root/usr" "package"
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in libqt6widgets6 libqt6gui6 libjpeg62-turbo libstdc++6 fonts-liberation; do
    check "the package depends on $d" "[[ '$depends' == *$d* ]]"
  done
fi

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
