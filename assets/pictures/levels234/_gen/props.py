"""The tools and small props of Levels 2, 3 and 4, each drawn in its own canvas.

Each function draws into a Picture in the coordinates of its own canvas, so the same
drawing can be a picture of its own, a shelf icon (scaled and turned) or the pictogram
on an instruction card.
"""
import math

from svgkit import (CORAL, CREAM, GLASS, LILAC, MINT, OUT, PINK, PLUM, RED, SKY, STEEL,
                    WHITE, WOOD, YELLOW, blob, circle, dark, ellipse, group, heart, light,
                    hand_back, limb, limb_shade, line, n, paint, path, poly, rect, shelf_plate,
                    sparkle, tube)

ANTISEPTIC = light(YELLOW, 0.35)


# Syringes -------------------------------------------------------------------------------

def syringe_v(pic, cx, tip_y, b0, b1, fill, liquid, accent, bw=34, needle=30, hub=12, sw=4,
              top=4):
    """A syringe standing with its needle down.

    The barrel runs from b0 to b1; fill (0..1) moves the stopper from the bottom of the
    barrel (empty) to its highest place. The rod has the length that keeps the thumb rest
    out of the barrel when empty and inside the canvas (top) when full, so every frame of
    one syringe shares canvas and origin.
    """
    rod = b1 - b0 + 2
    st_empty = b1 - 12
    st_full = top + rod
    st = st_empty + (st_full - st_empty) * fill
    x0 = cx - bw / 2
    # thumb rest and rod
    thumb = st - rod
    blob(pic, rect(cx - 4, thumb + 6, 8, st - thumb - 4, 3), STEEL, sw=sw, hi=False, shade=False)
    blob(pic, rect(cx - bw / 2 - 4, thumb, bw + 8, 9, 4.5), accent, sw=sw, hi=False)
    # nozzle, needle
    blob(pic, rect(cx - 7, b1 - 3, 14, hub + 3, 4), light(accent, 0.3), sw=sw, hi=False)
    line(pic, "M%s %s L%s %s" % (n(cx), n(b1 + hub), n(cx), n(tip_y - 2)), OUT, 5.5)
    line(pic, "M%s %s L%s %s" % (n(cx), n(b1 + hub), n(cx), n(tip_y - 2)), STEEL, 2.5)
    # barrel: back, liquid, stopper, glass front
    paint(pic, rect(x0, b0, bw, b1 - b0, 7), WHITE, opacity=0.55)
    liquid_top = st + 10
    if b1 - 3 - liquid_top > 1:
        paint(pic, rect(x0 + 2, liquid_top, bw - 4, b1 - 2 - liquid_top, 5), liquid)
        paint(pic, rect(x0 + 2, liquid_top, bw - 4, 4, 2), light(liquid, 0.45))
    blob(pic, rect(x0 + 2, st, bw - 4, 10, 3), dark(accent, 0.8), sw=sw * 0.8, hi=False)
    paint(pic, rect(x0, b0, bw, b1 - b0, 7), GLASS, opacity=0.3)
    paint(pic, rect(x0 + 5, b0 + 6, 5, b1 - b0 - 14, 2.5), WHITE, opacity=0.6)
    for i in range(1, 5):
        y = b0 + (b1 - b0) * i / 5
        line(pic, "M%s %s L%s %s" % (n(x0 + bw - 12), n(y), n(x0 + bw - 3), n(y)), OUT, 2)
    paint(pic, rect(x0, b0, bw, b1 - b0, 7), "none", sw=sw)
    # finger flange over the barrel top
    blob(pic, rect(cx - bw / 2 - 13, b0 - 5, bw + 26, 9, 4.5), accent, sw=sw, hi=False)


def syringe_l3(pic, fill, sw=4):
    """Level 3's blood syringe, 100 x 210, needle tip at (26, 204), tilted a little.

    The tip lies about (-24, -99) from the centre: laid at (382, 609) it reaches the inner
    elbow below the band, laid at (390, 310) the slide on the test tray; held 80 below the
    finger it ends just under the needle's hit box (150 below the finger). The barrel is
    short and the thumb rest stays in the lower part of the canvas even when the syringe is
    full, so laid on the elbow its plunger ends below her chin."""
    group(pic, "rotate(13.6 50 105)",
          lambda p: syringe_v(p, 50, 207, 98, 150, fill, RED, MINT, bw=34, needle=25, hub=10,
                              sw=sw, top=46))


