"""LuckyFarm symbols: bright farm produce and animals."""
import math
from lib import *

OL = "#3a210d"
W = 10


def shadow(cx=128, cy=236, rx=78, ry=12):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#3a210d" fill-opacity="0.3"/>'


def hl(d, w=8, op=0.6):
    return (f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="{op}" stroke-width="{w}" '
            f'stroke-linecap="round"/>')


def carrot(c):
    body_g = c.lg([(0, "#ffb347"), (0.5, "#ff7f11"), (1, "#d9560b")], 0, 0, 1, 0)
    leaf = c.lg([(0, "#8ee04a"), (1, "#3a8a1a")])
    root = "M92,92 C92,76 108,68 128,68 C148,68 164,76 164,92 C164,130 142,200 128,238 C114,200 92,130 92,92 Z"
    leaves = [
        ('<path d="M124,72 C106,52 100,30 108,12 C122,26 130,46 130,70 Z" {p}/>', leaf),
        ('<path d="M130,72 C134,46 148,28 168,22 C166,44 152,62 134,74 Z" {p}/>', leaf),
        ('<path d="M122,74 C104,64 84,62 70,70 C86,82 104,84 122,80 Z" {p}/>', leaf),
    ]
    parts = leaves + [(f'<path d="{root}" {{p}}/>', body_g)]
    inner = (outlined(parts, OL, W) +
             '<path d="M100,112 L116,116 M144,100 L160,104 M106,148 L122,150 M138,138 L152,142 '
             'M116,184 L128,186 M134,170 L144,172" stroke="#b84a08" stroke-width="5" stroke-linecap="round"/>' +
             hl("M104,96 C104,120 110,146 118,170", 8, 0.65) +
             '<path d="M112,22 C116,36 122,50 126,64 M160,30 C150,42 142,54 136,66" fill="none" stroke="#c8ff8a" '
             'stroke-opacity="0.7" stroke-width="4" stroke-linecap="round"/>')
    return shadow(rx=60, cy=232) + f'<g transform="rotate(28 128 136)">{inner}</g>'


def corn(c):
    cob = c.lg([(0, "#fff27a"), (0.5, "#ffd21f"), (1, "#e09a00")], 0, 0, 1, 0)
    husk = c.lg([(0, "#9be45a"), (1, "#3f8f1f")], 0, 0, 1, 0)
    husk2 = c.lg([(0, "#7fcf3f"), (1, "#2e7312")], 1, 0, 0, 0)
    body = shadow(rx=64, cy=238)
    inner = outlined([('<ellipse cx="128" cy="112" rx="46" ry="96" {p}/>', cob)], OL, W)
    # kernels inside the cob
    k = []
    for row in range(12):
        y = 30 + row * 14
        for col in range(-3, 4):
            x = 128 + col * 13 + (6.5 if row % 2 else 0)
            if ((x - 128) / 40) ** 2 + ((y - 112) / 88) ** 2 < 0.92:
                k.append(f'<rect x="{f(x - 5)}" y="{f(y - 5)}" width="10" height="10" rx="4"/>')
    inner += f'<g fill="#fff6b0" stroke="#d08a00" stroke-width="2">{"".join(k)}</g>'
    inner += hl("M100,60 C94,90 94,130 100,160", 8, 0.6)
    husks = [
        ('<path d="M128,236 C94,226 70,190 66,140 C64,110 70,90 78,80 C84,120 100,170 128,206 Z" {p}/>', husk),
        ('<path d="M128,236 C162,226 186,190 190,140 C192,110 186,90 178,80 C172,120 156,170 128,206 Z" {p}/>', husk2),
        ('<path d="M118,232 L138,232 L134,250 L122,250 Z" {p}/>', husk2),
    ]
    inner += outlined(husks, OL, W)
    inner += ('<path d="M80,104 C86,150 100,190 122,222 M176,104 C170,150 156,190 134,222" fill="none" '
              'stroke="#c8ff8a" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>')
    return body + f'<g transform="rotate(-12 128 128)">{inner}</g>'


