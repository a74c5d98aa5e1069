"""The tools and body parts, each drawn in its own local frame so that the full-size
pictures, the shelf icons, the instruction cards and the checklist charts share one look."""

from svgkit import (CORAL, CREAM, GLASS, GRAIN, LILAC, MEDICINE, MINT, OUT, PINK, PLUM, RED,
                    SKIN1, SKIN2, SKY, STEEL, WHITE, WOOD, YELLOW, begin, blob, circle, dark,
                    ellipse, end, light, line, n, paint, path, poly, pts, rect, smooth, sparkle,
                    tube)

# Outlines come in one family across the game: 5 for the patients, the furniture and the big
# props, 4 for every tool (held, laid or on its shelf plate), 3 and less for small details.

# --- syringe: 110 x 225, standing with the needle down, barrel axis at x = 33 --------------
# Lying in a level it is turned a quarter and mirrored, so the needle points right and the
# barrel sits 22 units above the picture's centre, in line with the vial's mouth and the
# spot on the arm.
SYR_W, SYR_H, SYR_AXIS = 110, 225, 33
SYR_BARREL_TOP, SYR_BARREL_BOTTOM = 50, 190


def syringe(pic, fill, sw=4):
    """fill 0 (empty, plunger in) to 1 (full, plunger pulled out)."""
    ax = SYR_AXIS
    rubber = 178 - fill * 100  # top of the rubber stopper
    thumb = 40 - fill * 34     # top of the thumb rest
    # plunger rod and thumb rest (behind the glass)
    blob(pic, rect(ax - 6, thumb + 8, 12, rubber - thumb - 6, 3), light(PLUM, 0.55), sw=sw,
         hi=False)
    blob(pic, rect(ax - 28, thumb, 56, 12, 6), PLUM, sw=sw)
    # liquid, then the rubber stopper
    if fill > 0:
        paint(pic, rect(ax - 20, rubber + 8, 40, SYR_BARREL_BOTTOM - rubber - 10, 6), MEDICINE)
        paint(pic, rect(ax - 20, rubber + 10, 12, SYR_BARREL_BOTTOM - rubber - 16, 5), WHITE,
              opacity=0.35)
    blob(pic, rect(ax - 21, rubber, 42, 12, 4), CORAL, sw=2.5, hi=False)
    # the glass barrel with its finger flange
    paint(pic, rect(ax - 23, SYR_BARREL_TOP, 46, SYR_BARREL_BOTTOM - SYR_BARREL_TOP, 10), GLASS,
          opacity=0.55)
    paint(pic, rect(ax - 17, SYR_BARREL_TOP + 8, 7, SYR_BARREL_BOTTOM - SYR_BARREL_TOP - 20, 3),
          WHITE, opacity=0.6)
    paint(pic, rect(ax - 23, SYR_BARREL_TOP, 46, SYR_BARREL_BOTTOM - SYR_BARREL_TOP, 10), stroke=OUT,
          sw=sw)
    for k in range(5):
        y = 80 + k * 22
        line(pic, "M%s L%s" % (pts(ax + 9, y), pts(ax + 19, y)), OUT, 2.2)
    blob(pic, rect(ax - 31, SYR_BARREL_TOP - 6, 62, 11, 5), SKY, sw=sw, hi=False)
    # nozzle and a short, friendly needle
    blob(pic, rect(ax - 7, SYR_BARREL_BOTTOM - 1, 14, 12, 3), SKY, sw=2.5, hi=False, shade=False)
    line(pic, "M%s L%s" % (pts(ax, SYR_BARREL_BOTTOM + 11), pts(ax, 219)), OUT, 6)
    line(pic, "M%s L%s" % (pts(ax, SYR_BARREL_BOTTOM + 11), pts(ax, 219)), STEEL, 2.5)


def syringe_lying(pic, x, y, length, fill, angle=0, outline=None):
    """A syringe drawn lying with the needle to the right, centred on its barrel at (x, y);
    outline is the weight its outlines show at, whatever its length."""
    k = length / SYR_H
    begin(pic, "translate(%s) rotate(%s) scale(%s) rotate(-90) translate(%s)" %
          (pts(x, y), n(float(angle)), n(k), pts(-SYR_AXIS, -SYR_H / 2)))
    syringe(pic, fill, sw=3.5 / max(k, 0.3) * 0.55 if outline is None else outline / k)
    end(pic)


# --- vial: 58 x 140, its liquid (46 x 84) sits behind the glass at (29, 67) from the bottom --
VIAL_W, VIAL_H = 58, 140
LIQ_W, LIQ_H = 46, 84


