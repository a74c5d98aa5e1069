#!/usr/bin/env python3
"""Writes the SVG sources of the menu pictures into the folder above this one.

Run it again after a change: python3 assets/pictures/menus/_gen/make.py
Each picture's size follows where the game shows it (assets/pictures/HITBOXES.md lists the
ones that also serve as touch targets). Positions quoted in comments are design units, y up.
"""
import math
import os
import sys

# The shared drawing kit lives in assets/pictures/_kit.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "_kit"))

from svgkit import (PictureSet, CORAL, CREAM, GLASS, GRAIN, LILAC, MINT, OUT, PINK, PLUM, RED,  # noqa: E402
                    SKIN1, SKIN3, HAIR3, SKY, STEEL, WALL, WHITE, WOOD, YELLOW, Picture, attrs, dark,
                    heart_path, light, n, star_path)

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.dirname(HERE)


# --- painted elements ------------------------------------------------------------------
# The menus write each shape as one element with its paint, and shade it their own way: a
# darker ellipse under the lower part, clipped to the shape, instead of an offset copy.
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
                          extra='transform="rotate(-25 %s %s)"' % (n(x + w * 0.3),
                                                                   n(y + h * 0.24)))))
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


def menu_heart(cx, cy, s):
    """The menus' heart: its lobes a little taller, its points written x,y."""
    return heart_path(cx, cy, s, lobe=1.2, sep=",")


# --- the title lettering ---------------------------------------------------------------
# Bubble letters drawn as fat round strokes in a 100-unit box (ascender top 0, x-height 40,
# baseline 100): an outline stroke, the colour stroke and a thin highlight on top.
LETTERS = [
    ("P", 62, ["M10,100 L10,0", "M10,0 L33,0 A27,27 0 0 1 33,54 L10,54"]),
    ("l", 30, ["M12,0 L12,86 Q12,100 26,100"]),
    ("u", 64, ["M10,40 L10,76 A22,24 0 0 0 54,76 L54,40", "M54,40 L54,100"]),
    ("m", 88, ["M10,100 L10,40", "M10,64 A17,20 0 0 1 44,64 L44,100",
               "M44,64 A17,20 0 0 1 78,64 L78,100"]),
    ("w", 86, ["M8,42 L24,100 L43,60 L62,100 L78,42"]),
    ("i", 26, ["M13,50 L13,100", "M13,12 L13,14"]),
    ("c", 60, ["M56,52 A30,30 0 1 0 56,88"]),
    ("k", 62, ["M10,0 L10,100", "M50,42 L12,72", "M26,62 L54,100"]),
]
LETTER_COLOURS = [CORAL, YELLOW, MINT, SKY, PINK, YELLOW, CORAL, MINT]


def title_group(x, y, scale):
    """'Plumwick' with its letters bobbing, top left of the 100-unit box at (x, y)."""
    parts = []
    pen = 0
    for i, (_, width, strokes) in enumerate(LETTERS):
        bob = 6 if i % 2 else -6
        tilt = (-5, 4, -3, 5, -4, 3, -5, 4)[i]
        d = " ".join(strokes)
        inner = [path(d, stroke=OUT, width=46),
                 path(d, stroke=LETTER_COLOURS[i], width=32),
                 path(d, stroke=dark(LETTER_COLOURS[i]), width=10, opacity=0.5,
                      extra='transform="translate(4 6)"'),
                 path(d, stroke=WHITE, width=8, opacity=0.45,
                      extra='transform="translate(-5 -6)"')]
        parts.append('<g transform="translate(%s %s) rotate(%s %s 50)">%s</g>' % (
            n(pen), n(bob), n(tilt), n(width / 2), "".join(inner)))
        pen += width + 14
    total = pen - 14
    return ('<g transform="translate(%s %s) scale(%s)">%s</g>' % (n(x), n(y), n(scale),
                                                                   "".join(parts)), total)


def title():
    # Shown at (382, 861) above the patient's hair, grown to 1.1 and wobbled by 10 degrees.
    pic = Picture(600, 220)
    blob(pic, s_rect(8, 14, 584, 192, 96), CREAM, outline=6)
    for cx in (70, 530):
        pic.add(path(star_path(cx, 110, 22, 10), fill=YELLOW, stroke=OUT, width=3))
    group, total = title_group(0, 0, 1.0)
    scale = 420 / total
    pic.add(group.replace('translate(0 0) scale(1)',
                          'translate(%s 52) scale(%s)' % (n(300 - 420 / 2), n(scale))))
    return pic


