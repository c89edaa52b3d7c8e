#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/ and tools/, in parallel, from the compile database that the build
# writes; any finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export build=${BUILD_DIR:-$root/build}
export log=$build/tidy
rm -rf "$log"
mkdir -p "$log"
# Each run writes a file of its own: parallel runs sharing one pipe
# interleave their lines.
batch() {
  local out
  out=$(mktemp "$log/XXXXXX")
  if ! clang-tidy -p "$build" --quiet "$@" >"$out" 2>"$out.stderr"; then
    cat "$out.stderr" >>"$out"
    echo "clang-tidy failed on: $*" >>"$out"
  fi
  rm -f "$out.stderr"
}
export -f batch
cd "$root"
git ls-files -z 'src/*.cpp' 'tools/*.cpp' | xargs -0 -n 4 -P "$(nproc)" bash -c 'batch "$@"' batch
if find "$log" -type f -size +0 | grep -q .; then
  find "$log" -type f -size +0 -exec cat {} + >&2
  exit 1
fi
