#!/usr/bin/env bash
# Configures and builds into build/ (CI also turns warnings into errors). SLOTS_BUILD_DIR picks
# another folder; arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
dir="${SLOTS_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DSLOTS_WERROR=$werror "$@" >/dev/null
cmake --build "$dir"