def syringe_l4(pic, fill, liquid, accent):
    """Level 4's syringes, 80 x 320, needle tip 125 below the centre."""
    syringe_v(pic, 40, 285, 112, 243, fill, liquid, accent, bw=38)


BLISTER_FLUID = light(YELLOW, 0.25)


def syringe_icon(pic, size, accent, liquid, fill, stubby=False):
    """A shelf icon: the syringe lying big and diagonally on the shelf plate, its outlines
    about 4.5 wide as shown. The stubby one (the throat's blister syringe) has a short, fat
    barrel and lies the other way, so the throat shelf's two syringes are not twins."""
    shelf_plate(pic, size / 2, size / 2 + 4, size / 2 - 4, size / 2 - 12)
    if stubby:
        k = size / 175
        place(pic, size / 2 + 2, size / 2 + 2, k,
              lambda p: syringe_v(p, 40, 262, 130, 222, fill, liquid, accent, bw=64, needle=24,
                                  sw=4.5 / k),
              rotate=-50, cx=40, cy=170)
    else:
        k = size / 215
        place(pic, size / 2, size / 2, k,
              lambda p: syringe_v(p, 40, 285, 112, 243, fill, liquid, accent, bw=40,
                                  sw=4.5 / k),
              rotate=45, cx=40, cy=160)


# Bottles -------------------------------------------------------------------------------

def drip_bottle(pic):
    """The glass drip bottle, 96 x 168, hanging neck down; see-through over its blood."""
    body = path("M14 10 H82 Q88 10 88 22 V118 Q88 132 72 136 L60 140 V150 H36 V140 L24 136 "
                "Q8 132 8 118 V22 Q8 10 14 10 Z", (8, 10, 80, 140))
    paint(pic, body, GLASS, opacity=0.4)
    paint(pic, rect(16, 20, 8, 96, 4), WHITE, opacity=0.55)
    paint(pic, body, "none", sw=3.5)
    blob(pic, rect(32, 148, 32, 16, 5), CORAL, sw=3, hi=False)
    blob(pic, rect(38, 14, 22, 18, 6), WHITE, sw=2.5, hi=False, shade=False)
    paint(pic, heart(49, 23, 6), RED)


def drip_blood(pic):
    """The blood inside the drip bottle, same canvas; bubbles rise near its top."""
    shape = path("M15 42 H81 V116 Q81 128 68 131 L56 135 V148 H40 V135 L28 131 Q15 128 15 116 Z",
                 (15, 42, 66, 106))
    blob(pic, shape, RED, sw=0, hi=False, sdx=1, sdy=0.3)
    paint(pic, ellipse(48, 43, 33, 3), light(RED, 0.35))


def cage(pic):
    """The steel holder that carries the drip bottle and hangs it on the rod, 118 x 192."""
    line(pic, "M59 24 V14", OUT, 8)
    line(pic, "M59 24 V14", STEEL, 3)
    pic.add('<circle cx="59" cy="10" r="7" fill="none" stroke="%s" stroke-width="7"/>' % OUT)
    pic.add('<circle cx="59" cy="10" r="7" fill="none" stroke="%s" stroke-width="3"/>' % STEEL)
    blob(pic, rect(12, 22, 94, 14, 7), STEEL, sw=3.5)
    blob(pic, rect(12, 30, 12, 136, 6), STEEL, sw=3.5, hi=False)
    blob(pic, rect(94, 30, 12, 136, 6), STEEL, sw=3.5, hi=False)
    blob(pic, rect(12, 96, 94, 8, 4), STEEL, sw=3, hi=False)
    blob(pic, rect(22, 160, 74, 12, 6), STEEL, sw=3.5, hi=False)
    paint(pic, circle(59, 29, 3), MINT)


