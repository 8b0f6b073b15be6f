"""Shared interface art: buttons, panels, bars, toggles, the coin and the level star."""
import math
from lib import *

OL = "#1a1030"


def coin_body(c, cx=64, cy=64, r=56, ow=6):
    rim = c.lg([(0, "#fff3a0"), (0.5, "#f5b800"), (1, "#a86a00")], 0, 0, 1, 1)
    face = c.lg([(0, "#ffe66a"), (0.6, "#ffc21a"), (1, "#d08a00")], 0, 0, 1, 1)
    body = f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{rim}" stroke="#5a3400" stroke-width="{f(ow)}"/>'
    body += f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r * 0.76)}" fill="{face}" stroke="#a86a00" stroke-width="{f(ow * 0.6)}"/>'
    body += f'<polygon points="{star_pts(cx, cy + r * 0.04, r * 0.5, r * 0.21)}" fill="#fff6c0" stroke="#a86a00" stroke-width="{f(ow * 0.5)}" stroke-linejoin="round"/>'
    body += (f'<path d="M{f(cx - r * 0.62)},{f(cy - r * 0.18)} A{f(r * 0.66)},{f(r * 0.66)} 0 0 1 {f(cx - r * 0.1)},{f(cy - r * 0.64)}" '
             f'fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="{f(ow)}" stroke-linecap="round"/>')
    return body


def coin():
    c = Ctx("c")
    return svg(128, 128, coin_body(c), c)


# --- round buttons ------------------------------------------------------------------------------

def round_button(c, size, top, bottom, rimcol, pressed=False, label=None, lsize=0.0, lcol="#ffffff"):
    cx = cy = size / 2
    r = size / 2 - 10
    dy = 6 if pressed else 0
    face = c.lg([(0, top), (1, bottom)])
    ring = c.lg([(0, "#ffffff"), (1, rimcol)])
    body = ""
    if not pressed:
        body += f'<circle cx="{f(cx)}" cy="{f(cy + 6)}" r="{f(r)}" fill="#000000" fill-opacity="0.35"/>'
    body += f'<circle cx="{f(cx)}" cy="{f(cy + dy)}" r="{f(r)}" fill="{ring}" stroke="{OL}" stroke-width="6"/>'
    body += f'<circle cx="{f(cx)}" cy="{f(cy + dy)}" r="{f(r * 0.86)}" fill="{face}" stroke="{OL}" stroke-opacity="0.5" stroke-width="3"/>'
    if not pressed:
        body += (f'<path d="M{f(cx - r * 0.62)},{f(cy - r * 0.3)} A{f(r * 0.7)},{f(r * 0.7)} 0 0 1 {f(cx + r * 0.3)},{f(cy - r * 0.64)}" '
                 f'fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="{f(r * 0.09)}" stroke-linecap="round"/>')
    if label:
        body += text(label, cx, cy + dy + lsize * 0.36, lsize, lcol, outline=OL, ow=lsize * 0.16, max_width=r * 1.5)
    return body


def spin(state):
    c = Ctx("s")
    if state == "normal":
        body = round_button(c, 256, "#7cf05a", "#129a2a", "#3ad04a", label="SPIN", lsize=58)
    elif state == "pressed":
        body = round_button(c, 256, "#3ab83a", "#0a6a1a", "#2a9a3a", pressed=True, label="SPIN", lsize=56, lcol="#e0ffe0")
    elif state == "disabled":
        body = round_button(c, 256, "#b8b8c0", "#6a6a78", "#9a9aa8", label="SPIN", lsize=58, lcol="#d8d8e0")
    else:  # the auto-spin look: pressing it stops auto-spin
        body = round_button(c, 256, "#ff7a6a", "#c0101e", "#ff4a4a", label="STOP", lsize=58)
    return svg(256, 256, body, c)


