#!/usr/bin/env bash
# Fails when a source file includes a header of a library above its own.
# The allowed folders of each library are the ones docs/layers.md draws.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

declare -A allowed=(
  [platform/runtime]="platform/runtime"
  [platform/archive]="platform/runtime platform/archive"
  [platform/ui]="platform/runtime platform/ui"
  [xbase]="platform/runtime xbase"
  [tables]="platform/runtime xbase tables"
  [shell]="platform/runtime platform/archive platform/ui tables shell"
  [cases]="platform/runtime platform/ui tables shell cases"
  [windows]="platform/runtime platform/ui tables shell windows"
)
# Every folder of ours that an include can name.
ours='platform/runtime|platform/archive|platform/ui|xbase|tables|shell|cases|windows'

bad=0
for layer in "${!allowed[@]}"; do
  while IFS=: read -r file _ target; do
    folder=$(grep -oE "^($ours)" <<<"$target" || true)
    [ -n "$folder" ] || continue
    case " ${allowed[$layer]} " in
      *" $folder "*) ;;
      *) echo "src/$file includes $target: $layer may not include $folder"; bad=1 ;;
    esac
  done < <(grep -rHnoE '#include "[^"]+"' "$layer" --include='*.h' --include='*.cpp' | sed -E 's/:[0-9]+:#include "/::/; s/"$//')
done
exit $bad