def bottle_upright(pic, w, h, liquid, cap, level=0.65, label=True):
    """An upright glass bottle filling its canvas (shelf icons, vials)."""
    bw = w * 0.82
    x0 = (w - bw) / 2
    neck_w = w * 0.42
    body_top = h * 0.3
    body = path("M%s %s Q%s %s %s %s H%s Q%s %s %s %s V%s Q%s %s %s %s H%s Q%s %s %s %s Z" % (
        n(x0), n(body_top + 14), n(x0), n(body_top), n((w - neck_w) / 2), n(body_top - 4),
        n((w + neck_w) / 2), n(x0 + bw), n(body_top), n(x0 + bw), n(body_top + 14),
        n(h - 14), n(x0 + bw), n(h - 4), n(x0 + bw - 12), n(h - 4), n(x0 + 12), n(x0),
        n(h - 4), n(x0), n(h - 14)), (x0, body_top, bw, h - body_top))
    top_liquid = h - 4 - (h - 4 - body_top) * level
    paint(pic, rect((w - neck_w) / 2, h * 0.16, neck_w, body_top - h * 0.12, 3), GLASS, opacity=0.7)
    paint(pic, rect((w - neck_w) / 2, h * 0.16, neck_w, body_top - h * 0.12, 3), "none", sw=3)
    paint(pic, body, GLASS, opacity=0.7)
    paint(pic, rect(x0 + 3, top_liquid, bw - 6, h - 7 - top_liquid, 10), liquid)
    paint(pic, rect(x0 + 3, top_liquid, bw - 6, 5, 2.5), light(liquid, 0.4))
    paint(pic, rect(x0 + bw - 14, top_liquid + 6, 9, h - 18 - top_liquid, 4), dark(liquid))
    paint(pic, rect(x0 + 7, body_top + 8, 6, h - body_top - 24, 3), WHITE, opacity=0.6)
    paint(pic, body, "none", sw=3.5)
    blob(pic, rect((w - neck_w) / 2 - 4, 3, neck_w + 8, h * 0.15, 5), cap, sw=3)
    if label:
        lw = bw * 0.6
        blob(pic, rect((w - lw) / 2, h * 0.55, lw, h * 0.2, 6), WHITE, sw=2.5, hi=False,
             shade=False)
        paint(pic, heart(w / 2, h * 0.65, h * 0.055), RED)


def vial_l4(pic):
    """Level 4's medicine vial, 58 x 134; its liquid (46 x 84) is drawn behind it, centred."""
    body = path("M14 28 Q4 32 4 46 V122 Q4 132 14 132 H44 Q54 132 54 122 V46 Q54 32 44 28 Z",
                (4, 28, 50, 104))
    paint(pic, rect(14, 12, 30, 20, 3), GLASS, opacity=0.45)
    paint(pic, rect(14, 12, 30, 20, 3), "none", sw=3)
    paint(pic, body, GLASS, opacity=0.45)
    paint(pic, rect(10, 44, 7, 72, 3.5), WHITE, opacity=0.65)
    paint(pic, body, "none", sw=3.5)
    blob(pic, rect(11, 2, 36, 14, 5), SKY, sw=3.5)
    blob(pic, rect(9, 98, 40, 20, 5), WHITE, sw=2.5, hi=False, shade=False)
    paint(pic, heart(29, 107, 6), CORAL)


# Small treatment props -------------------------------------------------------------------

def plaster(pic, w, h, tilt=0):
    """A friendly plaster strip centred in a w x h canvas."""
    def d(p):
        bw, bh = w * 0.9, h * 0.7
        x0, y0 = (w - bw) / 2, (h - bh) / 2
        blob(p, rect(x0, y0, bw, bh, bh / 2), PINK, sw=3)
        blob(p, rect(w / 2 - bw * 0.17, y0 + 3, bw * 0.34, bh - 6, 5), CREAM, sw=2.5, hi=False)
        for i, fx in enumerate((0.16, 0.26, 0.74, 0.84)):
            for fy in (0.38, 0.62):
                paint(p, circle(w * fx, y0 + bh * fy, 1.8), dark(PINK, 0.75))
        paint(p, heart(w / 2, h / 2, min(bh * 0.2, bw * 0.07)), CORAL)
    if tilt:
        group(pic, "rotate(%s %s %s)" % (n(tilt), n(w / 2), n(h / 2)), d)
    else:
        d(pic)


