#!/usr/bin/env python3
"""Draws the three patients' face parts, their bodies and the small chart button.

Every part is drawn in the face layer's own coordinates (y up, the same space the face rig
places its sprites in). The generator knows where the rig puts each sprite, with which
anchor and scale, and derives each picture's canvas from that: the canvas is sized so that
the sprite's anchor point lands exactly on the rig position, and the drawing is mapped in
with the inverse of the sprite's scale. So the parts line up by construction, and every
frame of one animation (blink, mouth, eyebrow pair) shares one canvas and origin.

    python3 make.py            writes the part SVGs into the folder above
    python3 make.py --preview  also writes _gen/preview/*.svg, which place the rendered
                               PNGs (from --assets DIR) at the rig's positions
"""
import argparse
import base64
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.dirname(HERE)

# The shared drawing kit lives in assets/pictures/_kit.
sys.path.insert(0, os.path.join(HERE, "..", "..", "_kit"))

from svgkit import (CORAL, CREAM, HAIR1, HAIR2, HAIR3, IRIS1, IRIS2, IRIS3, LILAC,  # noqa: E402
                    MINT, OUT, PINK, SKIN1, SKIN2, SKIN3, SKY, STEEL, WHITE, WOOD, YELLOW, dark,
                    PictureSet, header, light, n, pts)

PICTURES = PictureSet(OUT_DIR, names=os.path.join(HERE, "names.txt"))

# --- the rig: where each sprite goes (face layer coordinates), per patient ----------------
BASE = {
    "face": (369, 413), "hair": (375, 471), "nose": (375, 343), "lips": (377, 300),
    "ear_L": (240, 370), "ear_R": (502, 370),
    "white_L": (309, 395), "white_R": (436, 395),
    "eyeball_L": (308, 385), "eyeball_R": (440, 387),
    "lid_L": (307, 405), "lid_R": (437, 405),
    "brow_L": (300, 460), "brow_R": (435, 460),
}
ADJUST = {
    1: {"nose": (375, 355), "lips": (377, 313), "ear_L": (252, 371), "ear_R": (492, 370)},
    2: {"hair": (375, 450), "eyeball_L": (304, 377), "eyeball_R": (440, 375),
        "lid_L": (302, 393), "lid_R": (439, 391)},
    3: {"hair": (366, 509), "lid_L": (307, 395), "lid_R": (437, 395),
        "eyeball_L": (308, 380), "eyeball_R": (440, 382),
        "side_L": (205, 348), "flower_L": (216, 412), "side_R": (536, 346),
        "flower_R": (519, 419)},
}
# The face layer's lower-left corner and the body's position, in the character layer.
FACE_LAYER = {1: (9.941742, 380), 2: (129, 385), 3: (9.941742, 380)}
BODY = {1: (395, 402), 2: (513, 388), 3: (395, 370)}
# Scales and anchors that differ from (1, 1) and (0.5, 0.5).
SCALE = {"white_L": (1.1, 1.25), "white_R": (1.1, 1.25)}
SCALE_BY_CHAR = {2: {"hair": (1.1, 1.1)}}
ANCHOR = {"brow_L": (0.41, 0.74), "brow_R": (0.41, 0.74)}
# The eyebrows' canvas is fixed: the brow sits in its middle, so flipping it upside down (as
# the recall expressions do) turns the arch over without moving the brow.
BROW_CANVAS = (100, 50)
# z-order inside the face layer (construction order breaks ties), for the preview.
Z = {"ear_L": -1, "ear_R": -1, "side_L": -1, "side_R": -1, "face": 1, "white_L": 8,
     "white_R": 8, "eyeball_L": 9, "eyeball_R": 9, "lid_L": 10, "lid_R": 10, "brow_L": 10,
     "brow_R": 10, "hair": 11, "flower_L": 11, "flower_R": 11, "nose": 11, "lips": 11}
ORDER = ["face", "hair", "side_L", "flower_L", "side_R", "flower_R", "nose", "lips", "ear_L",
         "ear_R", "white_L", "white_R", "eyeball_L", "eyeball_R", "lid_L", "lid_R", "brow_L",
         "brow_R"]


def rig(char):
    r = dict(BASE)
    r.update(ADJUST[char])
    fx, fy = FACE_LAYER[char]
    bx, by = BODY[char]
    r["body"] = (bx - fx, by - fy)  # the body in face layer coordinates
    return r


def scale_of(char, part):
    return SCALE_BY_CHAR.get(char, {}).get(part, SCALE.get(part, (1.0, 1.0)))


# --- the looks of the three patients -------------------------------------------------------
LOOKS = {
    1: dict(skin=SKIN1, hair=HAIR1, iris=IRIS1, shirt=SKY, trim=WHITE,
            face_rx=118, ear=(26, 34)),
    2: dict(skin=SKIN2, hair=HAIR2, iris=IRIS2, shirt=MINT, trim=YELLOW,
            face_rx=126, ear=(25, 33)),
    3: dict(skin=SKIN3, hair=HAIR3, iris=IRIS3, shirt=LILAC, trim=CORAL,
            face_rx=124, ear=(25, 33)),
}
# The lines drawn on the skin (mouth, nose, lids, brows): the house outline, and on patient
# 3's darker skin a deeper one, so her features keep their contrast at phone size.
LINE = {1: OUT, 2: OUT, 3: "#1E1226"}
FACE_CX = 372  # the visual middle of the head (between the ears, eyes, nose and mouth)
FACE_TOP = 566
FACE_CHIN = 248


# --- a tiny drawing recorder: SVG elements in face layer space and their extent ------------
class Pen:
    def __init__(self):
        self.items = []
        self.defs = []
        self.box = [math.inf, math.inf, -math.inf, -math.inf]

    def grow(self, x0, y0, x1, y1, pad=0.0):
        b = self.box
        b[0] = min(b[0], x0 - pad)
        b[1] = min(b[1], y0 - pad)
        b[2] = max(b[2], x1 + pad)
        b[3] = max(b[3], y1 + pad)

    def add(self, svg, box, pad=0.0):
        self.items.append(svg)
        if box is not None:
            self.grow(*box, pad=pad)


def style(fill=None, stroke=None, width=0, opacity=None, extra=""):
    s = 'fill="%s"' % (fill or "none")
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
            stroke, n(width))
    if opacity is not None:
        s += ' opacity="%s"' % n(opacity)
    return s + extra


