"""SevenSlots symbols: classic fruit-machine fruit, bells, BARs and the red seven."""
import math
from lib import *

OL = "#1e0f2e"
W = 10


def shadow(cx=128, cy=236, rx=78, ry=12):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000000" fill-opacity="0.3"/>'


def hl(d, w=8, op=0.6):
    return (f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="{op}" stroke-width="{w}" '
            f'stroke-linecap="round"/>')


def leaf_g(c):
    return c.lg([(0, "#8ee04a"), (1, "#2e7a14")])


def cherry(c):
    red = c.rg([(0, "#ff8a8a"), (0.45, "#e8101e"), (1, "#8a0010")], 0.38, 0.35, 0.7)
    stem = c.lg([(0, "#7ab83a"), (1, "#3a6a14")])
    body = shadow(rx=96, cy=236)
    stems = ('<path d="M70,168 C80,110 110,60 150,30 M184,166 C178,110 164,64 150,30" fill="none" '
             f'stroke="{OL}" stroke-width="16" stroke-linecap="round"/>'
             '<path d="M70,168 C80,110 110,60 150,30 M184,166 C178,110 164,64 150,30" fill="none" '
             f'stroke="{stem}" stroke-width="7" stroke-linecap="round"/>')
    body += stems
    body += outlined([('<path d="M150,30 C170,8 210,8 236,24 C214,50 174,54 150,30 Z" {p}/>', leaf_g(c))], OL, 8)
    body += '<path d="M158,30 C180,24 204,22 224,24" fill="none" stroke="#2e6e12" stroke-width="4" stroke-linecap="round"/>'
    body += outlined([('<circle cx="70" cy="178" r="52" {p}/>', red)], OL, W)
    body += outlined([('<circle cx="182" cy="176" r="52" {p}/>', red)], OL, W)
    body += (hl("M40,168 C42,150 52,140 66,136", 10, 0.7) + hl("M152,166 C154,148 164,138 178,134", 10, 0.7) +
             '<circle cx="46" cy="190" r="5" fill="#ffffff" fill-opacity="0.6"/>'
             '<circle cx="158" cy="188" r="5" fill="#ffffff" fill-opacity="0.6"/>')
    return body


def lemon(c):
    g = c.rg([(0, "#fffbb0"), (0.55, "#ffe21f"), (1, "#d8a800")], 0.4, 0.35, 0.7)
    d = ("M18,132 C30,116 40,110 52,104 C80,64 176,64 204,104 C216,110 226,116 238,132 "
         "C226,148 216,154 204,160 C176,200 80,200 52,160 C40,154 30,148 18,132 Z")
    body = shadow(rx=96, cy=226)
    body += outlined([('<path d="M128,74 C132,52 152,36 176,34 C172,58 154,72 128,74 Z" {p}/>', leaf_g(c)),
                      (f'<path d="{d}" {{p}}/>', g)], OL, W)
    body += ('<path d="M134,70 C146,58 158,48 170,40" fill="none" stroke="#2e6e12" stroke-width="4" stroke-linecap="round"/>'
             + hl("M66,110 C84,94 106,88 128,88", 11, 0.75) +
             ''.join(f'<circle cx="{x}" cy="{y}" r="3" fill="#d8a800" fill-opacity="0.6"/>'
                     for x, y in ((90, 140), (120, 160), (160, 150), (180, 128), (150, 118), (104, 124), (140, 176))))
    return body


def orange(c):
    g = c.rg([(0, "#ffd08a"), (0.55, "#ff8c00"), (1, "#c45a00")], 0.4, 0.35, 0.7)
    body = shadow(rx=92, cy=236)
    body += outlined([('<circle cx="128" cy="140" r="92" {p}/>', g),
                      ('<path d="M128,52 C116,28 90,18 64,24 C72,48 96,60 128,54 Z" {p}/>', leaf_g(c))], OL, W)
    body += (f'<path d="M118,50 L134,50 L132,60 L120,60 Z" fill="#5a7a1a" stroke="{OL}" stroke-width="4"/>'
             '<path d="M120,48 C104,38 88,32 72,28" fill="none" stroke="#2e6e12" stroke-width="4" stroke-linecap="round"/>'
             + hl("M66,124 C70,100 84,82 104,74", 12, 0.7) +
             ''.join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="#c45a00" fill-opacity="0.55"/>'
                     for x, y in ((100, 150), (130, 180), (170, 160), (186, 120), (150, 110), (110, 196), (80, 176),
                                  (160, 200), (196, 170), (140, 140))))
    return body


