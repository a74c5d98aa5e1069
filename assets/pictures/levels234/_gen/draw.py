"""Small SVG drawing kit shared by the pictures of Levels 2, 3 and 4.

Every shape is drawn the same way so the props look like one set: a flat fill, a soft
darker crescent on the shaded (lower right) side, one white highlight at the upper left,
and a deep plum outline with round joins on top.
"""

OUT = "#3B2A4A"
CREAM = "#FFF4E2"
WALL = "#FFE3C2"
PLUM = "#8E5BB5"
LILAC = "#C9A7E8"
CORAL = "#FF7A6B"
YELLOW = "#FFD35C"
MINT = "#6FD6B0"
SKY = "#7EC8F2"
PINK = "#FFB7C9"
WHITE = "#FFFFFF"
STEEL = "#B8C4D6"
GLASS = "#DDF3FF"
RED = "#E0323C"
WOOD = "#D9A066"
GRAIN = "#B87A44"
SKIN1 = "#F6C9A8"
SKIN2 = "#E0A77E"
SKIN3 = "#A8704B"


def dark(colour, factor=0.85):
    """The shading tone of a fill: the same hue, about 15 % darker."""
    c = colour.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % (round(r * factor), round(g * factor), round(b * factor))


def light(colour, amount=0.5):
    """A colour mixed towards white, for soft inner details."""
    c = colour.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % tuple(round(v + (255 - v) * amount) for v in (r, g, b))


def n(v):
    """Numbers as short as they can be written."""
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