def ellipse(pen, cx, cy, rx, ry, rot=0, **st):
    t = ' transform="rotate(%s %s %s)"' % (n(rot), n(cx), n(cy)) if rot else ""
    pen.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s %s/>' % (
        n(cx), n(cy), n(rx), n(ry), t, style(**st)),
        (cx - max(rx, ry), cy - max(rx, ry), cx + max(rx, ry), cy + max(rx, ry)) if rot else
        (cx - rx, cy - ry, cx + rx, cy + ry), pad=st.get("width", 0) / 2)


def circle(pen, cx, cy, r, **st):
    ellipse(pen, cx, cy, r, r, **st)


def path_box(cmds):
    xs, ys = [], []
    nums = []
    for tok in cmds.replace(",", " ").split():
        try:
            nums.append(float(tok))
        except ValueError:
            pass
    xs, ys = nums[0::2], nums[1::2]
    return (min(xs), min(ys), max(xs), max(ys))


def path(pen, d, clip=None, **st):
    c = ' clip-path="url(#%s)"' % clip if clip else ""
    pen.add('<path d="%s"%s %s/>' % (d, c, style(**st)), path_box(d), pad=st.get("width", 0) / 2)


# --- the head --------------------------------------------------------------------------------
def head_path(rx, cx=FACE_CX, top=FACE_TOP, chin=FACE_CHIN, dx=0.0, dy=0.0):
    """A child's head: a round forehead, full cheeks and a soft chin."""
    cx += dx
    top += dy
    chin += dy
    mid = top - (top - chin) * 0.52
    return ("M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s Z" % (
        pts(cx, top),
        pts(cx + rx * 0.58, top), pts(cx + rx, top - 48), pts(cx + rx, mid),
        pts(cx + rx, mid - 92), pts(cx + rx * 0.55, chin), pts(cx, chin),
        pts(cx - rx * 0.55, chin), pts(cx - rx, mid - 92), pts(cx - rx, mid),
        pts(cx - rx, top - 48), pts(cx - rx * 0.58, top), pts(cx, top)))


def eye_geometry(char, side):
    """The eye opening: centre and radii, a little above the pupil's resting place."""
    r = rig(char)
    bx, by = r["eyeball_" + side]
    rx, ry = (31, 33) if char != 2 else (30, 35)
    return bx, by + 5, rx, ry


def eye_opening(ex, ey, rx, ry, lid=None):
    """A rounded eye made of two cubic halves; `lid` (0 open .. 1 shut) gives the lid edge."""
    k = ry * 4 / 3
    top = "M %s C %s %s %s" % (pts(ex - rx, ey), pts(ex - rx, ey + k), pts(ex + rx, ey + k),
                                pts(ex + rx, ey))
    if lid is None:
        return top + " C %s %s %s Z" % (pts(ex + rx, ey - k), pts(ex - rx, ey - k),
                                        pts(ex - rx, ey))
    c = k * (1 - 2 * lid)
    return top + " C %s %s %s Z" % (pts(ex + rx, ey + c), pts(ex - rx, ey + c), pts(ex - rx, ey))


def lid_curve(ex, ey, rx, ry, lid, droop=0.0, side="L"):
    """The lid edge as a cubic from the eye's left corner to its right one (four points):
    `lid` (0 open .. 1 shut) lowers the whole edge; `droop` (0 .. 1) slants it, low over the
    outer corner and high at the inner one, the heavy lids of a sad face."""
    k = ry * 4 / 3
    c = k * (1 - 2 * lid)
    outer_cp = (-rx + 0.8 * rx * droop, c + (0.35 * k - c) * droop)
    inner_cp = (rx, c + (0.95 * k - c) * droop)
    # x measured towards the nose: the left eye's nose side is +x, the right eye's -x
    s = 1 if side == "L" else -1
    cps = [(ex + s * u, ey + v) for u, v in (outer_cp, inner_cp)]
    if side == "R":
        cps.reverse()
    return (ex - rx, ey), cps[0], cps[1], (ex + rx, ey)


def lid_edge(ex, ey, rx, ry, lid, droop=0.0, side="L"):
    p0, c1, c2, p3 = lid_curve(ex, ey, rx, ry, lid, droop, side)
    return "M %s C %s %s %s" % (pts(*p0), pts(*c1), pts(*c2), pts(*p3))


def draw_face(char):
    L = LOOKS[char]
    pen = Pen()
    rx = L["face_rx"]
    skin = L["skin"]
    pen.defs.append('<clipPath id="head"><path d="%s"/></clipPath>' % head_path(rx))
    path(pen, head_path(rx), fill=dark(skin))
    # the lit part of the face, leaving a soft darker crescent along the jaw
    path(pen, head_path(rx * 0.985, dx=-5, dy=13), clip="head", fill=skin)
    # cheeks
    for side in "LR":
        ex, ey, erx, ery = eye_geometry(char, side)
        off = -6 if side == "L" else 6
        ellipse(pen, ex + off, ey - ery - 26, 21, 12, fill=PINK, opacity=0.6)
    # a soft highlight on the upper left of the forehead: white on fair skin; on darker skin
    # a warm lighter tone of the skin, fainter, so it reads as a sheen and not a grey patch
    shine, strength = (WHITE, 0.35) if char == 1 else (light(skin, 0.6), 0.4 if char == 2 else 0.3)
    ellipse(pen, FACE_CX - rx * 0.52, 488, 22, 34, rot=30, fill=shine, opacity=strength)
    path(pen, head_path(rx), stroke=OUT, width=5)
    return pen


def draw_ear(char, side):
    L = LOOKS[char]
    pen = Pen()
    x, y = rig(char)["ear_" + side]
    erx, ery = L["ear"]
    sgn = -1 if side == "L" else 1
    cx = x + sgn * 4
    ellipse(pen, cx, y, erx, ery, fill=L["skin"], stroke=OUT, width=4)
    # the inner fold
    path(pen, "M %s C %s %s %s" % (pts(cx + sgn * 7, y + ery * 0.55),
                                   pts(cx - sgn * 12, y + ery * 0.5),
                                   pts(cx - sgn * 12, y - ery * 0.5),
                                   pts(cx + sgn * 5, y - ery * 0.5)),
         stroke=dark(L["skin"], 0.72), width=5)
    ellipse(pen, cx + sgn * 4, y - 4, erx * 0.4, ery * 0.45, fill=dark(L["skin"], 0.88))
    return pen


