#!/usr/bin/env python3
"""The time from starting the game to its first frame shown in a real window, under Xvfb.

    bench/first_window.py [SLOTS] [--runs N]

Starts a virtual X display (Debian's xvfb, installed here when missing and allowed), then
starts the game N times (default 15) with a fresh data folder each time and one raster cache
folder for all runs: the first run fills the cache ("cold"), the later ones start as a second
start does ("warm"). Each time is from just before the process is started to the moment its
"First frame shown" log line arrives; the game is then stopped. Prints every time, and the
minimum, median and maximum of the warm ones."""
import os
import selectors
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def ensure_xvfb():
    if shutil.which("Xvfb"):
        return
    if os.geteuid() != 0:
        sys.exit("Xvfb is missing: apt-get install xvfb")
    subprocess.run(["apt-get", "install", "-y", "-qq", "xvfb"], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def start_display():
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        x = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return x, f":{n}"
            if x.poll() is not None:
                break
            time.sleep(0.01)
        x.kill()
    sys.exit("cannot start Xvfb")


def one_start(slots, env, work, i):
    data = os.path.join(work, f"data{i}")
    t0 = time.monotonic()
    p = subprocess.Popen([slots, "--verbose", "--data-dir", data, "--assets", os.path.join(ROOT, "assets"),
                          "--sounds", env["SLOTS_SOUNDS"]], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, env=env)
    shown = None
    # A game that never shows a frame (an older build, a failed start) is given 20 s.
    pending = ""
    with selectors.DefaultSelector() as sel:
        sel.register(p.stderr, selectors.EVENT_READ)
        while shown is None and time.monotonic() - t0 < 20 and sel.select(timeout=1):
            chunk = os.read(p.stderr.fileno(), 65536).decode(errors="replace")
            if not chunk:
                break
            pending += chunk
            if "First frame shown" in pending:
                shown = time.monotonic() - t0
            pending = pending[-64:]
    p.terminate()
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return shown


def main():
    args = sys.argv[1:]
    runs = 15
    if "--runs" in args:
        k = args.index("--runs")
        runs = int(args[k + 1])
        del args[k:k + 2]
    slots = args[0] if args else os.path.join(ROOT, "build", "app", "slots")
    ensure_xvfb()
    x, display = start_display()
    work = tempfile.mkdtemp(prefix="slots-first-window-")
    try:
        env = dict(os.environ, DISPLAY=display, XDG_CACHE_HOME=os.path.join(work, "cache"),
                   SLOTS_SOUNDS=os.environ.get("SLOTS_SOUNDS", os.path.join(ROOT, "build", "assets", "sounds")))
        env.pop("WAYLAND_DISPLAY", None)
        times = []
        for i in range(runs + 1):
            t = one_start(slots, env, work, i)
            label = "cold" if i == 0 else "warm"
            print(f"{label} {i:2}: " + ("no frame shown" if t is None else f"{t * 1000:7.1f} ms"), flush=True)
            if i > 0 and t is not None:
                times.append(t)
        if times:
            print(f"warm starts: min {min(times) * 1000:.1f} ms, median {statistics.median(times) * 1000:.1f} ms, "
                  f"max {max(times) * 1000:.1f} ms over {len(times)}")
        return 0 if len(times) == runs else 1
    finally:
        x.terminate()
        x.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