def apple(c):
    g = c.rg([(0, "#ff8a7a"), (0.45, "#f0282a"), (1, "#a8101a")], 0.38, 0.35, 0.7)
    leaf = c.lg([(0, "#8ee04a"), (1, "#3a8a1a")])
    stem = c.lg([(0, "#9a6a3a"), (1, "#5a3a1a")])
    a = ("M128,82 C108,64 56,62 44,112 C32,164 74,230 106,230 C118,230 122,222 128,222 C134,222 138,230 150,230 "
         "C182,230 224,164 212,112 C200,62 148,64 128,82 Z")
    parts = [
        ('<path d="M124,84 C122,62 126,40 138,24 L148,30 C138,46 134,64 134,86 Z" {p}/>', stem),
        ('<path d="M138,52 C150,26 182,18 208,28 C196,54 166,66 138,52 Z" {p}/>', leaf),
        (f'<path d="{a}" {{p}}/>', g),
    ]
    return (shadow(rx=80, cy=236) + outlined(parts, OL, W) +
            '<path d="M146,46 C164,38 182,34 198,32" fill="none" stroke="#2e6e12" stroke-width="4" stroke-linecap="round"/>' +
            hl("M70,116 C72,96 84,84 100,80", 12, 0.7) +
            '<circle cx="70" cy="140" r="6" fill="#ffffff" fill-opacity="0.7"/>')


def pumpkin(c):
    g = c.rg([(0, "#ffc870"), (0.6, "#ff8a1a"), (1, "#cc5a00")], 0.45, 0.4, 0.65)
    side = c.rg([(0, "#ffa040"), (1, "#c05000")], 0.5, 0.4, 0.7)
    stem = c.lg([(0, "#8ad04a"), (1, "#3a7a18")])
    leaf = c.lg([(0, "#9be45a"), (1, "#3f8f1f")])
    parts = [
        ('<path d="M118,74 C116,56 120,40 132,30 L144,40 C136,48 134,60 136,76 Z" {p}/>', stem),
        ('<path d="M140,56 C156,34 190,30 212,46 C194,70 164,74 140,56 Z" {p}/>', leaf),
        ('<ellipse cx="84" cy="156" rx="64" ry="66" {p}/>', side),
        ('<ellipse cx="172" cy="156" rx="64" ry="66" {p}/>', side),
        ('<ellipse cx="128" cy="154" rx="58" ry="74" {p}/>', g),
    ]
    return (shadow(rx=100, cy=230) + outlined(parts, OL, W) +
            '<path d="M100,90 C84,120 84,190 100,222 M156,90 C172,120 172,190 156,222" fill="none" '
            'stroke="#c05000" stroke-opacity="0.75" stroke-width="5" stroke-linecap="round"/>'
            '<path d="M150,52 C168,48 186,46 200,46" fill="none" stroke="#2e6e12" stroke-width="4" stroke-linecap="round"/>'
            '<path d="M108,40 C96,30 84,34 86,46 C88,56 100,54 98,46" fill="none" stroke="#3a8a1a" stroke-width="5" stroke-linecap="round"/>' +
            hl("M40,150 C40,124 50,108 64,100", 9, 0.55) + hl("M108,104 C102,116 100,130 100,144", 8, 0.55))


def chicken(c):
    white = c.rg([(0, "#ffffff"), (0.7, "#f0ece0"), (1, "#cfc6b0")], 0.4, 0.35, 0.7)
    wing = c.lg([(0, "#f4efe2"), (1, "#c8bfa6")])
    red = c.lg([(0, "#ff5a4a"), (1, "#c0101a")])
    beak = c.lg([(0, "#ffd84a"), (1, "#f08a00")])
    parts = [
        ('<path d="M176,104 C182,70 204,54 226,58 C214,70 222,80 236,82 C224,92 232,104 242,110 '
         'C226,118 206,120 190,118 Z" {p}/>', white),
        ('<ellipse cx="140" cy="156" rx="80" ry="66" {p}/>', white),
        ('<circle cx="90" cy="96" r="42" {p}/>', white),
        ('<path d="M66,66 C60,44 76,34 86,46 C88,28 108,26 110,44 C120,32 138,42 126,62 Z" {p}/>', red),
        ('<path d="M50,92 L22,104 L50,114 Z" {p}/>', beak),
        ('<path d="M54,114 C46,126 50,142 62,142 C72,142 72,126 64,114 Z" {p}/>', red),
    ]
    legs = ('<path d="M116,214 L112,240 M100,240 L124,240 M160,214 L164,240 M152,240 L176,240" '
            f'stroke="{OL}" stroke-width="12" stroke-linecap="round"/>'
            '<path d="M116,214 L112,240 M100,240 L124,240 M160,214 L164,240 M152,240 L176,240" '
            'stroke="#f0a000" stroke-width="6" stroke-linecap="round"/>')
    return (shadow(rx=80, cy=242) + legs + outlined(parts, OL, W) +
            f'<path d="M104,150 C120,196 182,200 196,150 C178,160 160,150 150,136 C134,150 118,150 104,150 Z" '
            f'fill="{wing}" stroke="#a89a7a" stroke-width="4" stroke-linejoin="round"/>'
            '<path d="M124,170 C136,178 150,180 162,176 M132,186 C144,192 160,192 172,186" fill="none" '
            'stroke="#a89a7a" stroke-width="4" stroke-linecap="round"/>'
            f'<circle cx="80" cy="90" r="9" fill="{OL}"/><circle cx="77" cy="87" r="3" fill="#ffffff"/>'
            '<ellipse cx="100" cy="112" rx="9" ry="6" fill="#ff8a8a" fill-opacity="0.6"/>' +
            hl("M70,70 C80,60 94,56 106,58", 6, 0.8))


