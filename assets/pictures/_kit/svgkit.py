"""The drawing kit every picture generator of the game shares.

A generator adds this folder to sys.path (relative to its own file) and imports what it
needs. The kit holds what makes the pictures look like one set: the palette, the colour
steps used for shading, the way numbers and attributes are written, the SVG document, the
shapes and the house way of painting them (a flat fill, a darker tone on the shaded lower
right side, one white highlight at the upper left, a deep plum outline with round joins),
and writing a picture only when its text has changed.

The pictures in the repository are the output of their generators: whatever changes here
must leave their text as it is, so the build never redraws a picture for nothing. Where the
sets were drawn with slightly different hands, a `Look` keeps each hand.
"""
import math
import os
from dataclasses import dataclass

# --- palette -------------------------------------------------------------------------------
OUT = "#3B2A4A"  # the deep plum of every outline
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
MEDICINE = MINT  # the liquid a syringe draws up from the vial
# The three patients: skin, hair and iris, so a level's arm or hand matches the face.
SKIN1, SKIN2, SKIN3 = "#F6C9A8", "#E0A77E", "#A8704B"
HAIR1, HAIR2, HAIR3 = "#C0763A", "#5B3A2B", "#2F2235"
IRIS1, IRIS2, IRIS3 = "#7A4B2A", "#4A2E1E", "#3A2418"


# --- colours -------------------------------------------------------------------------------
def _rgb(colour):
    c = colour.lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def dark(colour, factor=0.85):
    """The shading tone of a fill: the same hue, about 15 % darker (a factor above 1
    lightens it instead, up to white)."""
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v * factor))) for v in _rgb(colour))


def light(colour, amount=0.5):
    """A colour mixed towards white, for soft inner details."""
    return "#%02X%02X%02X" % tuple(round(v + (255 - v) * amount) for v in _rgb(colour))


# --- numbers and attributes ----------------------------------------------------------------
def n(v):
    """A number as short as it can be written, to two decimals; anything else as it is."""
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def pts(*xy, sep=" "):
    """Numbers for path data, separated by spaces (or by sep): "x y" for a point."""
    return sep.join(n(v) for v in xy)


def attrs(**kw):
    """SVG attributes from keywords: stroke_width is written stroke-width (a trailing _
    escapes a Python word), floats as short numbers, None left out."""
    return " ".join('%s="%s"' % (k.rstrip("_").replace("_", "-"),
                                 n(v) if isinstance(v, float) else v)
                    for k, v in kw.items() if v is not None)


