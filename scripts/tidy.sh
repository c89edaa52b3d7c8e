#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/ and tools/, in parallel, from the compile databases that the builds
# write; any finding fails the run.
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
# A file the Release build compiles on its own is checked with its flags; one
# it compiles within a unit of several (-DVLDX_UNITY_GUI=ON) is not named in
# its database, and is checked with the sanitized build's.
alone=() in_units=()
while IFS= read -r -d '' file; do
  if grep -qF "\"file\": \"$root/$file\"" "$release/compile_commands.json"; then
    alone+=("$file")
  else
    in_units+=("$file")
  fi
done < <(git ls-files -z 'src/*.cpp' 'tools/*.cpp')
for group in alone in_units; do
  declare -n files=$group
  [ "${#files[@]}" -eq 0 ] && continue
  build=$release
  [ "$group" = in_units ] && build=$sanitized
  printf '%s\0' "${files[@]}" | xargs -0 -n 4 -P "$(nproc)" bash -c 'batch "$@"' batch "$build"
done
if find "$log" -type f -size +0 | grep -q .; then
  find "$log" -type f -size +0 -exec cat {} + >&2
  exit 1
fi
