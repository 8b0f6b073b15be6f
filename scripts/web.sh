#!/usr/bin/env bash
# Builds the game for the browser and serves it on 127.0.0.1, printing the address (like
# scripts/play.sh does for the window). Installs what is missing first.
#   scripts/web.sh               build, then serve (SLOTS_WEB_PORT, default 8080) until Ctrl+C
#   scripts/web.sh --build-only  build, and print the folder holding slots.html as the last line
# The page takes the game's options as query parameters: slots.html?scene=Zombieland&seed=7.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
for a in "$@"; do
  case "$a" in
    --build-only) build_only=1 ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $a" >&2; exit 2 ;;
  esac
done

packages=(emscripten dpkg-dev cmake ninja-build g++ nlohmann-json3-dev fonts-dejavu-core python3 python3-fonttools ccache)
command -v node >/dev/null || packages+=(nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
deps="$(scripts/web-deps.sh | tail -1)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/slots/web"
dir="${SLOTS_WEB_BUILD_DIR:-build-web}"
mkdir -p "$dir"

# The sounds are synthesised by the desktop's generator, built here on its own, in its compact
# form (the effects as IMA ADPCM too: a quarter of the bytes to download), checked once written.
sounds="$PWD/$dir/sounds-compact"
if [ ! -x "$dir/soundgen" ] || [ tools/soundgen/soundgen.cpp -nt "$dir/soundgen" ]; then
  mkdir -p "$dir"
  g++ -std=c++20 -O2 -o "$dir/soundgen" tools/soundgen/soundgen.cpp
  rm -rf "$sounds"
fi
if [ ! -d "$sounds" ]; then
  "$dir/soundgen" --compact --out "$sounds.tmp" --check "$sounds.tmp" >"$dir/soundgen.log" || { cat "$dir/soundgen.log" >&2; exit 1; }
  mv "$sounds.tmp" "$sounds"
fi

# The fonts, cut down to the characters of web/font-subset.txt (Debian's Python, which has
# fontTools) and checked against the whole fonts.
fonts="$PWD/$dir/fonts"
system_fonts=/usr/share/fonts/truetype/dejavu
if [ ! -f "$fonts/DejaVuSans.ttf" ] || [ web/font-subset.txt -nt "$fonts/DejaVuSans.ttf" ] || [ web/subset-fonts.py -nt "$fonts/DejaVuSans.ttf" ]; then
  rm -rf "$fonts"
  /usr/bin/python3 web/subset-fonts.py web/font-subset.txt "$system_fonts/DejaVuSans-Bold.ttf" "$system_fonts/DejaVuSans.ttf" "$fonts" >&2
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
  -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" \
  -DSLOTS_WEB_SOUNDS="$sounds" -DSLOTS_WEB_FONTS="$fonts" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j"${SLOTS_WEB_JOBS:-4}" --target slots >&2
page="$PWD/$dir/app"

if [ "$build_only" = 1 ]; then
  echo "$page"
  exit 0
fi
exec python3 web/serve.py "$page" "${SLOTS_WEB_PORT:-8080}"
