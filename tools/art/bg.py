"""Machine backdrops (1080x1920) and reel frames (1000x640)."""
import math
import random
from lib import *

BW, BH = 1080, 1920
FW, FH = 1000, 640
WIN = (40, 40, 960, 600)   # reel window inside the frame: x0, y0, x1, y1


def stars(rng, n, x0, y0, x1, y1, rmin, rmax, col, opmin=0.4, opmax=1.0):
    out = []
    for _ in range(n):
        out.append(f'<circle cx="{f(rng.uniform(x0, x1))}" cy="{f(rng.uniform(y0, y1))}" '
                   f'r="{f(rng.uniform(rmin, rmax))}" fill="{col}" fill-opacity="{rng.uniform(opmin, opmax):.2f}"/>')
    return "".join(out)


def tree(x, y, ang, length, width, depth, rng, out):
    """Bare branchy tree as round-capped strokes."""
    x2 = x + length * math.cos(math.radians(ang))
    y2 = y + length * math.sin(math.radians(ang))
    out.append((x, y, x2, y2, width))
    if depth == 0:
        return
    for da in (-28 + rng.uniform(-10, 10), 24 + rng.uniform(-10, 10)):
        tree(x2, y2, ang + da, length * rng.uniform(0.62, 0.78), width * 0.66, depth - 1, rng, out)


def tree_svg(x, y, scale, col, seed):
    rng = random.Random(seed)
    segs = []
    tree(x, y, -90, 170 * scale, 34 * scale, 4, rng, segs)
    return "".join(f'<path d="M{f(a)},{f(b)}L{f(c)},{f(d)}" stroke="{col}" stroke-width="{f(w)}" stroke-linecap="round"/>'
                   for a, b, c, d, w in segs)


def bat_path(x, y, s):
    pts = [(-40, -4), (-28, -14), (-20, -6), (-10, -12), (-4, -4), (0, -10), (4, -4), (10, -12), (20, -6), (28, -14),
           (40, -4), (26, 0), (18, 6), (8, 2), (0, 10), (-8, 2), (-18, 6), (-26, 0)]
    return "M" + "L".join(f"{f(x + px * s)},{f(y + py * s)}" for px, py in pts) + "Z"


def grave_path(x, y, w, h):
    r = w / 2
    return (f"M{f(x - r)},{f(y)}L{f(x - r)},{f(y - h + r)}A{f(r)},{f(r)} 0 0 1 {f(x + r)},{f(y - h + r)}"
            f"L{f(x + r)},{f(y)}Z")


def cross_path(x, y, s):
    return (f"M{f(x - 6 * s)},{f(y)}L{f(x - 6 * s)},{f(y - 60 * s)}L{f(x - 22 * s)},{f(y - 60 * s)}L{f(x - 22 * s)},{f(y - 74 * s)}"
            f"L{f(x - 6 * s)},{f(y - 74 * s)}L{f(x - 6 * s)},{f(y - 90 * s)}L{f(x + 6 * s)},{f(y - 90 * s)}L{f(x + 6 * s)},{f(y - 74 * s)}"
            f"L{f(x + 22 * s)},{f(y - 74 * s)}L{f(x + 22 * s)},{f(y - 60 * s)}L{f(x + 6 * s)},{f(y - 60 * s)}L{f(x + 6 * s)},{f(y)}Z")


