#!/usr/bin/env bash
# Builds the engine's tests a second time, under ASan and UBSan with asserts on,
# into a build directory of their own, and runs them; any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_DIR:-${BUILD_DIR:-$root/build}/sanitize}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLDX_SANITIZE=ON >/dev/null
cmake --build "$build" --target xbase_tests
# Forked children leave through _exit or a kill, which skip the leak check, so
# leaks are looked for in the test process alone.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
