"""A small SVG drawing kit for the toolkit's and Level 1's pictures.

Every shape is drawn the house way: a flat fill, a soft darker tone on the shaded (lower
right) side, one white highlight at 35 % opacity at the upper left, and a deep plum outline
with round joins on top.

The levels squeeze their layer vertically by 0.8 to 0.85, so a picture that must look round
on screen is drawn in a frame that is `sy` times shorter and stretched back by `sy`.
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
HAIR1 = "#C0763A"
IRIS1 = "#7A4B2A"
MEDICINE = MINT


def dark(colour, factor=0.85):
    """The shading tone of a fill: the same hue, about 15 % darker."""
    c = colour.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % (round(r * factor), round(g * factor), round(b * factor))


def light(colour, amount=0.5):
    """A colour mixed towards white."""
    c = colour.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % tuple(round(v + (255 - v) * amount) for v in (r, g, b))


def n(v):
    """Numbers as short as they can be written."""
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def pts(*xy):
    return " ".join(n(float(v)) for v in xy)


class Pic:
    """One SVG document of w x h pixels; shapes are appended in drawing order.

    With sy > 1 everything is drawn in a frame of w x h / sy that is stretched to the canvas,
    so round things look round once the level squeezes them.
    """

    def __init__(self, w, h, sy=1.0):
        self.w, self.h, self.sy = w, h, sy
        self.fh = h / sy  # the frame's height
        self.parts = []
        self.defs = []
        self.ids = 0

    def uid(self):
        self.ids += 1
        return "k%d" % self.ids

    def add(self, text):
        self.parts.append(text)

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        body = "\n".join(self.parts)
        if self.sy != 1.0:
            body = '<g transform="scale(1 %s)">%s</g>' % (n(float(self.sy)), body)
        return head + defs + body + "</svg>\n"


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"),
                                n(v) if isinstance(v, float) else v))
    return " ".join(out)


# Shapes are (svg element text without paint, bounding box x, y, w, h).
def rect(x, y, w, h, r=None):
    r = min(w, h) * 0.25 if r is None else r
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"' %
            (n(float(x)), n(float(y)), n(float(w)), n(float(h)), n(float(r))), (x, y, w, h))


def circle(cx, cy, r):
    return ('<circle cx="%s" cy="%s" r="%s"' % (n(float(cx)), n(float(cy)), n(float(r))),
            (cx - r, cy - r, 2 * r, 2 * r))


def ellipse(cx, cy, rx, ry):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"' %
            (n(float(cx)), n(float(cy)), n(float(rx)), n(float(ry))),
            (cx - rx, cy - ry, 2 * rx, 2 * ry))


def path(d, bbox):
    return ('<path d="%s"' % d, bbox)


def poly(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    d = "M" + " L".join(pts(x, y) for x, y in points) + " Z"
    return path(d, (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)))


def smooth(points, closed=True):
    """A rounded path through the points (quadratic curves between midpoints)."""
    m = [((points[i][0] + points[(i + 1) % len(points)][0]) / 2,
          (points[i][1] + points[(i + 1) % len(points)][1]) / 2) for i in range(len(points))]
    d = "M%s" % pts(*m[-1])
    for i, p in enumerate(points):
        d += " Q%s %s" % (pts(*p), pts(*m[i]))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return path(d + (" Z" if closed else ""), (min(xs), min(ys), max(xs) - min(xs),
                                               max(ys) - min(ys)))


def paint(pic, shape, fill="none", stroke=None, sw=0, opacity=None, transform=None):
    el, _ = shape
    pic.add("%s %s/>" % (el, attrs(fill=fill, fill_opacity=opacity,
                                   stroke=stroke if sw else None,
                                   stroke_width=float(sw) if sw else None,
                                   stroke_linejoin="round" if sw else None,
                                   stroke_linecap="round" if sw else None,
                                   transform=transform)))


def blob(pic, shape, fill, sw=4, shade=True, hi=True, opacity=None, stroke=OUT, shade_k=0.14):
    """A filled shape with the house shading, highlight and outline."""
    el, (x, y, w, h) = shape
    if shade or hi:
        cid = pic.uid()
        pic.defs.append('<clipPath id="%s">%s/></clipPath>' % (cid, el))
        pic.add('<g clip-path="url(#%s)">' % cid)
        if shade:
            dx, dy = min(w * shade_k, 16), min(h * shade_k, 16)
            paint(pic, shape, dark(fill), opacity=opacity)
            paint(pic, shape, fill, opacity=opacity,
                  transform="translate(%s %s)" % (n(float(-dx)), n(float(-dy))))
        else:
            paint(pic, shape, fill, opacity=opacity)
        if hi:
            hx, hy = x + w * 0.3, y + h * 0.25
            pic.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" '
                    'fill-opacity="0.35" transform="rotate(-25 %s %s)"/>' %
                    (n(float(hx)), n(float(hy)), n(max(w * 0.16, 2.0)), n(max(h * 0.09, 1.5)),
                     n(float(hx)), n(float(hy))))
        pic.add("</g>")
    else:
        paint(pic, shape, fill, opacity=opacity)
    if sw:
        paint(pic, shape, "none", stroke=stroke, sw=sw)


def line(pic, d, colour=OUT, sw=4, opacity=None, cap="round"):
    pic.add('<path d="%s" %s/>' % (d, attrs(fill="none", stroke=colour, stroke_width=float(sw),
                                            stroke_linecap=cap, stroke_linejoin="round",
                                            stroke_opacity=opacity)))


def tube(pic, d, colour, sw, outline=3):
    """A round tube along a path: an outline stroke under a coloured one."""
    line(pic, d, OUT, sw + 2 * outline)
    line(pic, d, colour, sw)


def begin(pic, transform):
    pic.add('<g transform="%s">' % transform)


def end(pic):
    pic.add("</g>")


def sparkle(pic, x, y, r, colour=WHITE, opacity=0.95, outline=True):
    d = ("M%s Q%s %s Q%s %s Q%s %s Q%s %s Z" %
         (pts(x, y - r), pts(x + r * 0.18, y - r * 0.18), pts(x + r, y),
          pts(x + r * 0.18, y + r * 0.18), pts(x, y + r), pts(x - r * 0.18, y + r * 0.18),
          pts(x - r, y), pts(x - r * 0.18, y - r * 0.18), pts(x, y - r)))
    pic.add('<path d="%s" %s/>' % (d, attrs(fill=colour, fill_opacity=opacity,
                                            stroke=OUT if outline else None,
                                            stroke_width=1.5 if outline else None,
                                            stroke_linejoin="round" if outline else None)))


def arrow(pic, x1, y1, x2, y2, colour=CORAL, sw=6, bend=0.0):
    """A friendly curved arrow from (x1, y1) to (x2, y2) with a round head."""
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    dx, dy = x2 - x1, y2 - y1
    cx, cy = mx - dy * bend, my + dx * bend
    d = "M%s Q%s %s" % (pts(x1, y1), pts(cx, cy), pts(x2, y2))
    line(pic, d, OUT, sw + 4)
    line(pic, d, colour, sw)
    tx, ty = x2 - cx, y2 - cy
    ln = (tx * tx + ty * ty) ** 0.5 or 1
    tx, ty = tx / ln, ty / ln
    s = sw * 1.9
    p1 = (x2 + tx * s, y2 + ty * s)
    p2 = (x2 - ty * s - tx * s * 0.3, y2 + tx * s - ty * s * 0.3)
    p3 = (x2 + ty * s - tx * s * 0.3, y2 - tx * s - ty * s * 0.3)
    paint(pic, poly([p1, p2, p3]), colour, stroke=OUT, sw=2.5)
