"""Zombieland symbols: graves and zombies, dark greens and purples."""
from lib import *

OL = "#1a0d22"   # outline
W = 10           # outline width


def shadow(cx=128, cy=236, rx=78, ry=12):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000000" fill-opacity="0.35"/>'


def bone(c):
    g = c.lg([(0, "#fffaf0"), (0.55, "#e6dcc0"), (1, "#b5a47a")])
    parts = [
        ('<rect x="64" y="110" width="128" height="36" rx="10" {p}/>', g),
        ('<circle cx="62" cy="106" r="25" {p}/>', g),
        ('<circle cx="62" cy="150" r="25" {p}/>', g),
        ('<circle cx="194" cy="106" r="25" {p}/>', g),
        ('<circle cx="194" cy="150" r="25" {p}/>', g),
    ]
    hl = ('<path d="M72,118 L184,118" stroke="#ffffff" stroke-opacity="0.8" stroke-width="7" stroke-linecap="round"/>'
          '<circle cx="54" cy="98" r="8" fill="#ffffff" fill-opacity="0.8"/>'
          '<circle cx="186" cy="98" r="8" fill="#ffffff" fill-opacity="0.8"/>'
          '<path d="M90,140 L170,140" stroke="#8f7f58" stroke-opacity="0.6" stroke-width="5" stroke-linecap="round"/>')
    glow = c.rg([(0, "#9b4dff", 0.55), (1, "#9b4dff", 0)])
    return (f'<circle cx="128" cy="128" r="120" fill="{glow}"/>' + shadow(rx=70) +
            f'<g transform="rotate(-32 128 128)">{outlined(parts, OL, W * 1.6)}{hl}</g>')


def skull(c):
    g = c.lg([(0, "#fffaf0"), (0.6, "#e2d6b8"), (1, "#a8976c")])
    cran = ("M46,116 C46,58 84,24 128,24 C172,24 210,58 210,116 C210,146 198,162 184,170 L184,200 "
            "C184,214 172,224 158,224 L98,224 C84,224 72,214 72,200 L72,170 C58,162 46,146 46,116 Z")
    body = outlined([(f'<path d="{cran}" {{p}}/>', g)], OL, W * 1.4)
    eye = c.rg([(0, "#b6ff4a"), (0.35, "#5fd11f"), (1, "#1a0d22")], 0.5, 0.5, 0.5)
    body += (
        f'<ellipse cx="94" cy="120" rx="26" ry="28" fill="{OL}"/>'
        f'<ellipse cx="162" cy="120" rx="26" ry="28" fill="{OL}"/>'
        f'<circle cx="96" cy="124" r="13" fill="{eye}"/>'
        f'<circle cx="160" cy="124" r="13" fill="{eye}"/>'
        f'<path d="M128,150 L114,176 C120,180 136,180 142,176 Z" fill="{OL}"/>'
        f'<path d="M92,190 L164,190" stroke="{OL}" stroke-width="5" stroke-linecap="round"/>'
        + "".join(f'<path d="M{x},190 L{x},222" stroke="{OL}" stroke-width="5" stroke-linecap="round"/>'
                  for x in (104, 120, 136, 152)) +
        f'<path d="M150,28 L142,50 L156,62 L146,80" fill="none" stroke="{OL}" stroke-width="5" '
        f'stroke-linejoin="round" stroke-linecap="round"/>'
        '<path d="M70,80 C78,56 98,42 118,38" fill="none" stroke="#ffffff" stroke-opacity="0.85" '
        'stroke-width="9" stroke-linecap="round"/>')
    return shadow(rx=72) + body