def icon_button(kind):
    c = Ctx("i")
    cols = {
        "plus": ("#7cf05a", "#129a2a", "#3ad04a"),
        "minus": ("#ff9a5a", "#c04a0a", "#ff7a2a"),
        "close": ("#ff7a6a", "#c0101e", "#ff4a4a"),
        "lobby": ("#6ac8ff", "#1a5ac8", "#3a9aff"),
        "settings": ("#b8a0ff", "#5a2ac0", "#8a6aff"),
        "info": ("#6ac8ff", "#1a5ac8", "#3a9aff"),
        "video": ("#ffd86a", "#e07a00", "#ffb020"),
    }[kind]
    body = round_button(c, 128, *cols)
    ic = ""
    w = "#ffffff"
    if kind == "plus":
        ic = f'<path d="M64,38 L64,90 M38,64 L90,64" stroke="{OL}" stroke-width="22" stroke-linecap="round"/>' \
             f'<path d="M64,38 L64,90 M38,64 L90,64" stroke="{w}" stroke-width="12" stroke-linecap="round"/>'
    elif kind == "minus":
        ic = f'<path d="M38,64 L90,64" stroke="{OL}" stroke-width="22" stroke-linecap="round"/>' \
             f'<path d="M38,64 L90,64" stroke="{w}" stroke-width="12" stroke-linecap="round"/>'
    elif kind == "close":
        ic = f'<path d="M44,44 L84,84 M84,44 L44,84" stroke="{OL}" stroke-width="22" stroke-linecap="round"/>' \
             f'<path d="M44,44 L84,84 M84,44 L44,84" stroke="{w}" stroke-width="12" stroke-linecap="round"/>'
    elif kind == "lobby":
        house = "M64,32 L96,60 L88,60 L88,92 L72,92 L72,74 L56,74 L56,92 L40,92 L40,60 L32,60 Z"
        ic = f'<path d="{house}" fill="{OL}" stroke="{OL}" stroke-width="10" stroke-linejoin="round"/>' \
             f'<path d="{house}" fill="{w}" stroke="{w}" stroke-width="2" stroke-linejoin="round"/>'
    elif kind == "settings":
        teeth = []
        for k in range(8):
            a = math.radians(k * 45)
            teeth.append(f'<rect x="57" y="26" width="14" height="18" rx="3" transform="rotate({k * 45} 64 64)"/>')
        gear = "".join(teeth) + '<circle cx="64" cy="64" r="26"/>'
        ic = (f'<g fill="{OL}" stroke="{OL}" stroke-width="8" stroke-linejoin="round">{gear}</g>'
              f'<g fill="{w}">{gear}</g><circle cx="64" cy="64" r="10" fill="#5a2ac0" stroke="{OL}" stroke-width="4"/>')
    elif kind == "info":
        ic = text("i", 64, 92, 72, w, outline=OL, ow=10)
    elif kind == "video":
        scr = '<rect x="30" y="38" width="60" height="46" rx="8"/>'
        ic = (f'<g fill="{OL}" stroke="{OL}" stroke-width="8">{scr}</g><g fill="#ffffff">{scr}</g>'
              f'<path d="M52,48 L72,61 L52,74 Z" fill="#e07a00" stroke="#e07a00" stroke-width="4" stroke-linejoin="round"/>')
        ic += f'<g>{coin_body(c, 88, 86, 20, 4)}</g>'
    return svg(128, 128, body + ic, c)


# --- pill buttons -------------------------------------------------------------------------------

def pill(c, w, h, top, bottom, edge, label=None, lsize=0.0):
    r = h / 2 - 6
    face = c.lg([(0, top), (1, bottom)])
    body = f'<rect x="6" y="12" width="{w - 12}" height="{h - 18}" rx="{f(r)}" fill="#000000" fill-opacity="0.35"/>'
    body += f'<rect x="6" y="6" width="{w - 12}" height="{h - 18}" rx="{f(r)}" fill="{face}" stroke="{OL}" stroke-width="6"/>'
    body += (f'<rect x="16" y="14" width="{w - 32}" height="{f((h - 18) * 0.36)}" rx="{f((h - 18) * 0.18)}" '
             f'fill="#ffffff" fill-opacity="0.3"/>')
    body += f'<rect x="12" y="12" width="{w - 24}" height="{h - 30}" rx="{f(r - 6)}" fill="none" stroke="{edge}" stroke-opacity="0.6" stroke-width="3"/>'
    if label:
        body += text(label, w / 2, 6 + (h - 18) / 2 + lsize * 0.36, lsize, "#ffffff", outline=OL, ow=lsize * 0.18,
                     max_width=w - 48)
    return body


def maxbet():
    c = Ctx("m")
    return svg(320, 128, pill(c, 320, 128, "#ffb04a", "#d0500a", "#ffe0a0", "MAX BET", 48), c)


def auto():
    c = Ctx("a")
    return svg(256, 128, pill(c, 256, 128, "#6ac8ff", "#1a5ac8", "#c8ecff", "AUTO", 50), c)


def generic():
    c = Ctx("b")
    return svg(320, 128, pill(c, 320, 128, "#7cf05a", "#129a2a", "#d8ffc8"), c)


# --- panels -------------------------------------------------------------------------------------