def liquid(pic, x=0, y=0):
    d = ("M%s Q%s %s L%s Q%s %s L%s Q%s %s L%s Z" %
         (pts(x + 8, y + 4), pts(x + 23, y), pts(x + 38, y + 4), pts(x + 46, y + 72),
          pts(x + 46, y + 84), pts(x + 34, y + 84), pts(x + 12, y + 84), pts(x, y + 84),
          pts(x, y + 72), pts(x + 8, y + 4)))
    blob(pic, path(d, (x, y, 46, 84)), MEDICINE, sw=0)


def vial(pic, with_liquid=False, sw=4, ghost=False):
    """The medicine bottle: a glass body, a neck and a coral cap."""
    body = ("M%s L%s Q%s %s L%s Q%s %s L%s Q%s %s L%s Q%s %s L%s Q%s %s Z" %
            (pts(20, 24), pts(20, 34), pts(4, 40), pts(4, 56), pts(4, 124), pts(4, 136),
             pts(16, 136), pts(42, 136), pts(54, 136), pts(54, 124), pts(54, 56), pts(54, 40),
             pts(38, 34), pts(38, 24), pts(29, 22), pts(20, 24)))
    if ghost:
        # the empty place of a vial that has been picked up
        paint(pic, path(body, (4, 22, 50, 114)), WHITE, opacity=0.35)
        pic.add('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="7 6" '
                'stroke-linecap="round" stroke-linejoin="round"/>' % (body, OUT))
        paint(pic, rect(16, 6, 26, 18, 5), CORAL, opacity=0.35, stroke=OUT, sw=2.5)
        return
    if with_liquid:
        liquid(pic, 6, 140 - 67 - 42)
    paint(pic, path(body, (4, 22, 50, 114)), GLASS, opacity=0.45)
    paint(pic, rect(10, 48, 8, 70, 4), WHITE, opacity=0.65)
    paint(pic, path(body, (4, 22, 50, 114)), stroke=OUT, sw=sw)
    # a label band with a plus, no writing
    blob(pic, rect(4, 84, 50, 26, 4), WHITE, sw=2.5, hi=False)
    paint(pic, rect(25, 89, 8, 16, 2), CORAL)
    paint(pic, rect(21, 93, 16, 8, 2), CORAL)
    blob(pic, rect(15, 4, 28, 22, 6), CORAL, sw=sw)
    paint(pic, rect(15, 12, 28, 5, 2), dark(CORAL))


# --- tweezers with an antiseptic cotton ball: 100 x 210, leaning right, the ball on top ------
TWZ_W, TWZ_H = 100, 210
TWZ_TIP = (70, 26)  # the cotton ball's centre in the picture


def tweezers(pic, purple=True, sw=4, rim=2.5):
    """Tweezers pinching a cotton ball at their tips: the ball first, then the two steel arms
    from the hinge at the bottom, spreading and closing again so that their tips bite into
    the ball's lower side, where a child sees them hold it."""
    cotton = "#C9A7F0" if purple else WHITE
    # the cotton: a fluffy ball of a few soft puffs, soaked with the antiseptic
    puffs = ((71, 29, 17), (59, 25, 10), (83, 22, 10), (85, 37, 9), (60, 39, 9))
    for x, y, r in puffs:
        paint(pic, circle(x, y, r + sw / 2), OUT)
    for x, y, r in puffs:
        paint(pic, circle(x, y, r), cotton)
    for x, y in ((63, 22), (78, 19), (84, 33)):
        paint(pic, circle(x, y, 3.5), WHITE, opacity=0.6)
    begin(pic, "rotate(18 50 105)")
    for side in (-1, 1):
        d = "M%s Q%s %s L%s" % (pts(50, 196), pts(50 + side * 16, 150), pts(50 + side * 13, 96),
                                pts(50 + side * 4, 34))
        tube(pic, d, STEEL, 9, outline=rim)
    paint(pic, rect(40, 130, 20, 30, 8), SKY, stroke=OUT, sw=rim)
    paint(pic, rect(40, 186, 20, 14, 6), STEEL, stroke=OUT, sw=rim)
    end(pic)


# --- cotton bud: 56 x 300, the working tip on top ----------------------------------------
BUD_W, BUD_H = 56, 300


