#!/usr/bin/env python3
"""Screenshots of every scene and window the automation driver can open, taken by two builds
of the game and compared pixel for pixel.

    scripts/compare-screens.py BEFORE_SLOTS AFTER_SLOTS [OUT_DIR]

Each build plays the same scripted sessions (same seed, same steps) and saves a PNG per screen
into OUT_DIR/before and OUT_DIR/after. A pair is "same" when the pictures' pixels are equal;
otherwise the count of differing pixels and the largest difference of a channel are printed.
The game's data comes from assets/ and build/assets/sounds (SLOTS_SOUNDS names another
sounds folder). Exit code 1 when any pair differs or a screen could not be taken."""
import json
import os
import struct
import subprocess
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
SOUNDS = os.environ.get("SLOTS_SOUNDS", os.path.join(ROOT, "build", "assets", "sounds"))

NO_WIN = [["Symbol_10", "Symbol_8", "Symbol_11", "Symbol_8", "Symbol_4"],
          ["Symbol_6", "Symbol_11", "Symbol_6", "Symbol_9", "Symbol_9"],
          ["Symbol_3", "Symbol_8", "Symbol_10", "Symbol_11", "Symbol_10"]]
BONUS = [["Symbol_3", "Symbol_6", "Symbol_7", "SymbolScatter", "SymbolScatter"],
         ["Symbol_11", "Symbol_10", "SymbolScatter", "Symbol_9", "Symbol_8"],
         ["Symbol_10", "Symbol_8", "Symbol_4", "Symbol_8", "Symbol_6"]]


def step(s):
    return {"cmd": "step", "seconds": s}


def tap(p):
    return {"cmd": "tap", "path": p}


def load(scene):
    return {"cmd": "load", "scene": scene}


SPIN = "Canvas/BottomPanel/Spin"

# name -> commands before the screenshot. Failing taps are reported but the shot is still taken.
SESSIONS = {
    "lobby": [load("GameLobby"), step(1.0)],
    "lobby_wheel": [load("GameLobby"), step(0.5), tap("Canvas/WheelButton"), step(1.0)],
    "lobby_wheel_spinning": [load("GameLobby"), step(0.5), tap("Canvas/WheelButton"), step(1.0),
                             tap("Canvas/Wheel/Content/Spin"), step(1.0)],
    "lobby_menu": [load("GameLobby"), step(0.5), tap("Canvas/TopPanel/Menu"), step(1.0)],
    "lobby_store": [load("GameLobby"), step(0.5), tap("Canvas/TopPanel/Store"), step(1.0)],
    "lobby_present": [load("GameLobby"), step(0.5), {"cmd": "clock", "advance": 3600}, load("GameLobby"),
                      step(0.5), tap("Canvas/Present/Box"), step(1.0)],
    "lobby_login": [load("GameLobby"), step(0.5), tap("Canvas/Login/Button"), step(1.0)],
    "loading": [load("GameLobby"), step(0.5), tap("Canvas/Themes/Content/LuckyFarm/Image"), step(0.5)],
    "demo": [load("Demo"), step(0.5)],
}
for m in ("Zombieland", "LuckyFarm", "SevenSlots"):
    SESSIONS[m] = [load(m), step(1.0)]
    SESSIONS[m + "_spinning"] = [load(m), step(0.5), {"cmd": "rig", "window": NO_WIN}, tap(SPIN), step(0.7)]
    SESSIONS[m + "_win"] = [load(m), step(0.5), {"cmd": "set", "coins": 100000},
                            {"cmd": "rig", "window": [["Symbol_7"] * 5] * 3}, tap(SPIN), step(4.0)]
    SESSIONS[m + "_levelup"] = [load(m), step(0.5),
                                {"cmd": "set", "coins": 1000, "step": 1, "level": 2, "xp": 2000},
                                {"cmd": "rig", "window": NO_WIN}, tap(SPIN), step(4.0)]
    SESSIONS[m + "_info"] = [load(m), step(0.5), tap("Canvas/TopPanel/Info"), step(1.0)]
    SESSIONS[m + "_store"] = [load(m), step(0.5), tap("Canvas/TopPanel/Coins/Store"), step(1.0)]
    SESSIONS[m + "_bonus"] = [load(m), step(0.5), {"cmd": "set", "coins": 100000},
                              {"cmd": "rig", "window": BONUS},
                              tap(SPIN), step(5.0),
                              tap("Canvas/Alerts/BonusStartAlert/Content/Board/Panel/Layout/Start"), step(3.0)]
    SESSIONS[m + "_freegame"] = [load(m), step(0.5), {"cmd": "freegame", "spins": 5}, step(1.0), tap(SPIN),
                                 step(1.0)]
