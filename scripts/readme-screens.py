#!/usr/bin/env python3
"""Renders the README's screenshots with the game itself, small enough to keep in the repository.

    scripts/readme-screens.py [SLOTS] [OUT_DIR]

SLOTS is the game's executable (default build/app/slots), OUT_DIR where the PNGs go (default
docs/screens). The three machines are drawn by `--screenshot`. The lobby goes through the
automation driver's `screenshot` command after `settle`: its sign-in button shows once the
sign-in service has started, which no fixed number of stepped seconds promises. The big win
needs a rigged spin, so it goes through the driver too. Every picture is rendered at 360 x 640
(the game lays itself out for that size, so nothing is scaled after), with a fresh save and a
fixed seed. When pngquant or optipng is installed, the files are squeezed with it. Run it
again when the art changes."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SIZE = "360x640"
MACHINES = {"zombieland": "Zombieland", "luckyfarm": "LuckyFarm", "sevenslots": "SevenSlots"}
# Every cell the top symbol: a win of well over 50 bets, an EPIC WIN.
HUGE = [["Symbol_11"] * 5] * 3


def common(slots, data):
    return [slots, "--headless", "--data-dir", data, "--seed", "7", "--size", SIZE,
            "--assets", os.path.join(ROOT, "assets")]


def screenshot(slots, scene, out, data):
    subprocess.run(common(slots, data) + ["--scene", scene, "--time", "2", "--screenshot", out],
                   check=True, stderr=subprocess.DEVNULL)


def drive(slots, data, requests):
    run = subprocess.run(common(slots, data) + ["--automation"], input="\n".join(map(json.dumps, requests)) + "\n",
                         capture_output=True, text=True, check=True)
    for request, answer in zip(requests, run.stdout.splitlines()):
        if not json.loads(answer).get("ok"):
            raise SystemExit(f"readme-screens: {request['cmd']} failed: {answer}")


def lobby(slots, out, data):
    drive(slots, data, [{"cmd": "load", "scene": "GameLobby"}, {"cmd": "settle"}, {"cmd": "step", "seconds": 2.0},
                        {"cmd": "screenshot", "file": out}, {"cmd": "quit"}])


def big_win(slots, out, data):
    drive(slots, data, [
        {"cmd": "load", "scene": "SevenSlots"},
        {"cmd": "set", "coins": 10000, "step": 1},
        {"cmd": "rig", "window": HUGE},
        {"cmd": "tap", "path": "Canvas/BottomPanel/Spin"},
        {"cmd": "step", "seconds": 3.5},   # the reels stop and the celebration comes up
        {"cmd": "step", "seconds": 3.0},   # halfway through its count
        {"cmd": "screenshot", "file": out},
        {"cmd": "quit"},
    ])


def squeeze(path):
    if shutil.which("pngquant"):
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "70-95", "--output", path, path])
    elif shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o5", path], check=True)


def main():
    slots = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "app", "slots")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "screens")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        # Rasters of their own: nothing from another run's cache is drawn.
        os.environ["XDG_CACHE_HOME"] = os.path.join(tmp, "cache")
        lobby(slots, os.path.join(out, "lobby.png"), os.path.join(tmp, "lobby"))
        for name, scene in MACHINES.items():
            screenshot(slots, scene, os.path.join(out, name + ".png"), os.path.join(tmp, name))
        big_win(slots, os.path.join(out, "bigwin.png"), os.path.join(tmp, "bigwin"))
    for name in ["lobby", *MACHINES, "bigwin"]:
        path = os.path.join(out, name + ".png")
        squeeze(path)
        print(f"{path}: {os.path.getsize(path)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
