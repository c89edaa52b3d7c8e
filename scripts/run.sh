#!/usr/bin/env bash
# Sets up, builds and starts the application on the example database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}/program"
exec ./vorlandex2 "$@"