# --- documents -----------------------------------------------------------------------------
def header(w, h):
    """The opening tag of a w x h picture whose user units are its pixels."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">' % (w, h, w, h))


@dataclass(frozen=True)
class Look:
    """The small differences of hand between sets of pictures, kept so that regenerating a
    set leaves its pictures as they are. The defaults are the toolkit's and Level 1's."""

    id_stem: str = "k"  # clip path ids are id_stem + a count
    shade_cap: float = 16  # how far at most the lit fill is moved off its shade
    highlight: tuple = (0.3, 0.25)  # the highlight's centre, as fractions of the box
    # Packed: a shaded shape is written on one line, its lit fill moved by a group;
    # otherwise each layer has a line of its own and the fill carries the move.
    packed: bool = False
    tube_rim: float = 3  # the outline's width on each side of a tube
    sparkle_waist: float = 0.18  # how wide a sparkle's arms are, as a fraction of r
    sparkle_opacity: float = 0.95
    sparkle_outline: bool = True
    arrow_width: float = 6
    arrow_rim: float = 4  # how much wider the outline under an arrow's stroke is
    arrow_head: tuple = (1.9, 1.0, 0.3, 2.5)  # size per stroke width, tip, barb, outline


TOOLKIT = Look()


class Picture:
    """One SVG document of w x h pixels; shapes are appended in drawing order.

    With a scale (sx, sy) other than 1, the drawing is made in the space where the game
    shows the picture (w / sx by h / sy) and scaled into the canvas by one transform, so
    round things stay round once the game stretches or squeezes the picture.
    """

    def __init__(self, w, h, sx=1.0, sy=1.0, look=TOOLKIT):
        self.w, self.h = w, h
        self.sx, self.sy = sx, sy
        self.fw, self.fh = w / sx, h / sy  # the size of the space the drawing is made in
        self.look = look
        self.parts = []
        self.defs = []
        self.count = 0

    @classmethod
    def seen_as(cls, w, h, seen_w, seen_h, look=TOOLKIT):
        """A w x h picture that the game shows at seen_w x seen_h, drawn in the seen space."""
        return cls(w, h, w / seen_w, h / seen_h, look)

    def uid(self, stem=None):
        self.count += 1
        return "%s%d" % (self.look.id_stem if stem is None else stem, self.count)

    def add(self, *texts):
        self.parts.extend(texts)
        return self

    def svg(self):
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        body = "\n".join(self.parts)
        if (self.sx, self.sy) != (1, 1):
            body = '<g transform="scale(%s %s)">%s</g>' % (n(float(self.sx)),
                                                           n(float(self.sy)), body)
        return header(self.w, self.h) + defs + body + "</svg>\n"


class PictureSet:
    """The pictures one generator owns, by file name ("X.png", written as X.svg into
    `folder`), and the one way every generator writes them. A picture is registered as a
    drawing (a function that draws into a w x h Picture in the set's look), as a function
    that returns a finished Picture, or as a finished Picture or SVG text; run() then makes
    them all, checks them against the set's list of names when it has one (a name without a
    drawing, or a drawing without a name, stops the run), and writes only what changed."""

    def __init__(self, folder, look=None, names=None):
        self.folder = folder
        self.look = look
        self.names = names  # the path of names.txt, or None
        self._makers = {}

    def drawing(self, name, w, h):
        """Registers the decorated function as the drawing of `name` on a w x h canvas."""
        def register(fn):
            self.add(name, w, h, fn)
            return fn
        return register

    def add(self, name, w, h, fn):
        def make():
            pic = Picture(w, h) if self.look is None else Picture(w, h, look=self.look)
            fn(pic)
            return pic.svg()
        self._add(name, make)

    def made_by(self, name, make):
        """`make()` returns the finished Picture."""
        self._add(name, lambda: make().svg())

    def put(self, name, done):
        """A finished Picture, or SVG text."""
        text = done if isinstance(done, str) else done.svg()
        self._add(name, lambda: text)

    def _add(self, name, make):
        if name in self._makers:
            raise SystemExit("make.py: %s is drawn twice" % name)
        self._makers[name] = make

    def run(self, only=()):
        """Writes every picture (or those named in `only`); returns how many were rewritten."""
        if self.names is not None:
            with open(self.names, encoding="utf-8") as f:
                wanted = [row.strip() for row in f if row.strip()]
            missing = [w for w in wanted if w not in self._makers]
            extra = [k for k in self._makers if k not in wanted]
            if missing or extra:
                raise SystemExit("make.py: no drawing for %s; drawings not in names.txt: %s"
                                 % (missing, extra))
        written = 0
        for name, make in self._makers.items():
            if only and name not in only:
                continue
            # an unchanged picture keeps its time, so the build does not render it again
            if save(os.path.join(self.folder, name[:-4] + ".svg"), make()):
                written += 1
        print("make.py: %d pictures, %d rewritten" % (len(only) or len(self._makers), written))
        return written


def save(path, text):
    """Writes a picture's text unless the file already holds it, so an unchanged picture
    keeps its time and the build does not render it again. The new text goes to a
    temporary file first and is renamed over the old one: a picture is never half
    written. Returns whether the file was written."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    return True


# --- shapes --------------------------------------------------------------------------------
# A shape is (tag, geometry attributes, bounding box (x, y, w, h)); painting adds the rest.
def rect(x, y, w, h, r=None):
    """A rounded rectangle; the corners are a quarter of the short side unless r is given."""
    r = min(w, h) * 0.25 if r is None else r
    return ("rect", 'x="%s" y="%s" width="%s" height="%s" rx="%s"' % (n(x), n(y), n(w), n(h),
                                                                    n(r)), (x, y, w, h))