# --- main menu room ----------------------------------------------------------------------
def main_background():
    # Shown at (384, 512) stretched 1.39 tall: drawn in the seen space. It reaches from
    # y -259 (below -256, the lowest visible row of a menu squeezed to 0.8) to above the top
    # of the screen.
    seen_h = 1110 * 1.39
    pic = Picture.seen_as(768, 1110, 768, seen_h)

    def Y(design_y):
        return seen_h / 2 + (512 - design_y)

    pic.add(rect(0, 0, 768, seen_h, 0, WALL))
    for x in range(20, 768, 96):
        pic.add(rect(x, 0, 40, Y(330), 0, light(WALL, 0.45)))
    # lower wall and a mint rail
    pic.add(rect(0, Y(330), 768, Y(200) - Y(330), 0, light(LILAC, 0.35)))
    pic.add(rect(0, Y(345), 768, 26, 8, MINT, OUT, 4))
    # wooden floor
    pic.add(rect(0, Y(200), 768, seen_h - Y(200), 0, WOOD))
    for i, yy in enumerate(range(200, -320, -55)):
        pic.add(path("M0,%s L768,%s" % (n(Y(yy)), n(Y(yy))), stroke=GRAIN, width=4))
        for x in range(60 + (i % 2) * 90, 768, 180):
            pic.add(path("M%s,%s L%s,%s" % (n(x), n(Y(yy)), n(x), n(Y(yy - 55))),
                         stroke=GRAIN, width=3))
    pic.add(path("M0,%s L768,%s" % (n(Y(200)), n(Y(200))), stroke=OUT, width=5))
    # a window at the upper right: sky, sun, cloud
    wx, wy, ww, wh = 540, Y(770), 170, 210
    pic.add(rect(wx - 14, wy - 14, ww + 28, wh + 28, 22, WOOD, OUT, 5))
    pic.add(rect(wx, wy, ww, wh, 12, light(SKY, 0.35), OUT, 4))
    pic.add(circle(wx + 120, wy + 58, 28, YELLOW, OUT, 3))
    for cx, cy, r in ((wx + 50, wy + 120, 24), (wx + 80, wy + 108, 30), (wx + 112, wy + 124, 22)):
        pic.add(circle(cx, cy, r, WHITE))
    pic.add(path("M%s,%s L%s,%s M%s,%s L%s,%s" % (wx + ww / 2, wy, wx + ww / 2, wy + wh, wx,
                                                   wy + wh / 2, wx + ww, wy + wh / 2),
                 stroke=WOOD, width=10))
    pic.add(rect(wx - 24, wy + wh + 8, ww + 48, 20, 10, WOOD, OUT, 4))
    # a framed heart on the left wall
    pic.add(rect(112, Y(740), 104, 112, 16, YELLOW, OUT, 5))
    pic.add(rect(126, Y(740) + 14, 76, 84, 8, CREAM, OUT, 3))
    pic.add(path(menu_heart(164, Y(740) + 56, 22), fill=CORAL, stroke=OUT, width=3))
    return pic


def main_panel():
    # Shown at (384, 532) stretched 1.42 tall, in front of the patient: the room's frame of
    # curtains and pelmet, and the quilt over the patient's lap down past the floor's lowest
    # visible row (y -256 when the menu is squeezed to 0.8). The middle stays clear for the
    # face.
    seen_h = 1115 * 1.42
    pic = Picture.seen_as(768, 1115, 768, seen_h)

    def Y(design_y):
        return seen_h / 2 + (532 - design_y)

    top = Y(1026)
    # side curtains, gathered at a tie-back and ending in a soft curve
    for side in (1, -1):
        x0 = 0 if side == 1 else 768

        def X(x):
            return x0 + side * x

        d = ("M%s,%s L%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
            n(X(0)), n(top), n(X(120)), n(top),
            n(X(110)), n(Y(760)), n(X(60)), n(Y(640)), n(X(44)), n(Y(570)),
            n(X(68)), n(Y(540)), n(X(92)), n(Y(500)), n(X(72)), n(Y(472)),
            n(X(52)), n(Y(450)), n(X(20)), n(Y(456)), n(X(0)), n(Y(472))))
        blob(pic, s_path(d, (min(X(0), X(120)), top, 120, Y(456) - top)), CORAL, outline=5)
        for x in (30, 62):
            pic.add(path("M%s,%s Q%s,%s %s,%s" % (n(X(x)), n(top + 70), n(X(x + 10)),
                                                  n(Y(700)), n(X(x * 0.7)), n(Y(560))),
                         stroke=dark(CORAL), width=5, opacity=0.7))
        pic.add(rect(X(0) if side == 1 else X(62), Y(585), 62, 26, 13, YELLOW, OUT, 4))
        pic.add(circle(X(58), Y(572), 15, YELLOW, OUT, 4))
    quilt(pic, Y)
    # pelmet with scallops and pompoms
    pel_bottom = Y(940)
    d = "M0,%s L768,%s L768,%s" % (n(top - 4), n(top - 4), n(pel_bottom))
    scallops = 8
    for i in range(scallops):
        x1 = 768 - i * 768 / scallops
        x2 = 768 - (i + 1) * 768 / scallops
        d += " Q%s,%s %s,%s" % (n((x1 + x2) / 2), n(pel_bottom + 46), n(x2), n(pel_bottom))
    d += " Z"
    blob(pic, s_path(d, (0, top, 768, pel_bottom + 30 - top)), PLUM, outline=5)
    pic.add(path("M0,%s L768,%s" % (n(top + 20), n(top + 20)), stroke=YELLOW, width=10))
    for i in range(scallops):
        cx = 768 - (i + 0.5) * 768 / scallops
        pic.add(circle(cx, pel_bottom + 30, 11, YELLOW, OUT, 3))
    return pic


