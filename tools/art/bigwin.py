"""Big-win celebration art per machine: the glowing rays behind the title, and the BIG WIN,
MEGA WIN and EPIC WIN titles on the theme's own plaque (Zombieland's slimy slab, LuckyFarm's
wooden sign, SevenSlots' marquee). Run `python3 tools/art/bigwin.py`."""
from lib import *

TIERS = ("BIG", "MEGA", "EPIC")
W, H = 1000, 520

THEME = {
    "Zombieland": dict(ol="#1a0d22", ray="#b6ff4a", glow="#9a5ccc",
                       fills=(("#fffaf0", "#b6ff4a", "#3f8a10"), ("#f0ffd0", "#6fd62a", "#2a6a0a"),
                              ("#ffffff", "#d6ff7a", "#b5a47a")),
                       inner="#2a5a08"),
    "LuckyFarm": dict(ol="#3a210d", ray="#ffe27a", glow="#ffb43a",
                      fills=(("#fffbd0", "#ffd21f", "#e07a00"), ("#fff6c0", "#ffb43a", "#c04a10"),
                             ("#ffffff", "#ffe27a", "#d03a1a")),
                      inner="#7a3a0a"),
    "SevenSlots": dict(ol="#1e0f2e", ray="#ffd21f", glow="#ff3a4a",
                       fills=(("#fff6b0", "#ffd21f", "#c07800"), ("#ffffff", "#ffe27a", "#e05a00"),
                              ("#ffffff", "#fff6b0", "#ff3a4a")),
                       inner="#6a0a10"),
}


def plaque(machine, c, tier):
    t = THEME[machine]
    ol = t["ol"]
    if machine == "Zombieland":
        slab = c.lg([(0, "#9a5ccc"), (0.55, "#4a1d6e"), (1, "#2a0e3e")])
        slime = c.lg([(0, "#d6ff7a"), (1, "#6fd62a")])
        parts = [('<rect x="90" y="150" width="820" height="250" rx="46" {p}/>', slab),
                 ('<rect x="90" y="360" width="820" height="44" rx="22" {p}/>', slime)]
        parts += [(f'<path d="M{x - 24},380 Q{x - 8},{380 + d} {x},{380 + d} Q{x + 8},{380 + d} {x + 24},380 Z" {{p}}/>',
                   slime) for x, d in ((210, 90), (330, 60), (470, 110), (610, 70), (760, 96))]
        body = outlined(parts, ol, 14)
        body += '<path d="M130,176 L870,176" stroke="#ffffff" stroke-opacity="0.3" stroke-width="8" stroke-linecap="round"/>'
        return body
    if machine == "LuckyFarm":
        wood = c.lg([(0, "#e0902a"), (0.5, "#b5651d"), (1, "#7a3a0a")])
        post = c.lg([(0, "#b5651d"), (1, "#7a3a0a")], x2=1, y2=0)
        leaf = c.lg([(0, "#9be05a"), (1, "#3f8a1a")])
        parts = [('<rect x="170" y="330" width="40" height="150" rx="10" {p}/>', post),
                 ('<rect x="790" y="330" width="40" height="150" rx="10" {p}/>', post),
                 ('<path d="M80,160 L920,150 L935,400 L70,410 Z" {p}/>', wood),
                 ('<ellipse cx="95" cy="160" rx="70" ry="34" transform="rotate(-30 95 160)" {p}/>', leaf),
                 ('<ellipse cx="905" cy="152" rx="70" ry="34" transform="rotate(30 905 152)" {p}/>', leaf)]
        body = outlined(parts, ol, 14)
        body += "".join(f'<path d="M{x1},{y} L{x2},{y - 4}" stroke="#7a3a0a" stroke-opacity="0.45" stroke-width="6" '
                        f'stroke-linecap="round"/>' for x1, x2, y in ((120, 420, 250), (560, 880, 230), (200, 700, 330)))
        body += '<path d="M110,180 L890,172" stroke="#ffffff" stroke-opacity="0.3" stroke-width="8" stroke-linecap="round"/>'
        return body
    red = c.lg([(0, "#ff4a5a"), (0.5, "#c0101e"), (1, "#6a0008")])
    gold = c.lg([(0, "#fff6b0"), (0.5, "#ffd21f"), (1, "#c07800")])
    body = outlined([('<rect x="60" y="140" width="880" height="280" rx="60" {p}/>', gold),
                     ('<rect x="92" y="170" width="816" height="220" rx="40" {p}/>', red)], ol, 14)
    bulbs = [(x, 156) for x in range(120, 900, 60)] + [(x, 404) for x in range(120, 900, 60)]
    body += "".join(f'<circle cx="{x}" cy="{y}" r="10" fill="#fffbe0" stroke="{ol}" stroke-width="4"/>' for x, y in bulbs)
    return body


def stars(machine, tier):
    ol = THEME[machine]["ol"]
    spots = [((70, 120, 46), (930, 120, 46)), ((40, 300, 34), (960, 300, 34)), ((250, 60, 38), (750, 60, 38))]
    out = []
    for pair in spots[:tier + 1]:
        for x, y, r in pair:
            out.append(f'<polygon points="{star_pts(x, y, r, r * 0.45)}" fill="#ffe27a" stroke="{ol}" stroke-width="7" '
                       f'stroke-linejoin="round"/>')
    return "".join(out)


def title(machine, tier):
    t = THEME[machine]
    c = Ctx("w")
    body = plaque(machine, c, tier)
    top, mid, low = t["fills"][tier]
    fill = c.lg([(0, top), (0.5, mid), (1, low)])
    word = TIERS[tier]
    body += text(word, 500, 330, 210, fill, outline=t["inner"], ow=16, extra_outline=t["ol"], eow=32, max_width=760,
                 shadow="#000000", sdy=10)
    win = c.lg([(0, "#ffffff"), (1, "#ffd21f")])
    body += text("WIN", 500, 500, 130, win, outline="#5a2a00", ow=12, extra_outline=t["ol"], eow=26, shadow="#000000",
                 sdy=8)
    body += stars(machine, tier)
    return svg(W, H, body, c)


def ray_burst(machine):
    t = THEME[machine]
    c = Ctx("y")
    glow = c.rg([(0, t["glow"], 0.85), (0.5, t["glow"], 0.3), (1, t["glow"], 0)], user=True, cx=500, cy=500, r=500)
    body = f'<circle cx="500" cy="500" r="500" fill="{glow}"/>'
    body += f'<path d="{rays(500, 500, 500, 18, 9)}" fill="{t["ray"]}" fill-opacity="0.35"/>'
    body += f'<path d="{rays(500, 500, 420, 18, 4, 10)}" fill="#ffffff" fill-opacity="0.25"/>'
    return svg(1000, 1000, body, c)



for m in THEME:
    write(f"machines/{m}/bigwin/rays.svg", ray_burst(m))
    for i, name in enumerate(TIERS):
        write(f"machines/{m}/bigwin/{name.lower()}.svg", title(m, i))
print("\n".join(WRITTEN))
