#!/usr/bin/env bash
# Benchmarks of the web game in headless Chromium: bytes of a first visit (gzipped), time to
# the lobby's first frame, frame rate under auto-spin. SLOTS_WEB_BENCH_RUNS sets the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
modules="${XDG_CACHE_HOME:-$HOME/.cache}/slots/web/npm/puppeteer-core-23.11.1"
[ -d "$modules/node_modules/puppeteer-core" ] || { echo "run scripts/web-test.sh once first (it installs puppeteer-core)" >&2; exit 1; }
page="$(scripts/web.sh --build-only | tail -1)"
SLOTS_WEB_PAGE="$page" NODE_PATH="$modules/node_modules" node web/tests/bench.cjs
