"""Win presentation and alert art: winning-symbol glow frames, the expanding wild's growth and
stay frames, Zombieland's payline frames, the free-game page of each machine, and the alerts'
ribbon, board, titles, stars and sparks. Run `python3 tools/art/play.py` after build.py (the glow
frames are made from the symbols it draws)."""
import os
import re
from lib import *

MACHINES = ("Zombieland", "LuckyFarm", "SevenSlots")
KINDS = ["SymbolWild", "SymbolScatter"] + [f"Symbol_{i}" for i in range(3, 12)]
OL = "#1a1030"

THEME = {
    # glow colour, column glow, page colours (top, bottom, edge), accent
    "Zombieland": dict(glow="#b6ff4a", column="#9b4dff", top="#4a1d6e", bottom="#1c0a2c", edge="#b6ff4a",
                       accent="#e6ffb0", ol="#1a0d22"),
    "LuckyFarm": dict(glow="#fff27a", column="#ffb43a", top="#7ac943", bottom="#2f6b1a", edge="#ffd23a",
                      accent="#fff6c0", ol="#3a210d"),
    "SevenSlots": dict(glow="#ffe27a", column="#ff3a4a", top="#a8101e", bottom="#3e0208", edge="#ffd21f",
                       accent="#fff6b0", ol="#1e0f2e"),
}


def inner(path):
    """The content of an SVG file without its outer <svg> element."""
    src = open(os.path.join(ROOT, path)).read()
    src = re.sub(r"^<svg[^>]*>", "", src.strip())
    return re.sub(r"</svg>\s*$", "", src)


def prefixed(content, prefix):
    """Renames gradient ids so that two files can be combined."""
    return re.sub(r'(id="|url\(#)([A-Za-z]+\d+)', lambda m: m.group(1) + prefix + m.group(2), content)


def glow_frame(machine, kind):
    t = THEME[machine]
    c = Ctx("w")
    halo = c.rg([(0, t["glow"], 0.85), (0.55, t["glow"], 0.35), (1, t["glow"], 0)])
    body = f'<circle cx="128" cy="128" r="126" fill="{halo}"/>'
    body += f'<g transform="translate(128 128) scale(1.08) translate(-128 -128)">{prefixed(inner(f"machines/{machine}/symbols/{kind}.svg"), "s")}</g>'
    body += f'<polygon points="{star_pts(46, 48, 18, 7)}" fill="#ffffff" fill-opacity="0.9"/>'
    body += f'<polygon points="{star_pts(212, 206, 14, 5)}" fill="#ffffff" fill-opacity="0.8"/>'
    return svg(256, 256, body, c)


# The grown wild: 256 x 960. With the pivot at 2/3 of the height on the row-2 tile, the picture
# reaches from the window's top (y 192) to its bottom (y 960); the band above is clipped.
EW, EH, TOP = 256, 960, 192


def expand_frame(machine, reach, pulse=0.0):
    """The wild at the top cell with a column of light reaching `reach` (0..1) down the reel."""
    t = THEME[machine]
    c = Ctx("e")
    col = c.lg([(0, t["column"], 0.9), (1, t["column"], 0.35)])
    halo = c.lg([(0, "#ffffff", 0.0), (0.5, "#ffffff", 0.25 + pulse), (1, "#ffffff", 0.0)], x2=1, y2=0)
    bottom = TOP + 256 + reach * (EH - TOP - 256)
    body = ""
    if reach > 0:
        body += (f'<rect x="12" y="{f(TOP + 40)}" width="232" height="{f(bottom - TOP - 52)}" rx="28" fill="{col}" '
                 f'stroke="{t["ol"]}" stroke-width="8"/>')
        body += f'<rect x="40" y="{f(TOP + 60)}" width="176" height="{f(bottom - TOP - 92)}" rx="22" fill="{halo}"/>'
        for i in range(int(reach * 6)):
            y = TOP + 300 + i * 75
            if y < bottom - 40:
                body += f'<polygon points="{star_pts(128 + (36 if i % 2 else -36), y, 16, 6)}" fill="#ffffff" fill-opacity="0.85"/>'
    body += f'<g transform="translate(0 {TOP})">{prefixed(inner(f"machines/{machine}/symbols/SymbolWild.svg"), "w")}</g>'
    return svg(EW, EH, body, c)


