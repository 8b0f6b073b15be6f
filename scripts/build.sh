#!/usr/bin/env bash
# Configures and builds into build/ (CI also turns warnings into errors).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DSLOTS_WERROR=$werror "$@" >/dev/null
cmake --build build