def draw_white(char, side):
    pen = Pen()
    ex, ey, rx, ry = eye_geometry(char, side)
    # a touch larger than the opening: the lid picture's outline covers the edge
    path(pen, eye_opening(ex, ey, rx + 2, ry + 2), fill=WHITE)
    # the shade the upper lid casts; a pale pool along the bottom would read as welling tears
    path(pen, "M %s C %s %s %s C %s %s %s Z" % (pts(ex - rx, ey + ry * 0.2),
                                                pts(ex - rx * 0.7, ey + ry * 1.3),
                                                pts(ex + rx * 0.7, ey + ry * 1.3),
                                                pts(ex + rx, ey + ry * 0.2),
                                                pts(ex + rx * 0.5, ey + ry * 0.75),
                                                pts(ex - rx * 0.5, ey + ry * 0.75),
                                                pts(ex - rx, ey + ry * 0.2)),
         fill="#EEE6EC")
    return pen


def draw_eyeball(char, side):
    L = LOOKS[char]
    pen = Pen()
    x, y = rig(char)["eyeball_" + side]
    circle(pen, x, y, 15, fill=L["iris"], stroke=OUT, width=2.5)
    circle(pen, x, y - 2, 10, fill=dark(L["iris"], 1.25))
    circle(pen, x, y, 8, fill=OUT)
    circle(pen, x - 5, y + 5, 4.5, fill=WHITE)
    circle(pen, x + 5, y - 5, 2, fill=WHITE, opacity=0.85)
    return pen


# How far each lid frame covers the eye, and how much its outer corner droops. A blink runs
# through every frame in 20 ms each; the sad face holds frame 8 (half shut and drooping at
# the outer corners: sad, not sleepy) and the hurt face frame 10 (squeezed shut).
LID_SHUT = {1: 0, 2: 0.1, 3: 0.2, 4: 0.3, 5: 0.4, 6: 0.46, 7: 0.5, 8: 0.52, 9: 0.85, 10: 1}
LID_DROOP = {6: 0.35, 7: 0.7, 8: 1.0}


def draw_lid(char, side, frame):
    """Frame 1 is wide open, 10 squeezed shut. The picture also carries a ring of skin around
    the eye that hides a pupil straying past the white, and the eye's outline and lashes."""
    L = LOOKS[char]
    skin = L["skin"]
    line = LINE[char]
    bold = 1.0 if char == 3 else 0.0  # darker skin: a little more weight on every line
    pen = Pen()
    ex, ey, rx, ry = eye_geometry(char, side)
    f = LID_SHUT[frame]
    droop = LID_DROOP.get(frame, 0.0)
    # The ring is one shape with the open part of the eye as its hole (no seams inside it)
    # and an outer edge that fades out, so it melts into the face under any filtering.
    m = 14
    R, Ry = rx + m, ry + m
    gid = "fade%s%d" % (side, frame)
    pen.defs.append(
        '<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s" '
        'gradientTransform="translate(%s %s) scale(1 %s) translate(%s %s)">'
        '<stop offset="0.86" stop-color="%s"/><stop offset="1" stop-color="%s" '
        'stop-opacity="0"/></radialGradient>' % (
            gid, n(ex), n(ey), n(R), n(ex), n(ey), n(Ry / R), n(-ex), n(-ey),
            skin, skin))
    k = ry * 4 / 3
    hole = lid_edge(ex, ey, rx, ry, f, droop, side) + " C %s %s %s Z" % (
        pts(ex + rx, ey - k), pts(ex - rx, ey - k), pts(ex - rx, ey))
    outer = "M %s A %s %s 0 1 0 %s A %s %s 0 1 0 %s Z" % (
        pts(ex - R, ey), n(R), n(Ry), pts(ex + R, ey), n(R), n(Ry), pts(ex - R, ey))
    pen.add('<path d="%s %s" fill="url(#%s)" fill-rule="evenodd"/>' % (outer, hole, gid),
            (ex - R, ey - Ry, ex + R, ey + Ry))
    sgn = -1 if side == "L" else 1  # towards the outer corner
    if frame == 10:
        # squeezed tight: each eye a chevron pointing to the nose, "> <", with the cheek
        # pushed up into two creases under its outer half
        tip = (ex - sgn * rx * 0.6, ey + 2)
        path(pen, "M %s Q %s %s Q %s %s" % (
            pts(ex + sgn * rx * 0.85, ey + ry * 0.62), pts(ex, ey + ry * 0.3), pts(*tip),
            pts(ex, ey - ry * 0.18), pts(ex + sgn * rx * 0.85, ey - ry * 0.42)),
            stroke=line, width=7 + bold)
        for i, dy in enumerate((-ry * 0.78, -ry * 1.02)):
            path(pen, "M %s Q %s %s" % (pts(ex + sgn * rx * (0.05 + 0.1 * i), ey + dy),
                                        pts(ex + sgn * rx * 0.45, ey + dy - 5),
                                        pts(ex + sgn * rx * (0.85 - 0.1 * i), ey + dy + 2)),
                 stroke=line, width=3.5 + bold * 0.5)
        return pen
    # outline: the upper half fades as soon as the lid comes down over it and the lower one
    # only as the eye shuts, so a half-closed eye shows the lid's edge and no ring around it
    top, bottom = max(0.0, 1 - f / 0.3), min(1.0, (1 - f) / 0.2)
    if top > 0:
        path(pen, "M %s C %s %s %s" % (pts(ex - rx, ey), pts(ex - rx, ey + k),
                                        pts(ex + rx, ey + k), pts(ex + rx, ey)),
             stroke=line, width=3.5 + bold, opacity=top)
    path(pen, "M %s C %s %s %s" % (pts(ex + rx, ey), pts(ex + rx, ey - k), pts(ex - rx, ey - k),
                                    pts(ex - rx, ey)), stroke=line, width=3.5 + bold,
         opacity=bottom)
    # the lash line is the lid's edge: thick over an open eye, a closed curve when shut
    path(pen, lid_edge(ex, ey, rx, ry, f, droop, side), stroke=line, width=5.5 + bold)
    # two lashes at the outer corner, lower with a drooping lid
    ox = ex + sgn * rx
    low = droop * 6
    for i, (lx, ly) in enumerate(((9, 8), (10, -1))):
        path(pen, "M %s Q %s %s" % (pts(ox - sgn * 2, ey + 3 - i * 5 - low),
                                    pts(ox + sgn * lx * 0.6, ey + ly * 0.4 + 4 - i * 5 - low),
                                    pts(ox + sgn * lx, ey + ly + 2 - i * 4 - low * 1.5)),
             stroke=line, width=3.5 + bold * 0.5)
    return pen