def payline_frame(colour):
    c = Ctx("f")
    edge = c.lg([(0, "#ffffff"), (0.35, colour), (1, colour)])
    body = (f'<rect x="10" y="10" width="236" height="236" rx="30" fill="none" stroke="#000000" stroke-opacity="0.5" '
            f'stroke-width="18"/>'
            f'<rect x="10" y="10" width="236" height="236" rx="30" fill="none" stroke="{edge}" stroke-width="10"/>'
            f'<rect x="22" y="22" width="212" height="212" rx="22" fill="{colour}" fill-opacity="0.12" '
            f'stroke="#ffffff" stroke-opacity="0.5" stroke-width="3"/>')
    return svg(256, 256, body, c)


def line_colour(machine, n):
    src = open(os.path.join(ROOT, f"machines/{machine}/lines/line_{n}.svg")).read()
    colours = re.findall(r'stroke="(#[0-9A-Fa-f]{6})"', src)
    return colours[-1] if colours else "#ffffff"


# Centres of the free-game page's boxes (the scenes place the numbers at the same spots).
FREE_GAME_BOXES = ((250, "LEFT"), (540, "TOTAL WIN"), (830, "BET"))
FREE_GAME_BOXES_ZL = ((395, "LEFT"), (685, "TOTAL WIN"))


def free_game_page(machine):
    """The free-game banner above the reels (1080 x 290); the game writes the numbers on it."""
    t = THEME[machine]
    c = Ctx("p")
    back = c.lg([(0, t["top"]), (1, t["bottom"])])
    gold = c.lg([(0, "#fff3a0"), (0.45, t["edge"]), (1, "#8a5000")])
    body = f'<rect x="20" y="14" width="1040" height="262" rx="44" fill="{gold}" stroke="{t["ol"]}" stroke-width="8"/>'
    body += f'<rect x="36" y="30" width="1008" height="230" rx="32" fill="{back}"/>'
    body += f'<path d="{rays(540, 145, 560, 24, 5)}" fill="#ffffff" fill-opacity="0.05"/>'
    body += text("FREE SPINS", 540, 96, 64, "#ffffff", outline=t["ol"], ow=12, extra_outline=t["edge"], eow=20)
    # Zombieland's free game shows no bet; its two boxes sit centred.
    boxes = FREE_GAME_BOXES_ZL if machine == "Zombieland" else FREE_GAME_BOXES
    for x, _ in boxes:
        body += f'<rect x="{x - 130}" y="122" width="260" height="124" rx="26" fill="#000000" fill-opacity="0.35" stroke="{t["edge"]}" stroke-width="4"/>'
    for x, label in boxes:
        body += text(label, x, 150, 24, t["accent"])
    for x, y, r in ((70, 70, 18), (1010, 70, 18), (70, 220, 12), (1010, 220, 12)):
        body += f'<polygon points="{star_pts(x, y, r, r * 0.45)}" fill="{t["edge"]}" stroke="{t["ol"]}" stroke-width="3"/>'
    return svg(1080, 290, body, c)


def ribbon():
    c = Ctx("r")
    rib = c.lg([(0, "#ff6a7a"), (0.5, "#d0102a"), (1, "#8a0010")])
    body = outlined([('<path d="M4,40 L110,30 L110,170 L4,180 L50,110 Z" {p}/>', "#7a0010"),
                     ('<path d="M996,40 L890,30 L890,170 L996,180 L950,110 Z" {p}/>', "#7a0010"),
                     ('<rect x="70" y="14" width="860" height="140" rx="18" {p}/>', rib)], OL, 8)
    body += '<path d="M96,34 L904,34" stroke="#ffffff" stroke-opacity="0.35" stroke-width="8" stroke-linecap="round"/>'
    return svg(1000, 180, body, c)