def quilt(pic, Y):
    """A patchwork quilt over the lap, draped over the chair's seat to the floor."""
    top, bottom = Y(262), Y(-270)
    d = "M206,%s" % n(top)
    for i in range(6):
        x1 = 206 + i * 60
        d += " Q%s,%s %s,%s" % (n(x1 + 30), n(top - 14 if i % 2 else top + 8), n(x1 + 60),
                                n(top))
    d += " C590,%s 600,%s 612,%s L156,%s C168,%s 178,%s 206,%s Z" % (
        n(top + 40), n(bottom - 200), n(bottom), n(bottom), n(bottom - 200), n(top + 40),
        n(top))
    clip = pic.uid("q")
    pic.defs.append('<clipPath id="%s">%s</clipPath>' % (clip, path(d, fill="#000")))
    patches = []
    colours = (LILAC, PINK, MINT, CREAM)
    size = 76
    for row in range(int((bottom - top) / size) + 2):
        for col in range(7):
            x = 150 + col * size
            y = top - 20 + row * size
            patches.append(rect(x, y, size, size, 0, colours[(row + col) % 4]))
            patches.append(rect(x + 8, y + 8, size - 16, size - 16, 10, "none",
                                dark(colours[(row + col) % 4], 0.8), 2.5,
                                extra='stroke-dasharray="7 6"'))
    patches.append(ellipse(520, (top + bottom) / 2 + 120, 140, 420, dark(LILAC), opacity=0.35))
    patches.append(ellipse(280, top + 60, 60, 24, WHITE, opacity=0.35))
    pic.add('<g clip-path="url(#%s)">%s</g>' % (clip, "".join(patches)))
    pic.add(path(d, stroke=OUT, width=5))


def chair():
    # An armchair behind the patient at (386, 418): 560 x 470, so it spans x 106..666 and
    # y 183..653; its arms end at y 300 so the bottle stands on the left one.
    pic = Picture(560, 470)
    blob(pic, s_rect(60, 20, 440, 330, 120), SKY, outline=6)
    pic.add(path("M140,70 Q280,40 420,70", stroke=light(SKY, 0.5), width=10))
    for x in (170, 280, 390):
        pic.add(circle(x, 200, 7, dark(SKY), OUT, 2))
    blob(pic, s_rect(70, 300, 420, 120, 40), dark(SKY, 0.93), outline=6)
    for x, w in ((6, 110), (444, 110)):
        blob(pic, s_rect(x, 350 - 180 + 8, w, 300 - 8, 50), SKY, outline=6)
    for x in (100, 440):
        pic.add(rect(x, 436, 26, 30, 8, WOOD, OUT, 4))
    return pic


def stand():
    # A little side table with a potted plant at the left edge, (32, 279): 150 x 340.
    pic = Picture(150, 340)
    for i, (dx, ang) in enumerate(((-30, -30), (0, 0), (30, 30), (-14, -12), (16, 14))):
        cx, cy = 75 + dx, 70 + abs(dx) * 0.5
        pic.add('<g transform="rotate(%s %s 150)">%s</g>' % (
            n(ang), n(75), ellipse(cx, cy, 20, 54, MINT if i % 2 else dark(MINT, 0.92), OUT, 4)))
    blob(pic, s_path("M40,130 L110,130 L100,196 L50,196 Z", (40, 130, 70, 66)), CORAL, outline=4)
    pic.add(rect(34, 122, 82, 18, 8, dark(CORAL), OUT, 4))
    blob(pic, s_rect(8, 196, 134, 26, 12), WOOD, outline=5)
    for x in (26, 112):
        pic.add(rect(x, 220, 14, 114, 6, GRAIN, OUT, 4))
    pic.add(rect(24, 280, 104, 12, 6, GRAIN, OUT, 3))
    return pic


def pillow():
    # A floor cushion in front of the chair at (259, 107): 230 x 130.
    pic = Picture(230, 130)
    d = ("M30,22 Q115,2 200,22 Q226,65 200,108 Q115,128 30,108 Q4,65 30,22 Z")
    blob(pic, s_path(d, (8, 8, 214, 114)), PINK, outline=5)
    pic.add(path(star_path(115, 66, 30, 14), fill=YELLOW, stroke=OUT, width=3))
    for cx, cy in ((30, 22), (200, 22), (200, 108), (30, 108)):
        pic.add(circle(cx, cy, 8, dark(PINK), OUT, 3))
    return pic


def hand():
    # The patient's hands holding a teddy bear against the chest, at (375, 295): 190 x 180.
    pic = Picture(190, 180)
    bear = "#C98B5A"
    for cx in (58, 132):
        pic.add(circle(cx, 24, 20, bear, OUT, 4), circle(cx, 24, 9, light(bear, 0.4)))
    blob(pic, s_ellipse(95, 128, 62, 48), bear, outline=5)
    blob(pic, s_circle(95, 62, 46), bear, outline=5)
    pic.add(ellipse(95, 78, 20, 14, light(bear, 0.45), OUT, 3))
    pic.add(ellipse(95, 72, 7, 5, OUT))
    pic.add(circle(78, 54, 5, OUT), circle(112, 54, 5, OUT))
    pic.add(path("M88,84 Q95,90 102,84", stroke=OUT, width=3))
    pic.add(path(menu_heart(95, 132, 16), fill=CORAL, stroke=OUT, width=3))
    # the child's hands wrapped round the bear
    for cx, flip in ((30, 1), (160, -1)):
        d = ("M%s,150 Q%s,118 %s,104 Q%s,96 %s,110 Q%s,124 %s,150 Z" % (
            n(cx - 24 * flip), n(cx - 20 * flip), n(cx), n(cx + 22 * flip), n(cx + 26 * flip),
            n(cx + 26 * flip), n(cx + 18 * flip)))
        blob(pic, s_path(d, (cx - 26, 96, 52, 54)), SKIN1, outline=4)
        for k in range(3):
            yy = 112 + k * 10
            pic.add(path("M%s,%s L%s,%s" % (n(cx + 6 * flip), n(yy), n(cx + 22 * flip),
                                            n(yy + 2)), stroke=dark(SKIN1, 0.75), width=2.5))
    return pic