class Picture:
    """One SVG document; shapes are appended in drawing order."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.parts = []
        self.defs = []
        self.next_id = 0

    def uid(self, stem="c"):
        self.next_id += 1
        return "%s%d" % (stem, self.next_id)

    def add(self, text):
        self.parts.append(text)
        return self

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + defs + "\n".join(self.parts) + "</svg>\n"


# Shapes: (tag, geometry attributes, bounding box x, y, w, h)

def R(x, y, w, h, r=None):
    r = min(w, h) * 0.25 if r is None else r
    return ("rect", 'x="%s" y="%s" width="%s" height="%s" rx="%s"' %
            (n(x), n(y), n(w), n(h), n(r)), (x, y, w, h))


def C(cx, cy, r):
    return ("circle", 'cx="%s" cy="%s" r="%s"' % (n(cx), n(cy), n(r)), (cx - r, cy - r, 2 * r, 2 * r))


def E(cx, cy, rx, ry):
    return ("ellipse", 'cx="%s" cy="%s" rx="%s" ry="%s"' % (n(cx), n(cy), n(rx), n(ry)),
            (cx - rx, cy - ry, 2 * rx, 2 * ry))


def P(d, bbox):
    return ("path", 'd="%s"' % d, bbox)


def poly_path(points, closed=True):
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in points)
    return d + (" Z" if closed else "")


def Poly(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return P(poly_path(points), (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)))


def el(shape, **attrs):
    tag, geo, _ = shape
    extra = " ".join('%s="%s"' % (k.replace("_", "-"), n(v) if isinstance(v, float) else v)
                     for k, v in attrs.items())
    return "<%s %s %s/>" % (tag, geo, extra)


def blob(pic, shape, fill, sw=4, shade=True, hi=True, sdx=1, sdy=1, stroke=OUT, opacity=None,
         shade_size=0.14, hi_at=(0.3, 0.24)):
    """A filled shape with the house shading, highlight and outline."""
    tag, geo, (x, y, w, h) = shape
    op = {} if opacity is None else {"fill_opacity": opacity}
    if not shade and not hi:
        pic.add(el(shape, fill=fill, **op))
    else:
        cid = pic.uid()
        pic.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, el(shape)))
        inner = []
        if shade:
            dx = min(w * shade_size, 18) * sdx
            dy = min(h * shade_size, 18) * sdy
            inner.append(el(shape, fill=dark(fill), **op))
            inner.append('<g transform="translate(%s %s)">%s</g>' %
                         (n(-dx), n(-dy), el(shape, fill=fill, **op)))
        else:
            inner.append(el(shape, fill=fill, **op))
        if hi:
            hx, hy = x + w * hi_at[0], y + h * hi_at[1]
            inner.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" '
                         'fill-opacity="0.35" transform="rotate(-25 %s %s)"/>' %
                         (n(hx), n(hy), n(max(w * 0.16, 2)), n(max(h * 0.09, 1.5)), n(hx), n(hy)))
        pic.add('<g clip-path="url(#%s)">%s</g>' % (cid, "".join(inner)))
    if sw:
        pic.add(el(shape, fill="none", stroke=stroke, stroke_width=sw, stroke_linejoin="round",
                   stroke_linecap="round"))


def flat(pic, shape, fill, sw=0, opacity=None, stroke=OUT):
    attrs = {"fill": fill}
    if opacity is not None:
        attrs["fill_opacity"] = opacity
    if sw:
        attrs.update(stroke=stroke, stroke_width=sw, stroke_linejoin="round",
                     stroke_linecap="round")
    pic.add(el(shape, **attrs))


def line(pic, d, colour=OUT, sw=4, opacity=None, dash=None):
    extra = ""
    if opacity is not None:
        extra += ' stroke-opacity="%s"' % n(opacity)
    if dash:
        extra += ' stroke-dasharray="%s"' % dash
    pic.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"%s/>' % (d, colour, n(sw), extra))


def tube(pic, d, colour, sw, outline=4):
    """A round tube along a path: an outline stroke under a coloured one."""
    line(pic, d, OUT, sw + 2 * outline)
    line(pic, d, colour, sw)


def group(pic, transform, draw):
    """Draws with draw(pic) inside a transformed group."""
    pic.add('<g transform="%s">' % transform)
    draw(pic)
    pic.add("</g>")


def sparkle(pic, x, y, r, colour=WHITE, opacity=0.9):
    d = ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" %
         (n(x), n(y - r), n(x + r * 0.2), n(y - r * 0.2), n(x + r), n(y), n(x + r * 0.2),
          n(y + r * 0.2), n(x), n(y + r), n(x - r * 0.2), n(y + r * 0.2), n(x - r), n(y),
          n(x - r * 0.2), n(y - r * 0.2), n(x), n(y - r)))
    pic.add('<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, colour, n(opacity)))


def heart(cx, cy, s):
    """A heart shape of width about 2 s, centred on (cx, cy)."""
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" %
         (n(cx), n(cy + s * 0.9), n(cx - s * 1.4), n(cy), n(cx - s * 0.8), n(cy - s * 1.1), n(cx),
          n(cy - s * 0.45), n(cx + s * 0.8), n(cy - s * 1.1), n(cx + s * 1.4), n(cy), n(cx),
          n(cy + s * 0.9)))
    return P(d, (cx - s, cy - s * 0.8, 2 * s, s * 1.7))


def arrow(pic, x1, y1, x2, y2, colour=CORAL, sw=7, bend=0.0):
    """A friendly curved arrow from (x1, y1) to (x2, y2) with a round head."""
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    dx, dy = x2 - x1, y2 - y1
    cx, cy = mx - dy * bend, my + dx * bend
    d = "M%s %s Q%s %s %s %s" % (n(x1), n(y1), n(cx), n(cy), n(x2), n(y2))
    line(pic, d, OUT, sw + 5)
    line(pic, d, colour, sw)
    # head: a triangle pointing along the last tangent
    tx, ty = x2 - cx, y2 - cy
    ln = (tx * tx + ty * ty) ** 0.5 or 1
    tx, ty = tx / ln, ty / ln
    size = sw * 2.2
    p1 = (x2 + tx * size * 0.9, y2 + ty * size * 0.9)
    p2 = (x2 - ty * size - tx * size * 0.4, y2 + tx * size - ty * size * 0.4)
    p3 = (x2 + ty * size - tx * size * 0.4, y2 - tx * size - ty * size * 0.4)
    flat(pic, Poly([p1, p2, p3]), colour, sw=3.5)