def pig(c):
    pink = c.rg([(0, "#ffd4dc"), (0.6, "#ff9eb0"), (1, "#e0607a")], 0.45, 0.4, 0.65)
    snout = c.lg([(0, "#ffb0c0"), (1, "#e86a86")])
    ear = c.lg([(0, "#ff9eb0"), (1, "#d04a68")])
    parts = [
        ('<path d="M52,92 L38,26 C70,28 96,44 106,62 Z" {p}/>', ear),
        ('<path d="M204,92 L218,26 C186,28 160,44 150,62 Z" {p}/>', ear),
        ('<ellipse cx="128" cy="138" rx="90" ry="84" {p}/>', pink),
    ]
    return (shadow(rx=90, cy=236) + outlined(parts, OL, W) +
            '<path d="M54,80 L48,42 C66,46 80,54 88,64 Z M202,80 L208,42 C190,46 176,54 168,64 Z" fill="#ffd4dc" fill-opacity="0.8"/>' +
            outlined([('<ellipse cx="128" cy="164" rx="46" ry="32" {p}/>', snout)], OL, 8) +
            f'<ellipse cx="112" cy="164" rx="9" ry="13" fill="#8a2a44"/><ellipse cx="144" cy="164" rx="9" ry="13" fill="#8a2a44"/>'
            f'<circle cx="88" cy="116" r="12" fill="{OL}"/><circle cx="168" cy="116" r="12" fill="{OL}"/>'
            '<circle cx="84" cy="111" r="4" fill="#ffffff"/><circle cx="164" cy="111" r="4" fill="#ffffff"/>'
            '<ellipse cx="64" cy="162" rx="14" ry="9" fill="#ff6a8a" fill-opacity="0.5"/>'
            '<ellipse cx="192" cy="162" rx="14" ry="9" fill="#ff6a8a" fill-opacity="0.5"/>'
            f'<path d="M106,206 Q128,218 150,206" fill="none" stroke="{OL}" stroke-width="5" stroke-linecap="round"/>' +
            hl("M72,84 C84,70 102,62 120,60", 9, 0.7))