def tweezers_cotton(pic, cotton_at, base_at, width=12, cotton_r=17, cotton=ANTISEPTIC):
    """Steel tweezers from a hinge at base_at to a cotton ball at cotton_at."""
    (x1, y1), (x0, y0) = cotton_at, base_at
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    ln = math.hypot(x1 - x0, y1 - y0)

    def arms(p):
        for side in (-1, 1):
            pts = [(0, side * 7), (ln - cotton_r * 0.7, side * (width + 3)),
                   (ln - cotton_r * 0.3, side * (width - 6)), (0, side * 0.5)]
            paint(p, poly(pts), STEEL, sw=4)
            paint(p, poly([(ln * 0.3, side * (3 + (width - 4) * 0.3)),
                           (ln * 0.55, side * (4 + (width - 2) * 0.55)),
                           (ln * 0.55, side * 1.5), (ln * 0.3, side * 1.2)]), LILAC, sw=2.5)
        blob(p, circle(0, 0, 8), STEEL, sw=4, hi=False)
    # the cotton first, then the arms, whose tips bite into its near side: the tweezers are
    # seen to hold it
    blob(pic, circle(x1, y1, cotton_r), cotton, sw=3)
    paint(pic, circle(x1 - cotton_r * 0.35, y1 - cotton_r * 0.3, cotton_r * 0.32), WHITE,
          opacity=0.8)
    group(pic, "translate(%s %s) rotate(%s)" % (n(x0), n(y0), n(ang)), arms)


def cotton_bud(pic, w, h):
    """A cotton bud standing in a w x h canvas."""
    blob(pic, rect(w / 2 - 5, 30, 10, h - 60, 5), SKY, sw=3, hi=False)
    for cy in (22, h - 22):
        blob(pic, ellipse(w / 2, cy, 17, 22), WHITE, sw=3)
        line(pic, "M%s %s q6 -4 12 0" % (n(w / 2 - 8), n(cy + 4)), light(SKY, 0.3), 2.5)


def band(pic, tight):
    """The tourniquet band, 150 x 90: a strap across the arm and its buckle."""
    strap_w = 26 if not tight else 20

    def strap(p):
        blob(p, rect(-50, -strap_w / 2, 100, strap_w, strap_w / 2.4), CORAL, sw=3.5)
        for x in (-30, -10, 10, 30):
            paint(p, circle(x, 0, 2.2), light(CORAL, 0.55))
    group(pic, "translate(103 47) rotate(16)", strap)
    # buckle and the loose tail
    if tight:
        line(pic, "M46 30 Q28 36 16 58", OUT, 16)
        line(pic, "M46 30 Q28 36 16 58", CORAL, 9)
        for i, (x, y) in enumerate(((8, 44), (10, 66))):
            line(pic, "M%d %d l-6 %d" % (x, y, 4 if i else -4), OUT, 2.5)
    else:
        line(pic, "M46 30 Q20 30 10 70", OUT, 18)
        line(pic, "M46 30 Q20 30 10 70", CORAL, 11)
    blob(pic, rect(30, 14, 28, 28, 8), YELLOW, sw=3.5)
    paint(pic, rect(37, 21, 14, 14, 4), dark(YELLOW))
    if tight:
        sparkle(pic, 128, 14, 9, YELLOW, 1)
        sparkle(pic, 140, 80, 6, YELLOW, 1)


def veins(pic, w, h, colour=PLUM, at=None, spread=1.0):
    """Soft branching veins centred in the canvas, or at `at`, `spread` times their size."""
    cx, cy = at or (w / 2, h / 2)
    k = spread

    def X(dx):
        return n(cx + dx * k)

    def Y(dy):
        return n(cy + dy * k)

    paths = ["M%s %s C%s %s %s %s %s %s" % (X(-58), Y(18), X(-25), Y(4), X(15), Y(12), X(60),
                                            Y(-12)),
             "M%s %s Q%s %s %s %s" % (X(-8), Y(8), X(10), Y(-14), X(38), Y(-30)),
             "M%s %s Q%s %s %s %s" % (X(18), Y(9), X(34), Y(22), X(56), Y(26)),
             "M%s %s Q%s %s %s %s" % (X(-34), Y(10), X(-40), Y(-8), X(-52), Y(-20))]
    for d in paths:
        line(pic, d, colour, 9, opacity=0.35)
    for d in paths:
        line(pic, d, light(colour, 0.15), 4.5, opacity=0.8)