def plum(c):
    g = c.rg([(0, "#d890ff"), (0.5, "#8a2ad0"), (1, "#4a0a80")], 0.38, 0.35, 0.7)
    stem = c.lg([(0, "#9a6a3a"), (1, "#5a3a1a")])
    d = ("M128,58 C84,40 38,74 38,132 C38,192 84,232 128,232 C172,232 218,192 218,132 C218,74 172,40 128,58 Z")
    body = shadow(rx=86, cy=238)
    body += outlined([('<path d="M124,60 C124,42 130,28 142,16 L150,24 C140,34 136,46 136,62 Z" {p}/>', stem),
                      ('<path d="M138,40 C154,14 192,10 216,24 C200,52 166,58 138,40 Z" {p}/>', leaf_g(c)),
                      (f'<path d="{d}" {{p}}/>', g)], OL, W)
    body += ('<path d="M146,36 C166,30 186,26 204,26" fill="none" stroke="#2e6e12" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M128,64 C150,100 156,170 132,226" fill="none" stroke="#4a0a80" stroke-width="6" stroke-linecap="round"/>'
             + hl("M64,116 C68,92 84,76 104,70", 12, 0.65) +
             '<circle cx="70" cy="150" r="6" fill="#ffffff" fill-opacity="0.55"/>')
    return body


def bell(c):
    gold = c.lg([(0, "#fff6b0"), (0.35, "#ffd21f"), (0.75, "#e0a000"), (1, "#a86a00")], 0, 0, 1, 0.3)
    rim = c.lg([(0, "#ffe27a"), (1, "#b07800")])
    bow = c.lg([(0, "#ff5a6a"), (1, "#b8102a")])
    d = ("M128,36 C176,36 196,76 196,120 C196,160 206,182 228,196 L228,204 L28,204 L28,196 "
         "C50,182 60,160 60,120 C60,76 80,36 128,36 Z")
    body = shadow(rx=96, cy=240)
    body += outlined([('<circle cx="128" cy="220" r="20" {p}/>', rim)], OL, W)
    body += outlined([(f'<path d="{d}" {{p}}/>', gold),
                      ('<rect x="20" y="192" width="216" height="24" rx="12" {p}/>', rim)], "#3a2000", W)
    body += outlined([('<path d="M128,34 L84,10 L80,52 Z" {p}/>', bow), ('<path d="M128,34 L172,10 L176,52 Z" {p}/>', bow),
                      ('<circle cx="128" cy="34" r="13" {p}/>', bow)], OL, 7)
    body += (hl("M84,70 C76,92 76,130 72,168", 12, 0.7) +
             '<path d="M70,160 C100,170 156,170 186,160" fill="none" stroke="#a86a00" stroke-width="5" stroke-linecap="round"/>'
             '<path d="M40,200 L216,200" stroke="#fff6b0" stroke-opacity="0.7" stroke-width="4" stroke-linecap="round"/>')
    return body


PLATES = {1: ("#3aa0ff", "#0a3a9a"), 2: ("#4ae07a", "#0a7a30"), 3: ("#ff5a6a", "#9a0a20")}


def bars(c, n):
    top, bot = PLATES[n]
    plate = c.lg([(0, top), (1, bot)])
    gold = c.lg([(0, "#fff6b0"), (0.5, "#ffd21f"), (1, "#c07800")])
    tg = c.lg([(0, "#ffffff"), (1, "#dce8ff")])
    h = {1: 92, 2: 76, 3: 62}[n]
    gap = {1: 0, 2: 14, 3: 10}[n]
    total = n * h + (n - 1) * gap
    y0 = 128 - total / 2
    body = shadow(rx=104, cy=y0 + total + 12)
    for k in range(n):
        y = y0 + k * (h + gap)
        body += outlined([(f'<rect x="14" y="{f(y)}" width="228" height="{h}" rx="{f(h * 0.3)}" {{p}}/>', gold)], OL, 8)
        body += f'<rect x="24" y="{f(y + 8)}" width="208" height="{h - 16}" rx="{f(h * 0.22)}" fill="{plate}"/>'
        body += f'<path d="M36,{f(y + 14)} L220,{f(y + 14)}" stroke="#ffffff" stroke-opacity="0.35" stroke-width="5" stroke-linecap="round"/>'
        size = h * 0.78
        body += text("BAR", 128, y + h / 2 + size * 0.36, size, tg, outline=OL, ow=size * 0.14, max_width=180, spacing=0.02)
    return body


