"""Lobby art: backdrop, machine tiles and the game logo."""
import math
import random
from lib import *
import zl, lf, ss, bg, ui

OL = "#1a1030"


def background():
    c = Ctx("l")
    rng = random.Random(21)
    base = c.lg([(0, "#1a0a4a"), (0.5, "#3a1670"), (1, "#12062e")])
    spot = c.rg([(0, "#b070ff", 0.55), (1, "#b070ff", 0)], user=True, cx=540, cy=900, r=900)
    body = f'<rect width="1080" height="1920" fill="{base}"/>'
    body += f'<circle cx="540" cy="900" r="900" fill="{spot}"/>'
    body += f'<path d="{rays(540, 900, 1500, 20, 8, -90)}" fill="#ffffff" fill-opacity="0.05"/>'
    bok = []
    for _ in range(40):
        col = rng.choice(("#ff7ab8", "#7ad8ff", "#ffe27a", "#b88aff"))
        bok.append(f'<circle cx="{f(rng.uniform(0, 1080))}" cy="{f(rng.uniform(0, 1920))}" r="{f(rng.uniform(14, 60))}" '
                   f'fill="{col}" fill-opacity="{rng.uniform(0.06, 0.18):.2f}"/>')
    body += "".join(bok)
    body += "".join(bg.sparkle(rng.uniform(40, 1040), rng.uniform(40, 1880), rng.uniform(8, 22), "#ffffff",
                               rng.uniform(0.4, 0.9)) for _ in range(30))
    # scattered coins near the bottom
    for x, y, r in ((120, 1760, 56), (260, 1840, 44), (900, 1780, 60), (780, 1860, 40), (980, 1640, 36), (60, 1600, 34)):
        body += coin_at(c, x, y, r)
    floor = c.lg([(0, "#12062e", 0), (1, "#0a0320", 0.9)])
    body += f'<rect x="0" y="1500" width="1080" height="420" fill="{floor}"/>'
    return svg(1080, 1920, body, c)


def coin_at(c, x, y, r):
    return ui.coin_body(c, x, y, r, max(3, r / 10))


THEMES = {
    "Zombieland": dict(name="Zombieland", hero=zl.zombie_boss, side=zl.skull, hero_at="70 182",
                       back=[(0, "#0e0620"), (0.6, "#3a1260"), (1, "#10301a")], border="#9be45a", plaque=("#7d44ad", "#2a0e3e")),
    "LuckyFarm": dict(name="LuckyFarm", hero=lf.cow, side=lf.chicken, hero_at="70 120",
                      back=[(0, "#3aaef0"), (0.6, "#bfeaff"), (1, "#6ac83a")], border="#ffd21f", plaque=("#6ac83a", "#2e7a14")),
    "SevenSlots": dict(name="SevenSlots", hero=ss.seven, side=ss.cherry, hero_at="70 120",
                       back=[(0, "#c8204a"), (0.6, "#6a0a3a"), (1, "#2a0420")], border="#ffd21f", plaque=("#ff4a5a", "#8a0014")),
}