def candle(c):
    glow = c.rg([(0, "#ffe27a", 0.8), (0.5, "#ff9d2e", 0.25), (1, "#ff9d2e", 0)])
    wax = c.lg([(0, "#f4eefa"), (0.5, "#d8c8e8"), (1, "#9c83b8")], 0, 0, 1, 0)
    dish = c.lg([(0, "#b07ad8"), (1, "#4a2068")])
    flame = c.rg([(0, "#fffbe0"), (0.45, "#ffd23a"), (1, "#ff6a00")], 0.5, 0.72, 0.6)
    body = f'<circle cx="128" cy="72" r="78" fill="{glow}"/>'
    body += shadow(rx=84, cy=234)
    dish_parts = [
        ('<ellipse cx="128" cy="214" rx="82" ry="20" {p}/>', dish),
        ('<path d="M60,212 C60,196 196,196 196,212 L196,204 L60,204 Z" {p}/>', dish),
    ]
    body += outlined(dish_parts, OL, W)
    candle_d = ("M90,104 C90,94 98,90 106,92 C112,94 116,100 122,98 C130,95 134,88 142,90 "
                "C152,92 150,108 158,108 C164,108 166,100 166,96 L166,206 C166,214 90,214 90,206 Z")
    body += outlined([(f'<path d="{candle_d}" {{p}}/>', wax)], OL, W)
    body += ('<path d="M102,112 L102,196" stroke="#ffffff" stroke-opacity="0.75" stroke-width="8" stroke-linecap="round"/>'
             '<path d="M140,96 C140,112 146,126 142,136 C138,144 132,136 134,124" fill="#ffffff" fill-opacity="0.55"/>')
    body += f'<path d="M128,92 L128,74" stroke="{OL}" stroke-width="6" stroke-linecap="round"/>'
    fl = "M128,14 C146,40 158,56 158,72 C158,90 144,100 128,100 C112,100 98,90 98,72 C98,56 110,40 128,14 Z"
    body += outlined([(f'<path d="{fl}" {{p}}/>', flame)], "#7a2a00", 6)
    body += '<path d="M128,48 C136,60 140,68 140,76 C140,86 134,90 128,90 C122,90 116,86 116,76 C116,68 120,60 128,48 Z" fill="#ffffff" fill-opacity="0.85"/>'
    return body


def potion(c):
    glass = c.lg([(0, "#efe4fb"), (1, "#a58cc6")], 0, 0, 1, 0)
    liquid = c.lg([(0, "#c8ff6a"), (0.5, "#6fd62a"), (1, "#2f7a12")])
    cork = c.lg([(0, "#c98e55"), (1, "#7a4a22")])
    rim = c.lg([(0, "#c9a6ee"), (1, "#6a3d8f")])
    body = shadow(rx=70, cy=236)
    parts = [
        ('<circle cx="128" cy="160" r="70" {p}/>', glass),
        ('<rect x="104" y="50" width="48" height="64" {p}/>', glass),
    ]
    body += outlined(parts, OL, W * 1.2)
    body += ('<path d="M60,150 Q94,134 128,150 Q162,166 196,150 A70,70 0 1 1 60,150 Z" '
             f'fill="{liquid}"/>')
    body += outlined([('<rect x="94" y="40" width="68" height="20" rx="8" {p}/>', rim),
                      ('<rect x="106" y="16" width="44" height="30" rx="7" {p}/>', cork)], OL, W)
    body += ('<circle cx="100" cy="184" r="10" fill="#e8ffc0" fill-opacity="0.8"/>'
             '<circle cx="150" cy="196" r="7" fill="#e8ffc0" fill-opacity="0.8"/>'
             '<circle cx="136" cy="170" r="5" fill="#e8ffc0" fill-opacity="0.8"/>'
             '<circle cx="124" cy="128" r="6" fill="#b6ff4a" fill-opacity="0.9"/>'
             '<circle cx="136" cy="110" r="4" fill="#b6ff4a" fill-opacity="0.9"/>'
             '<path d="M80,128 C72,142 70,160 74,176" fill="none" stroke="#ffffff" stroke-opacity="0.85" '
             'stroke-width="9" stroke-linecap="round"/>'
             '<path d="M114,60 L114,104" stroke="#ffffff" stroke-opacity="0.6" stroke-width="6" stroke-linecap="round"/>')
    return body