def bottle():
    # A syrup bottle standing on the chair's left arm, at (129, 352): 150 x 480, the bottle
    # drawn in the canvas's upper part so that it stands on the armrest's top (design y 471,
    # centred on x 165) rather than floating in front of it.
    pic = Picture(150, 480)
    pic.add('<g transform="translate(66 7)">')
    d = "M30,30 L60,30 L60,44 Q80,52 80,72 L80,104 Q80,114 70,114 L20,114 Q10,114 10,104 " \
        "L10,72 Q10,52 30,44 Z"
    blob(pic, s_path(d, (10, 30, 70, 84)), light(GLASS, 0.2), outline=4, shade=False)
    pic.add(path("M12,74 L78,74 L78,104 Q78,112 70,112 L20,112 Q12,112 12,104 Z",
                 fill=CORAL, opacity=0.9))
    pic.add(path(d, stroke=OUT, width=4))
    pic.add(rect(24, 6, 42, 28, 8, MINT, OUT, 4))
    pic.add(rect(22, 64, 46, 30, 6, CREAM, OUT, 3))
    pic.add(path(menu_heart(45, 79, 9), fill=RED, stroke=OUT, width=2))
    pic.add(ellipse(24, 58, 5, 10, WHITE, opacity=0.6))
    pic.add("</g>")
    return pic


def round_button(pic, cx, cy, r, fill, outline=6):
    blob(pic, s_circle(cx, cy, r), fill, outline=outline)
    pic.add(circle(cx, cy, r - 10, "none", light(fill, 0.35), 4))


def play_button():
    # The Play button at (654, 461): 170 x 170; it spins in, so it is round.
    pic = Picture(170, 170)
    round_button(pic, 85, 85, 78, MINT)
    d = "M68,48 Q62,45 62,52 L62,118 Q62,125 68,122 L124,90 Q130,85 124,80 Z"
    blob(pic, s_path(d, (62, 45, 68, 80)), YELLOW, outline=5)
    return pic


def note_path(x, y, s):
    """A pair of joined quavers, top left near (x, y), about 60 s wide."""
    return ("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (
        n(x + 18 * s), n(y + 14 * s), n(x + 58 * s), n(y + 4 * s), n(x + 58 * s),
        n(y + 16 * s), n(x + 18 * s), n(y + 26 * s)))


def notes(pic, x, y, s, fill):
    """Two beamed notes with heads, filled, outlined."""
    pic.add(path("M%s,%s L%s,%s M%s,%s L%s,%s" % (
        n(x + 20 * s), n(y + 18 * s), n(x + 20 * s), n(y + 66 * s), n(x + 56 * s),
        n(y + 8 * s), n(x + 56 * s), n(y + 56 * s)), stroke=OUT, width=11 * s))
    pic.add(path(note_path(x, y, s), fill=OUT, stroke=OUT, width=6 * s))
    for hx, hy in ((x + 10 * s, y + 68 * s), (x + 46 * s, y + 58 * s)):
        pic.add(ellipse(hx, hy, 13 * s, 10 * s, fill, OUT, 4 * s,
                        extra='transform="rotate(-20 %s %s)"' % (n(hx), n(hy))))
    pic.add(path("M%s,%s L%s,%s M%s,%s L%s,%s" % (
        n(x + 20 * s), n(y + 20 * s), n(x + 20 * s), n(y + 64 * s), n(x + 56 * s),
        n(y + 10 * s), n(x + 56 * s), n(y + 54 * s)), stroke=fill, width=4 * s))


def sound_button():
    # The music switch at (653, 133): 124 x 124, the notes particle rises above it.
    pic = Picture(124, 124)
    round_button(pic, 62, 62, 56, SKY)
    notes(pic, 30, 22, 1.0, YELLOW)
    return pic


def sound_button_off():
    # The same switch while the music is off: grey, the notes faded and crossed out, so a
    # child sees at once that the music is asleep (the same size, so the same hit box).
    pic = Picture(124, 124)
    round_button(pic, 62, 62, 56, STEEL)
    notes(pic, 30, 22, 1.0, light(STEEL, 0.6))
    pic.add(path("M26,98 L98,26", stroke=OUT, width=16))
    pic.add(path("M26,98 L98,26", stroke=CORAL, width=8))
    return pic


