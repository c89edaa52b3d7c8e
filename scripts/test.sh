#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/check-format.sh"
# The windows' tests run once, in the sanitized build below, with asserts on;
# a second run here would double their share of the time. The engine's and
# the tools' tests run in both: an optimiser can change what their code does
# at a race or a failed write.
"$root/scripts/build.sh" -DVLDX_GUI_TESTS=OFF -DVLDX_UNITY_GUI=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure -j "$(nproc)"
"$root/scripts/sanitize.sh" --build-only
# The sanitized tests spend part of their time waiting on locks, pipes and
# children, with a core idle; clang-tidy runs beside them and takes it up, at
# the lowest priority: at an equal one, on two cores, each slowed the other
# until the pair took longer than the two one after the other.
nice -n 19 "$root/scripts/tidy.sh" &
tidy=$!
status=0
"$root/scripts/sanitize.sh" || status=$?
wait "$tidy" || status=1
exit "$status"
