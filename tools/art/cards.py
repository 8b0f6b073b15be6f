"""Draws the 52 card faces and the card back of the gamble (assets/cards/*.svg).

Run with a Python that has fontTools (Debian's python3-fonttools): python3 tools/art/cards.py
Ranks and letters are DejaVu Sans Bold outlines (tools/art/lib.py), because the SVG renderer
inside SDL2_image draws no <text>. Files: "<Suit>_<Rank>.svg" ("Heart_Queen.svg") and "back.svg",
each 200 x 280.
"""
import os
import sys

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "cards")
from lib import Ctx, f, svg, text  # noqa: E402

W, H = 200, 280
SUITS = ["Club", "Diamond", "Heart", "Spade"]
RANKS = ["Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Jack", "Queen", "King", "Ace"]
LABEL = {"Two": "2", "Three": "3", "Four": "4", "Five": "5", "Six": "6", "Seven": "7", "Eight": "8",
         "Nine": "9", "Ten": "10", "Jack": "J", "Queen": "Q", "King": "K", "Ace": "A"}
RED, RED_DARK = "#d3173a", "#7a0a1f"
BLACK, BLACK_DARK = "#1e1436", "#0b0716"
OUTLINE = "#1a1030"


def colours(suit):
    return (RED, RED_DARK) if suit in ("Diamond", "Heart") else (BLACK, BLACK_DARK)


# Suit shapes in a box of about 100 x 100 around (0, 0), pointing up.
def suit_d(suit):
    if suit == "Heart":
        return ("M0,44 C-14,30 -50,6 -50,-20 C-50,-40 -36,-50 -22,-50 C-10,-50 -2,-42 0,-32 "
                "C2,-42 10,-50 22,-50 C36,-50 50,-40 50,-20 C50,6 14,30 0,44 Z")
    if suit == "Diamond":
        return "M0,-50 C10,-30 24,-12 38,0 C24,12 10,30 0,50 C-10,30 -24,12 -38,0 C-24,-12 -10,-30 0,-50 Z"
    if suit == "Spade":
        return ("M0,-50 C-14,-34 -50,-12 -50,12 C-50,30 -36,38 -24,38 C-14,38 -6,32 -3,26 "
                "C-4,36 -10,44 -18,50 L18,50 C10,44 4,36 3,26 C6,32 14,38 24,38 C36,38 50,30 50,12 "
                "C50,-12 14,-34 0,-50 Z")
    # Club: three leaves and a stem.
    return ("M0,-50 C14,-50 24,-39 24,-26 C24,-17 20,-11 15,-6 C19,-9 24,-10 28,-10 C41,-10 51,0 51,13 "
            "C51,26 41,36 28,36 C18,36 10,31 5,22 C6,34 11,43 19,50 L-19,50 C-11,43 -6,34 -5,22 "
            "C-10,31 -18,36 -28,36 C-41,36 -51,26 -51,13 C-51,0 -41,-10 -28,-10 C-24,-10 -19,-9 -15,-6 "
            "C-20,-11 -24,-17 -24,-26 C-24,-39 -14,-50 0,-50 Z")


def pip(suit, cx, cy, size, flip=False, fill=None):
    col, dark = colours(suit)
    s = size / 100
    rot = " rotate(180)" if flip else ""
    d = suit_d(suit)
    return (f'<g transform="translate({f(cx)} {f(cy)}){rot} scale({s:.3f})">'
            f'<path d="{d}" fill="{fill or col}" stroke="{dark}" stroke-width="{f(4 / s if s < 1 else 4)}" '
            f'stroke-linejoin="round"/></g>')


# Pip places of the number cards on a 3-column grid inside (46, 50)-(154, 230); True marks a
# pip on the lower half, drawn upside down as on real cards.
COLS = {"L": 66, "C": 100, "R": 134}
def rows(n):
    return [50 + 180 * i / (n - 1) for i in range(n)]
R5, R7, R4 = rows(5), rows(7), rows(4)
LAYOUT = {
    "Two": [("C", R5[0]), ("C", R5[4])],
    "Three": [("C", R5[0]), ("C", R5[2]), ("C", R5[4])],
    "Four": [(c, r) for r in (R5[0], R5[4]) for c in "LR"],
    "Five": [(c, r) for r in (R5[0], R5[4]) for c in "LR"] + [("C", R5[2])],
    "Six": [(c, r) for r in (R5[0], R5[2], R5[4]) for c in "LR"],
    "Seven": [(c, r) for r in (R5[0], R5[2], R5[4]) for c in "LR"] + [("C", R7[2] - 6)],
    "Eight": [(c, r) for r in (R5[0], R5[2], R5[4]) for c in "LR"] + [("C", R7[2] - 6), ("C", R7[4] + 6)],
    "Nine": [(c, r) for r in R4 for c in "LR"] + [("C", 140)],
    "Ten": [(c, r) for r in R4 for c in "LR"] + [("C", 80), ("C", 200)],
}