def draw_brow(char, side, shape):
    """5 is the resting brow; 3 the lifted, worried one (inner end up)."""
    L = LOOKS[char]
    pen = Pen()
    ex, ey, rx, ry = eye_geometry(char, side)
    x, y = rig(char)["brow_" + side]
    cx = ex - 2 if side == "L" else ex + 2
    sgn = 1 if side == "L" else -1  # towards the nose
    half = 24
    # the middle of the canvas (its height is BROW_CANVAS[1]), where a flip leaves it
    base = y - (ANCHOR["brow_L"][1] - 0.5) * BROW_CANVAS[1] - 3
    if shape == 5:
        outer, inner, arch = base - 2, base, 6
    else:  # worried or pained: the inner end pulled well up, the arch flattened, so a sad or
        # wincing face reads from across a room
        outer, inner, arch = base - 7, base + 15, 3
    d = "M %s C %s %s %s" % (pts(cx - sgn * half, outer), pts(cx - sgn * half * 0.4, base + arch),
                              pts(cx + sgn * half * 0.4, inner + arch * 0.6),
                              pts(cx + sgn * half, inner))
    path(pen, d, stroke=LINE[char], width=12)
    path(pen, d, stroke=L["hair"], width=6.5)
    return pen


def draw_nose(char):
    L = LOOKS[char]
    pen = Pen()
    x, y = rig(char)["nose"]
    skin = L["skin"]
    ellipse(pen, x, y, 15, 11, fill=dark(skin, 0.9), stroke=LINE[char],
            width=3.5 if char == 3 else 3)
    ellipse(pen, x - 5, y + 4, 5, 3, fill=WHITE, opacity=0.45)
    return pen


# --- mouths: every shape shares one canvas ------------------------------------------------
def draw_lips(char, frame):
    pen = Pen()
    x, y = rig(char)["lips"]
    y -= 4
    tongue, inside = CORAL, "#7A2E45"
    ink = LINE[char]
    bold = 1.0 if char == 3 else 0.0  # darker skin: a little more weight on every line
    w = 3.5 + bold

    def line(d, width=5):
        path(pen, d, stroke=ink, width=width + bold)

    def open_mouth(d, teeth=None, tongue_box=None):
        path(pen, d, fill=inside)
        pen.defs.append('<clipPath id="m%d"><path d="%s"/></clipPath>' % (frame, d))
        if tongue_box:
            tx, ty, trx, tryy = tongue_box
            ellipse(pen, tx, ty, trx, tryy, fill=tongue)
            pen.items[-1] = pen.items[-1].replace("<ellipse", '<ellipse clip-path="url(#m%d)"'
                                                  % frame)
        if teeth:
            path(pen, teeth, clip="m%d" % frame, fill=WHITE)
        path(pen, d, stroke=ink, width=w)

    if frame == 9:  # resting: a small content smile
        line("M %s Q %s %s" % (pts(x - 20, y + 3), pts(x, y - 9), pts(x + 20, y + 3)))
    elif frame == 15:  # the smile begins
        line("M %s Q %s %s" % (pts(x - 26, y + 6), pts(x, y - 14), pts(x + 26, y + 6)))
    elif frame == 16:  # an open smile
        open_mouth("M %s Q %s %s Q %s %s Z" % (pts(x - 34, y + 8), pts(x, y + 2),
                                               pts(x + 34, y + 8), pts(x, y - 40),
                                               pts(x - 34, y + 8)),
                   teeth="M %s L %s L %s L %s Z" % (pts(x - 40, y + 12), pts(x + 40, y + 12),
                                                    pts(x + 40, y - 2), pts(x - 40, y - 2)),
                   tongue_box=(x, y - 22, 16, 8))
    elif frame == 17:  # the big happy grin, wide enough to read across a room
        open_mouth("M %s Q %s %s Q %s %s Z" % (pts(x - 44, y + 14), pts(x, y + 6),
                                               pts(x + 44, y + 14),
                                               pts(x, y - 62), pts(x - 44, y + 14)),
                   teeth="M %s L %s L %s L %s Z" % (pts(x - 50, y + 16), pts(x + 50, y + 16),
                                                    pts(x + 50, y), pts(x - 50, y)),
                   tongue_box=(x, y - 34, 22, 12))
        # the corners lift into dimples
        for sgn in (-1, 1):
            path(pen, "M %s Q %s %s" % (pts(x + sgn * 42, y + 20), pts(x + sgn * 50, y + 16),
                                        pts(x + sgn * 48, y + 8)), stroke=ink, width=w)
    elif frame == 7:  # a little sad
        line("M %s Q %s %s" % (pts(x - 17, y - 5), pts(x, y + 4), pts(x + 17, y - 5)))
    elif frame == 8:  # sad, corners going down
        line("M %s Q %s %s" % (pts(x - 20, y - 8), pts(x, y + 9), pts(x + 20, y - 8)))
    elif frame == 12:  # a small "oh"
        open_mouth("M %s C %s %s %s C %s %s %s Z" % (
            pts(x, y + 8), pts(x + 12, y + 8), pts(x + 12, y - 12), pts(x, y - 12),
            pts(x - 12, y - 12), pts(x - 12, y + 8), pts(x, y + 8)), tongue_box=(x, y - 11, 7, 4))
    elif frame == 13:  # a grimace: wide, the corners pulled down, teeth clenched
        d = "M %s C %s %s %s C %s %s %s Z" % (
            pts(x - 33, y - 4), pts(x - 26, y + 11), pts(x + 26, y + 11), pts(x + 33, y - 4),
            pts(x + 28, y - 19), pts(x - 28, y - 19), pts(x - 33, y - 4))
        open_mouth(d, teeth="M %s L %s L %s L %s Z" % (pts(x - 36, y + 12), pts(x + 36, y + 12),
                                                      pts(x + 36, y - 16), pts(x - 36, y - 16)))
        # where the teeth meet, and the gaps between them
        path(pen, "M %s Q %s %s" % (pts(x - 31, y - 4), pts(x, y), pts(x + 31, y - 4)),
             clip="m13", stroke=ink, width=3)
        for tx in (-19, -7, 7, 19):
            path(pen, "M %s L %s" % (pts(x + tx, y + 10), pts(x + tx * 1.02, y - 18)),
                 clip="m13", stroke=ink, width=2)
        path(pen, d, stroke=ink, width=w + 0.5)
    elif frame == 10:  # the sad face's frown: corners well down, the lower lip pushed out
        line("M %s Q %s %s" % (pts(x - 23, y - 11), pts(x + 1, y + 13), pts(x + 24, y - 10)),
             width=5.5)
        path(pen, "M %s Q %s %s" % (pts(x - 8, y - 14), pts(x, y - 18), pts(x + 8, y - 14)),
             stroke=ink, width=3 + bold * 0.5)
    elif frame == 5:  # "hmm": pulled to one side
        line("M %s C %s %s %s" % (pts(x - 2, y - 1), pts(x + 8, y + 5), pts(x + 16, y - 6),
                                   pts(x + 30, y + 3)))
        path(pen, "M %s Q %s %s" % (pts(x + 27, y + 9), pts(x + 33, y + 5), pts(x + 32, y - 2)),
             stroke=ink, width=3 + bold * 0.5)
    else:
        raise ValueError(frame)
    return pen