def panel():
    # a plain rounded rectangle with a flat fill and an even border: scales well as nine slices
    return svg(256, 256, '<rect x="4" y="4" width="248" height="248" rx="40" fill="#1e1436" fill-opacity="0.94" '
                         'stroke="#6a58a8" stroke-width="6"/>'
                         '<rect x="14" y="14" width="228" height="228" rx="31" fill="none" stroke="#ffffff" '
                         'stroke-opacity="0.12" stroke-width="3"/>')


def alert_panel():
    c = Ctx("p")
    W_, H_ = 900, 1100
    back = c.lg([(0, "#4a1a8a"), (0.6, "#2a0c5a"), (1, "#1a0638")])
    gold = c.lg([(0, "#fff3a0"), (0.4, "#ffc21a"), (1, "#b07000")])
    shine = c.rg([(0, "#ffe27a", 0.45), (1, "#ffe27a", 0)], user=True, cx=450, cy=470, r=420)
    rib = c.lg([(0, "#ff5a6a"), (1, "#a8001a")])
    body = f'<rect x="40" y="120" width="820" height="940" rx="60" fill="{gold}" stroke="{OL}" stroke-width="10"/>'
    body += f'<rect x="66" y="146" width="768" height="888" rx="42" fill="{back}" stroke="#7a4a00" stroke-width="6"/>'
    body += f'<circle cx="450" cy="470" r="420" fill="{shine}"/>'
    body += f'<path d="{rays(450, 470, 380, 16, 6)}" fill="#ffffff" fill-opacity="0.06"/>'
    # header ribbon for the title label
    body += outlined([('<path d="M20,110 L110,96 L110,236 L20,250 L60,176 Z" {p}/>', "#8a0010"),
                      ('<path d="M880,110 L790,96 L790,236 L880,250 L840,176 Z" {p}/>', "#8a0010"),
                      ('<path d="M80,80 C300,40 600,40 820,80 L820,216 C600,176 300,176 80,216 Z" {p}/>', rib)], OL, 10)
    body += '<path d="M110,92 C310,58 590,58 790,92" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="10" stroke-linecap="round"/>'
    for x, y, r in ((120, 330, 30), (790, 300, 24), (150, 900, 22), (760, 940, 34), (450, 40, 36), (300, 1000, 16), (640, 1010, 18)):
        body += f'<polygon points="{star_pts(x, y, r, r * 0.45)}" fill="#ffe27a" stroke="{OL}" stroke-width="4" stroke-linejoin="round"/>'
    body += "".join(f'<circle cx="{x}" cy="1060" r="12" fill="#fff6c0" stroke="#7a4a00" stroke-width="3"/>' for x in range(120, 800, 70))
    return svg(W_, H_, body, c)


def xp_back():
    return svg(600, 48, '<rect x="3" y="3" width="594" height="42" rx="21" fill="#120a22" stroke="#4a3a78" stroke-width="6"/>'
                        '<rect x="12" y="30" width="576" height="8" rx="4" fill="#ffffff" fill-opacity="0.06"/>')


def xp_fill():
    c = Ctx("x")
    g = c.lg([(0, "#a8f0ff"), (0.5, "#2ab0ff"), (1, "#0a5ad0")])
    return svg(600, 48, f'<rect x="7" y="7" width="586" height="34" rx="17" fill="{g}"/>'
                        '<rect x="20" y="11" width="560" height="9" rx="4.5" fill="#ffffff" fill-opacity="0.55"/>', c)


def level_star():
    c = Ctx("l")
    g = c.lg([(0, "#fff6b0"), (0.45, "#ffd21f"), (1, "#c07800")], 0, 0, 0.6, 1)
    pts = star_pts(64, 68, 60, 30)
    body = (f'<polygon points="{pts}" fill="{OL}" stroke="{OL}" stroke-width="10" stroke-linejoin="round"/>'
            f'<polygon points="{pts}" fill="{g}" stroke="#fff6b0" stroke-width="3" stroke-linejoin="round"/>'
            f'<polygon points="{star_pts(64, 68, 40, 20)}" fill="#ffffff" fill-opacity="0.2"/>'
            '<path d="M50,34 L60,16" stroke="#ffffff" stroke-opacity="0.75" stroke-width="5" stroke-linecap="round"/>')
    return svg(128, 128, body, c)