def sheep(c):
    wool = c.rg([(0, "#ffffff"), (0.7, "#f2f0ea"), (1, "#c8c4b8")], 0.45, 0.4, 0.6)
    face = c.lg([(0, "#5a5064"), (1, "#2a2430")])
    puffs = []
    n = 12
    for k in range(n):
        a = math.radians(k * 360 / n)
        puffs.append((f'<circle cx="{f(128 + 84 * math.cos(a))}" cy="{f(130 + 76 * math.sin(a))}" r="30" {{p}}/>', wool))
    puffs.append(('<ellipse cx="128" cy="130" rx="90" ry="80" {p}/>', wool))
    body = shadow(rx=100, cy=240) + outlined(puffs, OL, W)
    body += "".join(f'<circle cx="{f(128 + 84 * math.cos(math.radians(k * 30 + 200)))}" '
                    f'cy="{f(130 + 76 * math.sin(math.radians(k * 30 + 200)))}" r="12" fill="#ffffff" fill-opacity="0.9"/>'
                    for k in range(4))
    fparts = [
        ('<ellipse cx="78" cy="120" rx="26" ry="12" transform="rotate(20 78 120)" {p}/>', face),
        ('<ellipse cx="178" cy="120" rx="26" ry="12" transform="rotate(-20 178 120)" {p}/>', face),
        ('<path d="M96,104 C96,84 112,76 128,76 C144,76 160,84 160,104 L156,176 C154,198 142,206 128,206 '
         'C114,206 102,198 100,176 Z" {p}/>', face),
    ]
    body += outlined(fparts, OL, 8)
    wool2 = c.rg([(0, "#ffffff"), (1, "#dcd8cc")])
    body += outlined([('<circle cx="108" cy="78" r="18" {p}/>', wool2), ('<circle cx="128" cy="68" r="20" {p}/>', wool2),
                      ('<circle cx="148" cy="78" r="18" {p}/>', wool2)], OL, 7)
    body += ('<circle cx="112" cy="124" r="12" fill="#ffffff"/><circle cx="144" cy="124" r="12" fill="#ffffff"/>'
             '<circle cx="114" cy="127" r="6" fill="#1a1420"/><circle cx="142" cy="127" r="6" fill="#1a1420"/>'
             '<ellipse cx="118" cy="180" rx="5" ry="4" fill="#1a1420"/><ellipse cx="138" cy="180" rx="5" ry="4" fill="#1a1420"/>'
             '<path d="M116,192 Q128,200 140,192" fill="none" stroke="#1a1420" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M108,150 C106,160 106,170 110,180" fill="none" stroke="#8a8094" stroke-width="5" stroke-linecap="round"/>')
    return body


def cow(c):
    white = c.rg([(0, "#ffffff"), (0.7, "#f2efe8"), (1, "#c9c2b4")], 0.45, 0.35, 0.7)
    muzzle = c.lg([(0, "#ffc4cc"), (1, "#e88a9a")])
    horn = c.lg([(0, "#fff6dc"), (1, "#c8a870")])
    parts = [
        ('<path d="M70,64 C52,56 40,40 42,18 C58,32 74,40 90,44 Z" {p}/>', horn),
        ('<path d="M186,64 C204,56 216,40 214,18 C198,32 182,40 166,44 Z" {p}/>', horn),
        ('<ellipse cx="36" cy="96" rx="32" ry="16" transform="rotate(18 36 96)" {p}/>', white),
        ('<ellipse cx="220" cy="96" rx="32" ry="16" transform="rotate(-18 220 96)" {p}/>', white),
        ('<path d="M58,90 C58,50 90,36 128,36 C166,36 198,50 198,90 L190,160 C186,180 70,180 66,160 Z" {p}/>', white),
        ('<ellipse cx="128" cy="182" rx="72" ry="50" {p}/>', muzzle),
    ]
    body = shadow(rx=90, cy=240) + outlined(parts, OL, W)
    body += (f'<path d="M70,60 C90,50 110,58 108,80 C106,102 80,108 64,96 C62,82 64,70 70,60 Z" fill="#2a2430"/>'
             f'<path d="M170,44 C188,46 196,60 196,76 C180,84 160,74 158,58 C160,50 164,46 170,44 Z" fill="#2a2430"/>'
             f'<path d="M16,92 C30,88 44,96 52,104" fill="none" stroke="#e88a9a" stroke-width="8" stroke-linecap="round"/>'
             f'<path d="M240,92 C226,88 212,96 204,104" fill="none" stroke="#e88a9a" stroke-width="8" stroke-linecap="round"/>'
             f'<circle cx="98" cy="118" r="13" fill="{OL}"/><circle cx="158" cy="118" r="13" fill="{OL}"/>'
             '<circle cx="94" cy="113" r="4" fill="#ffffff"/><circle cx="154" cy="113" r="4" fill="#ffffff"/>'
             '<ellipse cx="104" cy="184" rx="11" ry="15" fill="#8a3a4a"/><ellipse cx="152" cy="184" rx="11" ry="15" fill="#8a3a4a"/>'
             f'<path d="M104,214 Q128,224 152,214" fill="none" stroke="{OL}" stroke-width="5" stroke-linecap="round"/>'
             '<path d="M108,36 C112,22 126,20 128,32 C132,18 148,22 146,38" fill="#2a2430" stroke="#3a210d" stroke-width="5"/>' +
             hl("M82,160 C92,148 106,142 120,140", 7, 0.6) + hl("M120,48 C140,46 160,50 176,58", 7, 0.7))
    return body


