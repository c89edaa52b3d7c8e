#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/ and tools/, in parallel, from the compile database that the build
# writes; any finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=${BUILD_DIR:-$root/build}
sanitized=${SANITIZE_DIR:-$release/sanitize}
export log=$release/tidy
rm -rf "$log"
mkdir -p "$log"
# Each run writes a file of its own: parallel runs sharing one pipe
# interleave their lines. The first argument is the build whose flags it uses.
batch() {
  local out build=$1
  shift
  out=$(mktemp "$log/XXXXXX")
  if ! clang-tidy -p "$build" --quiet "$@" >"$out" 2>"$out.stderr"; then
    cat "$out.stderr" >>"$out"
    echo "clang-tidy failed on: $*" >>"$out"
  fi
  rm -f "$out.stderr"
}
export -f batch
cd "$root"
# Where the build compiles files several to a unit (-DVLDX_UNITY_GUI=ON), the
# units are checked, each file's findings named in it: most of a check's
# time is the headers, Qt's above all, gone through once per unit. A file
# that is neither compiled alone nor in a unit, were there one, is checked
# with the sanitized build's flags.
database=$release/compile_commands.json
mapfile -t units < <(grep -o '"file": "[^"]*/Unity/unity_[0-9]*_cxx\.cxx"' "$database" | cut -d'"' -f4 || true)
in_units=$(cat "${units[@]}" /dev/null | grep -o '^#include "[^"]*"' | cut -d'"' -f2 || true)
alone=() elsewhere=()
while IFS= read -r -d '' file; do
  if grep -qF "\"file\": \"$root/$file\"" "$database"; then
    alone+=("$file")
  elif ! grep -qxF "$root/$file" <<<"$in_units"; then
    elsewhere+=("$file")
  fi
done < <(git ls-files -z 'src/*.cpp' 'tools/*.cpp')
# A unit is a run of its own, the units first, so that no core waits long at the end.
run() {
  local build=$1 per=$2
  shift 2
  [ "$#" -eq 0 ] || printf '%s\0' "$@" | xargs -0 -n "$per" -P "$(nproc)" bash -c 'batch "$@"' batch "$build"
}
run "$release" 1 "${units[@]}"
run "$release" 4 "${alone[@]}"
run "$sanitized" 4 "${elsewhere[@]}"
if find "$log" -type f -size +0 | grep -q .; then
  find "$log" -type f -size +0 -exec cat {} + >&2
  exit 1
fi