def bat(c):
    g = c.lg([(0, "#9a5ccc"), (0.6, "#5e2c86"), (1, "#2c1240")])
    wing = c.lg([(0, "#7d44ad"), (1, "#3a1856")])
    lw = ("M110,112 C90,84 54,68 12,78 C26,92 30,108 24,128 C40,120 56,124 64,140 "
          "C74,128 90,130 98,146 C104,136 108,126 110,112 Z")
    rw = ("M146,112 C166,84 202,68 244,78 C230,92 226,108 232,128 C216,120 200,124 192,140 "
          "C182,128 166,130 158,146 C152,136 148,126 146,112 Z")
    parts = [
        (f'<path d="{lw}" {{p}}/>', wing),
        (f'<path d="{rw}" {{p}}/>', wing),
        ('<path d="M104,74 L108,40 L122,66 Z" {p}/>', g),
        ('<path d="M152,74 L148,40 L134,66 Z" {p}/>', g),
        ('<ellipse cx="128" cy="144" rx="32" ry="46" {p}/>', g),
        ('<circle cx="128" cy="92" r="30" {p}/>', g),
    ]
    body = shadow(rx=60, cy=222)
    body += outlined(parts, OL, W)
    eye = c.rg([(0, "#fff6a0"), (0.5, "#ffcc00"), (1, "#ff5a00")])
    body += (f'<path d="M40,90 C60,88 80,96 94,112 M216,90 C196,88 176,96 162,112" fill="none" '
             f'stroke="#b58ae0" stroke-opacity="0.7" stroke-width="4" stroke-linecap="round"/>'
             f'<path d="M64,138 C70,120 84,108 100,104 M192,138 C186,120 172,108 156,104" fill="none" '
             f'stroke="#b58ae0" stroke-opacity="0.5" stroke-width="4" stroke-linecap="round"/>'
             f'<ellipse cx="116" cy="90" rx="9" ry="10" fill="{eye}" stroke="{OL}" stroke-width="3"/>'
             f'<ellipse cx="140" cy="90" rx="9" ry="10" fill="{eye}" stroke="{OL}" stroke-width="3"/>'
             f'<circle cx="116" cy="92" r="3" fill="{OL}"/><circle cx="140" cy="92" r="3" fill="{OL}"/>'
             f'<path d="M114,108 Q128,118 142,108" fill="none" stroke="{OL}" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M118,110 L121,122 L124,111 Z M138,110 L135,122 L132,111 Z" fill="#ffffff"/>'
             '<path d="M110,132 C116,126 140,126 146,132 C144,156 112,156 110,132 Z" fill="#c9a0ec" fill-opacity="0.35"/>'
             '<path d="M108,80 C112,72 120,68 126,68" fill="none" stroke="#ffffff" stroke-opacity="0.55" '
             'stroke-width="5" stroke-linecap="round"/>')
    return body


def jack(c):
    g = c.rg([(0, "#ffc04d"), (0.7, "#f07a12"), (1, "#b34700")], 0.45, 0.4, 0.65)
    side = c.rg([(0, "#f59a2a"), (1, "#a84000")], 0.5, 0.4, 0.7)
    stem = c.lg([(0, "#7fbf3f"), (1, "#3d6b1a")])
    glow = c.lg([(0, "#fff6a8"), (0.6, "#ffd21f"), (1, "#ff8c00")])
    parts = [
        ('<path d="M120,52 C118,36 122,22 136,14 L146,24 C138,30 136,40 138,54 Z" {p}/>', stem),
        ('<ellipse cx="84" cy="146" rx="60" ry="76" {p}/>', side),
        ('<ellipse cx="172" cy="146" rx="60" ry="76" {p}/>', side),
        ('<ellipse cx="128" cy="144" rx="60" ry="84" {p}/>', g),
    ]
    body = shadow(rx=96, cy=228)
    body += outlined(parts, "#3a1400", W)
    body += ('<path d="M100,70 C84,100 84,190 100,218 M156,70 C172,100 172,190 156,218" fill="none" '
             'stroke="#a84000" stroke-opacity="0.7" stroke-width="5" stroke-linecap="round"/>')
    face = (f'<path d="M70,124 L104,108 L100,142 Z" fill="{glow}" stroke="#3a1400" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M186,124 L152,108 L156,142 Z" fill="{glow}" stroke="#3a1400" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M128,140 L118,160 L138,160 Z" fill="{glow}" stroke="#3a1400" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M58,168 C80,176 100,178 128,178 C156,178 176,176 198,168 C192,196 166,212 128,212 '
            f'C90,212 64,196 58,168 Z M92,180 L92,196 L108,196 L108,180 Z M148,180 L148,196 L164,196 L164,180 Z" '
            f'fill="{glow}" stroke="#3a1400" stroke-width="5" stroke-linejoin="round" fill-rule="evenodd"/>')
    body += face
    body += ('<path d="M60,110 C62,90 72,78 84,72" fill="none" stroke="#ffffff" stroke-opacity="0.55" '
             'stroke-width="8" stroke-linecap="round"/>')
    return body