def farmer(c):
    skin = c.rg([(0, "#ffe0bc"), (0.7, "#f6b88a"), (1, "#d98a5a")], 0.45, 0.4, 0.65)
    straw = c.lg([(0, "#fff0a0"), (0.5, "#f2c84a"), (1, "#c8901a")])
    band = c.lg([(0, "#ff5a4a"), (1, "#b8101a")])
    shirt = c.lg([(0, "#ff6a5a"), (1, "#c0202a")])
    denim = c.lg([(0, "#5aa0f0"), (1, "#1e5aaa")])
    parts = [
        ('<path d="M30,256 C34,212 72,196 128,196 C184,196 222,212 226,256 Z" {p}/>', shirt),
        ('<ellipse cx="52" cy="128" rx="14" ry="20" {p}/>', skin),
        ('<ellipse cx="204" cy="128" rx="14" ry="20" {p}/>', skin),
        ('<ellipse cx="128" cy="132" rx="76" ry="80" {p}/>', skin),
    ]
    body = outlined(parts, OL, W)
    body += (f'<path d="M66,256 L76,206 L98,206 L92,256 Z M190,256 L180,206 L158,206 L164,256 Z" fill="{denim}" stroke="{OL}" stroke-width="5" stroke-linejoin="round"/>'
             '<circle cx="86" cy="222" r="5" fill="#ffd84a" stroke="#3a210d" stroke-width="2"/>'
             '<circle cx="170" cy="222" r="5" fill="#ffd84a" stroke="#3a210d" stroke-width="2"/>')
    hat = [
        ('<ellipse cx="128" cy="82" rx="122" ry="30" {p}/>', straw),
        ('<path d="M64,82 C62,40 92,14 128,14 C164,14 194,40 192,82 Z" {p}/>', straw),
    ]
    body += outlined(hat, OL, W)
    body += (f'<path d="M66,70 C100,80 156,80 190,70 L191,84 C156,94 100,94 65,84 Z" fill="{band}" stroke="{OL}" stroke-width="4" stroke-linejoin="round"/>'
             '<path d="M24,84 C60,96 196,96 232,84 M90,30 C100,40 100,56 96,66 M128,20 L128,66 M166,30 C156,40 156,56 160,66" '
             'fill="none" stroke="#c8901a" stroke-width="4" stroke-linecap="round"/>' +
             hl("M84,40 C96,26 112,20 124,20", 6, 0.7))
    body += (f'<circle cx="100" cy="132" r="11" fill="{OL}"/><circle cx="156" cy="132" r="11" fill="{OL}"/>'
             '<circle cx="97" cy="128" r="4" fill="#ffffff"/><circle cx="153" cy="128" r="4" fill="#ffffff"/>'
             f'<path d="M84,112 C92,106 104,106 112,110 M144,110 C152,106 164,106 172,112" fill="none" stroke="#8a4a1a" stroke-width="6" stroke-linecap="round"/>'
             '<ellipse cx="128" cy="156" rx="14" ry="11" fill="#e8906a"/>'
             f'<path d="M90,176 C100,166 116,166 128,174 C140,166 156,166 166,176 C156,186 140,186 128,180 C116,186 100,186 90,176 Z" fill="#8a4a1a" stroke="{OL}" stroke-width="4" stroke-linejoin="round"/>'
             f'<path d="M104,192 Q128,206 152,192" fill="none" stroke="{OL}" stroke-width="5" stroke-linecap="round"/>'
             '<ellipse cx="78" cy="162" rx="12" ry="8" fill="#ff7a6a" fill-opacity="0.45"/>'
             '<ellipse cx="178" cy="162" rx="12" ry="8" fill="#ff7a6a" fill-opacity="0.45"/>')
    return body