# --- hair ------------------------------------------------------------------------------------
def hair_shine(pen, x, y, rx, ry, shape, rot=-25):
    """The hair's sheen, clipped to the hair's shape (SVG shapes in the same space), so it
    never spills onto the face or the background."""
    cid = "hairclip"
    pen.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape))
    ellipse(pen, x, y, rx, ry, rot=rot, fill=WHITE, opacity=0.35)
    pen.items[-1] = '<g clip-path="url(#%s)">%s</g>' % (cid, pen.items[-1])


def draw_hair(char):
    L = LOOKS[char]
    pen = Pen()
    hc = L["hair"]
    deep = dark(hc)
    cx = FACE_CX
    if char == 1:
        # short, tousled: a round cap with three soft tufts over the forehead
        d = ("M %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s C %s %s %s "
             "C %s %s %s Z") % (
            pts(cx - 128, 420),
            pts(cx - 140, 520), pts(cx - 100, 616), pts(cx + 4, 624),
            pts(cx + 108, 630), pts(cx + 146, 540), pts(cx + 126, 424),
            pts(cx + 116, 456), pts(cx + 104, 484), pts(cx + 86, 498),
            pts(cx + 70, 488), pts(cx + 48, 486), pts(cx + 34, 508),
            pts(cx + 16, 490), pts(cx - 16, 488), pts(cx - 30, 510),
            pts(cx - 50, 486), pts(cx - 80, 490), pts(cx - 92, 502),
            pts(cx - 110, 488), pts(cx - 120, 456), pts(cx - 128, 420))
        path(pen, d, fill=hc, stroke=OUT, width=5)
        path(pen, "M %s C %s %s %s" % (pts(cx + 30, 620), pts(cx + 90, 612), pts(cx + 124, 560),
                                        pts(cx + 126, 470)), stroke=deep, width=12)
        # a little cowlick on top
        path(pen, "M %s C %s %s %s" % (pts(cx - 6, 622), pts(cx - 4, 652), pts(cx + 26, 656),
                                        pts(cx + 30, 640)), stroke=OUT, width=10)
        path(pen, "M %s C %s %s %s" % (pts(cx - 6, 622), pts(cx - 4, 652), pts(cx + 26, 656),
                                        pts(cx + 30, 640)), stroke=hc, width=5)
        hair_shine(pen, cx - 62, 580, 30, 11, '<path d="%s"/>' % d)
    elif char == 2:
        # a bob with a straight fringe, the sides down past the cheeks
        d = ("M %s C %s %s %s C %s %s %s L %s C %s %s %s L %s C %s %s %s "
             "L %s C %s %s %s L %s C %s %s %s Z") % (
            pts(cx - 146, 360),
            pts(cx - 158, 520), pts(cx - 104, 640), pts(cx + 4, 640),
            pts(cx + 112, 640), pts(cx + 166, 520), pts(cx + 148, 360),
            pts(cx + 128, 352),
            pts(cx + 116, 352), pts(cx + 110, 372), pts(cx + 112, 420),
            pts(cx + 110, 470),
            pts(cx + 80, 478), pts(cx + 40, 480), pts(cx, 482),
            pts(cx - 60, 480),
            pts(cx - 90, 478), pts(cx - 108, 476), pts(cx - 110, 460),
            pts(cx - 112, 420),
            pts(cx - 112, 372), pts(cx - 118, 352), pts(cx - 128, 352))
        path(pen, d, fill=hc, stroke=OUT, width=5)
        # fringe strands
        for sx in (-60, -20, 24, 66):
            path(pen, "M %s Q %s %s" % (pts(cx + sx, 600), pts(cx + sx - 8, 540),
                                        pts(cx + sx + 2, 486)),
                 stroke=deep, width=4)
        path(pen, "M %s C %s %s %s" % (pts(cx + 60, 626), pts(cx + 130, 600), pts(cx + 150, 500),
                                        pts(cx + 138, 372)), stroke=deep, width=12)
        hair_shine(pen, cx - 70, 586, 34, 12, '<path d="%s"/>' % d)
        # a yellow hair clip
        ellipse(pen, cx + 88, 520, 17, 9, rot=-30, fill=YELLOW, stroke=OUT, width=3)
    else:
        # dark curls piled on top, over a cap that covers the scalp
        puffs = [(-124, 452, 28), (-100, 530, 40), (-58, 574, 44), (0, 590, 46), (58, 574, 44),
                 (100, 530, 40), (124, 452, 28)]
        for (dx, y, r) in puffs:
            circle(pen, cx + dx, y, r + 2.5, fill=OUT)
        hairline = "M %s C %s %s %s C %s %s %s" % (
            pts(cx - 118, 478), pts(cx - 96, 510), pts(cx - 46, 512), pts(cx, 498),
            pts(cx + 46, 512), pts(cx + 96, 510), pts(cx + 118, 478))
        path(pen, hairline + " L %s C %s %s %s Z" % (pts(cx + 118, 540), pts(cx + 100, 612),
                                                    pts(cx - 100, 612), pts(cx - 118, 540)),
             fill=hc)
        path(pen, hairline, stroke=OUT, width=4.5)
        for (dx, y, r) in puffs:
            circle(pen, cx + dx, y, r, fill=hc)
        for (dx, y, r) in puffs[1:-1]:
            path(pen, "M %s Q %s %s" % (pts(cx + dx - r * 0.5, y + r * 0.1),
                                        pts(cx + dx - r * 0.4, y + r * 0.55),
                                        pts(cx + dx + r * 0.3, y + r * 0.5)),
                 stroke=dark(hc, 1.6), width=4)
        hair_shine(pen, cx - 58, 596, 22, 9, "".join(
            '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx + dx), n(y), n(r)) for dx, y, r in puffs))
    return pen


def draw_side_hair(char, side):
    """Patient 3's bunches of curls, hanging behind the ears."""
    L = LOOKS[char]
    pen = Pen()
    x, y = rig(char)["side_" + side]
    hc = L["hair"]
    sgn = -1 if side == "L" else 1
    curls = [(sgn * 4, 40, 30), (sgn * 14, 0, 34), (sgn * 6, -42, 30), (sgn * 18, -76, 22)]
    for (dx, dy, r) in curls:
        circle(pen, x + dx, y + dy, r + 2.5, fill=OUT)
    for (dx, dy, r) in curls:
        circle(pen, x + dx, y + dy, r, fill=hc)
    for (dx, dy, r) in curls[:3]:
        path(pen, "M %s Q %s %s" % (pts(x + dx - r * 0.5, y + dy),
                                    pts(x + dx - r * 0.4, y + dy + r * 0.5),
                                    pts(x + dx + r * 0.3, y + dy + r * 0.45)),
             stroke=dark(hc, 1.6), width=4)
    # a coral band where the bunch is tied
    ellipse(pen, x + sgn * 8, y + 66, 16, 8, fill=CORAL, stroke=OUT, width=3)
    return pen


def draw_flower(char, side):
    pen = Pen()
    x, y = rig(char)["flower_" + side]
    petal = CORAL if side == "L" else PINK
    for i in range(5):
        a = math.radians(90 + i * 72 + (0 if side == "L" else 36))
        ellipse(pen, x + 15 * math.cos(a), y + 15 * math.sin(a), 12, 12, fill=petal, stroke=OUT,
                width=3)
    circle(pen, x, y, 10, fill=YELLOW, stroke=OUT, width=3)
    circle(pen, x - 3, y + 3, 3.5, fill=WHITE, opacity=0.6)
    return pen


# --- the body: neck, shoulders and a hospital shirt ----------------------------------------
def draw_body(char):
    L = LOOKS[char]
    pen = Pen()
    bx, by = rig(char)["body"]
    skin, shirt = L["skin"], L["shirt"]
    cx = FACE_CX
    bottom = by - 250  # where the picture fades out; the scenery in front hides the rest
    pen.defs.append(
        '<linearGradient id="fade" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
        '<stop offset="0" stop-color="#fff" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#fff" stop-opacity="1"/></linearGradient>'
        '<mask id="bodyfade" maskUnits="userSpaceOnUse" x="0" y="-800" width="1000" height="2000">'
        '<rect x="0" y="-800" width="1000" height="2000" fill="url(#fade)"/></mask>'
        % (n(bottom), n(bottom + 70)))
    pen.items.append('<g mask="url(#bodyfade)">')
    # neck, reaching up behind the chin
    path(pen, "M %s L %s C %s %s %s L %s Z" % (pts(cx - 27, 300), pts(cx - 28, 200),
                                               pts(cx - 18, 188), pts(cx + 18, 188),
                                               pts(cx + 28, 200), pts(cx + 27, 300)),
         fill=skin, stroke=OUT, width=5)
    path(pen, "M %s C %s %s %s Z" % (pts(cx - 28, 264), pts(cx - 10, 240), pts(cx + 10, 240),
                                     pts(cx + 28, 264)), fill=dark(skin))
    # arms hanging down from the sleeves, behind the gown: rounder at the upper arm,
    # slimmer past the elbow, down to the hands
    for sgn in (-1, 1):
        path(pen, "M %s C %s %s %s L %s C %s %s %s Z" % (
            pts(cx + sgn * 112, 110),
            pts(cx + sgn * 108, 20), pts(cx + sgn * 120, -90), pts(cx + sgn * 124, bottom - 40),
            pts(cx + sgn * 152, bottom - 40),
            pts(cx + sgn * 156, -90), pts(cx + sgn * 164, 20), pts(cx + sgn * 152, 110)),
            fill=skin, stroke=OUT, width=5)
        path(pen, "M %s C %s %s %s" % (pts(cx + sgn * 150, 60), pts(cx + sgn * 154, -20),
                                        pts(cx + sgn * 148, -120),
                                        pts(cx + sgn * 146, bottom - 30)),
             stroke=dark(skin), width=7)
        path(pen, "M %s Q %s %s" % (pts(cx + sgn * 128, -52), pts(cx + sgn * 136, -60),
                                    pts(cx + sgn * 144, -54)), stroke=dark(skin, 0.8), width=3)
        ellipse(pen, cx + sgn * 138, bottom - 44, 21, 26, fill=skin, stroke=OUT, width=5)
    # the gown: round shoulders, a gentle waist, widening again to the hem
    gown = ("M %s C %s %s %s C %s %s %s C %s %s %s L %s C %s %s %s L %s C %s %s %s") % (
        pts(cx - 36, 224),
        pts(cx - 80, 220), pts(cx - 116, 204), pts(cx - 126, 150),
        pts(cx - 130, 120), pts(cx - 118, 100), pts(cx - 114, 70),
        pts(cx - 102, -20), pts(cx - 106, -150), pts(cx - 118, bottom - 30),
        pts(cx + 118, bottom - 30),
        pts(cx + 106, -150), pts(cx + 102, -20), pts(cx + 114, 70),
        pts(cx + 114, 70),
        pts(cx + 118, 100), pts(cx + 130, 120), pts(cx + 126, 150))
    gown += " C %s %s %s Z" % (pts(cx + 116, 204), pts(cx + 80, 220), pts(cx + 36, 224))
    path(pen, gown, fill=shirt, stroke=OUT, width=5)
    # shade down the right side, a highlight on the left shoulder
    path(pen, "M %s C %s %s %s C %s %s %s L %s C %s %s %s Z" % (
        pts(cx + 100, 192), pts(cx + 118, 170), pts(cx + 120, 120), pts(cx + 114, 70),
        pts(cx + 102, -20), pts(cx + 106, -150), pts(cx + 116, bottom - 28),
        pts(cx + 84, bottom - 28),
        pts(cx + 88, 60), pts(cx + 100, 150), pts(cx + 100, 192)),
        fill=dark(shirt))
    # puffed short sleeves with a cuff
    for sgn in (-1, 1):
        sleeve = "M %s C %s %s %s C %s %s %s C %s %s %s Z" % (
            pts(cx + sgn * 96, 206), pts(cx + sgn * 140, 206), pts(cx + sgn * 162, 160),
            pts(cx + sgn * 156, 110), pts(cx + sgn * 140, 100), pts(cx + sgn * 118, 100),
            pts(cx + sgn * 106, 112), pts(cx + sgn * 98, 150), pts(cx + sgn * 92, 190),
            pts(cx + sgn * 96, 206))
        path(pen, sleeve, fill=shirt if sgn < 0 else dark(shirt, 0.93), stroke=OUT, width=5)
        path(pen, "M %s Q %s %s" % (pts(cx + sgn * 108, 118), pts(cx + sgn * 132, 108),
                                    pts(cx + sgn * 154, 118)), stroke=L["trim"], width=7)
        path(pen, "M %s Q %s %s" % (pts(cx + sgn * 108, 118), pts(cx + sgn * 132, 108),
                                    pts(cx + sgn * 154, 118)), stroke=OUT, width=3)
    ellipse(pen, cx - 118, 176, 18, 10, rot=-40, fill=WHITE, opacity=0.35)
    # collar: a round neckline with a trim
    path(pen, "M %s C %s %s %s" % (pts(cx - 40, 224), pts(cx - 28, 174), pts(cx + 28, 174),
                                    pts(cx + 40, 224)), stroke=L["trim"], width=12)
    path(pen, "M %s C %s %s %s" % (pts(cx - 40, 224), pts(cx - 28, 174), pts(cx + 28, 174),
                                    pts(cx + 40, 224)), stroke=OUT, width=4)
    # two buttons and a pocket with a little plus
    for y in (140, 100):
        circle(pen, cx, y, 6, fill=L["trim"], stroke=OUT, width=3)
    path(pen, "M %s L %s Q %s %s Q %s %s L %s Z" % (
        pts(cx - 88, 120), pts(cx - 88, 84), pts(cx - 88, 70), pts(cx - 71, 70),
        pts(cx - 54, 70), pts(cx - 54, 84), pts(cx - 54, 120)),
        fill=dark(shirt, 1.08), stroke=OUT, width=3.5)
    path(pen, "M %s L %s M %s L %s" % (pts(cx - 71, 104), pts(cx - 71, 86), pts(cx - 80, 95),
                                       pts(cx - 62, 95)), stroke=CORAL, width=5)
    pen.items.append("</g>")
    return pen


def draw_chart():
    """The small chart button in a level's corner: a clipboard with a ticked list."""
    pen = Pen()
    # drawn in its own canvas space (y up), centre (60, 70)
    path(pen, "M %s L %s Q %s %s L %s Q %s %s L %s Q %s %s L %s Q %s %s Z" % (
        pts(14, 16), pts(14, 116), pts(14, 126), pts(24, 126), pts(96, 126), pts(106, 126),
        pts(106, 116), pts(106, 16), pts(106, 6), pts(96, 6), pts(24, 6), pts(14, 6),
        pts(14, 16)),
        fill=WOOD, stroke=OUT, width=5)
    path(pen, "M %s L %s L %s L %s Z" % (pts(24, 16), pts(96, 16), pts(96, 112), pts(24, 112)),
         fill=CREAM, stroke=OUT, width=3)
    path(pen, "M %s L %s Q %s %s L %s Q %s %s Z" % (pts(40, 112), pts(40, 124), pts(40, 132),
                                                    pts(48, 132), pts(72, 132), pts(80, 132),
                                                    pts(80, 124)),
         fill=STEEL, stroke=OUT, width=4)
    circle(pen, 60, 124, 4, fill=OUT)
    for i, y in enumerate((90, 64, 38)):
        path(pen, "M %s L %s L %s" % (pts(32, y), pts(38, y - 6), pts(48, y + 6)),
             stroke=MINT if i < 2 else STEEL, width=5)
        path(pen, "M %s L %s" % (pts(56, y), pts(86, y)), stroke=LILAC, width=6)
    ellipse(pen, 34, 104, 10, 4, rot=-20, fill=WHITE, opacity=0.35)
    return pen


# --- canvases ------------------------------------------------------------------------------
def canvas_for(box, pos, anchor, scale, margin=3):
    """The smallest canvas (width, height) that holds `box` with the anchor point at `pos`."""
    (x0, y0, x1, y1), (px, py), (ax, ay), (sx, sy) = box, pos, anchor, scale
    x0, y0, x1, y1 = x0 - margin, y0 - margin, x1 + margin, y1 + margin
    w = max((px - x0) / ax, (x1 - px) / (1 - ax)) / sx
    h = max((py - y0) / ay, (y1 - py) / (1 - ay)) / sy
    if (ax, ay) == (0.5, 0.5):
        # even sizes keep the centre on a pixel corner, so the picture stays crisp
        return 2 * math.ceil(w / 2), 2 * math.ceil(h / 2)
    # sizes that put the anchor on a whole pixel
    return 100 * math.ceil(w / 100), 50 * math.ceil(h / 50)


def union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes),
            max(b[3] for b in boxes))