def coffin(c):
    wood = c.lg([(0, "#8d5a9e"), (0.5, "#5a2f6e"), (1, "#2e1238")], 0, 0, 1, 1)
    lid = c.lg([(0, "#a874b8"), (1, "#5a2f6e")], 0, 0, 1, 1)
    cross = c.lg([(0, "#fff3b0"), (0.5, "#f2c230"), (1, "#b07a0a")])
    outer = "M94,14 L162,14 L204,68 L176,242 L80,242 L52,68 Z"
    inner = "M100,30 L156,30 L188,72 L164,226 L92,226 L68,72 Z"
    body = shadow(rx=80, cy=240)
    body += outlined([(f'<path d="{outer}" {{p}}/>', wood)], OL, W * 1.2)
    body += f'<path d="{inner}" fill="{lid}" stroke="#2a0f33" stroke-width="4" stroke-linejoin="round"/>'
    body += outlined([('<rect x="118" y="56" width="20" height="132" rx="4" {p}/>', cross),
                      ('<rect x="88" y="88" width="80" height="20" rx="4" {p}/>', cross)], "#4a2a00", 7)
    body += ('<path d="M104,40 L80,72" stroke="#ffffff" stroke-opacity="0.5" stroke-width="7" stroke-linecap="round"/>'
             '<path d="M76,84 L96,212" stroke="#ffffff" stroke-opacity="0.3" stroke-width="6" stroke-linecap="round"/>')
    body += "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#e8d070" stroke="{OL}" stroke-width="2"/>'
                    for x, y in ((100, 24), (156, 24), (62, 70), (194, 70), (88, 234), (168, 234)))
    return body


def zombie_girl(c):
    skin = c.rg([(0, "#c6ec9a"), (0.7, "#8ec45a"), (1, "#5a8a30")], 0.45, 0.4, 0.65)
    hair = c.lg([(0, "#b04ad6"), (1, "#4e1670")])
    dress = c.lg([(0, "#3a1e54"), (1, "#1e0c2e")])
    bow = c.lg([(0, "#ff7ab8"), (1, "#c0246a")])
    body = shadow(rx=86, cy=240)
    parts = [
        ('<path d="M54,256 C54,214 88,200 128,200 C168,200 202,214 202,256 Z" {p}/>', dress),
        ('<path d="M36,118 C20,150 22,196 40,214 C52,190 56,160 58,136 Z" {p}/>', hair),
        ('<path d="M220,118 C236,150 234,196 216,214 C204,190 200,160 198,136 Z" {p}/>', hair),
        ('<ellipse cx="128" cy="136" rx="76" ry="80" {p}/>', skin),
        ('<path d="M48,132 C42,68 84,36 128,36 C172,36 214,68 208,132 C196,110 176,96 156,92 '
         'C148,104 132,110 118,106 C104,112 88,112 76,104 C64,110 54,120 48,132 Z" {p}/>', hair),
    ]
    body += outlined(parts, OL, W)
    body += outlined([('<path d="M150,44 L186,24 L190,64 Z" {p}/>', bow),
                      ('<path d="M150,44 L128,14 L118,52 Z" {p}/>', bow),
                      ('<circle cx="148" cy="44" r="10" {p}/>', bow)], OL, 7)
    body += ('<circle cx="98" cy="142" r="22" fill="#ffffff" stroke="#1a0d22" stroke-width="5"/>'
             '<circle cx="160" cy="146" r="16" fill="#ffffff" stroke="#1a0d22" stroke-width="5"/>'
             '<circle cx="102" cy="146" r="9" fill="#c0246a"/><circle cx="102" cy="146" r="4" fill="#1a0d22"/>'
             '<circle cx="157" cy="149" r="6" fill="#c0246a"/><circle cx="157" cy="149" r="3" fill="#1a0d22"/>'
             '<path d="M78,170 C84,176 92,178 100,176 M142,170 C150,176 162,176 170,170" fill="none" '
             'stroke="#5a8a30" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M100,188 Q128,206 158,186" fill="none" stroke="#1a0d22" stroke-width="6" stroke-linecap="round"/>'
             '<path d="M112,190 L110,200 M128,196 L128,206 M144,192 L146,202" stroke="#1a0d22" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M130,196 L127,204 L134,198 Z" fill="#ffffff"/>'
             '<path d="M176,108 L192,130 M180,124 L188,114 M186,134 L194 124" stroke="#1a0d22" stroke-width="4" stroke-linecap="round"/>'
             '<ellipse cx="76" cy="172" rx="10" ry="6" fill="#ff7ab8" fill-opacity="0.45"/>'
             '<ellipse cx="182" cy="172" rx="10" ry="6" fill="#ff7ab8" fill-opacity="0.45"/>'
             '<path d="M70,70 C80,56 96,48 112,46" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="7" stroke-linecap="round"/>'
             '<path d="M104,214 L128,232 L152,214" fill="none" stroke="#b04ad6" stroke-width="6" stroke-linejoin="round" stroke-linecap="round"/>')
    return body