def bar1(c):
    return bars(c, 1)


def bar2(c):
    return bars(c, 2)


def bar3(c):
    return bars(c, 3)


def seven(c, cx=128, base=226, size=250):
    red = c.lg([(0, "#ff8a7a"), (0.4, "#ff1a2a"), (1, "#a8000e")])
    gold = c.lg([(0, "#fff6b0"), (0.5, "#ffd21f"), (1, "#c07800")])
    d, _ = text_d("7", cx, base, size)
    body = shadow(rx=80, cy=238)
    body += f'<path d="{d}" fill="{OL}" stroke="{OL}" stroke-width="34" stroke-linejoin="round"/>'
    body += f'<path d="{d}" fill="{gold}" stroke="{gold}" stroke-width="20" stroke-linejoin="round"/>'
    body += f'<path d="{d}" fill="{red}" stroke="#7a0008" stroke-width="3" stroke-linejoin="round"/>'
    body += (f'<polygon points="{star_pts(198, 58, 22, 7, 4)}" fill="#ffffff"/>'
             f'<polygon points="{star_pts(54, 190, 14, 5, 4)}" fill="#ffffff" fill-opacity="0.9"/>')
    return body


def star_badge(c, fill_stops, word, wcol, ring, glowcol):
    glow = c.rg([(0, glowcol, 0.8), (1, glowcol, 0)], user=True, cx=128, cy=128, r=126)
    fillg = c.lg(fill_stops, 0, 0, 0.6, 1)
    body = f'<circle cx="128" cy="128" r="126" fill="{glow}"/>'
    body += f'<path d="{rays(128, 128, 126, 12, 10, -90)}" fill="{glowcol}" fill-opacity="0.35"/>'
    pts = star_pts(128, 134, 118, 58, 5)
    body += f'<polygon points="{pts}" fill="{OL}" stroke="{OL}" stroke-width="16" stroke-linejoin="round"/>'
    body += f'<polygon points="{pts}" fill="{ring}" stroke="{ring}" stroke-width="6" stroke-linejoin="round"/>'
    body += f'<polygon points="{star_pts(128, 134, 104, 50, 5)}" fill="{fillg}" stroke-linejoin="round"/>'
    body += f'<polygon points="{star_pts(128, 134, 104, 50, 5)}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="3"/>'
    body += hl("M98,74 L118,40", 7, 0.7)
    return body


def wild(c):
    body = star_badge(c, [(0, "#fff6b0"), (0.45, "#ffd21f"), (1, "#c07800")], "WILD", "#ffffff", "#fff0a0", "#ffd21f")
    rib = c.lg([(0, "#ff4a5a"), (1, "#a8001a")])
    body += outlined([('<path d="M6,124 L36,118 L36,178 L6,184 L20,152 Z" {p}/>', "#8a0010"),
                      ('<path d="M250,124 L220,118 L220,178 L250,184 L236,152 Z" {p}/>', "#8a0010"),
                      ('<path d="M26,116 C90,104 166,104 230,116 L230,176 C166,164 90,164 26,176 Z" {p}/>', rib)], OL, 8)
    tg = c.lg([(0, "#ffffff"), (0.6, "#fff6b0"), (1, "#ffd21f")])
    body += text("WILD", 128, 164, 56, tg, outline=OL, ow=10, max_width=180)
    return body


def scatter(c):
    body = star_badge(c, [(0, "#bfeaff"), (0.45, "#2a9aff"), (1, "#0a3aa8")], "FREE", "#ffffff", "#dff4ff", "#3ab0ff")
    tg = c.lg([(0, "#ffffff"), (1, "#fff2a0")])
    body += text("FREE", 128, 166, 60, tg, outline=OL, ow=12, max_width=176, extra_outline="#ffffff", eow=18)
    return body


SYMBOLS = {
    "Symbol_3": cherry, "Symbol_4": lemon, "Symbol_5": orange, "Symbol_6": plum, "Symbol_7": bell,
    "Symbol_8": bar1, "Symbol_9": bar2, "Symbol_10": bar3, "Symbol_11": seven,
    "SymbolWild": wild, "SymbolScatter": scatter,
}
