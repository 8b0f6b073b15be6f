"""Lobby reward art: the bonus wheel (face, ring, pointer, day markers), the gift box, the day
tiles, the coming-soon tile and the lobby's small buttons."""
import math
from lib import *
import ui

OL = "#1a1030"

# The wheel's sector values in sector order; sector i is drawn i x 24 degrees clockwise from the
# top, so a face turned by i x 24 degrees (counter-clockwise) brings it under the pointer.
SECTORS = [100000, 300000, 75000, 10000, 1500, 1500, 2500, 12000, 3000, 10000, 25000, 5000, 1000, 7500, 50000]
COLOURS = ["#ff3a5a", "#ffd21f", "#3ac8ff", "#8a4aff", "#4ad84a", "#ff8a1a"]


def short(v):
    return f"{v // 1000}K" if v >= 1000 and v % 1000 == 0 else (f"{v / 1000:g}K" if v >= 1000 else str(v))


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def wheel_face():
    c = Ctx("w")
    cx = cy = 400
    R = 390
    n = len(SECTORS)
    step = 360 / n
    body = f'<circle cx="{cx}" cy="{cy}" r="{R}" fill="{OL}"/>'
    for i, v in enumerate(SECTORS):
        a0, a1 = i * step - step / 2, i * step + step / 2
        x0, y0 = polar(cx, cy, R - 10, a0)
        x1, y1 = polar(cx, cy, R - 10, a1)
        col = COLOURS[i % len(COLOURS)] if i != n - 1 else COLOURS[1]
        if i == 1:
            col = "#ff5ad8"
        g = c.rg([(0, "#ffffff", 0.0), (0.7, col), (1, col)], user=True, cx=cx, cy=cy, r=R)
        body += (f'<path d="M{cx},{cy}L{f(x0)},{f(y0)}A{R - 10},{R - 10} 0 0 1 {f(x1)},{f(y1)}Z" fill="{g}" '
                 f'stroke="{OL}" stroke-width="5" stroke-linejoin="round"/>')
        body += (f'<path d="M{cx},{cy}L{f(x0)},{f(y0)}A{R - 10},{R - 10} 0 0 1 {f(x1)},{f(y1)}Z" fill="{col}" '
                 f'fill-opacity="0.55"/>')
    for i, v in enumerate(SECTORS):
        # the value reads outwards along the sector's middle
        label = short(v)
        tx, ty = polar(cx, cy, 270, i * step)
        body += f'<g transform="translate({f(tx)} {f(ty)}) rotate({f(i * step - 90)})">'
        body += text(label, 0, 20, 60, "#ffffff", outline=OL, ow=12, max_width=190)
        body += "</g>"
        px, py = polar(cx, cy, R - 6, i * step - step / 2)
        body += f'<circle cx="{f(px)}" cy="{f(py)}" r="9" fill="#fff6c0" stroke="{OL}" stroke-width="4"/>'
    hub = c.lg([(0, "#fff3a0"), (0.5, "#ffc21a"), (1, "#b07000")], 0, 0, 1, 1)
    body += f'<circle cx="{cx}" cy="{cy}" r="92" fill="{hub}" stroke="{OL}" stroke-width="10"/>'
    body += f'<polygon points="{star_pts(cx, cy + 4, 60, 26)}" fill="#fff6c0" stroke="#a86a00" stroke-width="5" stroke-linejoin="round"/>'
    return svg(800, 800, body, c)


def wheel_ring():
    c = Ctx("r")
    cx = cy = 460
    gold = c.lg([(0, "#fff3a0"), (0.45, "#ffc21a"), (1, "#a86a00")], 0, 0, 1, 1)
    glow = c.rg([(0, "#ffe27a", 0), (0.8, "#ffe27a", 0), (0.9, "#ffe27a", 0.5), (1, "#ffe27a", 0)], user=True,
                cx=cx, cy=cy, r=460)
    body = f'<circle cx="{cx}" cy="{cy}" r="460" fill="{glow}"/>'
    body += (f'<path d="M{cx - 440},{cy}A440,440 0 1 0 {cx + 440},{cy}A440,440 0 1 0 {cx - 440},{cy}Z'
             f'M{cx - 392},{cy}A392,392 0 1 1 {cx + 392},{cy}A392,392 0 1 1 {cx - 392},{cy}Z" fill="{gold}" '
             f'fill-rule="evenodd" stroke="{OL}" stroke-width="10"/>')
    for k in range(30):
        x, y = polar(cx, cy, 416, k * 12 + 6)
        col = "#ffffff" if k % 2 == 0 else "#ff4a6a"
        body += f'<circle cx="{f(x)}" cy="{f(y)}" r="11" fill="{col}" stroke="{OL}" stroke-width="4"/>'
    return svg(920, 920, body, c)


