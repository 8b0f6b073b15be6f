#!/usr/bin/env python3
"""Fails when a text the game can show has a character that the browser build's fonts leave
out (web/font-subset.txt lists what they keep; web/subset-fonts.py checks that the cut fonts
hold every listed character the whole fonts have).

The game's texts come from its assets (every string of the JSON files), from the string and
character literals of its code (labels, messages, the number cultures' symbols and separators,
the time and number formats) and from numbers it formats with those; nothing a player or a
server supplies is shown (login answers, remote configuration values and saved names are not
drawn). Usage: font_coverage.py SOURCE_ROOT [FILE...]: with files, checks only those (each a
.json or a C++ file), which the test uses on small samples to show that a fault is found."""
import json
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
# The folders whose code is the game (tools, tests and benchmarks show nothing to a player).
GAME_CODE = ["ads", "app", "consent", "core", "economy", "minigames", "platform", "services"]


def kept_characters():
    points = set()
    with open(os.path.join(ROOT, "web/font-subset.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                first, _, last = line.split()[0].partition("-")
                points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points


ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]+|[0-7]{1,3}|.)", re.S)
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    """The text of a C++ literal's body; \\x and octal escapes are bytes of UTF-8, as the
    game's narrow strings are."""
    out = bytearray()
    pos = 0
    for m in ESCAPE.finditer(body):
        out += body[pos:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] in "uU":
            out += chr(int(e[1:], 16)).encode("utf-8")
        elif e[0] == "x":
            out.append(int(e[1:], 16) & 0xFF)
        elif e[0] in "01234567":
            out.append(int(e, 8) & 0xFF)
        else:
            out += SIMPLE.get(e, e).encode("utf-8")
        pos = m.end()
    out += body[pos:].encode("utf-8")
    return out.decode("utf-8", errors="replace")


# Comments, raw strings, string and character literals, in the order they start.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|(?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"|(?:u8|u|U|L)?"((?:\\.|[^"\\\n])*)"|'
                   r"(?<![0-9A-Za-z_])(?:u8|u|U|L)?'((?:\\.|[^'\\\n])+)'", re.S)


def code_texts(path):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    for m in TOKEN.finditer(source):
        line = source.count("\n", 0, m.start()) + 1
        if m.group(2) is not None:
            yield line, m.group(2)
        elif m.group(3) is not None:
            yield line, unescape(m.group(3))
        elif m.group(4) is not None:
            yield line, unescape(m.group(4))


def json_texts(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    stack = [data]
    while stack:
        v = stack.pop()
        if isinstance(v, str):
            yield 0, v
        elif isinstance(v, dict):
            stack.extend(v.keys())
            stack.extend(v.values())
        elif isinstance(v, list):
            stack.extend(v)


def game_files():
    for folder in ["assets"] + GAME_CODE:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".json", ".cpp", ".h")):
                    yield os.path.join(base, name)


def main():
    kept = kept_characters()
    files = sys.argv[2:] or list(game_files())
    missing = []
    texts = 0
    for path in files:
        for line, text in (json_texts if path.endswith(".json") else code_texts)(path):
            texts += 1
            for ch in text:
                if ord(ch) >= 0x20 and ord(ch) not in kept:
                    where = os.path.relpath(path, ROOT) + (f":{line}" if line else "")
                    missing.append(f"{where}: U+{ord(ch):04X} {ch!r} in {text[:60]!r}")
    if not files or texts == 0:
        sys.exit("font_coverage: found no texts to check")
    for m in missing:
        print("not in the browser's fonts:", m)
    print(f"font_coverage: {texts} texts in {len(files)} files, {len(missing)} characters missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
