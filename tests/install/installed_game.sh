#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed game from / under strace: after
# a spin it must draw the same screen as the build tree's game, having opened nothing in the
# source or build folders; so must slots-par, when built. Then a lone copy of the executable,
# with no data anywhere, must say where it looked and exit cleanly.
# Usage: installed_game.sh SOURCE_DIR BUILD_DIR WITH_PAR(0|1)
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
with_par=$3
tmp=$(mktemp -d /tmp/slots_install_XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/slots share/slots/machines/Zombieland/machine.json share/slots/sounds/spin_start.wav \
         share/applications/slots.desktop share/icons/hicolor/scalable/apps/slots.svg \
         share/doc/slots/README.md share/doc/slots/LICENSE; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
if find "$prefix/share/slots" -name '*.md' | grep -q .; then fail "notes for developers were installed as data"; fi

# Nothing may point the game at the work tree: no XDG variables, a home of its own.
clean_env=(env -u XDG_DATA_HOME -u XDG_DATA_DIRS -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp/home")
# A sanitizer build's leak checker cannot run under strace; the other checks still do. Their
# reports would go to the build folder, which the traced game must not touch: they go to a folder
# of this test's instead, and fail it.
reports=$tmp/sanitizer-reports
mkdir -p "$reports"
without_log_path() { printf '%s' "$1" | tr ':' '\n' | grep -v '^log_path=' | paste -sd ':'; }
export ASAN_OPTIONS="$(without_log_path "${ASAN_OPTIONS:-}")${ASAN_OPTIONS:+:}detect_leaks=0:log_path=$reports/asan"
if [ -n "${UBSAN_OPTIONS:-}" ]; then export UBSAN_OPTIONS="$(without_log_path "$UBSAN_OPTIONS"):log_path=$reports/ubsan"; fi
args=(--seed 7 --size 360x640 --scene Zombieland)
# One spin, so the sounds are read too, and a screenshot of where it stopped.
session() {
  printf '%s\n' '{"cmd":"key","key":"space"}' '{"cmd":"step","seconds":3}' \
    "{\"cmd\":\"screenshot\",\"file\":\"$1\"}" '{"cmd":"quit"}'
}

session "$tmp/installed.png" | (cd / && "${clean_env[@]}" strace -f -qq -e trace=%file -o "$tmp/trace" \
  "$prefix/bin/slots" --automation --data-dir "$tmp/save1" "${args[@]}") > "$tmp/installed.out" \
  || fail "the installed game failed: $(cat "$tmp/installed.out")"
session "$tmp/built.png" | "${clean_env[@]}" "$build_dir/app/slots" --automation --data-dir "$tmp/save2" "${args[@]}" \
  > "$tmp/built.out" || fail "the build tree's game failed: $(cat "$tmp/built.out")"
[ -s "$tmp/installed.png" ] || fail "the installed game wrote no screenshot: $(cat "$tmp/installed.out")"
cmp -s "$tmp/installed.png" "$tmp/built.png" || fail "the installed game draws a different screen than the build tree's"

# Every path a traced process named in a file call, as it named it; none in the work tree.
traced_paths() {
  grep -o '"[^"]*"' "$1" | tr -d '"' | sort -u > "$1.paths"
  awk -v s="$source_dir" -v b="$build_dir" '$0 == s || $0 == b || index($0, s "/") == 1 || index($0, b "/") == 1' \
    "$1.paths" > "$1.touched"
  [ ! -s "$1.touched" ] || fail "$2 touched the work tree: $(head -5 "$1.touched")"
}
traced_paths "$tmp/trace" "the installed game"
grep -q "^$prefix/share/slots/machines/" "$tmp/trace.paths" || fail "the installed game read no machine from its own data"
grep -q "^$prefix/share/slots/sounds/" "$tmp/trace.paths" || fail "the installed game read no sound from its own data"

# The machine-math tool installed beside the game reads the same data.
if [ "$with_par" = 1 ]; then
  (cd / && strace -f -qq -e trace=%file -o "$tmp/par-trace" "$prefix/bin/slots-par" --spins 0 --no-progress Zombieland) \
    > "$tmp/par.out" || fail "the installed slots-par failed: $(cat "$tmp/par.out")"
  traced_paths "$tmp/par-trace" "the installed slots-par"
  grep -q "^$prefix/share/slots/machines/Zombieland/" "$tmp/par-trace.paths" || fail "the installed slots-par did not read the installed machine"
fi

# A lone executable: no share/ beside it, no data in the XDG folders.
mkdir -p "$tmp/lone/bin"
cp "$prefix/bin/slots" "$tmp/lone/bin/"
set +e
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg-home" XDG_DATA_DIRS="$tmp/xdg-a:$tmp/xdg-b" \
  "$tmp/lone/bin/slots" --screenshot "$tmp/lone.png" --data-dir "$tmp/save3" "${args[@]}") 2> "$tmp/lone.err"
code=$?
set -e
[ "$code" -eq 3 ] || fail "a game without data exited with $code, not 3: $(cat "$tmp/lone.err")"
for place in "$tmp/lone/share/slots" "$tmp/xdg-home/slots" "$tmp/xdg-a/slots" "$tmp/xdg-b/slots" "--assets DIR"; do
  grep -qF -- "$place" "$tmp/lone.err" || fail "the message for missing data does not name $place: $(cat "$tmp/lone.err")"
done
[ ! -e "$tmp/lone.png" ] || fail "a game without data still wrote a screenshot"
if compgen -G "$reports/*" >/dev/null; then cat "$reports"/* >&2; fail "sanitizer reports"; fi
echo "installed game: ok"