# --- the level selection -----------------------------------------------------------------
def level_background():
    # Shown full screen at (384, 512) stretched 1.25 tall and drawn in the seen space: 1236
    # tall, so the hills reach below design y -256, the lowest row the screen shows when it
    # is squeezed to 0.8, and the sky above the top.
    seen_h = 1236 * 1.25
    pic = Picture.seen_as(768, 1236, 768, seen_h)

    def Y(design_y):
        return seen_h / 2 + (512 - design_y)

    pic.add(rect(0, 0, 768, seen_h, 0, light(SKY, 0.55)))
    for cx, cy, s in ((110, 880, 1.0), (640, 800, 0.8), (420, 960, 0.6), (90, 300, 0.7),
                      (690, 330, 0.9)):
        for dx, dy, r in ((-40, 6, 26), (-10, -10, 36), (26, -2, 30), (50, 10, 20)):
            pic.add(circle(cx + dx * s, Y(cy) + dy * s, r * s, WHITE, opacity=0.9))
    for x, yy in ((200, 700), (560, 640), (330, 860), (700, 560), (60, 560)):
        pic.add(path(star_path(x, Y(yy), 14, 6), fill=YELLOW, opacity=0.8))
    # rolling hills along the bottom with a few flowers
    pic.add(path("M0,%s Q190,%s 384,%s T768,%s L778,%s L-10,%s Z" % (
        n(Y(210)), n(Y(290)), n(Y(220)), n(Y(200)), n(seen_h + 10), n(seen_h + 10)),
        fill=MINT, stroke=OUT, width=5))
    pic.add(path("M0,%s Q250,%s 520,%s T768,%s L778,%s L-10,%s Z" % (
        n(Y(120)), n(Y(190)), n(Y(120)), n(Y(150)), n(seen_h + 10), n(seen_h + 10)),
        fill=dark(MINT), stroke=OUT, width=5))
    for x, yy, c in ((80, 190, CORAL), (250, 215, YELLOW), (600, 180, PINK), (700, 100, CORAL),
                     (420, 90, YELLOW), (150, 70, PINK), (300, -10, CORAL), (560, 20, PINK),
                     (80, -90, YELLOW), (680, -60, YELLOW), (430, -140, PINK),
                     (220, -200, YELLOW), (620, -220, CORAL)):
        for k in range(5):
            a = math.radians(k * 72)
            pic.add(circle(x + 10 * math.cos(a), Y(yy) + 10 * math.sin(a), 8, c, OUT, 2))
        pic.add(circle(x, Y(yy), 6, YELLOW if c != YELLOW else CORAL, OUT, 2))
    return pic


def card(number, colour, draw):
    # A level picture: 520 x 640. Centred it is shown at 0.9 (468 x 576), which matches the
    # window inside which a tap chooses it; its neighbours peek in at the screen edges.
    pic = Picture(520, 640)
    blob(pic, s_rect(10, 10, 500, 620, 56), colour, outline=7)
    pic.add(rect(40, 40, 440, 470, 36, CREAM, OUT, 5))
    draw(pic)
    # the level as dots the child can count
    total = number * 40 + (number - 1) * 16
    x = 260 - total / 2 + 20
    for _ in range(number):
        pic.add(circle(x, 572, 20, YELLOW, OUT, 5), circle(x - 6, 566, 6, WHITE, opacity=0.6))
        x += 56
    return pic


def syringe(pic, x, y, length, angle, liquid=CORAL):
    """A friendly syringe: barrel from (x, y) to the right, turned by `angle` degrees."""
    g = []
    L = length
    g.append(rect(L * 0.08, -8, L * 0.18, 16, 6, STEEL, OUT, 4))          # plunger rod
    g.append(rect(0, -34, 26, 68, 12, MINT, OUT, 5))                      # thumb rest
    g.append(rect(L * 0.24, -44, 18, 88, 8, MINT, OUT, 5))                # finger grip
    g.append(rect(L * 0.28, -30, L * 0.56, 60, 18, GLASS, OUT, 5))        # barrel
    g.append(rect(L * 0.5, -24, L * 0.32, 48, 12, liquid))
    for k in range(4):
        xx = L * 0.36 + k * L * 0.1
        g.append(path("M%s,-30 L%s,-14" % (n(xx), n(xx)), stroke=OUT, width=3))
    g.append(rect(L * 0.28, -30, L * 0.56, 60, 18, "none", OUT, 5))
    g.append(rect(L * 0.84, -12, L * 0.07, 24, 6, MINT, OUT, 4))
    g.append(path("M%s,0 L%s,0" % (n(L * 0.91), n(L)), stroke=OUT, width=9))
    g.append(path("M%s,0 L%s,0" % (n(L * 0.91), n(L)), stroke=STEEL, width=4))
    g.append(ellipse(L * 0.4, -18, L * 0.08, 5, WHITE, opacity=0.5))
    pic.add('<g transform="translate(%s %s) rotate(%s)">%s</g>' % (n(x), n(y), n(angle),
                                                                   "".join(g)))


def vial(pic, cx, top, w, h, liquid=CORAL):
    blob(pic, s_rect(cx - w / 2, top + 30, w, h - 30, 18), GLASS, outline=5, shade=False)
    pic.add(rect(cx - w / 2 + 5, top + h * 0.45, w - 10, h * 0.55 - 5, 14, liquid))
    pic.add(rect(cx - w / 2, top + 30, w, h - 30, 18, "none", OUT, 5))
    pic.add(rect(cx - w * 0.32, top, w * 0.64, 38, 10, PLUM, OUT, 5))
    pic.add(rect(cx - w * 0.4, top + h * 0.5, w * 0.8, h * 0.26, 8, WHITE, OUT, 3))
    pic.add(path(menu_heart(cx, top + h * 0.63, 12), fill=RED, stroke=OUT, width=2))


def cotton_bud(pic, x1, y1, x2, y2):
    pic.add(path("M%s,%s L%s,%s" % (n(x1), n(y1), n(x2), n(y2)), stroke=OUT, width=16))
    pic.add(path("M%s,%s L%s,%s" % (n(x1), n(y1), n(x2), n(y2)), stroke=light(SKY, 0.3),
                 width=8))
    for x, y in ((x1, y1), (x2, y2)):
        pic.add(ellipse(x, y, 22, 22, WHITE, OUT, 4))


def arm(pic, x, y, w, h):
    """A round-ended arm lying across the card."""
    blob(pic, s_rect(x, y, w, h, h / 2), SKIN1, outline=5)