def bud(pic, sw=4):
    blob(pic, rect(22, 40, 12, 230, 6), SKY, sw=sw, hi=False)
    for y0 in (10, 252):
        tip = smooth([(28, y0 - 2), (46, y0 + 4), (50, y0 + 22), (44, y0 + 40), (28, y0 + 46),
                      (12, y0 + 40), (6, y0 + 22), (10, y0 + 4)])
        blob(pic, tip, WHITE, sw=sw)
        paint(pic, circle(20, y0 + 16, 4), WHITE)
        line(pic, "M%s Q%s %s" % (pts(14, y0 + 30), pts(28, y0 + 38), pts(42, y0 + 30)),
             dark(WHITE, 0.88), 2.5)


# --- a forearm for the cards and charts: 150 x 60, hand on the left -----------------------
def forearm(pic, spot=None, sw=3, skin=SKIN1, sleeve=SKY):
    """spot: None, "purple" (antiseptic), "red" (injection) or "clean" (sparkles); skin and
    sleeve are the patient's, so each level's chart shows its own patient's arm."""
    arm = path("M%s Q%s %s L%s Q%s %s L%s Q%s %s Z" %
               (pts(30, 14), pts(24, 30), pts(30, 46), pts(150, 52), pts(156, 30), pts(150, 8),
                pts(30, 14), pts(30, 14), pts(30, 14)), (24, 8, 132, 44))
    blob(pic, arm, skin, sw=sw)
    # a round little hand with a thumb
    blob(pic, ellipse(22, 30, 20, 19), skin, sw=sw)
    blob(pic, ellipse(24, 10, 7, 9), skin, sw=sw - 0.5, shade=False, hi=False)
    # the rolled-up sleeve
    blob(pic, rect(138, 0, 22, 60, 8), sleeve, sw=sw)
    if spot == "purple":
        blob(pic, smooth([(70, 18), (88, 14), (104, 20), (106, 34), (92, 42), (72, 40),
                          (64, 30)]), "#B88FE0", sw=0, hi=True)
    elif spot == "red":
        paint(pic, circle(86, 29, 6), RED, stroke=OUT, sw=1.5)
    elif spot == "clean":
        sparkle(pic, 78, 20, 9)
        sparkle(pic, 98, 36, 6)


# --- the medicine tray: 440 x 210 ----------------------------------------------------------
def tray(pic, x=0, y=0, w=440, h=210, sw=5):
    blob(pic, rect(x + 4, y + 10, w - 8, h - 16, 34), MINT, sw=sw)
    blob(pic, rect(x + 26, y + 30, w - 52, h - 58, 24), light(MINT, 0.72), sw=sw - 1.5,
         hi=False)
    # two little handles
    for hx in (x + 4, x + w - 26):
        paint(pic, rect(hx, y + h / 2 - 24, 22, 48, 10), dark(MINT), stroke=OUT, sw=sw - 1.5)


# --- a pointing hand (white glove), finger up, fingertip at (0, 0), about 150 long --------
def pointing_hand(pic, sw=5):
    glove = WHITE
    blob(pic, rect(-40, 100, 104, 52, 18), CORAL, sw=sw)                  # the cuff
    palm = smooth([(-44, 58), (-16, 40), (40, 44), (66, 66), (66, 104), (46, 120),
                   (-30, 120), (-50, 96)])
    blob(pic, palm, glove, sw=sw)
    for i, fx in enumerate((14, 36, 56)):                                 # curled fingers
        blob(pic, ellipse(fx, 56 + i * 7, 13, 15), glove, sw=sw - 1, hi=False)
    blob(pic, rect(-16, 0, 30, 86, 15), glove, sw=sw)                     # pointing finger
    line(pic, "M%s Q%s %s" % (pts(-8, 16), pts(-1, 11), pts(6, 16)), dark(glove, 0.82), 3)
    blob(pic, ellipse(-44, 82, 14, 24), glove, sw=sw - 1, hi=False)       # thumb
    line(pic, "M%s L%s" % (pts(-6, 132), pts(-6, 148)), dark(CORAL), 4)
    line(pic, "M%s L%s" % (pts(20, 132), pts(20, 148)), dark(CORAL), 4)


# --- small pictograms for the charts (about 90 x 70, centred on the origin) ----------------
def icon_syringe(pic, fill=0.0, angle=0):
    syringe_lying(pic, 0, 0, 150, fill, angle)


def icon_vial(pic, k=0.72, angle=0, with_liquid=True, x=0, y=0):
    begin(pic, "translate(%s) rotate(%s) scale(%s) translate(%s)" %
          (pts(x, y), n(float(angle)), n(k), pts(-29, -70)))
    vial(pic, with_liquid=with_liquid, sw=4)
    end(pic)