def board():
    c = Ctx("b")
    back = c.lg([(0, "#4a1a8a"), (0.6, "#2a0c5a"), (1, "#1a0638")])
    gold = c.lg([(0, "#fff3a0"), (0.4, "#ffc21a"), (1, "#b07000")])
    shine = c.rg([(0, "#ffe27a", 0.4), (1, "#ffe27a", 0)], user=True, cx=430, cy=360, r=420)
    body = f'<rect x="10" y="10" width="840" height="780" rx="60" fill="{gold}" stroke="{OL}" stroke-width="10"/>'
    body += f'<rect x="36" y="36" width="788" height="728" rx="42" fill="{back}" stroke="#7a4a00" stroke-width="6"/>'
    body += f'<circle cx="430" cy="360" r="420" fill="{shine}"/>'
    body += f'<path d="{rays(430, 360, 380, 16, 6)}" fill="#ffffff" fill-opacity="0.06"/>'
    body += "".join(f'<circle cx="{x}" cy="776" r="11" fill="#fff6c0" stroke="#7a4a00" stroke-width="3"/>'
                    for x in range(110, 780, 70))
    return svg(860, 800, body, c)


def title(words, colour):
    c = Ctx("t")
    fill = c.lg([(0, "#ffffff"), (0.45, colour), (1, "#c07800")])
    body = text(words, 400, 128, 110, fill, outline="#5a2a00", ow=14, extra_outline=OL, eow=26, max_width=760,
                shadow="#000000", sdy=8)
    return svg(800, 180, body, c)


def star():
    c = Ctx("s")
    g = c.rg([(0, "#fffbd0"), (0.6, "#ffd21f"), (1, "#e08a00")], cx=0.4, cy=0.35, r=0.7)
    body = f'<polygon points="{star_pts(64, 68, 58, 26)}" fill="{g}" stroke="{OL}" stroke-width="7" stroke-linejoin="round"/>'
    body += f'<polygon points="{star_pts(56, 52, 14, 6)}" fill="#ffffff" fill-opacity="0.8"/>'
    return svg(128, 128, body, c)


def spark():
    c = Ctx("k")
    g = c.rg([(0, "#ffffff"), (0.3, "#fff3a0", 0.9), (1, "#ffd21f", 0)])
    body = f'<circle cx="32" cy="32" r="30" fill="{g}"/>'
    body += f'<polygon points="{star_pts(32, 32, 30, 6, n=4, rot=0)}" fill="#ffffff" fill-opacity="0.9"/>'
    return svg(64, 64, body, c)


for m in MACHINES:
    for k in KINDS:
        write(f"machines/{m}/win/{k}_glow.svg", glow_frame(m, k))
    for i, reach in enumerate((0.0, 0.35, 0.7, 1.0), start=1):
        write(f"machines/{m}/wild/expand_{i}.svg", expand_frame(m, reach))
    write(f"machines/{m}/wild/stay_1.svg", expand_frame(m, 1.0, 0.0))
    write(f"machines/{m}/wild/stay_2.svg", expand_frame(m, 1.0, 0.45))
    write(f"machines/{m}/free_game.svg", free_game_page(m))
for n in range(1, 21):
    write(f"machines/Zombieland/frames/frame_{n}.svg", payline_frame(line_colour("Zombieland", n)))
write("alerts/ribbon.svg", ribbon())
write("alerts/board.svg", board())
for name, words, colour in (("level_up", "LEVEL UP!", "#ffd21f"), ("total_win", "TOTAL WIN", "#ffd21f"),
                            ("free_spins", "FREE SPINS", "#ff8a2a"), ("bonus_game", "BONUS GAME", "#b6ff4a"),
                            ("you_win", "YOU WIN!", "#ffd21f")):
    write(f"alerts/title_{name}.svg", title(words, colour))
write("alerts/star.svg", star())
write("alerts/spark.svg", spark())
print("\n".join(WRITTEN))