def cotton_patch(pic, w, h, colour=ANTISEPTIC):
    """A soft damp patch of antiseptic on the skin."""
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        n(w * 0.12), n(h * 0.55), n(w * 0.05), n(h * 0.15), n(w * 0.5), n(h * 0.02), n(w * 0.75),
        n(h * 0.18), n(w * 1.0), n(h * 0.32), n(w * 0.98), n(h * 0.82), n(w * 0.6), n(h * 0.9),
        n(w * 0.3), n(h * 0.98), n(w * 0.16), n(h * 0.85), n(w * 0.12), n(h * 0.55)))
    shape = path(d, (w * 0.05, h * 0.05, w * 0.9, h * 0.9))
    paint(pic, shape, colour, opacity=0.75)
    paint(pic, shape, "none", sw=2.5, stroke=dark(colour, 0.8))
    sparkle(pic, w * 0.35, h * 0.4, min(w, h) * 0.14)
    sparkle(pic, w * 0.68, h * 0.62, min(w, h) * 0.09)


# Hands -----------------------------------------------------------------------------------

def glove_needle_hand(pic, shadow):
    """The doctor's gloved hand holding a short butterfly needle, 860 x 420.

    The needle's tip is at (835, 20), 405 right of and 190 above the picture's centre.
    """
    if shadow:
        pic.add('<g transform="translate(12 14)" opacity="0.22">')
        line(pic, "M0 430 L380 330 L650 168", PLUM, 110)
        pic.add('<ellipse cx="720" cy="108" rx="70" ry="58" fill="%s"/></g>' % PLUM)
    sleeve = [(-20, 436), (380, 330), (642, 172)]
    limb(pic, sleeve, 96, WHITE)
    limb_shade(pic, sleeve, 96, WHITE)
    # cuff
    group(pic, "translate(648 168) rotate(-31)",
          lambda p: blob(p, rect(-22, -54, 30, 108, 12), MINT, sw=4, hi=False))
    # glove: the palm, a curled finger, then the index finger and the thumb pinching the
    # needle's wings, which stay visible between the fingertips
    blob(pic, ellipse(690, 132, 76, 58), LILAC, sw=4)
    limb(pic, [(672, 100), (728, 72)], 28, LILAC)
    limb(pic, [(698, 94), (770, 48)], 28, LILAC)
    limb(pic, [(724, 160), (800, 86)], 30, LILAC)
    blob(pic, ellipse(690, 132, 68, 50), LILAC, sw=0, shade=False, hi=False)
    paint(pic, ellipse(664, 112, 24, 11), WHITE, opacity=0.35)
    line(pic, "M654 164 Q684 176 716 166", dark(LILAC, 0.75), 3.5)
    # needle and its wings
    line(pic, "M835 20 L792 56", OUT, 7)
    line(pic, "M835 20 L792 56", STEEL, 3)
    group(pic, "translate(792 56) rotate(-40)",
          lambda p: (blob(p, ellipse(0, -15, 8, 14), SKY, sw=3, hi=False),
                     blob(p, ellipse(0, 15, 8, 14), SKY, sw=3, hi=False),
                     blob(p, rect(-12, -6, 18, 12, 5), SKY, sw=3, hi=False)))


def pointing_hand(pic, skin=WHITE):
    """A pointing glove hand, 100 x 120, fingertip at the upper left (10, 8)."""
    group(pic, "rotate(-35 50 60)", lambda p: _point(p, skin))


def _point(pic, skin):
    limb(pic, [(46, 8), (46, 56)], 18, skin, sw=3.5)
    blob(pic, rect(24, 46, 52, 54, 18), skin, sw=3.5)
    for x in (56, 66):
        blob(pic, rect(x - 7, 52, 14, 26, 7), skin, sw=3, hi=False)
    blob(pic, rect(30, 94, 40, 22, 7), CORAL, sw=3.5, hi=False)
    paint(pic, ellipse(40, 60, 6, 4), WHITE, opacity=0.35)


# Level 4 tools ------------------------------------------------------------------------------

def spray(pic, bold=1.0):
    """The throat spray, 100 x 250; its nozzle opens 18 left of and 105 above the centre.

    bold widens every outline by that factor, for a spray drawn smaller than its own size
    (the shelf's) whose lines should still show as wide as the other tools' there."""
    blob(pic, rect(22, 104, 56, 138, 18), SKY, sw=4 * bold)
    blob(pic, rect(30, 150, 40, 46, 10), WHITE, sw=2.5 * bold, hi=False, shade=False)
    paint(pic, heart(50, 172, 9), CORAL)
    blob(pic, rect(34, 84, 32, 24, 6), WHITE, sw=3.5 * bold, hi=False)
    blob(pic, rect(38, 60, 24, 28, 8), MINT, sw=3.5 * bold)
    # the long nozzle, bent towards the upper left
    line(pic, "M50 62 L50 44 L34 22", OUT, 8 + 8 * bold)
    line(pic, "M50 62 L50 44 L34 22", WHITE, 8)
    blob(pic, circle(32, 20, 6), CORAL, sw=3 * bold, hi=False)


