"""Small helpers to write flat vector art that both librsvg and nanosvg (SDL2_image) draw alike.

Only paths, basic shapes, groups with transforms, linear/radial gradients and opacity are used:
no <text>, <use>, clip paths, masks, filters or CSS. Text is turned into glyph outlines of
DejaVu Sans Bold so it draws without a font engine.
"""
import math
import os
from fontTools.ttLib import TTFont
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen

# Writes into the repository's assets/ folder, wherever the checkout is.
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
FONT = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
GLYPHS = FONT.getGlyphSet()
CMAP = FONT.getBestCmap()
UPM = FONT["head"].unitsPerEm
HMTX = FONT["hmtx"]


def f(v):
    """Compact number formatting."""
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def pc(v):
    """Bounding-box fraction as a percentage: nanosvg reads bare fractions as user units."""
    return f(v * 100) + "%"


class Ctx:
    """Collects gradient definitions with unique ids (prefix keeps ids apart when art is combined)."""

    def __init__(self, prefix="g"):
        self.prefix = prefix
        self.defs = []
        self.n = 0

    def _id(self):
        self.n += 1
        return f"{self.prefix}{self.n}"

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else None
            a = f' stop-opacity="{op}"' if op is not None else ""
            out.append(f'<stop offset="{off}" stop-color="{col}"{a}/>')
        return "".join(out)

    def lg(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        i = self._id()
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        q = (lambda v: f(v)) if user else pc
        self.defs.append(
            f'<linearGradient id="{i}" x1="{q(x1)}" y1="{q(y1)}" x2="{q(x2)}" y2="{q(y2)}"{units}>'
            f"{self._stops(stops)}</linearGradient>")
        return f"url(#{i})"

    def rg(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        i = self._id()
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        q = (lambda v: f(v)) if user else pc
        self.defs.append(
            f'<radialGradient id="{i}" cx="{q(cx)}" cy="{q(cy)}" r="{q(r)}"{units}>'
            f"{self._stops(stops)}</radialGradient>")
        return f"url(#{i})"


def outlined(parts, color, width, join="round"):
    """Draw parts as one silhouette with a shared outline.

    parts: list of (template, fill) where template holds '{p}' for the paint attributes.
    First every part is drawn fat in the outline colour, then every part with its own fill,
    so overlaps show no inner outline.
    """
    under = f'fill="{color}" stroke="{color}" stroke-width="{f(width)}" stroke-linejoin="{join}"'
    out = [t.replace("{p}", under) for t, _ in parts]
    for t, fill in parts:
        out.append(t.replace("{p}", f'fill="{fill}"'))
    return "".join(out)


def el(template, **paint):
    """Fill a '{p}' template with paint attributes (underscores become dashes)."""
    attrs = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in paint.items())
    return template.replace("{p}", attrs)


def text_width(text, size, spacing=0.0):
    w = 0
    for ch in text:
        g = CMAP[ord(ch)]
        w += HMTX[g][0]
    return w * size / UPM + spacing * size * (len(text) - 1)


def text_d(text, cx, baseline, size, spacing=0.0, max_width=None, skew=0.0):
    """Path data of a line of text centred on cx with its baseline at 'baseline'.

    Returns (d, used_size). When max_width is given the size shrinks to fit.
    """
    if max_width is not None:
        w = text_width(text, size, spacing)
        if w > max_width:
            size = size * max_width / w
    w = text_width(text, size, spacing)
    s = size / UPM
    x = cx - w / 2
    pieces = []
    for ch in text:
        g = CMAP[ord(ch)]
        pen = SVGPathPen(GLYPHS, ntos=f)
        # scale, flip y, optional italic shear
        tp = TransformPen(pen, (s, 0, -skew * s, -s, x, baseline))
        GLYPHS[g].draw(tp)
        pieces.append(pen.getCommands())
        x += HMTX[g][0] * s + spacing * size
    return "".join(pieces), size


def text(text_, cx, baseline, size, fill, outline=None, ow=0.0, spacing=0.0, max_width=None,
         extra_outline=None, eow=0.0, shadow=None, sdy=0.0, skew=0.0):
    """Bold text as outlines: optional shadow, outer outline, inner outline, then the fill."""
    d, _ = text_d(text_, cx, baseline, size, spacing, max_width, skew)
    out = []
    if shadow:
        sw = max(ow, eow)
        out.append(f'<path transform="translate(0 {f(sdy)})" d="{d}" fill="{shadow}" stroke="{shadow}" '
                   f'stroke-width="{f(sw)}" stroke-linejoin="round"/>')
    if extra_outline:
        out.append(f'<path d="{d}" fill="{extra_outline}" stroke="{extra_outline}" stroke-width="{f(eow)}" '
                   f'stroke-linejoin="round"/>')
    if outline:
        out.append(f'<path d="{d}" fill="{outline}" stroke="{outline}" stroke-width="{f(ow)}" '
                   f'stroke-linejoin="round"/>')
    out.append(f'<path d="{d}" fill="{fill}"/>')
    return "".join(out)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = ro if k % 2 == 0 else ri
        a = math.radians(rot + k * 180 / n)
        pts.append(f"{f(cx + r * math.cos(a))},{f(cy + r * math.sin(a))}")
    return " ".join(pts)


def rays(cx, cy, r, n, width_deg, rot=0):
    """Path data of n wedge rays around a centre."""
    d = []
    for k in range(n):
        a = math.radians(rot + k * 360 / n)
        h = math.radians(width_deg / 2)
        x1, y1 = cx + r * math.cos(a - h), cy + r * math.sin(a - h)
        x2, y2 = cx + r * math.cos(a + h), cy + r * math.sin(a + h)
        d.append(f"M{f(cx)},{f(cy)}L{f(x1)},{f(y1)}L{f(x2)},{f(y2)}Z")
    return "".join(d)


def svg(w, h, body, ctx=None, extra=""):
    defs = f"<defs>{''.join(ctx.defs)}</defs>" if ctx and ctx.defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>'
            f"{defs}{body}</svg>\n")


WRITTEN = []


def write(rel, content):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # one element per line keeps diffs readable
    content = content.replace("><", ">\n<")
    with open(path, "w") as fh:
        fh.write(content)
    WRITTEN.append(rel)