def icon_tray(pic, with_syringe=True):
    begin(pic, "translate(-66 -32) scale(0.3)")
    tray(pic, sw=12)
    end(pic)
    if with_syringe:
        syringe_lying(pic, -3, -7, 90, 0.0)


def icon_fill(pic):
    syringe_lying(pic, -24, 12, 110, 0.6)
    icon_vial(pic, 0.55, -100, x=58, y=0)


def icon_tweezers(pic, k=0.44):
    begin(pic, "scale(%s) translate(%s)" % (n(k), pts(-50, -105)))
    tweezers(pic, purple=True, sw=7)
    end(pic)


def icon_bud(pic, k=0.3, angle=60):
    begin(pic, "rotate(%s) scale(%s) translate(%s)" % (n(float(angle)), n(k), pts(-28, -150)))
    bud(pic, sw=8)
    end(pic)


def icon_arm(pic, spot=None, k=0.85, skin=SKIN1, sleeve=SKY):
    begin(pic, "scale(%s) translate(-80 -30)" % n(k))
    forearm(pic, spot, sw=4, skin=skin, sleeve=sleeve)
    end(pic)


def icon_heart(pic, x, y, s, colour=CORAL):
    d = ("M%s C%s %s %s C%s %s %s Z" %
         (pts(x, y + s * 0.9), pts(x - s * 1.4, y), pts(x - s * 0.8, y - s * 1.1),
          pts(x, y - s * 0.45), pts(x + s * 0.8, y - s * 1.1), pts(x + s * 1.4, y),
          pts(x, y + s * 0.9)))
    blob(pic, path(d, (x - s, y - s, 2 * s, 2 * s)), colour, sw=3)


def icon_plus(pic, x, y, s, colour=CORAL):
    paint(pic, rect(x - s * 0.3, y - s, s * 0.6, 2 * s, s * 0.2), colour, stroke=OUT, sw=2.5)
    paint(pic, rect(x - s, y - s * 0.3, 2 * s, s * 0.6, s * 0.2), colour, stroke=OUT, sw=2.5)
    paint(pic, rect(x - s * 0.3 + 1.2, y - s * 0.3 + 1.2, s * 0.6 - 2.4, s * 0.6 - 2.4, 1),
          colour)


# Level 2, 3 and 4 chart pictograms: simple, friendly, recognisable.
def icon_bottle_stand(pic):
    line(pic, "M-30 42 L30 42", OUT, 8)
    line(pic, "M0 42 L0 -40 L26 -40", OUT, 8)
    line(pic, "M0 42 L0 -40 L26 -40", STEEL, 4)
    blob(pic, rect(14, -36, 30, 46, 10), light(RED, 0.45), sw=3)
    line(pic, "M29 10 Q29 30 14 40", OUT, 3)


def icon_drop(pic, x=0, y=0, s=1.0, colour=RED):
    d = ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" %
         (pts(x, y - 22 * s), pts(x + 8 * s, y - 10 * s), pts(x + 16 * s, y - 2 * s),
          pts(x + 16 * s, y + 7 * s), pts(x + 16 * s, y + 16 * s), pts(x + 8 * s, y + 20 * s),
          pts(x, y + 20 * s), pts(x - 8 * s, y + 20 * s), pts(x - 16 * s, y + 16 * s),
          pts(x - 16 * s, y + 7 * s), pts(x - 16 * s, y - 2 * s), pts(x - 8 * s, y - 10 * s),
          pts(x, y - 22 * s)))
    blob(pic, path(d, (x - 16 * s, y - 22 * s, 32 * s, 42 * s)), colour, sw=3)


def icon_needle(pic):
    begin(pic, "rotate(-30)")
    blob(pic, rect(-34, -9, 40, 18, 8), SKY, sw=3)
    line(pic, "M6 0 L34 0", OUT, 6)
    line(pic, "M6 0 L34 0", STEEL, 2.5)
    end(pic)


def icon_plaster(pic):
    begin(pic, "rotate(-20)")
    blob(pic, rect(-44, -15, 88, 30, 14), PINK, sw=3)
    paint(pic, rect(-14, -11, 28, 22, 6), light(PINK, 0.6), stroke=OUT, sw=2)
    for dx in (-30, -22, 22, 30):
        paint(pic, circle(dx, 0, 2), dark(PINK))
    end(pic)


