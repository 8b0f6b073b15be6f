#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and
# freetype) from Debian's source packages with emscripten, once per set of versions, into a
# folder outside the checkout. Prints that folder (the install prefix) as its last line.
#
# Emscripten's own SDL ports download their sources at build time, which cannot work here;
# Debian's source packages come through APT. Their deb-src lists live in a separate APT
# configuration under the cache, so the system's own lists stay as they are.
set -euo pipefail

cache="${XDG_CACHE_HOME:-$HOME/.cache}/slots/web"
apt_dir="$cache/apt"
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype)

# The machine's Node runs emscripten's tools; its built-in fetch breaks this emscripten's
# loader, and emcc finds acorn through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
node_emulator="$(command -v node);--no-experimental-fetch"

apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
)

# deb-src twins of the system's own Debian sources.
write_apt_config() {
  rm -rf "$apt_dir/sources.list.d" && mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
}

source_version() {  # the candidate version of source package $1
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

if [ ! -f "$apt_dir/lists/.updated" ]; then
  write_apt_config
  echo "web: reading the Debian source lists" >&2
  apt-get "${apt_opts[@]}" update -qq >&2
  touch "$apt_dir/lists/.updated"
fi

emcc_version="$(emcc -dumpversion 2>/dev/null || emcc --version | head -1 | awk '{print $NF}')"
key="emscripten-$emcc_version"
for s in "${sources[@]}"; do
  v="$(source_version "$s")"
  if [ -z "$v" ]; then
    # Lists older than the system's may miss a version: read them once more.
    write_apt_config && apt-get "${apt_opts[@]}" update -qq >&2
    v="$(source_version "$s")"
  fi
  [ -n "$v" ] || { echo "web: no source package $s in the Debian lists" >&2; exit 1; }
  key="$key-$s-$v"
done
key="$(printf '%s' "$key" | tr -c 'A-Za-z0-9._+-' '_')"
prefix="$cache/deps/$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/src/$key"
rm -rf "$work" "$prefix" && mkdir -p "$work" "$prefix"
echo "web: building the browser libraries into $prefix (once; SDL2's configure takes minutes)" >&2

# Fetches and unpacks source package $1; prints its folder.
fetch_source() {
  (cd "$work" && apt-get "${apt_opts[@]}" source -qq --only-source "$1" >&2)
  find "$work" -maxdepth 1 -mindepth 1 -type d -newer "$work/.stamp-$1" | head -1
}

jobs="${SLOTS_WEB_JOBS:-4}"
build() {  # build <source package> <extra cmake options...>
  local name="$1"
  shift
  touch "$work/.stamp-$name"
  local dir
  dir="$(fetch_source "$name")"
  [ -n "$dir" ] || { echo "web: source package $name did not unpack" >&2; exit 1; }
  emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$node_emulator" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$dir/configure.log" 2>&1 ||
    { tail -30 "$dir/configure.log" >&2; exit 1; }
  cmake --build "$dir/build-web" -j"$jobs" >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log" >&2; exit 1; }
  cmake --install "$dir/build-web" >/dev/null
  rm -rf "$dir/build-web"
}

build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

# The header-only JSON library the game uses, beside them.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