def card_base(c, inner=None):
    paper = c.lg([(0, "#ffffff"), (1, "#efe9dc")])
    out = [f'<rect x="4" y="4" width="192" height="272" rx="16" fill="#000" fill-opacity="0.25"/>',
           f'<rect x="3" y="2" width="192" height="272" rx="16" fill="{paper}" stroke="{OUTLINE}" stroke-width="4"/>']
    if inner:
        out.append(f'<rect x="12" y="11" width="174" height="254" rx="10" fill="none" stroke="{inner}" '
                   f'stroke-width="2" stroke-opacity="0.6"/>')
    return "".join(out)


def corner(suit, rank):
    col, _ = colours(suit)
    label = LABEL[rank]
    size = 38 if len(label) == 1 else 32
    one = text(label, 26, 44, size, col, spacing=-0.08) + pip(suit, 26, 62, 22)
    return one + f'<g transform="rotate(180 {W / 2} {H / 2})">{one}</g>'


def face_card(c, suit, rank):
    """Jack, Queen, King: a framed portrait panel with the letter and a crown of pips."""
    col, dark = colours(suit)
    panel = c.lg([(0, "#fff6b0"), (0.55, "#ffd21f"), (1, "#c07800")])
    robe = c.lg([(0, col), (1, dark)])
    letter = LABEL[rank]
    out = [f'<rect x="44" y="46" width="112" height="188" rx="10" fill="{panel}" stroke="{OUTLINE}" stroke-width="3"/>',
           f'<rect x="54" y="56" width="92" height="168" rx="6" fill="{robe}"/>']
    # A crown for the King and Queen, a cap feather for the Jack.
    if rank in ("King", "Queen"):
        pts = "62,98 62,70 78,86 100,62 122,86 138,70 138,98" if rank == "King" else "66,98 70,74 86,88 100,70 114,88 130,74 134,98"
        out.append(f'<polygon points="{pts}" fill="#ffd21f" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')
        for x, y in ((62, 70), (100, 62), (138, 70)) if rank == "King" else ((70, 74), (100, 70), (130, 74)):
            out.append(f'<circle cx="{x}" cy="{y}" r="4.5" fill="#fffaf0" stroke="{OUTLINE}" stroke-width="2"/>')
    else:
        out.append(f'<path d="M66,96 C70,74 96,66 124,70 C118,78 110,86 134,96 Z" fill="#ffd21f" '
                   f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')
    out.append(text(letter, 100, 178, 76, "#fffaf0", outline=OUTLINE, ow=8))
    out.append(pip(suit, 100, 206, 26, fill="#fffaf0"))
    return "".join(out)


def face(suit, rank):
    c = Ctx("c")
    col, _ = colours(suit)
    body = [card_base(c, inner=col)]
    if rank in LAYOUT:
        for column, y in LAYOUT[rank]:
            body.append(pip(suit, COLS[column], y, 30, flip=y > 140.5))
    elif rank == "Ace":
        glow = c.rg([(0, col, 0.18), (1, col, 0)])
        body.append(f'<circle cx="100" cy="140" r="78" fill="{glow}"/>')
        body.append(pip(suit, 100, 140, 92))
    else:
        body.append(face_card(c, suit, rank))
    body.append(corner(suit, rank))
    return svg(W, H, "".join(body), c)


def back():
    c = Ctx("b")
    field = c.lg([(0, "#5b2d91"), (1, "#2a0e3e")])
    out = [f'<rect x="4" y="4" width="192" height="272" rx="16" fill="#000" fill-opacity="0.25"/>',
           f'<rect x="3" y="2" width="192" height="272" rx="16" fill="#fffaf0" stroke="{OUTLINE}" stroke-width="4"/>',
           f'<rect x="14" y="13" width="170" height="250" rx="9" fill="{field}"/>']
    # A lattice of small diamonds inside the field.
    for j in range(11):
        for i in range(7):
            cx = 28 + i * 24 + (12 if j % 2 else 0)
            cy = 30 + j * 22
            if cx > 172:
                continue
            out.append(f'<polygon points="{cx},{cy - 9} {cx + 8},{cy} {cx},{cy + 9} {cx - 8},{cy}" '
                       f'fill="#9a5ccc" fill-opacity="0.55"/>')
    out.append('<rect x="22" y="21" width="154" height="234" rx="6" fill="none" stroke="#ffd21f" stroke-width="3"/>')
    medal = c.rg([(0, "#fff6b0"), (0.6, "#ffd21f"), (1, "#c07800")])
    out.append(f'<circle cx="99" cy="138" r="44" fill="{medal}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(text("7", 99, 162, 66, "#d3173a", outline=OUTLINE, ow=6))
    return svg(W, H, "".join(out), c)


def write(name, content):
    with open(os.path.join(HERE, name), "w") as fh:
        fh.write(content.replace("><", ">\n<"))
    return name


if __name__ == "__main__":
    written = [write(f"{s}_{r}.svg", face(s, r)) for s in SUITS for r in RANKS]
    written.append(write("back.svg", back()))
    print(len(written), "files")