def write_svg(name, pen, size, pos, anchor, scale):
    w, h = size
    (px, py), (ax, ay), (sx, sy) = pos, anchor, scale
    # face layer point (x, y) -> canvas pixel (u, v), v down
    a, d = 1 / sx, -1 / sy
    e = ax * w - px / sx
    f = h - ay * h + py / sy
    body = "\n".join(pen.items)
    defs = "<defs>%s</defs>\n" % "".join(pen.defs) if pen.defs else ""
    svg = header(w, h) + '\n%s<g transform="matrix(%s 0 0 %s %s %s)">\n%s\n</g>\n</svg>\n' % (
        defs, n(a), n(d), n(e), n(f), body)
    PICTURES.put(name + ".png", svg)


PLACED = []  # (char, file, part, size, pos, anchor, scale) for the preview


def emit(char, part, frames):
    """frames: list of (file name, pen); all share one canvas."""
    r = rig(char)
    pos = r[part]
    anchor = ANCHOR.get(part, (0.5, 0.5))
    scale = scale_of(char, part)
    size = canvas_for(union([p.box for _, p in frames]), pos, anchor, scale)
    if part.startswith("brow"):
        assert size == BROW_CANVAS, (part, size)
    for name, pen in frames:
        write_svg(name, pen, size, pos, anchor, scale)
        PLACED.append((char, name, part, size, pos, anchor, scale))


