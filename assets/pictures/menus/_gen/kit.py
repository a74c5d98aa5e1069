"""A small SVG drawing kit for the menu pictures.

Every prop is drawn the same way so the menus look like the rest of the game: a flat fill,
a soft darker shape on the shaded lower side, one white highlight at the upper left, and a
deep plum outline with round joins on top.

Coordinates are SVG's (y down). A picture that the game stretches (a background shown at
y scale 1.39, a button at 1.15 by 1.1) is drawn in the space where it is seen and squashed
back into its canvas by one transform, so circles stay round on screen.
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


def f(v):
    """Numbers as short as they can be written."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Picture:
    """One SVG document of w x h pixels; `body` is appended in drawing order."""

    def __init__(self, w, h, seen_w=None, seen_h=None):
        self.w, self.h = w, h
        # The size at which the game shows the canvas; drawing happens in that space.
        self.seen_w = seen_w or w
        self.seen_h = seen_h or h
        self.parts = []
        self.defs = []
        self.count = 0

    def uid(self, stem):
        self.count += 1
        return "%s%d" % (stem, self.count)

    def add(self, *texts):
        self.parts.extend(texts)
        return self

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        body = "\n".join(self.parts)
        if (self.seen_w, self.seen_h) != (self.w, self.h):
            body = '<g transform="scale(%s %s)">%s</g>' % (
                f(self.w / self.seen_w), f(self.h / self.seen_h), body)
        return head + defs + body + "</svg>\n"


def attrs(**kw):
    return " ".join('%s="%s"' % (k.replace("_", "-"), f(v) if isinstance(v, float) else v)
                    for k, v in kw.items() if v is not None)


def path(d, fill="none", stroke=None, width=None, opacity=None, extra=""):
    return '<path d="%s" %s %s/>' % (d, attrs(fill=fill, stroke=stroke, stroke_width=width,
                                                stroke_linejoin="round" if stroke else None,
                                                stroke_linecap="round" if stroke else None,
                                                opacity=opacity), extra)


def circle(cx, cy, r, fill, stroke=None, width=None, opacity=None):
    return '<circle %s/>' % attrs(cx=float(cx), cy=float(cy), r=float(r), fill=fill,
                                  stroke=stroke, stroke_width=width, opacity=opacity)


def ellipse(cx, cy, rx, ry, fill, stroke=None, width=None, opacity=None, extra=""):
    return '<ellipse %s %s/>' % (attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry),
                                       fill=fill, stroke=stroke, stroke_width=width,
                                       opacity=opacity), extra)


def rect(x, y, w, h, r, fill, stroke=None, width=None, opacity=None, extra=""):
    return '<rect %s %s/>' % (attrs(x=float(x), y=float(y), width=float(w), height=float(h),
                                    rx=float(r), fill=fill, stroke=stroke, stroke_width=width,
                                    stroke_linejoin="round" if stroke else None,
                                    opacity=opacity), extra)


def shaded(pic, shape_fn, box, fill, outline=5, shade=True, shine=True):
    """A shape with the house shading: fill, darker lower part, highlight, outline.

    `shape_fn(**style)` returns the SVG element for the shape with the given style; `box`
    is its bounding box (x, y, w, h), used to place the shade and the highlight. The shade
    and highlight are clipped to the shape so they never spill over the outline.
    """
    x, y, w, h = box
    clip = pic.uid("k")
    pic.defs.append('<clipPath id="%s">%s</clipPath>' % (clip, shape_fn(fill="#000")))
    out = [shape_fn(fill=fill)]
    if shade:
        out.append('<g clip-path="url(#%s)">%s</g>' % (
            clip, ellipse(x + w * 0.62, y + h * 1.02, w * 0.75, h * 0.42, dark(fill))))
    if shine:
        out.append('<g clip-path="url(#%s)">%s</g>' % (
            clip, ellipse(x + w * 0.3, y + h * 0.24, w * 0.2, h * 0.11, WHITE, opacity=0.35,
                          extra='transform="rotate(-25 %s %s)"' % (f(x + w * 0.3),
                                                                   f(y + h * 0.24)))))
    if outline:
        out.append(shape_fn(fill="none", stroke=OUT, width=outline))
    pic.add(*out)


def s_circle(cx, cy, r):
    def fn(fill, stroke=None, width=None):
        return circle(cx, cy, r, fill, stroke, width)
    return fn, (cx - r, cy - r, 2 * r, 2 * r)


def s_ellipse(cx, cy, rx, ry):
    def fn(fill, stroke=None, width=None):
        return ellipse(cx, cy, rx, ry, fill, stroke, width)
    return fn, (cx - rx, cy - ry, 2 * rx, 2 * ry)


def s_rect(x, y, w, h, r):
    def fn(fill, stroke=None, width=None):
        return rect(x, y, w, h, r, fill, stroke, width)
    return fn, (x, y, w, h)


def s_path(d, box):
    def fn(fill, stroke=None, width=None):
        return path(d, fill, stroke, width)
    return fn, box


def blob(pic, shape, fill, outline=5, shade=True, shine=True):
    fn, box = shape
    shaded(pic, fn, box, fill, outline, shade, shine)


def star_path(cx, cy, r_out, r_in, points=5, turn=-90):
    import math
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        pts.append("%s,%s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M" + " L".join(pts) + " Z"


def heart_path(cx, cy, s):
    """A heart of width about 2 s, centred at (cx, cy)."""
    return ("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx), f(cy + s * 0.9),
        f(cx - s * 1.4), f(cy), f(cx - s * 0.8), f(cy - s * 1.2), f(cx), f(cy - s * 0.45),
        f(cx + s * 0.8), f(cy - s * 1.2), f(cx + s * 1.4), f(cy), f(cx), f(cy + s * 0.9)))


def write(folder, name, pic):
    import os
    with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as out:
        out.write(pic.svg())