def plaster(pic, cx, cy, angle, s=1.0):
    g = [rect(-60 * s, -20 * s, 120 * s, 40 * s, 20 * s, YELLOW, OUT, 4),
         rect(-22 * s, -16 * s, 44 * s, 32 * s, 8 * s, CREAM, OUT, 3)]
    for dx in (-40, 40):
        for dy in (-6, 6):
            g.append(circle(dx * s, dy * s, 2.5 * s, dark(YELLOW, 0.75)))
    pic.add('<g transform="translate(%s %s) rotate(%s)">%s</g>' % (n(cx), n(cy), n(angle),
                                                                   "".join(g)))


def draw_level1(pic):
    # Fill the syringe from the vial, antiseptic, the injection, clean with a cotton bud.
    arm(pic, 60, 370, 400, 96)
    pic.add(circle(410, 404, 10, PINK, OUT, 3))
    vial(pic, 390, 70, 110, 190)
    cotton_bud(pic, 80, 330, 200, 350)
    syringe(pic, 150, 196, 310, 35)


def drip(pic, cx, top):
    pic.add(path("M%s,%s L%s,%s" % (n(cx), n(top), n(cx), n(top + 380)), stroke=OUT, width=14))
    pic.add(path("M%s,%s L%s,%s" % (n(cx), n(top), n(cx), n(top + 380)), stroke=STEEL,
                 width=7))
    pic.add(path("M%s,%s L%s,%s" % (n(cx - 50), n(top + 10), n(cx + 50), n(top + 10)),
                 stroke=OUT, width=12))
    pic.add(path("M%s,%s L%s,%s" % (n(cx - 50), n(top + 10), n(cx + 50), n(top + 10)),
                 stroke=STEEL, width=6))
    pic.add(ellipse(cx, top + 392, 60, 14, STEEL, OUT, 4))


def draw_level2(pic):
    # The bottle on its stand, the needle in the arm and the plaster.
    drip(pic, 140, 70)
    bx, by = 190, 90
    blob(pic, s_rect(bx - 40, by, 80, 130, 26), light(GLASS, 0.2), outline=5, shade=False)
    pic.add(rect(bx - 35, by + 50, 70, 76, 22, RED))
    pic.add(rect(bx - 40, by, 80, 130, 26, "none", OUT, 5))
    pic.add(rect(bx - 14, by - 14, 28, 20, 6, STEEL, OUT, 4))
    pic.add(path("M%s,%s L%s,%s" % (n(bx - 50), n(by - 4), n(bx - 40), n(by + 4)), stroke=OUT,
                 width=5))
    pic.add(path("M%s,%s C%s,%s %s,%s %s,%s" % (n(bx), n(by + 130), n(bx), n(by + 250), n(330),
                                                 n(260), n(340), n(360)),
                 stroke=OUT, width=10))
    pic.add(path("M%s,%s C%s,%s %s,%s %s,%s" % (n(bx), n(by + 130), n(bx), n(by + 250), n(330),
                                                 n(260), n(340), n(360)),
                 stroke=light(RED, 0.45), width=4))
    arm(pic, 200, 360, 270, 100)
    plaster(pic, 350, 408, -12)


def microscope(pic, x, y):
    blob(pic, s_rect(x - 80, y + 200, 190, 36, 14), PLUM, outline=5)
    blob(pic, s_path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        n(x + 60), n(y + 200), n(x + 120), n(y + 110), n(x + 60), n(y + 40), n(x + 86),
        n(y + 26), n(x + 156), n(y + 110), n(x + 90), n(y + 200)),
        (x + 60, y + 26, 96, 174)), LILAC, outline=5)
    pic.add('<g transform="rotate(-28 %s %s)">%s%s%s</g>' % (
        n(x + 20), n(y + 70),
        rect(x - 10, y - 10, 56, 150, 20, WHITE, OUT, 5),
        rect(x - 2, y - 36, 40, 34, 10, SKY, OUT, 5),
        rect(x + 4, y + 138, 28, 30, 6, STEEL, OUT, 4)))
    pic.add(rect(x - 50, y + 168, 120, 18, 6, SKY, OUT, 4))
    pic.add(rect(x - 16, y + 164, 40, 12, 4, RED, OUT, 3))


def test_tube(pic, cx, top, h):
    blob(pic, s_rect(cx - 24, top, 48, h, 24), light(GLASS, 0.2), outline=5, shade=False)
    pic.add(rect(cx - 19, top + h * 0.45, 38, h * 0.55 - 5, 19, RED))
    pic.add(rect(cx - 24, top, 48, h, 24, "none", OUT, 5))
    pic.add(rect(cx - 32, top - 10, 64, 26, 10, CORAL, OUT, 5))


def draw_level3(pic):
    # The band on the arm, the blood sample and the microscope.
    arm(pic, 60, 380, 400, 96)
    pic.add(rect(170, 372, 56, 112, 14, SKY, OUT, 5))
    pic.add(rect(180, 392, 36, 72, 8, light(SKY, 0.4), OUT, 3))
    microscope(pic, 300, 100)
    test_tube(pic, 130, 120, 200)