def wild(c):
    ray = c.rg([(0, "#fff6a0", 0.95), (0.6, "#ffd21f", 0.5), (1, "#ffb000", 0)], user=True, cx=128, cy=104, r=124)
    gold = c.lg([(0, "#fff6b0"), (0.4, "#ffd21f"), (1, "#c07800")], 0, 0, 1, 1)
    body = f'<path d="{rays(128, 104, 124, 16, 12)}" fill="{ray}"/>'
    body += f'<circle cx="128" cy="104" r="60" fill="{c.rg([(0, "#fff8c0", 0.9), (1, "#ffd21f", 0)])}"/>'
    shoe = ("M72,28 C40,48 30,96 44,136 C58,178 94,196 128,196 C162,196 198,178 212,136 C226,96 216,48 184,28 "
            "L160,44 C184,64 190,96 180,126 C170,156 150,166 128,166 C106,166 86,156 76,126 C66,96 72,64 96,44 Z")
    body += outlined([(f'<path d="{shoe}" {{p}}/>', gold)], "#5a3200", W)
    body += "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="#8a5200"/>'
                    for x, y in ((62, 66), (52, 104), (62, 140), (194, 66), (204, 104), (194, 140)))
    body += (hl("M66,46 C48,72 44,104 52,130", 7, 0.75) +
             '<path d="M76,30 L96,44 M160,44 L180,30" stroke="#fff6b0" stroke-width="4" stroke-linecap="round"/>')
    rib = c.lg([(0, "#ff5a4a"), (1, "#b8101a")])
    body += outlined([('<path d="M8,176 L40,170 L40,234 L8,240 L22,208 Z" {p}/>', "#9a0e16"),
                      ('<path d="M248,176 L216,170 L216,234 L248,240 L234,208 Z" {p}/>', "#9a0e16"),
                      ('<path d="M28,168 C90,156 166,156 228,168 L228,230 C166,218 90,218 28,230 Z" {p}/>', rib)], OL, 8)
    tg = c.lg([(0, "#ffffff"), (0.5, "#fff6b0"), (1, "#ffc21a")])
    body += text("WILD", 128, 218, 60, tg, outline=OL, ow=10, max_width=184)
    return body


def scatter(c):
    sky = c.rg([(0, "#bff0ff", 0.9), (1, "#6ad0ff", 0)], user=True, cx=128, cy=110, r=120)
    wall = c.lg([(0, "#ff7a5a"), (1, "#b8301a")], 0, 0, 1, 0)
    roof = c.lg([(0, "#8a5a3a"), (1, "#4a2a12")])
    blade = c.lg([(0, "#fffaf0"), (1, "#d8ccb0")])
    hill = c.lg([(0, "#8ee04a"), (1, "#3a8a1a")])
    body = f'<circle cx="128" cy="110" r="120" fill="{sky}"/>'
    body += outlined([('<path d="M0,220 C40,190 90,186 128,196 C170,184 220,190 256,214 L256,240 L0,240 Z" {p}/>', hill)], OL, 8)
    body += outlined([('<path d="M96,200 L108,86 L148,86 L160,200 Z" {p}/>', wall),
                      ('<path d="M98,92 L128,54 L158,92 Z" {p}/>', roof)], OL, W)
    body += ('<path d="M116,200 L116,170 C116,160 140,160 140,170 L140,200 Z" fill="#5a2a12"/>'
             '<rect x="120" y="112" width="16" height="18" rx="3" fill="#ffe27a" stroke="#3a210d" stroke-width="3"/>')
    bl = []
    for a in (45, 135, 225, 315):
        bl.append((f'<path d="M128,78 L132,72 L134,-2 L160,-2 L158,72 Z" transform="rotate({a} 128 78)" {{p}}/>', blade))
    body += f'<g transform="translate(0 0)">{outlined(bl, OL, 7)}</g>'
    body += ''.join(f'<path d="M137,64 L157,64 M137,44 L157,44 M137,24 L157,24" transform="rotate({a} 128 78)" '
                    f'stroke="#b8a888" stroke-width="3"/>' for a in (45, 135, 225, 315))
    body += f'<circle cx="128" cy="78" r="10" fill="#ffd21f" stroke="{OL}" stroke-width="5"/>'
    tg = c.lg([(0, "#ffffff"), (0.5, "#fff6b0"), (1, "#ffc21a")])
    body += text("BONUS", 128, 240, 60, tg, outline=OL, ow=12, max_width=236, extra_outline="#ffffff", eow=18)
    return body


SYMBOLS = {
    "Symbol_3": carrot, "Symbol_4": corn, "Symbol_5": apple, "Symbol_6": pumpkin, "Symbol_7": chicken,
    "Symbol_8": pig, "Symbol_9": sheep, "Symbol_10": cow, "Symbol_11": farmer,
    "SymbolWild": wild, "SymbolScatter": scatter,
}
