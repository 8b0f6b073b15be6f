"""Draws the grave game's art (assets/ART.md conventions) into assets/machines/Zombieland/graves/."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "machines", "Zombieland", "graves")
OL = "#1a0d22"

def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')

def lin(id_, stops, x2="0%", y2="100%"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0%" y1="0%" x2="{x2}" y2="{y2}">{s}</linearGradient>'

def write(name, text):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)

# --- the graves panel's backdrop: 1080 x 1670 night graveyard --------------------------------
defs = (lin("sky", [("0%", "#12061e"), ("55%", "#2a0e3e"), ("100%", "#4a1f6a")]) +
        lin("ground", [("0%", "#3b2a1c"), ("100%", "#1c120b")]) +
        '<radialGradient id="moon" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#fffaf0"/>'
        '<stop offset="70%" stop-color="#e9e0c4"/><stop offset="100%" stop-color="#b5a47a"/></radialGradient>'
        '<radialGradient id="halo" gradientUnits="userSpaceOnUse" cx="850" cy="440" r="240">'
        '<stop offset="0%" stop-color="#b6ff4a" stop-opacity="0.35"/><stop offset="100%" stop-color="#b6ff4a" stop-opacity="0"/></radialGradient>')
body = ['<rect x="0" y="0" width="1080" height="1670" fill="url(#sky)"/>',
        # the moon sits in the clear sky between the picks-left count and the graves
        '<circle cx="850" cy="440" r="240" fill="url(#halo)"/>',
        f'<circle cx="850" cy="440" r="95" fill="url(#moon)" stroke="{OL}" stroke-width="6"/>',
        '<circle cx="815" cy="414" r="16" fill="#d6ca9f"/><circle cx="876" cy="474" r="22" fill="#d6ca9f"/>']
for x, y, r in [(120, 120, 4), (260, 300, 3), (420, 90, 5), (560, 220, 3), (980, 480, 4), (70, 520, 3), (640, 420, 4)]:
    body.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fffaf0" opacity="0.8"/>')
# far hills and a fence
body.append('<path d="M0 700 Q200 600 420 680 T820 640 T1080 660 L1080 1670 L0 1670 Z" fill="#1e0a2c"/>')
fence = []
for i in range(0, 1080, 60):
    fence.append(f'M{i+20} 760 L{i+30} 720 L{i+40} 760 L{i+40} 860 L{i+20} 860 Z')
body.append(f'<path d="{" ".join(fence)}" fill="#150720"/>')
body.append('<rect x="0" y="780" width="1080" height="14" fill="#150720"/><rect x="0" y="830" width="1080" height="14" fill="#150720"/>')
# dead tree at the left
body.append(f'<path d="M90 900 L110 560 L60 430 L80 425 L122 520 L140 380 L160 384 L148 530 L210 450 L222 462 L150 580 L140 900 Z" fill="#150720"/>')
body.append('<path d="M0 880 Q540 820 1080 880 L1080 1670 L0 1670 Z" fill="url(#ground)"/>')
body.append(f'<path d="M0 880 Q540 820 1080 880" fill="none" stroke="#6fd62a" stroke-width="6" stroke-opacity="0.5"/>')
for x, y in [(150, 1000), (420, 1120), (760, 980), (960, 1250), (300, 1400), (640, 1520), (90, 1600)]:
    body.append(f'<path d="M{x} {y} l10 -26 l6 22 l8 -30 l6 34 Z" fill="#2e6a1a"/>')
write("background.svg", svg(1080, 1670, "".join(body), defs))

# --- a grave: 300 x 400, tombstone with a cross and a mound of earth --------------------------
defs = (lin("stone", [("0%", "#9d93b3"), ("100%", "#4b4360")]) + lin("mound", [("0%", "#6b4a2c"), ("100%", "#3b2a1c")]))
stone = "M70 300 L70 120 Q70 40 150 40 Q230 40 230 120 L230 300 Z"
mound = "M20 360 Q40 280 150 276 Q260 280 280 360 Q150 384 20 360 Z"
cross = "M138 90 L162 90 L162 130 L194 130 L194 154 L162 154 L162 230 L138 230 L138 154 L106 154 L106 130 L138 130 Z"
body = (f'<ellipse cx="150" cy="372" rx="140" ry="20" fill="#000" opacity="0.35"/>'
        f'<path d="{stone}" fill="{OL}" stroke="{OL}" stroke-width="14" stroke-linejoin="round"/>'
        f'<path d="{stone}" fill="url(#stone)"/>'
        f'<path d="M86 290 L86 122 Q86 58 150 56" fill="none" stroke="#fff" stroke-width="6" stroke-opacity="0.5" stroke-linecap="round"/>'
        f'<path d="{cross}" fill="#3a3150" stroke="{OL}" stroke-width="4" stroke-linejoin="round"/>'
        f'<path d="M180 250 L196 238 L204 262 L214 250" fill="none" stroke="#6fd62a" stroke-width="6" stroke-linecap="round"/>'
        f'<path d="{mound}" fill="{OL}" stroke="{OL}" stroke-width="14" stroke-linejoin="round"/>'
        f'<path d="{mound}" fill="url(#mound)"/>'
        f'<path d="M50 330 Q90 292 150 290" fill="none" stroke="#fff" stroke-width="5" stroke-opacity="0.35" stroke-linecap="round"/>')
write("grave.svg", svg(300, 400, body, defs))

# --- the opened grave: a dark hole in the mound (shown over the grave while it is open) -------
hole = "M60 350 Q80 306 150 304 Q220 306 240 350 Q150 366 60 350 Z"
body = (f'<path d="{hole}" fill="{OL}" stroke="{OL}" stroke-width="10" stroke-linejoin="round"/>'
        '<path d="M74 348 Q92 316 150 314 Q208 316 226 348 Q150 360 74 348 Z" fill="#0a0410"/>'
        '<path d="M84 344 Q150 330 216 344" fill="none" stroke="#b6ff4a" stroke-width="5" stroke-opacity="0.7" stroke-linecap="round"/>'
        '<circle cx="60" cy="356" r="12" fill="#6b4a2c" stroke="#1a0d22" stroke-width="4"/>'
        '<circle cx="244" cy="352" r="14" fill="#6b4a2c" stroke="#1a0d22" stroke-width="4"/>')
write("grave_open.svg", svg(300, 400, body))

# --- zombie hands: 240 x 300, four frames rising out of a heap of earth ----------------------
HANDS = {"rotten": ("#b6ff4a", "#4f9a1c"), "bony": ("#fffaf0", "#b5a47a"), "ghoul": ("#c79cf0", "#6a3a99")}
arm = ("M96 300 L100 170 L78 120 L70 70 Q68 56 80 58 L90 100 L92 52 Q94 38 106 42 L110 96 L116 40 Q120 28 130 34 "
       "L130 96 L140 50 Q146 38 154 46 L150 110 L170 90 Q182 84 184 96 L150 160 L148 300 Z")
heap = "M10 300 Q30 236 120 232 Q210 236 230 300 Z"
for name, (light, dark) in HANDS.items():
    defs = lin("skin", [("0%", light), ("100%", dark)], x2="100%", y2="100%") + lin("earth", [("0%", "#6b4a2c"), ("100%", "#3b2a1c")])
    for k, rise in enumerate([200, 130, 60, 0], start=1):
        nails = "" if name != "ghoul" else f'<path d="M80 60 L74 50 M106 44 L104 32 M130 36 L132 24 M154 48 L160 38" stroke="{OL}" stroke-width="5" stroke-linecap="round" transform="translate(0 {rise})"/>'
        bones = "" if name != "bony" else f'<path d="M104 200 L106 130 M126 200 L128 130" stroke="#b5a47a" stroke-width="6" stroke-linecap="round" transform="translate(0 {rise})"/>'
        rags = "" if name != "rotten" else f'<path d="M96 220 L150 214 L146 250 L130 238 L118 256 L100 244 Z" fill="#5a3a6e" stroke="{OL}" stroke-width="4" stroke-linejoin="round" transform="translate(0 {rise})"/>'
        body = (f'<g transform="translate(0 {rise})"><path d="{arm}" fill="{OL}" stroke="{OL}" stroke-width="14" stroke-linejoin="round"/>'
                f'<path d="{arm}" fill="url(#skin)"/>'
                f'<path d="M86 62 L92 104 M100 46 L106 100" fill="none" stroke="#fff" stroke-width="4" stroke-opacity="0.6" stroke-linecap="round"/></g>'
                f'{nails}{bones}{rags}'
                f'<path d="{heap}" fill="{OL}" stroke="{OL}" stroke-width="14" stroke-linejoin="round"/>'
                f'<path d="{heap}" fill="url(#earth)"/>'
                '<path d="M40 270 Q70 246 120 244" fill="none" stroke="#fff" stroke-width="5" stroke-opacity="0.3" stroke-linecap="round"/>')
        write(f"hand_{name}_{k}.svg", svg(240, 300, body, defs))

# --- reward icons: 128 x 128 ----------------------------------------------------------------
defs = lin("g", [("0%", "#d7ff8a"), ("100%", "#4f9a1c")], x2="100%", y2="100%")
arrows = ("M64 18 A46 46 0 0 1 108 52 L122 48 L104 80 L80 56 L94 54 A32 32 0 0 0 64 32 Z "
          "M64 110 A46 46 0 0 1 20 76 L6 80 L24 48 L48 72 L34 74 A32 32 0 0 0 64 96 Z")
body = (f'<path d="{arrows}" fill="{OL}" stroke="{OL}" stroke-width="12" stroke-linejoin="round"/>'
        f'<path d="{arrows}" fill="url(#g)"/>'
        f'<circle cx="64" cy="64" r="14" fill="#fffaf0" stroke="{OL}" stroke-width="5"/>')
write("reward_spins.svg", svg(128, 128, body, defs))
defs = lin("p", [("0%", "#e6c9ff"), ("100%", "#7a3cc0")], x2="100%", y2="100%")
x = "M22 30 L44 14 L64 44 L84 14 L106 30 L80 64 L106 98 L84 114 L64 84 L44 114 L22 98 L48 64 Z"
body = (f'<path d="{x}" fill="{OL}" stroke="{OL}" stroke-width="12" stroke-linejoin="round"/>'
        f'<path d="{x}" fill="url(#p)"/>'
        '<path d="M30 32 L44 22 L60 46" fill="none" stroke="#fff" stroke-width="5" stroke-opacity="0.6" stroke-linecap="round"/>')
write("reward_multiplier.svg", svg(128, 128, body, defs))
