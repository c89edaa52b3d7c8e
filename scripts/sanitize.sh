#!/usr/bin/env bash
# Builds the whole tree a second time, under ASan and UBSan with asserts on,
# into a build directory of its own, and runs every test there; any report in
# our code fails the run. With --build-only it stops before the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_DIR:-${BUILD_DIR:-$root/build}/sanitize}
# Built with clang: it compiles this tree in half the time GCC takes, and a
# forking kill test runs in half the CPU time. The Release build keeps GCC,
# so both compilers' warnings hold.
# CMake forgets the options below when the compiler of a tree changes: a tree
# that GCC built is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLDX_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# The asserts are what this build checks besides the sanitizers: no file of the
# tree may be compiled without them.
if grep -q -- '-DNDEBUG' "$build/compile_commands.json"; then
  echo "sanitize.sh: a file of $build is compiled with NDEBUG" >&2
  exit 1
fi
cmake --build "$build"
[ "${1:-}" = --build-only ] && exit 0
# Forked children leave through _exit or a kill, which skip the leak check, so
# leaks are looked for in the test process alone. lsan.supp names the leaks of
# the libraries under Qt, each with the reason it is theirs.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
