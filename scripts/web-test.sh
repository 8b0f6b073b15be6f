#!/usr/bin/env bash
# Builds the web game (scripts/web.sh) and plays it end to end in headless Chromium
# (web/tests). Needs the desktop build in build/ for its reference renders. Installs what is
# missing: Debian's chromium, and puppeteer-core from npm into a cache outside the checkout
# (it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in chromium npm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || command -v "$p" >/dev/null || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi
puppeteer_version=23.11.1  # the last line that runs on Debian's Node 18 and 20
modules="${XDG_CACHE_HOME:-$HOME/.cache}/slots/web/npm/puppeteer-core-$puppeteer_version"
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  mkdir -p "$modules" && echo '{"private":true}' >"$modules/package.json"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$modules" --no-audit --no-fund --loglevel=error "puppeteer-core@$puppeteer_version" >&2
fi
page="$(scripts/web.sh --build-only | tail -1)"
SLOTS_WEB_PAGE="$page" NODE_PATH="$modules/node_modules" node --test web/tests/