def wheel_pointer():
    c = Ctx("p")
    red = c.lg([(0, "#ff8a9a"), (0.5, "#ff2a4a"), (1, "#a0001a")], 0, 0, 1, 0)
    body = outlined([('<path d="M80,196 L20,64 A62,62 0 1 1 140,64 Z" {p}/>', red),
                     ('<circle cx="80" cy="62" r="30" {p}/>', "#fff3a0")], OL, 12)
    body += '<path d="M44,54 A40,40 0 0 1 80,24" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="8" stroke-linecap="round"/>'
    return svg(160, 200, body, c)


def wheel_button():
    c = Ctx("b")
    body = ui.round_button(c, 256, "#ff8ad8", "#a01a8a", "#ff5ad8")
    cx = cy = 128
    for i in range(8):
        a0, a1 = i * 45, i * 45 + 45
        x0, y0 = polar(cx, cy, 70, a0)
        x1, y1 = polar(cx, cy, 70, a1)
        col = COLOURS[i % len(COLOURS)]
        body += f'<path d="M{cx},{cy}L{f(x0)},{f(y0)}A70,70 0 0 1 {f(x1)},{f(y1)}Z" fill="{col}" stroke="{OL}" stroke-width="4"/>'
    body += f'<circle cx="{cx}" cy="{cy}" r="18" fill="#ffd21f" stroke="{OL}" stroke-width="5"/>'
    body += f'<path d="M128,70 L112,36 L144,36 Z" fill="#ff2a4a" stroke="{OL}" stroke-width="5" stroke-linejoin="round"/>'
    return svg(256, 256, body, c)


def gift_box():
    c = Ctx("g")
    box = c.lg([(0, "#ff6a8a"), (1, "#c0103a")])
    lid = c.lg([(0, "#ff8aa8"), (1, "#e0204a")])
    rib = c.lg([(0, "#fff3a0"), (1, "#e0a000")])
    body = '<ellipse cx="128" cy="236" rx="92" ry="14" fill="#000000" fill-opacity="0.3"/>'
    body += outlined([('<rect x="42" y="112" width="172" height="120" rx="10" {p}/>', box),
                      ('<rect x="30" y="84" width="196" height="44" rx="10" {p}/>', lid),
                      ('<path d="M128,86 C96,30 50,40 64,70 C72,88 110,88 128,86 Z" {p}/>', rib),
                      ('<path d="M128,86 C160,30 206,40 192,70 C184,88 146,88 128,86 Z" {p}/>', rib),
                      ('<rect x="112" y="84" width="32" height="148" {p}/>', rib)], OL, 10)
    body += '<rect x="40" y="90" width="70" height="12" rx="6" fill="#ffffff" fill-opacity="0.45"/>'
    body += '<path d="M54,124 L54,220" stroke="#ffffff" stroke-opacity="0.35" stroke-width="8" stroke-linecap="round"/>'
    body += "".join(f'<polygon points="{star_pts(x, y, r, r * 0.4)}" fill="#fff6c0" stroke="{OL}" stroke-width="3"/>'
                    for x, y, r in ((28, 40, 14), (228, 150, 12), (214, 30, 10)))
    return svg(256, 256, body, c)


def day_tile(lit):
    c = Ctx("d")
    if lit:
        face = c.lg([(0, "#ffb347"), (0.5, "#f07a12"), (1, "#b04000")])
        edge = "#fff3a0"
    else:
        face = c.lg([(0, "#5a3a9a"), (1, "#2a1656")])
        edge = "#8a6ad8"
    body = ""
    if lit:
        glow = c.rg([(0, "#fff6c0", 0.9), (1, "#fff6c0", 0)], user=True, cx=110, cy=140, r=110)
        body += f'<circle cx="110" cy="140" r="110" fill="{glow}"/>'
    body += f'<rect x="14" y="14" width="192" height="252" rx="28" fill="{face}" stroke="{OL}" stroke-width="8"/>'
    body += f'<rect x="24" y="24" width="172" height="232" rx="20" fill="none" stroke="{edge}" stroke-opacity="0.6" stroke-width="3"/>'
    body += '<rect x="28" y="26" width="164" height="50" rx="22" fill="#ffffff" fill-opacity="0.2"/>'
    body += ui.coin_body(c, 110, 138, 44, 5)
    return svg(220, 280, body, c)