def zombie_boss(c):
    skin = c.rg([(0, "#b8e07a"), (0.7, "#6fa63a"), (1, "#3e6a1c")], 0.45, 0.45, 0.6)
    suit = c.lg([(0, "#6a2c91"), (1, "#2a0e3e")])
    crown = c.lg([(0, "#fff3a0"), (0.5, "#ffc21a"), (1, "#c07a00")])
    body = shadow(rx=100, cy=244)
    parts = [
        ('<path d="M18,256 C22,206 62,190 128,190 C194,190 234,206 238,256 Z" {p}/>', suit),
        ('<path d="M44,112 C44,64 80,44 128,44 C176,44 212,64 212,112 L212,150 C212,196 176,218 128,218 '
         'C80,218 44,196 44,150 Z" {p}/>', skin),
        ('<ellipse cx="40" cy="132" rx="14" ry="22" {p}/>', skin),
        ('<ellipse cx="216" cy="132" rx="14" ry="22" {p}/>', skin),
    ]
    body += outlined(parts, OL, W)
    body += ('<path d="M128,200 L104,256 L152,256 Z" fill="#e8e0f0" stroke="#1a0d22" stroke-width="5" stroke-linejoin="round"/>'
             '<path d="M128,206 L118,226 L128,256 L138,226 Z" fill="#c0162a" stroke="#1a0d22" stroke-width="4" stroke-linejoin="round"/>')
    body += outlined([('<path d="M60,64 L56,14 L92,40 L128,6 L164,40 L200,14 L196,64 Z" {p}/>', crown)], "#4a2a00", 8)
    body += ('<circle cx="128" cy="34" r="8" fill="#e0245a" stroke="#4a2a00" stroke-width="3"/>'
             '<circle cx="86" cy="52" r="6" fill="#33c4ff" stroke="#4a2a00" stroke-width="3"/>'
             '<circle cx="170" cy="52" r="6" fill="#33c4ff" stroke="#4a2a00" stroke-width="3"/>'
             '<path d="M64,58 L192,58" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>')
    red = c.rg([(0, "#fff0a0"), (0.4, "#ff4020"), (1, "#8a0000")])
    body += (f'<path d="M66,104 L116,118" stroke="#1a0d22" stroke-width="10" stroke-linecap="round"/>'
             f'<path d="M190,104 L140,118" stroke="#1a0d22" stroke-width="10" stroke-linecap="round"/>'
             f'<circle cx="94" cy="136" r="20" fill="#f4f0c0" stroke="#1a0d22" stroke-width="5"/>'
             f'<circle cx="96" cy="138" r="7" fill="#1a0d22"/>'
             f'<circle cx="162" cy="136" r="20" fill="{red}" stroke="#1a0d22" stroke-width="5"/>'
             f'<circle cx="162" cy="136" r="5" fill="#fff6c0"/>'
             '<path d="M124,148 L116,166 L134,166 Z" fill="#3e6a1c"/>'
             '<path d="M74,176 C96,196 160,196 182,176 C176,206 80,206 74,176 Z" fill="#2a0e1e" stroke="#1a0d22" stroke-width="5" stroke-linejoin="round"/>'
             '<path d="M84,182 L92,196 L100,186 L110,198 L120,188 L128,200 L136,188 L146,198 L156,186 L164,196 L172,182" '
             'fill="#f4f0c0" stroke="#1a0d22" stroke-width="3" stroke-linejoin="round"/>'
             '<path d="M56,96 L76,168" fill="none" stroke="#3e6a1c" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M58,110 L70,106 M62,126 L74,122 M66,142 L78,138 M70,158 L82,154" stroke="#1a0d22" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M176,160 C188,164 196,160 200,150" fill="none" stroke="#3e6a1c" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M70,82 C84,70 104,64 124,64" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="7" stroke-linecap="round"/>'
             '<path d="M40,226 L70,204 M216,226 L186,204" stroke="#9a5ccc" stroke-width="5" stroke-linecap="round"/>')
    return body


