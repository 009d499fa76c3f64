#!/usr/bin/env bash
# Installs the program from a tree built with Debian's flags into a scratch prefix and builds its
# Debian package, then checks what each holds: the files, the icon sizes, the menu entry, the
# AppStream metadata (appstreamcli), the manual page, the copyright against the About and Terms
# windows, and the package with lintian, which may report nothing at all.
# Usage: tst_install.sh BUILD_DIR PICTURE_DIFF
set -u
build=$1
picture_diff=$2
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0; checks=0
check() { checks=$((checks + 1)); if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
sizes=(16 24 32 48 64 128 256)
metainfo=share/metainfo/com.example.webtension.metainfo.xml

# The texts of a window's text box, as its layout holds them.
window_text() {
  awk -v name="$2" '
    index($0, "name=\"" name "\"") { inside = 1 }
    inside && /<property name="plainText">/ { text = 1; next }
    text {
      line = $0
      if (!started) { sub(/.*<string>/, "", line); started = 1 }
      done = sub(/<\/string>.*/, "", line)
      gsub(/&lt;/, "<", line); gsub(/&gt;/, ">", line); gsub(/&amp;/, "\\&", line)
      print line
      if (done) exit
    }' "$root/forms/$1"
}
# Every line of the Terms window, and the About window's notices, stand in the copyright file.
copyright_agrees() {
  local copyright=$1 line missing=0
  while IFS= read -r line; do
    line=${line%"${line##*[! ]}"}
    [[ -z $line ]] && continue
    grep -qxF " $line" "$copyright" || { echo "  not in the copyright: $line"; missing=1; }
  done < <(window_text DBTerms.ui mTerms)
  local notice
  notice=$(window_text DBAbout.ui mAbout | head -n 1)
  [[ $notice == "Copyright (c) 2008 Morvaten Electric AS" ]] || { echo "  About says: $notice"; missing=1; }
  grep -qxF "Copyright: 2008 Morvaten Electric AS" "$copyright" || missing=1
  grep -qxF " $(window_text DBAbout.ui mAbout | grep -m 1 'rights reserved')" "$copyright" || missing=1
  local mail
  mail=$(window_text DBAbout.ui mAbout | sed -n 's/^E-mail: //p')
  grep -qx "Upstream-Contact: .* <$mail>" "$copyright" || { echo "  no contact <$mail>"; missing=1; }
  return $missing
}

man_sections() {
  local section
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES '"EXIT STATUS"'; do
    zgrep -qxF ".SH $section" "$1" || { echo "  no section $section"; return 1; }
  done
}

# The developer is named as AppStream 1.0 has it; the AppStream of Debian 12 (0.16) predates that
# tag, and its validator tells so with an info, the one it may give.
predates_developer='^$'
if [[ $(appstreamcli --version | sed -n 's/.*version: //p') == 0.* ]]; then
  predates_developer='^I: com.example.webtension:[0-9]*: unknown-tag developer$'
fi

files() {
  local root_dir=$1 what=$2
  check "$what: the program" "[[ -x $root_dir/bin/webtension ]]"
  check "$what: the program is stripped" "file -b $root_dir/bin/webtension | grep -q ', stripped'"
  check "$what: the menu entry is valid" "desktop-file-validate $root_dir/share/applications/webtension.desktop"
  for size in "${sizes[@]}"; do
    check "$what: the $size x $size icon" \
      "[[ \$(png_size $root_dir/share/icons/hicolor/${size}x$size/apps/webtension.png) == ${size}x$size ]]"
  done
  check "$what: the AppStream metadata validates, without even an info" \
    "appstreamcli validate --no-net --explain $root_dir/$metainfo >$tmp/appstream.log 2>&1 && ! grep '^[EWI]:' $tmp/appstream.log | grep -qv \"$predates_developer\" || { cat $tmp/appstream.log; false; }"
  check "$what: the metadata starts the menu entry and shows the main window" \
    "grep -q '<launchable type=\"desktop-id\">webtension.desktop</launchable>' $root_dir/$metainfo && grep -q 'main-window.png</image>' $root_dir/$metainfo"
  local page=$root_dir/share/man/man1/webtension.1.gz
  check "$what: the manual page reads without a warning" \
    "gzip -t $page && [[ -z \$(man --warnings -E UTF-8 -l -Tutf8 -Z $page 2>&1 >/dev/null) ]]"
  check "$what: the manual page tells the options, the files and the exit status" "man_sections $page"
  check "$what: the copyright agrees with the About and Terms windows" \
    "copyright_agrees $root_dir/share/doc/webtension/copyright"
  check "$what: the changelog" "zcat $root_dir/share/doc/webtension/changelog.gz | head -n 1 | grep -q '^webtension (1\\.0\\.0) '"
  check "$what: nothing but the program's own files" "[[ \$(find $root_dir -type f | wc -l) == 13 ]]"
}

# The icons are the drawing tool's, as it draws them now, but for the unit or two that another
# processor or Qt version moves an antialiased edge by.
cmake --build "$build" --target draw-pictures >"$tmp/draw.log" 2>&1 || cat "$tmp/draw.log"
mkdir -p "$tmp/drawn"
QT_QPA_PLATFORM=offscreen "$build/resources/draw-pictures" "$tmp/drawn" 2>/dev/null
for size in "${sizes[@]}"; do
  check "the $size x $size icon is the one the drawing tool draws" \
    "$picture_diff $root/resources/icon-$size.png $tmp/drawn/icon-$size.png"
done

cmake --install "$build" --prefix "$tmp/prefix" --strip >/dev/null
files "$tmp/prefix" "install"

"$root/scripts/package" "$build" >"$tmp/package.log" 2>&1
status=$?
check "lintian reports no error and no warning" "[[ $status == 0 ]] || { cat $tmp/package.log; false; }"
# Not even an info: hardening and stripping show there.
check "lintian reports nothing else either" "! grep -E '^[EWIX]: ' $tmp/package.log"
deb=$(ls "$build"/package/*.deb 2>/dev/null | head -n 1)
check "the package is built" "[[ -f '$deb' ]]"
if [[ -f $deb ]]; then
  dpkg-deb -x "$deb" "$tmp/root"
  files "$tmp/root/usr" "package"
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in libqt6widgets6 libqt6gui6 libjpeg62-turbo libstdc++6 fonts-liberation; do
    check "the package depends on $d" "[[ '$depends' == *$d* ]]"
  done
  # Built against Qt's own window-system events, it needs the Qt release it was built with.
  abi=$(dpkg-query -W -f '${Provides}\n' 'libqt6core6*' 2>/dev/null | grep -o -E 'qt6-base(-private)?-abi \(= [^)]*\)' | head -n 1)
  check "the package needs the Qt it was built with, $abi" "[[ -n '$abi' && '$depends' == *'$abi'* ]]"
  check "the package has an extended description" "[[ \$(dpkg-deb -f '$deb' Description | wc -l) -gt 3 ]]"
fi

echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