def icon_band(pic):
    icon_arm(pic, None, 0.55)
    blob(pic, rect(-6, -22, 22, 40, 7), CORAL, sw=3)
    paint(pic, rect(-2, -26, 14, 10, 4), YELLOW, stroke=OUT, sw=2)


def icon_test_tray(pic):
    blob(pic, rect(-42, -6, 84, 26, 8), SKY, sw=3)
    for dx in (-24, 0, 24):
        paint(pic, ellipse(dx, 4, 8, 6), RED, stroke=OUT, sw=2)
    icon_drop(pic, 22, -24, 0.6)


def icon_stethoscope(pic):
    """The chart's stethoscope: the same colours as the tool in play and on its card."""
    line(pic, "M-22 -36 Q-26 6 0 10 Q26 6 22 -36", OUT, 8)
    line(pic, "M-22 -36 Q-26 6 0 10 Q26 6 22 -36", STEEL, 4)
    line(pic, "M0 10 Q2 30 20 32", OUT, 8)
    line(pic, "M0 10 Q2 30 20 32", PLUM, 4)
    blob(pic, circle(28, 30, 12), STEEL, sw=3)
    paint(pic, circle(28, 30, 6), SKY)
    blob(pic, circle(-22, -38, 6), CORAL, sw=2.5, hi=False)
    blob(pic, circle(22, -38, 6), CORAL, sw=2.5, hi=False)


def icon_mouth(pic, inside=None):
    blob(pic, ellipse(0, 0, 40, 28), "#7A2E45", sw=3, hi=False)
    paint(pic, rect(-26, -28, 52, 10, 4), WHITE, stroke=OUT, sw=2)
    blob(pic, ellipse(0, 14, 24, 11), CORAL, sw=2.5, hi=False)
    if inside == "goo":
        paint(pic, ellipse(-2, 12, 14, 6), "#E9F5C8", stroke=OUT, sw=1.5)
    elif inside == "tonsils":
        paint(pic, circle(-26, -2, 7), PINK, stroke=OUT, sw=2)
        paint(pic, circle(26, -2, 7), PINK, stroke=OUT, sw=2)
    elif inside == "blisters":
        for x, y in ((-14, -6), (6, -10), (18, 2)):
            paint(pic, circle(x, y, 5), light(YELLOW, 0.4), stroke=OUT, sw=1.5)
    elif inside == "ulcers":
        for x, y in ((-16, -4), (14, -6)):
            paint(pic, circle(x, y, 5), WHITE, stroke=OUT, sw=1.5)
    elif inside == "water":
        paint(pic, ellipse(0, 4, 22, 9), SKY, opacity=0.8, stroke=OUT, sw=1.5)


def icon_spray(pic):
    blob(pic, rect(-14, -20, 28, 46, 9), SKY, sw=3)
    blob(pic, rect(-8, -34, 16, 16, 4), CORAL, sw=2.5, hi=False)
    for dx, dy in ((20, -34), (28, -28), (24, -40), (32, -36)):
        paint(pic, circle(dx, dy, 2.5), SKY, stroke=OUT, sw=1)


def icon_ointment(pic):
    begin(pic, "rotate(-25)")
    blob(pic, path("M-34 -12 L22 -14 L22 14 L-34 12 Q-38 0 -34 -12 Z", (-38, -14, 60, 28)),
         WHITE, sw=3)
    blob(pic, rect(22, -8, 14, 16, 4), CORAL, sw=2.5, hi=False)
    paint(pic, rect(-20, -6, 26, 12, 4), MINT)
    end(pic)


def icon_suction(pic):
    line(pic, "M-30 24 Q-10 30 4 8 L24 -26", OUT, 10)
    line(pic, "M-30 24 Q-10 30 4 8 L24 -26", STEEL, 5)
    blob(pic, rect(-44, 14, 24, 22, 7), SKY, sw=3)
    icon_drop(pic, 30, -36, 0.45, SKY)


def icon_microscope(pic):
    blob(pic, rect(-30, 26, 60, 12, 5), PLUM, sw=3)
    line(pic, "M-6 30 Q-26 10 -10 -10", OUT, 9)
    line(pic, "M-6 30 Q-26 10 -10 -10", LILAC, 5)
    begin(pic, "rotate(25 0 -14)")
    blob(pic, rect(-8, -44, 18, 44, 6), SKY, sw=3)
    end(pic)
    paint(pic, rect(-4, 10, 30, 6, 2), GLASS, stroke=OUT, sw=2)


__all__ = [k for k in dir() if not k.startswith("_")]
_unused = (CREAM, GRAIN, WOOD, YELLOW, poly)