def ointment_tube(pic):
    """The cream tube, 190 x 230, its nozzle at the upper right (155, 15)."""
    def d(p):
        body = path("M-34 -62 L34 -62 L30 70 Q0 84 -30 70 Z", (-34, -62, 68, 146))
        blob(p, body, WHITE, sw=4)
        blob(p, rect(-36, 62, 72, 22, 6), MINT, sw=4, hi=False)
        blob(p, rect(-22, -20, 44, 46, 10), MINT, sw=2.5, hi=False, shade=False)
        paint(p, circle(0, 3, 9), WHITE)
        line(p, "M-5 3 H5 M0 -2 V8", CORAL, 3.5)
        blob(p, rect(-14, -80, 28, 20, 5), CORAL, sw=3.5, hi=False)
        blob(p, rect(-7, -98, 14, 20, 4), light(CORAL, 0.4), sw=3, hi=False)
    group(pic, "translate(100 100) rotate(31)", d)


SUCTION_W, SUCTION_H = 560, 820


def suction_tool(pic, water_at):
    """The suction wand and its hose, 560 x 820.

    It is held at 20 % from the left and 75 % up (112, 205); its nozzle is at the top left,
    110 left of and 200 above that point. water_at (0..1 along the hose) draws the sucked
    water on its way to the jar; None draws it empty.
    """
    hose = "M122 236 C170 360 120 470 250 560 S430 640 440 700"
    tube(pic, hose, light(SKY, 0.55), 22)
    line(pic, hose, WHITE, 6, opacity=0.5)
    # jar and pump at the bottom right
    blob(pic, rect(380, 684, 140, 120, 24), LILAC, sw=4)
    blob(pic, rect(400, 640, 100, 70, 14), GLASS, sw=4, opacity=0.7)
    blob(pic, circle(486, 760, 14), CORAL, sw=3, hi=False)
    paint(pic, circle(414, 760, 9), MINT, sw=3)
    if water_at is not None:
        # a blob of water travelling along the hose, and the jar filling behind it
        # a run of water travelling along the hose
        for i in range(7):
            t = min(water_at * 0.85 + i * 0.025, 1)
            x, y = _hose_point(t)
            paint(pic, circle(x, y, 8.5), dark(SKY, 0.8))
        level = 62 * water_at
        paint(pic, rect(404, 706 - level, 92, level + 0.5, 8), dark(SKY, 0.9))
    # the wand from the grip to the nozzle
    line(pic, "M112 205 L18 20", OUT, 30)
    line(pic, "M112 205 L18 20", WHITE, 22)
    line(pic, "M100 180 L28 40", light(SKY, 0.5), 6)
    blob(pic, circle(14, 14, 10), STEEL, sw=4, hi=False)
    group(pic, "translate(116 212) rotate(-27)",
          lambda p: blob(p, rect(-22, -36, 44, 72, 16), CORAL, sw=4))
    if water_at is not None and water_at < 0.25:
        for i, (x, y) in enumerate(((30, 60), (44, 92), (58, 122))):
            paint(pic, circle(x, y, 6 - i), dark(SKY, 0.8))


def _bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


def _hose_point(t):
    """A point of the suction hose, t from 0 (the wand) to 1 (the jar)."""
    if t < 0.5:
        return _bezier((122, 236), (170, 360), (120, 470), (250, 560), t * 2)
    return _bezier((250, 560), (380, 650), (430, 640), (440, 700), t * 2 - 1)


STETHO_W, STETHO_H = 880, 1140


