#!/usr/bin/env bash
# Fails when a source file includes a header of a library above or beside its
# own. The build refuses most such includes already (a library sees only the
# headers of what it links); this catches the rest, such as a header that a
# library hands on, in one pass over the tree. The allowed folders of each
# library are the ones docs/layers.md draws.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

layers='platform/runtime platform/archive platform/ui xbase tables bridge shell cases windows'
# shellcheck disable=SC2086
grep -rHoE '#include "[^"]+"' $layers --include='*.h' --include='*.cpp' | awk '
BEGIN {
  allowed["platform/runtime"] = "platform/runtime"
  allowed["platform/archive"] = "platform/runtime platform/archive"
  allowed["platform/ui"] = "platform/runtime platform/ui"
  allowed["xbase"] = "platform/runtime xbase"
  allowed["tables"] = "platform/runtime xbase tables"
  allowed["bridge"] = "platform/runtime platform/ui tables bridge"
  allowed["shell"] = "platform/runtime platform/archive platform/ui tables bridge shell"
  allowed["cases"] = "platform/runtime platform/ui tables bridge shell cases"
  allowed["windows"] = "platform/runtime platform/ui tables bridge shell windows"
  # Every folder of ours that an include can name.
  ours = "^(platform/runtime|platform/archive|platform/ui|xbase|tables|bridge|shell|cases|windows)"
  bad = 0
}
{
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  target = substr($0, colon + 1)
  sub(/^#include "/, "", target)
  sub(/"$/, "", target)
  if (!match(target, ours)) next
  folder = substr(target, 1, RLENGTH)
  split(file, part, "/")
  layer = part[1] == "platform" ? part[1] "/" part[2] : part[1]
  if (index(" " allowed[layer] " ", " " folder " ") == 0) {
    print "src/" file " includes " target ": " layer " may not include " folder
    bad = 1
  }
}
END { exit bad }
'