def circle(cx, cy, r):
    return ("circle", 'cx="%s" cy="%s" r="%s"' % (n(cx), n(cy), n(r)),
            (cx - r, cy - r, 2 * r, 2 * r))


def ellipse(cx, cy, rx, ry):
    return ("ellipse", 'cx="%s" cy="%s" rx="%s" ry="%s"' % (n(cx), n(cy), n(rx), n(ry)),
            (cx - rx, cy - ry, 2 * rx, 2 * ry))


def path(d, bbox):
    return ("path", 'd="%s"' % d, bbox)


def box_of(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))


def poly_path(points, closed=True):
    d = "M" + " L".join(pts(x, y) for x, y in points)
    return d + (" Z" if closed else "")


def poly(points):
    return path(poly_path(points), box_of(points))


def smooth(points, closed=True):
    """A rounded path through the points (quadratic curves between midpoints)."""
    m = [((points[i][0] + points[(i + 1) % len(points)][0]) / 2,
          (points[i][1] + points[(i + 1) % len(points)][1]) / 2) for i in range(len(points))]
    d = "M%s" % pts(*m[-1])
    for i, p in enumerate(points):
        d += " Q%s %s" % (pts(*p), pts(*m[i]))
    return path(d + (" Z" if closed else ""), box_of(points))


def heart_path(cx, cy, s, lobe=1.1, sep=" "):
    """A heart's path data, of width about 2 s, centred on (cx, cy); `lobe` (times s) is how
    far above the centre the curves of its two lobes reach for, and `sep` goes between the
    x and y of a point."""
    def p(x, y):
        return pts(x, y, sep=sep)
    return ("M%s C%s %s %s C%s %s %s Z" %
            (p(cx, cy + s * 0.9), p(cx - s * 1.4, cy), p(cx - s * 0.8, cy - s * lobe),
             p(cx, cy - s * 0.45), p(cx + s * 0.8, cy - s * lobe), p(cx + s * 1.4, cy),
             p(cx, cy + s * 0.9)))


def heart(cx, cy, s):
    """A heart shape of width about 2 s, centred on (cx, cy)."""
    return path(heart_path(cx, cy, s), (cx - s, cy - s * 0.8, 2 * s, s * 1.7))


def star_path(cx, cy, r_out, r_in, points=5, turn=-90):
    """A star's path data, its first point `turn` degrees round from the x axis."""
    corners = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        corners.append(pts(cx + r * math.cos(a), cy + r * math.sin(a), sep=","))
    return "M" + " L".join(corners) + " Z"


# --- painting ------------------------------------------------------------------------------
def element(shape, **kw):
    """The shape as an SVG element with the given attributes."""
    tag, geo, _ = shape
    a = attrs(**kw)
    return "<%s %s%s/>" % (tag, geo, " " + a if a else "")


def paint(pic, shape, fill="none", stroke=OUT, sw=0, opacity=None, transform=None):
    """A shape in one flat fill, outlined when sw is not 0."""
    pic.add(element(shape, fill=fill, fill_opacity=opacity,
                    stroke=stroke if sw else None,
                    stroke_width=float(sw) if sw else None,
                    stroke_linejoin="round" if sw else None,
                    stroke_linecap="round" if sw else None,
                    transform=transform))