def tile(machine):
    t = THEMES[machine]
    c = Ctx("t")
    back = c.lg(t["back"])
    gold = c.lg([(0, "#fff3a0"), (0.45, "#ffc21a"), (1, "#b07000")], 0, 0, 1, 1)
    body = f'<rect x="8" y="8" width="584" height="784" rx="56" fill="{gold}" stroke="{OL}" stroke-width="10"/>'
    body += f'<rect x="30" y="30" width="540" height="740" rx="40" fill="{back}" stroke="#6a3a00" stroke-width="5"/>'
    glow = c.rg([(0, "#ffffff", 0.45), (1, "#ffffff", 0)], user=True, cx=300, cy=350, r=300)
    body += f'<circle cx="300" cy="350" r="300" fill="{glow}"/>'
    body += f'<path d="{rays(300, 350, 270, 16, 9)}" fill="#ffffff" fill-opacity="0.12"/>'
    if machine == "Zombieland":
        body += '<circle cx="450" cy="140" r="70" fill="#f0ffc8" fill-opacity="0.85"/>'
        body += "".join(f'<path d="{bg.grave_path(x, 600, w, h)}" fill="#1a0a2a"/>' for x, w, h in ((110, 70, 110), (490, 80, 130)))
    elif machine == "LuckyFarm":
        body += bg.cloud(150, 130, 0.6) + bg.cloud(440, 200, 0.5, op=0.9)
        body += '<path d="M30,560 C160,500 300,500 420,540 C480,520 530,520 570,530 L570,770 L30,770 Z" fill="#5aa82a" fill-opacity="0.8"/>'
        body += '<path d="M30,640 C200,600 400,600 570,630 L570,770 L30,770 Z" fill="#3a8a1a"/>'
    else:
        body += "".join(bg.sparkle(x, y, r, "#fff6c0", 0.9) for x, y, r in ((100, 120, 24), (500, 160, 18), (90, 520, 16), (520, 470, 22)))
    # side symbol small, hero big
    body += f'<g transform="translate(362 418) scale(0.8)">{t["side"](c)}</g>'
    body += f'<g transform="translate({t["hero_at"]}) scale(1.8)">{t["hero"](c)}</g>'
    top, bot = t["plaque"]
    pl = c.lg([(0, top), (1, bot)])
    body += outlined([('<path d="M14,646 L70,636 L70,756 L14,766 L40,702 Z" {p}/>', bot),
                      ('<path d="M586,646 L530,636 L530,756 L586,766 L560,702 Z" {p}/>', bot),
                      ('<rect x="44" y="622" width="512" height="128" rx="30" {p}/>', pl)], OL, 10)
    body += '<rect x="60" y="632" width="480" height="30" rx="15" fill="#ffffff" fill-opacity="0.25"/>'
    tg = c.lg([(0, "#ffffff"), (0.55, "#fff6b0"), (1, "#ffc21a")])
    body += text(t["name"], 300, 710, 78, tg, outline=OL, ow=14, max_width=460)
    body += f'<rect x="30" y="30" width="540" height="740" rx="40" fill="none" stroke="{t["border"]}" stroke-opacity="0.5" stroke-width="4"/>'
    return svg(600, 800, body, c)


def logo():
    c = Ctx("o")
    W_, H_ = 1000, 460
    glow = c.rg([(0, "#ffe27a", 0.75), (0.6, "#ffe27a", 0.3), (1, "#ffe27a", 0)], user=True, cx=500, cy=230, r=230)
    body = f'<circle cx="500" cy="230" r="230" fill="{glow}"/>'
    body += f'<path d="{rays(500, 230, 226, 24, 6)}" fill="#ffffff" fill-opacity="0.2"/>'
    top = c.lg([(0, "#ffffff"), (0.45, "#fff3a0"), (0.55, "#ffc21a"), (1, "#d07000")])
    body += text("LUCKY", 500, 182, 150, top, outline="#b8001a", ow=24, extra_outline=OL, eow=40,
                 shadow="#000000", sdy=10, spacing=0.04)
    big = c.lg([(0, "#fff3a0"), (0.45, "#ffd21f"), (0.55, "#ffb000"), (1, "#c05a00")])
    body += text("SLOTS", 500, 400, 210, big, outline="#b8001a", ow=28, extra_outline=OL, eow=46,
                 shadow="#000000", sdy=12, spacing=0.03, max_width=920)
    for x, y, r in ((60, 90, 40), (940, 110, 34), (130, 420, 26), (890, 410, 30)):
        body += f'<polygon points="{star_pts(x, y, r, r * 0.42)}" fill="#fff6c0" stroke="{OL}" stroke-width="5" stroke-linejoin="round"/>'
    body += coin_at(c, 880, 220, 48) + coin_at(c, 118, 250, 40)
    return svg(W_, H_, body, c)


FILES = {
    "background.svg": background,
    "tile_Zombieland.svg": lambda: tile("Zombieland"),
    "tile_LuckyFarm.svg": lambda: tile("LuckyFarm"),
    "tile_SevenSlots.svg": lambda: tile("SevenSlots"),
    "logo.svg": logo,
}
