"""LuckyFarm mill game art: the wheel, its hub, the arrows and the reward icons."""
import math
from lib import *

OL = "#3a210d"
D = "machines/LuckyFarm/mill/"


def wheel():
    c = Ctx("w")
    cx = cy = 400
    R, r_in = 380, 352
    wood = c.rg([(0, "#c9823e"), (0.85, "#8a4f1c"), (1, "#5e3410")], user=True, cx=400, cy=400, r=390)
    cols = [c.lg([(0, "#fff1a0"), (1, "#f7c84a")]), c.lg([(0, "#ffb19a"), (1, "#f07a5c")]),
            c.lg([(0, "#c6f08e"), (1, "#86cc4c")])]
    body = [f'<circle cx="{cx}" cy="{cy}" r="{R + 8}" fill="{OL}"/>', f'<circle cx="{cx}" cy="{cy}" r="{R}" fill="{wood}"/>']
    n = 12
    for k in range(n):
        # Slot k faces 90 + 30 k degrees counter-clockwise in the game; SVG's y points down.
        mid = -(90 + 360 / n * k)
        a0, a1 = math.radians(mid - 180 / n), math.radians(mid + 180 / n)
        x0, y0 = cx + r_in * math.cos(a0), cy + r_in * math.sin(a0)
        x1, y1 = cx + r_in * math.cos(a1), cy + r_in * math.sin(a1)
        body.append(f'<path d="M{cx},{cy}L{f(x0)},{f(y0)}A{r_in},{r_in} 0 0 1 {f(x1)},{f(y1)}Z" '
                    f'fill="{cols[k % 3]}" stroke="{OL}" stroke-width="6" stroke-linejoin="round"/>')
    # rim studs between the slots
    for k in range(n):
        a = math.radians(-(90 + 360 / n * k) - 180 / n)
        x, y = cx + 366 * math.cos(a), cy + 366 * math.sin(a)
        body.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="11" fill="#ffd21f" stroke="{OL}" stroke-width="4"/>')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r_in}" fill="none" stroke="{OL}" stroke-width="8"/>')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r_in - 10}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="6"/>')
    body.append(f'<path d="M120,260 A300,300 0 0 1 260,110" fill="none" stroke="#ffffff" stroke-opacity="0.45" '
                f'stroke-width="10" stroke-linecap="round"/>')
    return svg(800, 800, "".join(body), c)


def hub():
    c = Ctx("h")
    g = c.rg([(0, "#fff6b0"), (0.6, "#ffd21f"), (1, "#c07800")], cx=0.4, cy=0.35, r=0.7)
    body = [f'<circle cx="100" cy="100" r="86" fill="{OL}"/>', f'<circle cx="100" cy="100" r="78" fill="{g}"/>']
    # four sails of a windmill on the cap
    for k in range(4):
        a = k * 90 + 45
        body.append(f'<g transform="rotate({a} 100 100)"><path d="M94,100 L90,34 L110,34 L106,100 Z" fill="#fffaf0" '
                    f'stroke="{OL}" stroke-width="5" stroke-linejoin="round"/></g>')
    body.append(f'<circle cx="100" cy="100" r="18" fill="#a8261a" stroke="{OL}" stroke-width="5"/>')
    body.append('<path d="M52,72 A56,56 0 0 1 84,42" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="7" stroke-linecap="round"/>')
    return svg(200, 200, "".join(body), c)


def arrow():
    c = Ctx("a")
    g = c.lg([(0, "#ff7a5c"), (0.5, "#e8312a"), (1, "#9e1712")], 0, 0, 1, 0)
    shape = "M60,144 L12,62 C4,48 14,10 40,8 L80,8 C106,10 116,48 108,62 Z"
    body = (outlined([(f'<path d="{shape}" {{p}}/>', g)], OL, 12) +
            '<circle cx="60" cy="44" r="16" fill="#ffd21f" stroke="#3a210d" stroke-width="5"/>' +
            '<path d="M26,54 C22,36 30,20 44,18" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="7" stroke-linecap="round"/>')
    return svg(120, 150, body, c)


def arrow_glow():
    c = Ctx("ag")
    g = c.rg([(0, "#ffffff", 1), (0.55, "#ffffff", 0.6), (1, "#ffffff", 0)], user=True, cx=100, cy=115, r=100)
    return svg(200, 230, f'<ellipse cx="100" cy="115" rx="100" ry="115" fill="{g}"/>', c)


def icon_free_spins():
    c = Ctx("fs")
    g = c.lg([(0, "#9fe35a"), (1, "#3f8f1f")])
    star = c.lg([(0, "#fff6b0"), (1, "#ffb300")])
    body = [f'<circle cx="64" cy="64" r="58" fill="{OL}"/>', f'<circle cx="64" cy="64" r="52" fill="{g}"/>']
    # two curved arrows around the star: a turn of the reels
    body.append('<path d="M26,58 A38,38 0 0 1 92,34" fill="none" stroke="#fffaf0" stroke-width="9" stroke-linecap="round"/>')
    body.append('<path d="M86,20 L100,38 L78,42 Z" fill="#fffaf0"/>')
    body.append('<path d="M102,70 A38,38 0 0 1 36,94" fill="none" stroke="#fffaf0" stroke-width="9" stroke-linecap="round"/>')
    body.append('<path d="M42,108 L28,90 L50,86 Z" fill="#fffaf0"/>')
    body.append(f'<polygon points="{star_pts(64, 66, 24, 10)}" fill="{star}" stroke="{OL}" stroke-width="4" stroke-linejoin="round"/>')
    return svg(128, 128, "".join(body), c)


def icon_multiplier():
    c = Ctx("mu")
    g = c.lg([(0, "#d9a6ff"), (1, "#7a2fc2")])
    gem = "M64,6 L118,44 L98,118 L30,118 L10,44 Z"
    body = outlined([(f'<path d="{gem}" {{p}}/>', g)], OL, 10)
    body += text("X", 64, 96, 66, "#fff6b0", outline=OL, ow=8)
    body += '<path d="M24,46 L60,18" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="6" stroke-linecap="round"/>'
    return svg(128, 128, body, c)


def icon_arrow():
    c = Ctx("ia")
    g = c.lg([(0, "#ff7a5c"), (0.5, "#e8312a"), (1, "#9e1712")], 0, 0, 1, 0)
    shape = "M50,122 L14,60 C8,48 16,18 36,16 L64,16 C84,18 92,48 86,60 Z"
    body = outlined([(f'<path d="{shape}" {{p}}/>', g)], OL, 10)
    body += '<circle cx="50" cy="46" r="12" fill="#ffd21f" stroke="#3a210d" stroke-width="4"/>'
    plus = "M96,22 L108,22 L108,38 L124,38 L124,50 L108,50 L108,66 L96,66 L96,50 L80,50 L80,38 L96,38 Z"
    body += outlined([(f'<path d="{plus}" {{p}}/>', "#9fe35a")], OL, 8)
    return svg(128, 128, body, c)


write(D + "wheel.svg", wheel())
write(D + "hub.svg", hub())
write(D + "arrow.svg", arrow())
write(D + "arrow_glow.svg", arrow_glow())
write(D + "icon_free_spins.svg", icon_free_spins())
write(D + "icon_multiplier.svg", icon_multiplier())
write(D + "icon_arrow.svg", icon_arrow())
print("\n".join(WRITTEN))