def build():
    for c in (1, 2, 3):
        stem = "char%d" % c
        emit(c, "face", [(stem + "_face", draw_face(c))])
        emit(c, "hair", [(stem + "_Hair_1", draw_hair(c))])
        emit(c, "nose", [(stem + "_nose", draw_nose(c))])
        emit(c, "lips", [("%s_lips_%d" % (stem, k), draw_lips(c, k))
                         for k in (5, 7, 8, 9, 10, 12, 13, 15, 16, 17)])
        for s in "LR":
            emit(c, "ear_" + s, [("%s_ear_%s" % (stem, s), draw_ear(c, s))])
            emit(c, "white_" + s, [("%s_white_part_%s" % (stem, s), draw_white(c, s))])
            emit(c, "eyeball_" + s, [("%s_eyeball_%s" % (stem, s), draw_eyeball(c, s))])
            emit(c, "lid_" + s, [("%s_eye_ani_%s_%d" % (stem, s, k), draw_lid(c, s, k))
                                 for k in range(1, 11)])
            emit(c, "brow_" + s, [("%s_eyebrow_%s_%d" % (stem, s, k), draw_brow(c, s, k))
                                  for k in (3, 5)])
        emit(c, "body", [("character%d" % c, draw_body(c))])
    for s, word in (("L", "left"), ("R", "right")):
        emit(3, "side_" + s, [(word + "_hair", draw_side_hair(3, s))])
        emit(3, "flower_" + s, [(word + "_flower", draw_flower(3, s))])
    chart = draw_chart()
    write_svg("chartSmall", chart, (120, 140), (60, 70), (0.5, 0.5), (1, 1))
    PICTURES.put("face_tear.png", draw_tear())