def zl_background():
    c = Ctx("b")
    rng = random.Random(7)
    sky = c.lg([(0, "#07030f"), (0.45, "#22093a"), (0.75, "#1c2a3a"), (1, "#0a1a0e")])
    moonglow = c.rg([(0, "#e6ffb0", 0.55), (0.35, "#9be45a", 0.18), (1, "#9be45a", 0)], user=True, cx=780, cy=330, r=460)
    moon = c.rg([(0, "#fbffe6"), (0.7, "#e2f0b0"), (1, "#b8cc7a")], 0.4, 0.4, 0.65)
    ground = c.lg([(0, "#142414"), (1, "#050a05")])
    body = f'<rect width="{BW}" height="{BH}" fill="{sky}"/>'
    body += stars(rng, 70, 0, 0, BW, 1100, 1.5, 4, "#ffffff", 0.3, 0.9)
    body += f'<circle cx="780" cy="330" r="460" fill="{moonglow}"/>'
    body += f'<circle cx="780" cy="330" r="160" fill="{moon}"/>'
    body += ('<circle cx="730" cy="290" r="30" fill="#c8d890" fill-opacity="0.6"/>'
             '<circle cx="840" cy="380" r="22" fill="#c8d890" fill-opacity="0.6"/>'
             '<circle cx="820" cy="260" r="14" fill="#c8d890" fill-opacity="0.6"/>')
    for cx, cy, w in ((420, 560, 520), (1000, 140, 260), (180, 300, 420)):
        body += (f'<path d="M{cx - w / 2},{cy} C{cx - w / 3},{cy - 50} {cx - w / 8},{cy - 60} {cx},{cy - 30} '
                 f'C{cx + w / 8},{cy - 70} {cx + w / 3},{cy - 50} {cx + w / 2},{cy} Z" fill="#1a0a2a" fill-opacity="0.75"/>')
    body += "".join(f'<path d="{bat_path(x, y, s)}" fill="#0a0412"/>'
                    for x, y, s in ((560, 250, 1.6), (660, 170, 1.1), (960, 520, 1.3), (420, 380, 0.9), (880, 120, 0.8)))
    # far hills and graves
    body += '<path d="M0,1180 C180,1100 380,1120 540,1170 C720,1110 900,1090 1080,1150 L1080,1920 L0,1920 Z" fill="#170a26"/>'
    body += "".join(f'<path d="{grave_path(x, y, w, h)}" fill="#170a26"/>'
                    for x, y, w, h in ((160, 1130, 60, 90), (300, 1140, 50, 70), (760, 1120, 56, 86), (930, 1120, 48, 70)))
    body += f'<path d="{cross_path(460, 1166, 1.2)}" fill="#170a26"/>'
    body += tree_svg(110, 1300, 1.9, "#0c0516", 3) + tree_svg(980, 1340, 1.5, "#0c0516", 11)
    body += '<path d="M0,1330 C200,1270 420,1290 580,1340 C760,1290 920,1280 1080,1320 L1080,1920 L0,1920 Z" fill="#0e1a12"/>'
    # fence
    f_ = []
    for k in range(24):
        x = 20 + k * 46
        y = 1330 + 18 * math.sin(k * 0.5)
        f_.append(f'M{x},{f(y)}L{x},{f(y - 90)}L{x + 9},{f(y - 108)}L{x + 18},{f(y - 90)}L{x + 18},{f(y)}Z')
    body += f'<path d="{"".join(f_)}" fill="#0a0410"/>'
    body += '<path d="M0,1270 L1080,1270 L1080,1284 L0,1284 Z M0,1300 L1080,1300 L1080,1312 L0,1312 Z" fill="#0a0410"/>'
    body += f'<path d="M0,1420 C240,1370 520,1400 700,1440 C860,1400 980,1400 1080,1420 L1080,1920 L0,1920 Z" fill="{ground}"/>'
    gs = c.lg([(0, "#5a5070"), (1, "#2a2438")], 0, 0, 1, 1)
    # The bet panel covers everything below y 1420: the near graves stand on the ground above it.
    for x, y, w, h in ((640, 1412, 84, 112), (900, 1406, 72, 96)):
        body += f'<path d="{grave_path(x, y, w, h)}" fill="{gs}" stroke="#0a0410" stroke-width="8"/>'
        top = y - h
        body += (f'<path d="M{f(x - 0.2 * w)},{f(top + 0.4 * h)}L{f(x + 0.2 * w)},{f(top + 0.4 * h)}'
                 f'M{x},{f(top + 0.22 * h)}L{x},{f(top + 0.64 * h)}" stroke="#1e1a2a" stroke-width="8" stroke-linecap="round"/>')
    fog = c.rg([(0, "#9be45a", 0.28), (1, "#9be45a", 0)])
    for cx, cy, rx, ry in ((300, 1420, 520, 70), (860, 1500, 460, 60), (540, 1700, 640, 90), (160, 1860, 420, 60)):
        body += f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fog}"/>'
    body += stars(rng, 30, 0, 1450, BW, 1920, 3, 8, "#9be45a", 0.15, 0.5)
    return svg(BW, BH, body, c)