def draw_level4(pic):
    # The Level 4 patient opening wide: her curly bunches with their flowers, eyes shut with
    # a smile, an "aah" that shows her tonsils, and the throat spray beside her.
    cx, cy, r = 202, 296, 128
    skin, hair = SKIN3, HAIR3
    for sgn in (-1, 1):  # the bunches of curls behind her head, tied with a coral band
        x = cx + sgn * 126
        curls = [(x, 270, 28), (x + sgn * 6, 318, 31), (x + sgn * 2, 364, 28),
                 (x + sgn * 8, 402, 21)]
        pic.add(*[circle(px, py, pr + 3, OUT) for px, py, pr in curls])
        pic.add(*[circle(px, py, pr, hair) for px, py, pr in curls])
        pic.add(ellipse(x - sgn * 4, 240, 16, 9, CORAL, OUT, 4))
    blob(pic, s_circle(cx, cy, r), skin, outline=6, shine=False)
    # a warm sheen on the forehead: a lighter tone of her skin, not a grey patch
    pic.add(ellipse(cx - 62, 250, 16, 26, light(skin, 0.6), opacity=0.35,
                    extra='transform="rotate(30 %s 250)"' % n(cx - 62)))
    puffs = [(-116, 240, 24), (-96, 192, 34), (-54, 162, 38), (0, 152, 40), (54, 162, 38),
             (96, 192, 34), (116, 240, 24)]
    pic.add(*[circle(cx + dx, py, pr + 3, OUT) for dx, py, pr in puffs])
    cap = ("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        n(cx - 118), n(250), n(cx - 60), n(214), n(cx), n(222), n(cx + 60), n(214),
        n(cx + 118), n(250), n(cx + 112), n(160), n(cx), n(130), n(cx - 112), n(160)))
    pic.add(path(cap, fill=hair))
    pic.add(*[circle(cx + dx, py, pr, hair) for dx, py, pr in puffs])
    for dx, py, pr in puffs[1:-1]:
        pic.add(path("M%s,%s Q%s,%s %s,%s" % (n(cx + dx - pr * 0.5), n(py - pr * 0.1),
                                               n(cx + dx - pr * 0.4), n(py - pr * 0.55),
                                               n(cx + dx + pr * 0.3), n(py - pr * 0.5)),
                     stroke=light(hair, 0.35), width=4))
    pic.add(path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s" % (
        n(cx - 118), n(250), n(cx - 60), n(214), n(cx), n(222), n(cx + 60), n(214),
        n(cx + 118), n(250)), stroke=OUT, width=5))
    for sgn, petal in ((-1, CORAL), (1, PINK)):  # a flower in the hair over each bunch
        fx, fy = cx + sgn * 112, 258
        for k in range(5):
            a = math.radians(-90 + k * 72)
            pic.add(circle(fx + 14 * math.cos(a), fy + 14 * math.sin(a), 11, petal, OUT, 3))
        pic.add(circle(fx, fy, 9, YELLOW, OUT, 3))
    for ex in (cx - 56, cx + 56):  # eyes shut with a smile, lashes at the outer corners
        pic.add(path("M%s,262 Q%s,240 %s,262" % (n(ex - 26), n(ex), n(ex + 26)), stroke=OUT,
                     width=7))
    for sgn in (-1, 1):
        x = cx + sgn * 82
        pic.add(path("M%s,260 L%s,250" % (n(x), n(x + sgn * 9)), stroke=OUT, width=4))
        pic.add(ellipse(cx + sgn * 90, 296, 22, 13, PINK, opacity=0.75))
    pic.add(ellipse(cx, 292, 13, 10, dark(skin, 0.8), OUT, 3))
    mouth = s_ellipse(cx, 366, 74, 56)
    pic.add(ellipse(cx, 366, 74, 56, "#B8323E"))
    clip = pic.uid("m")
    pic.defs.append('<clipPath id="%s">%s</clipPath>' % (clip, mouth[0](fill="#000")))
    inside = [rect(cx - 90, 298, 180, 26, 10, WHITE, OUT, 3),          # top teeth
              ellipse(cx, 430, 60, 34, PINK, OUT, 4),                # tongue
              ellipse(cx - 44, 370, 15, 22, "#F08A9A", OUT, 3),      # tonsils
              ellipse(cx + 44, 370, 15, 22, "#F08A9A", OUT, 3),
              path("M%s,322 Q%s,356 %s,322 Z" % (n(cx - 7), n(cx), n(cx + 7)), fill=PINK,
                   stroke=OUT, width=3)]
    pic.add('<g clip-path="url(#%s)">%s</g>' % (clip, "".join(inside)))
    pic.add(ellipse(cx, 366, 74, 56, "none", OUT, 5))
    # the spray bottle, its puff drifting towards the mouth
    blob(pic, s_rect(396, 300, 70, 150, 22), CORAL, outline=5)
    pic.add(rect(404, 254, 54, 52, 10, WHITE, OUT, 5))
    pic.add(rect(368, 264, 42, 18, 8, STEEL, OUT, 4))
    pic.add(rect(402, 356, 58, 56, 10, CREAM, OUT, 3))
    pic.add(path(menu_heart(431, 383, 13), fill=RED, stroke=OUT, width=2))
    for px, py, pr in ((352, 282, 10), (338, 296, 7), (340, 270, 6)):
        pic.add(circle(px, py, pr, light(SKY, 0.3), OUT, 2))


def previous_button():
    # Top of the level selection, at (570, 960) shown at 1.15 by 1.1: 96 x 92.
    pic = Picture.seen_as(96, 92, 96 * 1.15, 92 * 1.1)
    cx, cy = 96 * 1.15 / 2, 92 * 1.1 / 2
    round_button(pic, cx, cy, 47, CORAL, outline=5)
    d = "M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" % (
        n(cx - 26), n(cy), n(cx - 2), n(cy - 22), n(cx - 2), n(cy - 10), n(cx + 24), n(cy - 10),
        n(cx + 24), n(cy + 10), n(cx - 2), n(cy + 10), n(cx - 2), n(cy + 22))
    pic.add(path(d, fill=WHITE, stroke=OUT, width=4))
    return pic