def blob(pic, shape, fill, sw=4, shade=True, hi=True, opacity=None, stroke=OUT,
         shade_size=0.14, sdx=1, sdy=1, hi_at=None):
    """A filled shape with the house shading, highlight and outline.

    The shade is the shape in the darker tone with the lit fill on top, moved up and left
    by shade_size of the box (sdx, sdy scale the move on each axis, and may turn it round);
    the highlight is a tilted white ellipse at hi_at (fractions of the box). Both are
    clipped to the shape, so they never spill over the outline.
    """
    tag, geo, (x, y, w, h) = shape
    look = pic.look
    if not shade and not hi:
        paint(pic, shape, fill, opacity=opacity)
    else:
        cid = pic.uid()
        if look.packed:
            pic.defs.append('<clipPath id="%s"><%s %s /></clipPath>' % (cid, tag, geo))
        else:
            pic.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, element(shape)))
        inner = []
        if shade:
            dx = min(w * shade_size, look.shade_cap) * sdx
            dy = min(h * shade_size, look.shade_cap) * sdy
            move = "translate(%s %s)" % (n(float(-dx)), n(float(-dy)))
            inner.append(element(shape, fill=dark(fill), fill_opacity=opacity))
            if look.packed:
                inner.append('<g transform="%s">%s</g>' %
                             (move, element(shape, fill=fill, fill_opacity=opacity)))
            else:
                inner.append(element(shape, fill=fill, fill_opacity=opacity, transform=move))
        else:
            inner.append(element(shape, fill=fill, fill_opacity=opacity))
        if hi:
            fx, fy = look.highlight if hi_at is None else hi_at
            hx, hy = x + w * fx, y + h * fy
            inner.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" '
                         'fill-opacity="0.35" transform="rotate(-25 %s %s)"/>' %
                         (n(hx), n(hy), n(max(w * 0.16, 2)), n(max(h * 0.09, 1.5)), n(hx),
                          n(hy)))
        opening = '<g clip-path="url(#%s)">' % cid
        if look.packed:
            pic.add(opening + "".join(inner) + "</g>")
        else:
            pic.add(opening, *inner)
            pic.add("</g>")
    if sw:
        paint(pic, shape, "none", stroke=stroke, sw=sw)


def line(pic, d, colour=OUT, sw=4, opacity=None, cap="round", dash=None):
    """A stroke along path data, with round joins."""
    pic.add('<path d="%s" %s/>' % (d, attrs(fill="none", stroke=colour, stroke_width=float(sw),
                                            stroke_linecap=cap, stroke_linejoin="round",
                                            stroke_opacity=opacity, stroke_dasharray=dash)))


def tube(pic, d, colour, sw, outline=None):
    """A round tube along a path: an outline stroke under a coloured one."""
    outline = pic.look.tube_rim if outline is None else outline
    line(pic, d, OUT, sw + 2 * outline)
    line(pic, d, colour, sw)


def begin(pic, transform):
    pic.add('<g transform="%s">' % transform)


def end(pic):
    pic.add("</g>")


def group(pic, transform, draw):
    """Draws with draw(pic) inside a transformed group."""
    begin(pic, transform)
    draw(pic)
    end(pic)


def sparkle(pic, x, y, r, colour=WHITE, opacity=None, outline=None):
    """A four-pointed twinkle of radius r."""
    look = pic.look
    opacity = look.sparkle_opacity if opacity is None else opacity
    outline = look.sparkle_outline if outline is None else outline
    k = look.sparkle_waist
    d = ("M%s Q%s %s Q%s %s Q%s %s Q%s %s Z" %
         (pts(x, y - r), pts(x + r * k, y - r * k), pts(x + r, y),
          pts(x + r * k, y + r * k), pts(x, y + r), pts(x - r * k, y + r * k),
          pts(x - r, y), pts(x - r * k, y - r * k), pts(x, y - r)))
    pic.add('<path d="%s" %s/>' % (d, attrs(fill=colour, fill_opacity=opacity,
                                            stroke=OUT if outline else None,
                                            stroke_width=1.5 if outline else None,
                                            stroke_linejoin="round" if outline else None)))


def arrow(pic, x1, y1, x2, y2, colour=CORAL, sw=None, bend=0.0):
    """A friendly curved arrow from (x1, y1) to (x2, y2) with a head of round corners; bend
    bows it sideways, as a fraction of its length."""
    look = pic.look
    sw = look.arrow_width if sw is None else sw
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    dx, dy = x2 - x1, y2 - y1
    cx, cy = mx - dy * bend, my + dx * bend
    d = "M%s Q%s %s" % (pts(x1, y1), pts(cx, cy), pts(x2, y2))
    line(pic, d, OUT, sw + look.arrow_rim)
    line(pic, d, colour, sw)
    # the head: a triangle pointing along the last tangent
    size, tip, barb, head_sw = look.arrow_head
    tx, ty = x2 - cx, y2 - cy
    ln = (tx * tx + ty * ty) ** 0.5 or 1
    tx, ty = tx / ln, ty / ln
    s = sw * size
    p1 = (x2 + tx * s * tip, y2 + ty * s * tip)
    p2 = (x2 - ty * s - tx * s * barb, y2 + tx * s - ty * s * barb)
    p3 = (x2 + ty * s - tx * s * barb, y2 - tx * s - ty * s * barb)
    paint(pic, poly([p1, p2, p3]), colour, stroke=OUT, sw=head_sw)