def cloud(x, y, s, col="#ffffff", op=1.0):
    parts = [(0, 0, 60), (50, -30, 55), (105, -10, 60), (150, 10, 45), (-50, 15, 42)]
    circ = "".join(f'<circle cx="{f(x + px * s)}" cy="{f(y + py * s)}" r="{f(r * s)}"/>' for px, py, r in parts)
    return (f'<g fill="{col}" fill-opacity="{op}">{circ}'
            f'<rect x="{f(x - 90 * s)}" y="{f(y)}" width="{f(280 * s)}" height="{f(55 * s)}" rx="{f(27 * s)}"/></g>')


def lf_background():
    c = Ctx("b")
    sky = c.lg([(0, "#3aaef0"), (0.55, "#8ad8ff"), (0.7, "#d8f4ff"), (1, "#d8f4ff")])
    sun = c.rg([(0, "#fffbe0"), (0.5, "#ffe24a"), (1, "#ffc21a")])
    sunglow = c.rg([(0, "#fff6a0", 0.7), (1, "#fff6a0", 0)], user=True, cx=230, cy=300, r=420)
    body = f'<rect width="{BW}" height="{BH}" fill="{sky}"/>'
    body += f'<circle cx="230" cy="300" r="420" fill="{sunglow}"/>'
    body += f'<path d="{rays(230, 300, 700, 18, 7)}" fill="#ffffff" fill-opacity="0.16"/>'
    body += f'<circle cx="230" cy="300" r="130" fill="{sun}" stroke="#ffb000" stroke-width="10"/>'
    body += cloud(700, 240, 1.3) + cloud(880, 520, 0.9, op=0.9) + cloud(120, 700, 1.0, op=0.85) + cloud(560, 860, 0.7, op=0.8)
    hill1 = c.lg([(0, "#a8e85a"), (1, "#5aa82a")])
    hill2 = c.lg([(0, "#8ad84a"), (1, "#3a8a1a")])
    field = c.lg([(0, "#ffd86a"), (1, "#e0a020")])
    body += f'<path d="M0,1220 C200,1120 420,1110 600,1180 C760,1110 940,1100 1080,1160 L1080,1920 L0,1920 Z" fill="{hill1}"/>'
    body += f'<path d="M0,1320 C260,1240 520,1260 700,1320 C860,1270 980,1270 1080,1290 L1080,1920 L0,1920 Z" fill="{field}"/>'
    rows = "".join(f'<path d="M{-100 + k * 140},1920 C{100 + k * 90},1600 {300 + k * 50},1400 {380 + k * 40},1290" '
                   f'fill="none" stroke="#c88a10" stroke-opacity="0.45" stroke-width="10"/>' for k in range(10))
    body += rows
    # barn and silo on the field's edge, below the reel frame
    body += ('<g transform="translate(210 452) scale(0.8)">'
             '<path d="M760,1160 L760,1040 L830,980 L900,1040 L900,1160 Z" fill="#d8342a" stroke="#6a1a0a" stroke-width="8" stroke-linejoin="round"/>'
             '<path d="M748,1046 L830,972 L912,1046" fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>'
             '<path d="M800,1160 L800,1090 L860,1090 L860,1160 Z M800,1090 L860,1160 M860,1090 L800,1160" fill="#ffffff" stroke="#ffffff" stroke-width="6"/>'
             '<path d="M806,1096 L854,1096 L854,1154 L806,1154 Z" fill="#b82a20"/>'
             '<path d="M806,1096 L854,1154 M854,1096 L806,1154" stroke="#ffffff" stroke-width="6"/>'
             '<rect x="910" y="990" width="60" height="170" fill="#c8c8d0" stroke="#5a5a6a" stroke-width="6"/>'
             '<path d="M910,990 C910,950 970,950 970,990 Z" fill="#9aa0b0" stroke="#5a5a6a" stroke-width="6"/></g>')
    body += f'<path d="M0,1560 C300,1480 600,1500 800,1560 C920,1530 1010,1530 1080,1550 L1080,1920 L0,1920 Z" fill="{hill2}"/>'
    # fence
    posts = "".join(f'<rect x="{20 + k * 110}" y="{1500 + 20 * math.sin(k)}" width="24" height="120" rx="6"/>' for k in range(10))
    body += f'<g fill="#c88a4a" stroke="#6a3a12" stroke-width="6">{posts}</g>'
    body += ('<path d="M0,1530 C300,1510 700,1530 1080,1520 L1080,1546 C700,1556 300,1536 0,1556 Z '
             'M0,1580 C300,1560 700,1580 1080,1570 L1080,1596 C700,1606 300,1586 0,1606 Z" fill="#e0a060" stroke="#6a3a12" stroke-width="6"/>')
    rng = random.Random(5)
    fl = []
    for _ in range(60):
        x, y = rng.uniform(0, BW), rng.uniform(1640, 1900)
        col = rng.choice(("#ffffff", "#ffe24a", "#ff7ab8", "#ff5a4a"))
        fl.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(rng.uniform(6, 12))}" fill="{col}"/>')
    body += "".join(fl)
    tufts = "".join(f'<path d="M{x},{y} L{x + 8},{y - 30} L{x + 16},{y} L{x + 26},{y - 24} L{x + 32},{y} Z"/>'
                    for x, y in ((60, 1700), (300, 1780), (520, 1680), (760, 1820), (960, 1720), (180, 1880), (640, 1900)))
    body += f'<g fill="#2e7a14">{tufts}</g>'
    return svg(BW, BH, body, c)