def toggle(on):
    c = Ctx("t")
    track = c.lg([(0, "#3ad04a"), (1, "#0a8a2a")]) if on else c.lg([(0, "#5a5670"), (1, "#2e2a40")])
    knob = c.lg([(0, "#ffffff"), (1, "#c8c8d8")])
    kx = 120 if on else 40
    body = (f'<rect x="4" y="4" width="152" height="72" rx="36" fill="{track}" stroke="{OL}" stroke-width="6"/>'
            '<rect x="14" y="12" width="132" height="18" rx="9" fill="#000000" fill-opacity="0.2"/>'
            f'<circle cx="{kx}" cy="42" r="30" fill="#000000" fill-opacity="0.3"/>'
            f'<circle cx="{kx}" cy="38" r="30" fill="{knob}" stroke="{OL}" stroke-width="5"/>'
            f'<path d="M{kx - 16},28 A18,18 0 0 1 {kx + 6},20" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    if on:
        body += '<path d="M34,40 L44,50 L62,30" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
    else:
        body += '<circle cx="118" cy="40" r="13" fill="none" stroke="#9a96b0" stroke-width="7"/>'
    return svg(160, 80, body, c)


def slider_back():
    return svg(600, 40, '<rect x="3" y="5" width="594" height="30" rx="15" fill="#120a22" stroke="#4a3a78" stroke-width="6"/>')


def slider_fill():
    c = Ctx("s")
    g = c.lg([(0, "#ffe27a"), (1, "#e08a00")])
    return svg(600, 40, f'<rect x="7" y="9" width="586" height="22" rx="11" fill="{g}"/>'
                        '<rect x="18" y="12" width="564" height="6" rx="3" fill="#ffffff" fill-opacity="0.5"/>', c)


def slider_knob():
    c = Ctx("k")
    g = c.lg([(0, "#ffffff"), (1, "#b8b4d0")])
    return svg(80, 80, '<circle cx="40" cy="43" r="32" fill="#000000" fill-opacity="0.3"/>'
                       f'<circle cx="40" cy="40" r="32" fill="{g}" stroke="{OL}" stroke-width="6"/>'
                       '<circle cx="40" cy="40" r="12" fill="#e08a00" stroke="#1a1030" stroke-width="3"/>'
                       '<path d="M22,30 A20,20 0 0 1 40,18" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>', c)


def win_frame():
    # a glowing golden frame around one reel cell, transparent inside
    c = Ctx("w")
    gold = c.lg([(0, "#fff6b0"), (0.5, "#ffd21f"), (1, "#e08a00")], 0, 0, 1, 1)
    body = ""
    for w, op in ((30, 0.12), (22, 0.2), (14, 0.35)):
        body += f'<rect x="16" y="16" width="224" height="224" rx="26" fill="none" stroke="#ffe27a" stroke-opacity="{op}" stroke-width="{w}"/>'
    body += f'<rect x="16" y="16" width="224" height="224" rx="26" fill="none" stroke="{OL}" stroke-width="12"/>'
    body += f'<rect x="16" y="16" width="224" height="224" rx="26" fill="none" stroke="{gold}" stroke-width="7"/>'
    body += '<rect x="22" y="22" width="212" height="212" rx="21" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="2"/>'
    for x, y in ((16, 16), (240, 16), (16, 240), (240, 240)):
        body += f'<polygon points="{star_pts(x, y, 15, 4, 4)}" fill="#ffffff"/>'
    return svg(256, 256, body, c)


FILES = {
    "coin.svg": coin,
    "button_spin.svg": lambda: spin("normal"),
    "button_spin_pressed.svg": lambda: spin("pressed"),
    "button_spin_disabled.svg": lambda: spin("disabled"),
    "button_stop.svg": lambda: spin("stop"),
    "button_plus.svg": lambda: icon_button("plus"),
    "button_minus.svg": lambda: icon_button("minus"),
    "button_maxbet.svg": maxbet,
    "button_auto.svg": auto,
    "button_generic.svg": generic,
    "panel.svg": panel,
    "alert_panel.svg": alert_panel,
    "xp_bar_back.svg": xp_back,
    "xp_bar_fill.svg": xp_fill,
    "star.svg": level_star,
    "button_close.svg": lambda: icon_button("close"),
    "button_lobby.svg": lambda: icon_button("lobby"),
    "button_settings.svg": lambda: icon_button("settings"),
    "button_info.svg": lambda: icon_button("info"),
    "button_video.svg": lambda: icon_button("video"),
    "toggle_on.svg": lambda: toggle(True),
    "toggle_off.svg": lambda: toggle(False),
    "slider_back.svg": slider_back,
    "slider_fill.svg": slider_fill,
    "slider_knob.svg": slider_knob,
    "win_frame.svg": win_frame,
}