# --- the shelf -----------------------------------------------------------------------------
def shelf_plate(pic, cx, cy, rx, ry):
    """The plate every tool on every shelf lies on: a white dish with a plum rim, a sky-blue
    inner ring and a soft shadow under it, so a tool stands out from the wood, the drawers
    and the glass it lies on, and every level's shelf reads the same."""
    paint(pic, ellipse(cx + rx * 0.06, cy + ry * 0.86, rx * 0.92, ry * 0.24), OUT, opacity=0.2)
    blob(pic, ellipse(cx, cy, rx, ry), WHITE, sw=4, hi=False, shade_size=0.06)
    paint(pic, ellipse(cx, cy, rx * 0.84, ry * 0.8), stroke=light(SKY, 0.25), sw=3)


# --- limbs ---------------------------------------------------------------------------------
# Arms and hands of every level, so the patients' limbs are drawn by one hand.
def limb(pic, pts, width, skin, sw=4):
    """A rounded limb through pts: outline, fill, a shaded underside, a highlight."""
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in pts)
    line(pic, d, OUT, width + 2 * sw)
    line(pic, d, skin, width)


def limb_shade(pic, pts, width, skin, side=1):
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln * side, dx / ln * side
        if ny < 0:
            nx, ny = -nx, -ny
        off = width * 0.27
        line(pic, "M%s %s L%s %s" % (n(x0 + nx * off), n(y0 + ny * off), n(x1 + nx * off),
                                     n(y1 + ny * off)), dark(skin), width * 0.3)
        line(pic, "M%s %s L%s %s" % (n(x0 - nx * off * 1.1), n(y0 - ny * off * 1.1),
                                     n(x0 - nx * off * 1.1 + dx * 0.6),
                                     n(y0 - ny * off * 1.1 + dy * 0.6)), WHITE, width * 0.1,
             opacity=0.35)


def arm(pic, segments, skin, sw=4, hand=None, hand_over=True):
    """A limb of several segments [(pts, width), ...], shoulder first: every outline first, so
    no segment's outline crosses the arm, then each segment's fill and shade in turn, so the
    next segment's fill covers the end of the shade before it at the joint instead of that
    shade running across it as a dark seam. `hand(pic)`, when given, is drawn over the end
    of the last segment, or with hand_over False under the fills, which then cover its
    wrist."""
    for pts, width in segments:
        line(pic, "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in pts), OUT, width + 2 * sw)
    if hand and not hand_over:
        hand(pic)
    for pts, width in segments:
        line(pic, "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in pts), skin, width)
        limb_shade(pic, pts, width, skin)
    if hand and hand_over:
        hand(pic)


def hand_back(pic, cx, cy, scale, skin, rot=0):
    """A relaxed hand seen from the back, fingers curled towards the left."""
    def d(p):
        for i in range(4):
            blob(p, rect(-58, -31 + i * 15.5, 40, 16, 8), skin, sw=3.5, hi=False, sdx=0, sdy=1)
        blob(p, rect(-34, -34, 76, 68, 26), skin, sw=4, hi_at=(0.45, 0.3))
        group(p, "rotate(-18 -6 -36)",
              lambda q: blob(q, ellipse(-10, -38, 24, 12), skin, sw=3.5, hi=False))
        for i in range(3):
            line(p, "M-26 %s q5 3 10 0" % n(-17 + i * 15.5), dark(skin, 0.75), 2.5)
    group(pic, "translate(%s %s) rotate(%s) scale(%s)" % (n(cx), n(cy), n(rot), n(scale)), d)