def sparkle(x, y, r, col="#ffffff", op=1.0):
    return f'<polygon points="{star_pts(x, y, r, r * 0.25, 4)}" fill="{col}" fill-opacity="{op}"/>'


def ss_background():
    c = Ctx("b")
    rng = random.Random(9)
    base = c.rg([(0, "#c8204a"), (0.45, "#6a0a3a"), (1, "#1a0420")], user=True, cx=540, cy=820, r=1250)
    body = f'<rect width="{BW}" height="{BH}" fill="{base}"/>'
    body += f'<path d="{rays(540, 820, 1500, 24, 7)}" fill="#ffd21f" fill-opacity="0.10"/>'
    glow = c.rg([(0, "#ffe27a", 0.35), (1, "#ffe27a", 0)], user=True, cx=540, cy=820, r=620)
    body += f'<circle cx="540" cy="820" r="620" fill="{glow}"/>'
    # big faint sevens
    for x, y, s, rot in ((170, 420, 420, -12), (930, 1560, 460, 10), (880, 360, 260, 14), (200, 1700, 280, -8)):
        d, _ = text_d("7", 0, 0, s)
        body += (f'<g transform="translate({x} {y}) rotate({rot})"><path d="{d}" transform="translate(0 {s * 0.36})" '
                 f'fill="#ffffff" fill-opacity="0.06" stroke="#ffd21f" stroke-opacity="0.18" stroke-width="8"/></g>')
    # marquee bulbs down both sides
    bulb = c.rg([(0, "#ffffff"), (0.35, "#fff2a0"), (1, "#ffb000", 0)])
    bulbs = []
    for k in range(22):
        y = 40 + k * 88
        for x in (34, BW - 34):
            bulbs.append(f'<circle cx="{x}" cy="{y}" r="22" fill="{bulb}"/>')
    body += (f'<rect x="10" y="0" width="48" height="{BH}" fill="#2a0420" stroke="#ffc21a" stroke-width="4"/>'
             f'<rect x="{BW - 58}" y="0" width="48" height="{BH}" fill="#2a0420" stroke="#ffc21a" stroke-width="4"/>')
    body += "".join(bulbs)
    body += "".join(sparkle(rng.uniform(80, BW - 80), rng.uniform(40, BH - 40), rng.uniform(8, 26), "#fff6c0",
                            rng.uniform(0.4, 0.9)) for _ in range(40))
    body += stars(rng, 60, 70, 0, BW - 70, BH, 2, 5, "#ffe27a", 0.2, 0.6)
    return svg(BW, BH, body, c)