SESSIONS["Zombieland_settings"] = [load("Zombieland"), step(0.5), tap("Canvas/TopPanel/Settings"), step(1.0)]
for m in ("Zombieland", "SevenSlots"):
    SESSIONS[m + "_gamble"] = [load(m), step(0.5), {"cmd": "set", "coins": 100000, "win": 500}, step(0.2),
                               tap("Canvas/BottomPanel/GambleButton"), step(2.0)]


def run(slots, out, data):
    os.makedirs(out, exist_ok=True)
    # A raster cache of the run's own: the first session fills it, the others draw from it.
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(data, "cache"))
    subprocess.run(["rm", "-rf", env["XDG_CACHE_HOME"]], check=True)
    problems = []
    for name, cmds in SESSIONS.items():
        d = os.path.join(data, "save", name)
        subprocess.run(["rm", "-rf", d], check=True)
        p = subprocess.Popen([slots, "--automation", "--headless", "--data-dir", d, "--seed", "7",
                              "--assets", ASSETS, "--sounds", SOUNDS], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, env=env)
        lines = [json.dumps(c) for c in cmds]
        # Three frames drawn by one renderer, the last one kept: a renderer that carries
        # anything from frame to frame has done so by then.
        warm = os.path.join(out, name + ".warm.png")
        for _ in range(2):
            lines.append(json.dumps({"cmd": "screenshot", "file": warm}))
            lines.append(json.dumps(step(1.0 / 60.0)))
        lines.append(json.dumps({"cmd": "screenshot", "file": os.path.join(out, name + ".png")}))
        lines.append(json.dumps({"cmd": "quit"}))
        answers, _ = p.communicate("\n".join(lines) + "\n", timeout=300)
        for cmd, answer in zip(lines, answers.splitlines()):
            if not json.loads(answer).get("ok"):
                problems.append(f"{name}: {cmd} -> {answer}")
    return problems


def pixels(path):
    """Decoded 8-bit RGB(A) rows of a non-interlaced PNG (what the game writes)."""
    data = open(path, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def compare(a, b):
    if open(a, "rb").read() == open(b, "rb").read():
        return "same"
    wa, ha, ca, ra = pixels(a)
    wb, hb, cb, rb = pixels(b)
    if (wa, ha, ca) != (wb, hb, cb):
        return f"different size {wa}x{ha} vs {wb}x{hb}"
    count, worst = 0, 0
    for x, y in zip(ra, rb):
        if x == y:
            continue
        for i in range(0, len(x), ca):
            d = max(abs(x[i + k] - y[i + k]) for k in range(ca))
            if d:
                count += 1
                worst = max(worst, d)
    return "same" if count == 0 else f"{count} pixels differ, by at most {worst}"


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    out = sys.argv[3] if len(sys.argv) > 3 else "/tmp/slots-compare-screens"
    problems = []
    for label, slots in (("before", sys.argv[1]), ("after", sys.argv[2])):
        problems += [f"{label} {p}" for p in run(slots, os.path.join(out, label), os.path.join(out, "data-" + label))]
    failed = False
    for name in SESSIONS:
        a, b = os.path.join(out, "before", name + ".png"), os.path.join(out, "after", name + ".png")
        if not (os.path.exists(a) and os.path.exists(b)):
            print(f"{name:28} missing screenshot")
            failed = True
            continue
        result = compare(a, b)
        failed |= result != "same"
        print(f"{name:28} {result}")
    for p in problems:
        print("note:", p)
    print(f"{len(SESSIONS)} screens compared")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