def draw_tear():
    """A big drop for crying, big enough to see on a phone across the table: round below,
    pointed above, sky blue with a shine, in the outline weight of the face. 44 x 62; the rig
    lets it fall from under each eye."""
    body = ('<path d="M15 3 C20 13 27 20 27 28 C27 35 21.6 39.5 15 39.5 C8.4 39.5 3 35 3 28 '
            'C3 20 10 13 15 3 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
            '<ellipse cx="10.5" cy="27" rx="3" ry="5" fill="%s" opacity="0.85"/>' % (
                light(SKY, 0.25), OUT, WHITE))
    return header(44, 62) + '<g transform="scale(1.4667)">' + body + "</g></svg>\n"


# --- preview: the rendered PNGs placed as the rig places them ------------------------------
def preview(assets, lids=1, lips=9, brows=5):
    os.makedirs(os.path.join(HERE, "preview"), exist_ok=True)
    for c in (1, 2, 3):
        fx, fy = FACE_LAYER[c]
        W, H = 640, 960
        ox, oy = 60 + (120 if c == 2 else 0), 100  # character layer point shown at (0, H)
        items = []
        parts = [p for p in PLACED if p[0] == c]
        order = ["body"] + ORDER
        chosen = []
        for part in order:
            for (ch, name, pt, size, pos, anchor, scale) in parts:
                if pt != part:
                    continue
                if pt.startswith("lid") and not name.endswith("_%d" % lids):
                    continue
                if pt == "lips" and not name.endswith("_%d" % lips):
                    continue
                if pt.startswith("brow") and not name.endswith("_%d" % brows):
                    continue
                chosen.append((name, pt, size, pos, anchor, scale))
        # body first (z 11 in the character layer, behind the face layer at 16), then by z
        chosen.sort(key=lambda t: (0, 0) if t[1] == "body" else (1, Z[t[1]]))
        for name, pt, (w, h), (px, py), (ax, ay), (sx, sy) in chosen:
            if pt == "body":
                px, py = px + fx, py + fy
            else:
                px, py = px + fx, py + fy
            left = px - ax * w * sx - ox
            top = H - (py + (1 - ay) * h * sy - oy)
            with open(os.path.join(assets, name + ".png"), "rb") as fh:
                data = base64.b64encode(fh.read()).decode()
            items.append('<image href="data:image/png;base64,%s" x="%s" y="%s" width="%s" '
                         'height="%s" preserveAspectRatio="none"/>' % (data, n(left), n(top),
                                                           n(w * sx), n(h * sy)))
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
               '<rect width="100%%" height="100%%" fill="#FFE3C2"/>%s</svg>') % (
            W, H, "".join(items))
        out = os.path.join(HERE, "preview", "char%d_%d_%d_%d.svg" % (c, lids, lips, brows))
        with open(out, "w") as fh:
            fh.write(svg)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", action="store_true")
    ap.add_argument("--assets", default="")
    args = ap.parse_args()
    build()
    PICTURES.run()
    if args.preview:
        for lids, lips, brows in ((1, 9, 5), (10, 17, 3), (5, 13, 5), (1, 5, 3), (1, 8, 5),
                                  (1, 16, 5), (1, 10, 5), (1, 12, 5), (1, 15, 5), (1, 7, 5)):
            preview(os.path.abspath(args.assets), lids, lips, brows)