def frame_ring(x0, y0, x1, y1, r):
    return (f"M{x0 + r},{y0}L{x1 - r},{y0}A{r},{r} 0 0 1 {x1},{y0 + r}L{x1},{y1 - r}A{r},{r} 0 0 1 {x1 - r},{y1}"
            f"L{x0 + r},{y1}A{r},{r} 0 0 1 {x0},{y1 - r}L{x0},{y0 + r}A{r},{r} 0 0 1 {x0 + r},{y0}Z")


def frame(c, outer_stops, lip, edge, light, divider):
    x0, y0, x1, y1 = WIN
    body_g = c.lg(outer_stops)
    ring = frame_ring(4, 4, FW - 4, FH - 4, 44) + frame_ring(x0, y0, x1, y1, 18)
    out = f'<path d="{ring}" fill="{body_g}" fill-rule="evenodd" stroke="{edge}" stroke-width="8"/>'
    out += f'<path d="{frame_ring(16, 16, FW - 16, FH - 16, 34)}" fill="none" stroke="{light}" stroke-opacity="0.55" stroke-width="4"/>'
    out += f'<path d="{frame_ring(x0, y0, x1, y1, 18)}" fill="none" stroke="{lip}" stroke-width="10"/>'
    out += f'<path d="{frame_ring(x0 - 7, y0 - 7, x1 + 7, y1 + 7, 24)}" fill="none" stroke="{light}" stroke-opacity="0.5" stroke-width="3"/>'
    cw = (x1 - x0) / 5
    for k in range(1, 5):
        x = x0 + k * cw
        out += (f'<path d="M{f(x)},{y0 + 4}L{f(x)},{y1 - 4}" stroke="{lip}" stroke-opacity="0.6" stroke-width="6"/>'
                f'<path d="M{f(x + 3)},{y0 + 4}L{f(x + 3)},{y1 - 4}" stroke="{divider}" stroke-opacity="0.35" stroke-width="2"/>')
    return out


def zl_frame():
    c = Ctx("f")
    body = frame(c, [(0, "#8a5cb0"), (0.5, "#4a2270"), (1, "#2a0f40")], "#12061e", "#12061e", "#d8b8ff", "#b6ff4a")
    slime = c.lg([(0, "#c8ff6a"), (1, "#4fae1a")])
    drips = "M60,6 L940,6 L940,22 "
    xs = list(range(920, 60, -60))
    for i, x in enumerate(xs):
        depth = 8 + (i * 37) % 20
        drips += f"C{x + 10},22 {x + 6},{22 + depth} {x - 4},{22 + depth} C{x - 14},{22 + depth} {x - 16},22 {x - 30},22 "
    drips += "L60,22 Z"
    body += f'<path d="{drips}" fill="{slime}" stroke="#12061e" stroke-width="4" stroke-linejoin="round"/>'
    bone = c.lg([(0, "#fffaf0"), (1, "#b5a47a")])
    for x, y in ((22, 22), (FW - 22, 22), (22, FH - 22), (FW - 22, FH - 22), (FW / 2, FH - 20)):
        body += (f'<circle cx="{f(x)}" cy="{f(y)}" r="17" fill="{bone}" stroke="#12061e" stroke-width="5"/>'
                 f'<circle cx="{f(x - 6)}" cy="{f(y - 2)}" r="4.5" fill="#12061e"/><circle cx="{f(x + 6)}" cy="{f(y - 2)}" r="4.5" fill="#12061e"/>'
                 f'<path d="M{f(x - 5)},{f(y + 9)}L{f(x + 5)},{f(y + 9)}" stroke="#12061e" stroke-width="3"/>')
    return svg(FW, FH, body, c)