def day_check():
    """The check over a collected day tile's coin: a green disc with a white tick."""
    c = Ctx("k")
    face = c.lg([(0, "#8af06a"), (0.55, "#2ac04a"), (1, "#0a7a2a")])
    body = f'<circle cx="60" cy="60" r="52" fill="{face}" stroke="{OL}" stroke-width="8"/>'
    body += '<path d="M30,24 A40,40 0 0 1 72,16" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="6" stroke-linecap="round"/>'
    tick = "M32,62 L52,82 L90,40"
    body += f'<path d="{tick}" fill="none" stroke="{OL}" stroke-width="24" stroke-linecap="round" stroke-linejoin="round"/>'
    body += f'<path d="{tick}" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>'
    return svg(120, 120, body, c)


def marker(lit):
    c = Ctx("m")
    face = c.lg([(0, "#7cf05a"), (1, "#129a2a")]) if lit else c.lg([(0, "#6a5a9a"), (1, "#2a1a4a")])
    body = f'<circle cx="60" cy="60" r="52" fill="{face}" stroke="{OL}" stroke-width="7"/>'
    body += '<path d="M26,46 A38,38 0 0 1 60,22" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="6" stroke-linecap="round"/>'
    return svg(120, 120, body, c)


def coming_soon():
    c = Ctx("s")
    gold = c.lg([(0, "#d8d8e8"), (0.45, "#9a9ab8"), (1, "#4a4a6a")], 0, 0, 1, 1)
    back = c.lg([(0, "#2a2050"), (1, "#120a2a")])
    body = f'<rect x="8" y="8" width="584" height="784" rx="56" fill="{gold}" stroke="{OL}" stroke-width="10"/>'
    body += f'<rect x="30" y="30" width="540" height="740" rx="40" fill="{back}" stroke="#3a3a5a" stroke-width="5"/>'
    body += f'<path d="{rays(300, 330, 260, 12, 10)}" fill="#ffffff" fill-opacity="0.06"/>'
    lock = c.lg([(0, "#e8e8f8"), (1, "#8a8aa8")])
    body += outlined([('<path d="M220,300 L220,240 A80,80 0 0 1 380,240 L380,300 L344,300 L344,240 A44,44 0 0 0 256,240 L256,300 Z" {p}/>', lock),
                      ('<rect x="186" y="290" width="228" height="190" rx="26" {p}/>', lock)], OL, 10)
    body += f'<circle cx="300" cy="370" r="22" fill="{OL}"/><rect x="290" y="370" width="20" height="60" rx="8" fill="{OL}"/>'
    body += text("COMING", 300, 620, 84, "#ffffff", outline=OL, ow=14, max_width=480)
    body += text("SOON", 300, 720, 84, "#ffd21f", outline=OL, ow=14, max_width=480)
    return svg(600, 800, body, c)


def menu_button():
    c = Ctx("n")
    body = ui.round_button(c, 128, "#6ac8ff", "#1a5ac8", "#c8ecff")
    for y in (44, 64, 84):
        body += f'<rect x="36" y="{y - 6}" width="56" height="12" rx="6" fill="#ffffff" stroke="{OL}" stroke-width="3"/>'
    return svg(128, 128, body, c)


def store_button():
    c = Ctx("t")
    body = ui.pill(c, 320, 128, "#ffe066", "#e09a00", "#fff6c0", "SHOP", 52)
    return svg(320, 128, body, c)


FILES = {
    "wheel_face.svg": wheel_face,
    "wheel_ring.svg": wheel_ring,
    "wheel_pointer.svg": wheel_pointer,
    "wheel_button.svg": wheel_button,
    "gift_box.svg": gift_box,
    "day_tile.svg": lambda: day_tile(False),
    "day_tile_lit.svg": lambda: day_tile(True),
    "day_check.svg": day_check,
    "day_marker.svg": lambda: marker(False),
    "day_marker_lit.svg": lambda: marker(True),
    "tile_ComingSoon.svg": coming_soon,
    "button_menu.svg": menu_button,
    "button_store.svg": store_button,
}


if __name__ == "__main__":
    for fn, make in FILES.items():
        write(f"lobby/{fn}", make())
    print("\n".join(WRITTEN))