# --- the settings panel --------------------------------------------------------------------
def panel_button(size, fill, icon):
    # Panel buttons are shown at 1.15 by 1.1 at (60, 1090) of the panel: drawn round on screen.
    sw, sh = size * 1.15, size * 1.1
    pic = Picture.seen_as(size, size, sw, sh)
    r = min(sw, sh) / 2 - 4
    round_button(pic, sw / 2, sh / 2, r, fill, outline=4)
    icon(pic, sw / 2, sh / 2, r)
    return pic


def gear_icon(pic, cx, cy, r):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4))
        rr = r * (0.68 if (i // 2) % 2 == 0 else 0.52)
        pts.append("%s,%s" % (n(cx + rr * math.cos(a)), n(cy + rr * math.sin(a))))
    pic.add(path("M" + " L".join(pts) + " Z", fill=YELLOW, stroke=OUT, width=3.5))
    pic.add(circle(cx, cy, r * 0.22, PLUM, OUT, 3))


def levels_icon(pic, cx, cy, r):
    s = r * 0.34
    for dx in (-1, 1):
        for dy in (-1, 1):
            pic.add(rect(cx + dx * s * 0.62 - s / 2, cy + dy * s * 0.62 - s / 2, s, s, s * 0.25,
                         CREAM, OUT, 3))


def music_icon(on):
    def icon(pic, cx, cy, r):
        notes(pic, cx - r * 0.52, cy - r * 0.58, r / 60, YELLOW if on else WHITE)
        if not on:
            d = "M%s,%s L%s,%s" % (n(cx - r * 0.6), n(cy - r * 0.6), n(cx + r * 0.6),
                                   n(cy + r * 0.6))
            pic.add(path(d, stroke=OUT, width=12), path(d, stroke=RED, width=6))
    return icon


def camera_icon(pic, cx, cy, r):
    w, h = r * 1.2, r * 0.8
    pic.add(rect(cx - w * 0.2, cy - h / 2 - r * 0.16, w * 0.4, r * 0.24, 4, STEEL, OUT, 3))
    pic.add(rect(cx - w / 2, cy - h / 2, w, h, 8, CREAM, OUT, 3))
    pic.add(circle(cx, cy + 2, r * 0.26, SKY, OUT, 3))
    pic.add(circle(cx - r * 0.08, cy - r * 0.06, r * 0.07, WHITE))
    pic.add(circle(cx + w * 0.34, cy - h * 0.26, r * 0.06, CORAL))


def splash():
    # The first picture of every start, full screen 768 x 1024.
    pic = Picture(768, 1024)
    pic.add(rect(0, 0, 768, 1024, 0, LILAC))
    for i, (cx, cy, r, c) in enumerate(((110, 140, 60, PINK), (680, 220, 80, SKY),
                                        (90, 860, 90, MINT), (690, 900, 70, YELLOW),
                                        (380, 110, 40, CORAL), (600, 620, 30, PINK),
                                        (140, 560, 34, YELLOW))):
        pic.add(circle(cx, cy, r, c, opacity=0.55))
    blob(pic, s_path(menu_heart(384, 450, 170), (146, 245, 476, 360)), CORAL, outline=7)
    # a plaster across the heart, the friendliest medicine there is
    plaster(pic, 384, 430, -20, 2.1)
    group, total = title_group(0, 0, 1.0)
    scale = 600 / total
    blob(pic, s_rect(60, 690, 648, 190, 95), CREAM, outline=7)
    pic.add(group.replace('translate(0 0) scale(1)',
                          'translate(%s 730) scale(%s)' % (n(384 - 300), n(scale))))
    return pic


def dim_overlay():
    # A see-through veil that levels stretch tenfold over the scene behind a popup; 160 x 320
    # so that five times its size, centred on the screen, still covers the whole window down
    # to design y -256, the lowest row a layer squeezed to 0.8 about its top shows.
    pic = Picture(160, 320)
    pic.add(rect(0, 0, 160, 320, 0, OUT, opacity=0.55))
    return pic


PICTURES = PictureSet(FOLDER)
for _name, _make in (
    ("tittle_10", title),
    ("MainScrn_bg", main_background),
    ("MainScrn_panel", main_panel),
    ("main_screen_Chair", chair),
    ("Main_stand", stand),
    ("Main_pillow", pillow),
    ("main_Screen_hand", hand),
    ("Main_bottle", bottle),
    ("Main_play", play_button),
    ("Main_sound", sound_button),
    ("Main_sound_off", sound_button_off),
    ("level_screen_backgrounds_ipad", level_background),
    ("levels1", lambda: card(1, CORAL, draw_level1)),
    ("levels2", lambda: card(2, MINT, draw_level2)),
    ("levels3", lambda: card(3, SKY, draw_level3)),
    ("levels4", lambda: card(4, YELLOW, draw_level4)),
    ("Setting_Previous", previous_button),
    ("setting_button", lambda: panel_button(92, PLUM, gear_icon)),
    ("menu_Setting", lambda: panel_button(88, CORAL, levels_icon)),
    ("sound_on_Setting", lambda: panel_button(88, SKY, music_icon(True))),
    ("sound_off_Setting", lambda: panel_button(88, STEEL, music_icon(False))),
    ("share_Setting", lambda: panel_button(88, MINT, camera_icon)),
    ("Splash_ipad_Potrait@Normal", splash),
    ("backgrounds_ipad", dim_overlay),
):
    PICTURES.made_by(_name + ".png", _make)

if __name__ == "__main__":
    PICTURES.run(set(sys.argv[1:]))