def lf_frame():
    c = Ctx("f")
    body = frame(c, [(0, "#e0a060"), (0.5, "#b0703a"), (1, "#7a4418")], "#4a2408", "#4a2408", "#ffe0b0", "#ffffff")
    # plank seams and nails
    seams = "".join(f'<path d="M{x},8 L{x},{WIN[1] - 6} M{x + 60},{WIN[3] + 6} L{x + 60},{FH - 8}" stroke="#6a3a12" '
                    f'stroke-opacity="0.6" stroke-width="4"/>' for x in range(140, 900, 180))
    seams += "".join(f'<path d="M8,{y} L{WIN[0] - 6},{y} M{WIN[2] + 6},{y + 40} L{FW - 8},{y + 40}" stroke="#6a3a12" '
                     f'stroke-opacity="0.6" stroke-width="4"/>' for y in (200, 420))
    nails = "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#d8d8e0" stroke="#4a2408" stroke-width="2"/>'
                    for x in range(70, 960, 120) for y in (20, FH - 20))
    body += seams + nails
    leaf = c.lg([(0, "#9be45a"), (1, "#2e7a14")])
    petal = c.lg([(0, "#fff27a"), (1, "#ffb000")])
    for x, y in ((28, 28), (FW - 28, 28), (28, FH - 28), (FW - 28, FH - 28)):
        body += "".join(f'<ellipse cx="{x}" cy="{y - 20}" rx="9" ry="18" transform="rotate({a} {x} {y})" fill="{petal}" stroke="#6a3a12" stroke-width="3"/>'
                        for a in range(0, 360, 40))
        body += f'<circle cx="{x}" cy="{y}" r="12" fill="#7a4418" stroke="#4a2408" stroke-width="3"/>'
    body += (f'<path d="M420,628 C440,600 470,596 500,610 C530,596 560,600 580,628 Z" fill="{leaf}" stroke="#2a4a0a" stroke-width="4"/>')
    return svg(FW, FH, body, c)


def ss_frame():
    c = Ctx("f")
    body = frame(c, [(0, "#fff0a0"), (0.3, "#ffc21a"), (0.7, "#c07800"), (1, "#fff0a0")], "#3a1400", "#3a1400",
                 "#ffffff", "#ffe27a")
    bulb = c.rg([(0, "#ffffff"), (0.45, "#fff2a0"), (1, "#ff9a00")])
    pts = []
    for x in range(60, 960, 40):
        pts += [(x, 20), (x, FH - 20)]
    for y in range(60, 600, 40):
        pts += [(20, y), (FW - 20, y)]
    body += "".join(f'<circle cx="{x}" cy="{y}" r="8" fill="{bulb}" stroke="#7a3a00" stroke-width="2"/>' for x, y in pts)
    red = c.lg([(0, "#ff5a6a"), (1, "#9a0a20")])
    for x, y in ((22, 22), (FW - 22, 22), (22, FH - 22), (FW - 22, FH - 22)):
        body += f'<circle cx="{x}" cy="{y}" r="16" fill="{red}" stroke="#3a1400" stroke-width="5"/>'
        body += f'<polygon points="{star_pts(x, y, 11, 4.5)}" fill="#fff6c0"/>'
    return svg(FW, FH, body, c)


BACKGROUNDS = {"Zombieland": zl_background, "LuckyFarm": lf_background, "SevenSlots": ss_background}
FRAMES = {"Zombieland": zl_frame, "LuckyFarm": lf_frame, "SevenSlots": ss_frame}