def wild(c):
    skin = c.lg([(0, "#b8e07a"), (0.6, "#76ac3e"), (1, "#3e6a1c")], 0, 0, 1, 0)
    dirt = c.lg([(0, "#6b4a3a"), (1, "#2e1c14")])
    sleeve = c.lg([(0, "#7d44ad"), (1, "#3a1856")], 0, 0, 1, 0)
    glow = c.rg([(0, "#b6ff4a", 0.7), (0.6, "#6fd62a", 0.2), (1, "#6fd62a", 0)])
    body = f'<circle cx="128" cy="110" r="118" fill="{glow}"/>'
    hand = ("M86,170 L84,108 C84,98 98,98 100,108 L102,130 L100,60 C100,48 116,48 118,60 L120,118 "
            "L122,40 C122,28 140,28 140,40 L140,118 L146,56 C146,44 162,44 162,56 L160,126 "
            "L176,96 C182,86 196,92 192,104 L170,160 L170,176 Z")
    parts = [
        ('<path d="M80,170 L176,170 L184,214 L72,214 Z" {p}/>', sleeve),
        (f'<path d="{hand}" {{p}}/>', skin),
    ]
    body += outlined(parts, OL, W)
    body += ('<path d="M100,108 L96,132 M118,66 L116,92 M138,48 L136,70" stroke="#ffffff" stroke-opacity="0.5" stroke-width="5" stroke-linecap="round"/>'
             '<path d="M104,140 C112,150 124,148 130,140 M140,150 C148,156 156,152 160,146" fill="none" stroke="#3e6a1c" stroke-width="4" stroke-linecap="round"/>'
             '<path d="M88,180 L96,196 L104,182 L116,200 L128,184 L142,200 L152,184 L168,198" fill="none" stroke="#2a0e3e" stroke-width="4" stroke-linejoin="round"/>')
    body += outlined([('<path d="M14,226 C30,196 74,186 128,186 C182,186 226,196 242,226 C242,238 14,238 14,226 Z" {p}/>', dirt)], OL, W)
    body += ('<circle cx="60" cy="210" r="6" fill="#8a6a54"/><circle cx="190" cy="206" r="5" fill="#8a6a54"/>'
             '<circle cx="150" cy="222" r="4" fill="#8a6a54"/>')
    tg = c.lg([(0, "#f4ffd0"), (0.5, "#b6ff4a"), (1, "#4fae1a")])
    body += text("WILD", 128, 236, 72, tg, outline=OL, ow=14, max_width=224, extra_outline="#b6ff4a", eow=22)
    return body


def scatter(c):
    stone = c.lg([(0, "#c8c0d8"), (0.5, "#8e84a6"), (1, "#5a5070")], 0, 0, 1, 1)
    grass = c.lg([(0, "#7fbf3f"), (1, "#2e5a14")])
    glow = c.rg([(0, "#9b4dff", 0.6), (1, "#9b4dff", 0)])
    body = f'<circle cx="128" cy="120" r="124" fill="{glow}"/>'
    grave = "M42,226 L42,96 C42,46 82,16 128,16 C174,16 214,46 214,96 L214,226 Z"
    body += outlined([(f'<path d="{grave}" {{p}}/>', stone)], OL, W * 1.2)
    body += ('<path d="M58,220 L58,98 C58,58 90,32 128,32 C166,32 198,58 198,98 L198,220" fill="none" stroke="#ffffff" '
             'stroke-opacity="0.35" stroke-width="5"/>'
             '<path d="M170,40 L160,70 L176,84 L166,108" fill="none" stroke="#3a3050" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>'
             '<path d="M112,52 L144,52 M128,40 L128,84" stroke="#4a4064" stroke-width="9" stroke-linecap="round"/>')
    body += outlined([('<path d="M14,236 C20,214 44,206 70,210 C90,196 110,202 128,208 C146,200 170,196 188,210 '
                       'C214,206 238,214 242,236 Z" {p}/>', grass)], OL, 8)
    body += ('<path d="M30,216 L34,200 L40,214 M214,214 L220,198 L224,214 M96,206 L100,192 L104,206" fill="none" '
             'stroke="#7fbf3f" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
    tg = c.lg([(0, "#fff6c0"), (0.5, "#ffc21a"), (1, "#d07000")])
    body += text("BONUS", 128, 166, 58, tg, outline=OL, ow=12, max_width=232, extra_outline="#ffe27a", eow=18)
    return body


SYMBOLS = {
    "Symbol_3": bone, "Symbol_4": skull, "Symbol_5": candle, "Symbol_6": potion, "Symbol_7": bat,
    "Symbol_8": jack, "Symbol_9": coffin, "Symbol_10": zombie_girl, "Symbol_11": zombie_boss,
    "SymbolWild": wild, "SymbolScatter": scatter,
}
