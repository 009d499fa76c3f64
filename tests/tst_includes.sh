#!/usr/bin/env bash
# What the layers' include folders cannot stop, since it compiles: an include that climbs out of
# its folder with ../ (a quoted include is looked for beside its file first), and a circle between
# units (a header with its source, a layout with its generated header), which #pragma once lets
# through. An include of a layer above, or of Qt in core/, fails to compile and needs no check.
# Usage: tst_includes.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
status=0
sources=({core,platform,reader,forms,app}/*.{h,cpp})
if grep -nE '^\s*#\s*include\s*"([^"]*/)?\.\./' "${sources[@]}"; then
  echo "FAIL: an include climbs out of its folder; write it from the root, as \"core/forces.h\""
  status=1
fi
# Each unit beside each unit it includes; tsort names the units of a circle.
for file in "${sources[@]}"; do
  unit=${file%.*}
  echo "$unit $unit"
  sed -nE -e 's@^\s*#\s*include\s*"ui_([^"]*)\.h".*@forms/\1@p' \
    -e 's@^\s*#\s*include\s*"((core|platform|reader|forms|app)/[^"]*)\.(h|cpp)".*@\1@p' "$file" \
    | sed "s@^@$unit @"
done | tsort >/dev/null || { echo "FAIL: a circle between the units that tsort names"; status=1; }
((status == 0)) && echo "PASS: every include is written from the root, and no circle"
exit $status