def stethoscope(pic):
    """The examination tool, 880 x 1140, the same stethoscope as on its hint card and the
    chart: a plum tube, steel ear tubes with coral earpieces, a steel chest piece.

    Its chest piece is at (40, 40), 400 left of and 530 above the centre; the child holds
    the tube at (240, 90), where the finger is. From there the tube falls to the fork and
    the ear tubes, close below the finger, so the whole stethoscope is seen in the hand.
    """
    tube_d = "M70 56 C150 100 210 60 240 90 S330 200 310 290"
    tube(pic, tube_d, PLUM, 22)
    line(pic, tube_d, light(PLUM, 0.4), 5, opacity=0.7)
    for side in (-1, 1):
        d = "M310 296 C%s 330 %s 420 %s 450" % (n(310 + side * 70), n(310 + side * 80),
                                                 n(310 + side * 46))
        tube(pic, d, STEEL, 10, outline=3.5)
        blob(pic, ellipse(310 + side * 40, 458, 15, 12), CORAL, sw=3.5, hi=False)
    blob(pic, circle(310, 294, 15), STEEL, sw=4, hi=False)
    # chest piece
    blob(pic, circle(40, 40, 34), STEEL, sw=4)
    blob(pic, circle(40, 40, 21), SKY, sw=3, hi=False)
    blob(pic, rect(52, 40, 26, 22, 8), STEEL, sw=3.5, hi=False)
    paint(pic, circle(32, 32, 7), WHITE, opacity=0.5)


def medicine_panel(pic, w, h):
    """The little tray beside the chair where the syringe is laid."""
    blob(pic, rect(6, h * 0.28, w - 12, h * 0.62, 24), MINT, sw=5)
    blob(pic, rect(24, h * 0.16, w - 48, h * 0.5, 18), WHITE, sw=4, hi=False)
    for i in range(5):
        paint(pic, circle(44 + i * (w - 88) / 4, h * 0.41, 5), light(SKY, 0.4))
    paint(pic, rect(20, h * 0.74, w - 40, 6, 3), dark(MINT))


def clipboard_chart(pic, w, h):
    """The small checklist button: a clipboard with ticked rows of pictures."""
    blob(pic, rect(6, 12, w - 12, h - 18, 14), WOOD, sw=4)
    blob(pic, rect(16, 26, w - 32, h - 42, 8), WHITE, sw=3, hi=False)
    blob(pic, rect(w / 2 - 20, 4, 40, 20, 7), STEEL, sw=3.5, hi=False)
    for i in range(3):
        y = 46 + i * (h - 66) / 3
        pic.add('<path d="M28 %s l7 7 l12 -14" fill="none" stroke="%s" stroke-width="5" '
                'stroke-linecap="round" stroke-linejoin="round"/>' % (n(y + 2), MINT))
        blob(pic, rect(54, y - 5, w - 80, 12, 6), [CORAL, SKY, YELLOW][i], sw=2.5, hi=False,
             shade=False)


def card(pic, size, draw):
    """An instruction card: a cream tile with its pictures drawn in a 100 x 100 space."""
    s = size / 100

    def inner(p):
        blob(p, rect(3, 3, 94, 94, 16), CREAM, sw=0, hi=False, sdx=0.3, sdy=0.5, shade_size=0.06)
        paint(p, rect(9, 9, 82, 82, 12), WHITE, opacity=0.6)
        cid = p.uid()
        p.defs.append('<clipPath id="%s"><rect x="4" y="4" width="92" height="92" rx="15"/>'
                      '</clipPath>' % cid)
        p.add('<g clip-path="url(#%s)">' % cid)
        draw(p)
        p.add("</g>")
        paint(p, rect(3, 3, 94, 94, 16), "none", sw=3.2)
    group(pic, "scale(%s)" % n(s), inner)


def place(pic, x, y, scale, draw, rotate=0, cx=0, cy=0):
    """Draws a prop whose own canvas centre is (cx, cy) at (x, y) with a scale and a turn."""
    group(pic, "translate(%s %s) rotate(%s) scale(%s) translate(%s %s)" %
          (n(x), n(y), n(rotate), n(scale), n(-cx), n(-cy)), draw)


def motion_marks(pic, x, y, colour=OUT):
    for i in range(3):
        line(pic, "M%s %s l6 -3" % (n(x), n(y + i * 6)), colour, 2)


def tick_badge(pic, x, y, r=9):
    blob(pic, circle(x, y, r), MINT, sw=2.2, hi=False)
    pic.add('<path d="M%s %s l%s %s l%s %s" fill="none" stroke="#FFFFFF" stroke-width="2.6" '
            'stroke-linecap="round" stroke-linejoin="round"/>' %
            (n(x - r * 0.45), n(y), n(r * 0.3), n(r * 0.35), n(r * 0.55), n(-r * 0.7)))

