#!/usr/bin/env python3
"""Writes the SVG sources of the treatment toolkit's and Level 1's pictures.

Run from anywhere: python3 assets/pictures/level1/_gen/make.py
The SVGs land one folder up, where the asset build renders each to a PNG of the same name.
"""
import os
import sys

# The shared drawing kit lives in assets/pictures/_kit.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "_kit"))

from svgkit import (PictureSet, CORAL, CREAM, GRAIN, HAIR1, IRIS1, LILAC, MINT, OUT, PINK,  # noqa: E402
                    PLUM, RED, SKIN1, SKIN2, SKY, STEEL, WALL, WHITE, WOOD, YELLOW, Picture,
                    arrow,
                    begin, blob, circle, dark, ellipse, end, light, line, n, paint, path, pts,
                    arm, hand_back, rect, shelf_plate, smooth,
                    sparkle, tube)
import props as P  # noqa: E402

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = PictureSet(HERE, names=os.path.join(HERE, "_gen", "names.txt"))
# Level 1's drawings are made in one go and handed over finished.
save = PICTURES.put


# --- the room --------------------------------------------------------------------------
# Level 1 stretches its background by 1.25 and squeezes the whole layer by 0.8 about its
# centre, so this picture shows on screen at its own size, centred on the view. It is drawn
# in view coordinates: the room's valance hangs at row TOP, the gear and the chart button
# sit on the wall above it, and the picture reaches from row -106 to 1130, past both edges
# of the view, so no empty band shows above or below the room.
TOP, BOTTOM = 102, 922
SPAN = 1236
FIRST_ROW = 512 - SPAN // 2


def background():
    pic = Picture(768, SPAN)
    pic.add('<g transform="translate(0 %d)">' % -FIRST_ROW)
    paint(pic, rect(0, FIRST_ROW, 768, SPAN, 0), WALL)
    # wallpaper: soft dots, on the wall above the valance too
    for row in range(-4, 11):
        for col in range(13):
            x = 30 + col * 60 + (30 if row % 2 else 0)
            y = 190 + row * 40
            paint(pic, circle(x, y, 5), dark(WALL, 0.95))
    # wainscot and floor
    blob(pic, rect(-10, 560, 788, 240, 0), LILAC, sw=5, hi=False)
    for x in range(40, 768, 96):
        paint(pic, rect(x, 590, 64, 180, 14), light(LILAC, 0.25), stroke=dark(LILAC), sw=3)
    blob(pic, rect(-10, 790, 788, FIRST_ROW + SPAN - 780, 0), WOOD, sw=5, hi=False)
    for y in range(840, FIRST_ROW + SPAN, 60):
        line(pic, "M-10 %d L778 %d" % (y, y), GRAIN, 3)
    # the window with a sunny sky
    blob(pic, rect(40, 176, 200, 214, 26), WHITE, sw=6)
    paint(pic, rect(58, 194, 164, 178, 16), SKY)
    paint(pic, circle(180, 236, 24), YELLOW, stroke=OUT, sw=3)
    # a cloud in the lower left pane, clear of the glazing bars
    cloud = [(78, 318), (96, 294), (124, 298), (142, 284), (172, 302), (176, 324), (150, 336),
             (96, 336)]
    blob(pic, smooth([(99 + (x - 127) * 0.72, 328 + (y - 310) * 0.72) for x, y in cloud]), WHITE,
         sw=3)
    # the glazing bars run from frame to frame under the glass's outline, which hides their
    # ends
    line(pic, "M140 194 L140 372 M58 283 L222 283", WHITE, 10, cap="butt")
    paint(pic, rect(58, 194, 164, 178, 16), stroke=OUT, sw=4)
    paint(pic, rect(26, 382, 228, 22, 10), CREAM, stroke=OUT, sw=4)
    # a little poster with a heart and a plus (nothing to read)
    blob(pic, rect(60, 436, 150, 106, 18), CREAM, sw=5)
    P.icon_heart(pic, 108, 492, 22)
    P.icon_plus(pic, 166, 488, 20, MINT)
    # a scalloped valance along the top edge
    d = "M-10 %d L778 %d L768 %d" % (TOP - 10, TOP - 10, TOP + 34)
    for k in range(12, 0, -1):
        x0 = k * 64
        d += " Q%s %s" % (pts(x0 - 32, TOP + 68), pts(x0 - 64, TOP + 34))
    d += " L-10 %d Z" % (TOP + 34)
    blob(pic, path(d, (0, TOP, 768, 68)), PLUM, sw=5, hi=False)
    for k in range(12):
        paint(pic, circle(32 + k * 64, TOP + 46, 6), YELLOW, stroke=OUT, sw=2)
    line(pic, "M0 %d L768 %d" % (TOP + 14, TOP + 14), light(PLUM, 0.2), 4)
    pic.add("</g>")
    save("phase1_backgrounds_ipad.png", pic)


def table():
    # A light desk on legs rather than a wall of wood: the room shows between the legs, so
    # the patient above it is what the eye finds first.
    pic = Picture(760, 300, sy=1.2)
    h = pic.fh
    paint(pic, rect(96, 100, 568, h - 100, 0), OUT, opacity=0.28)     # the shade under it
    for x in (70, 642):                                               # legs
        blob(pic, rect(x, 90, 48, h - 90, 10), dark(WOOD, 0.9), sw=5, hi=False)
    blob(pic, rect(30, 40, 700, 78, 12), WOOD, sw=5)                  # apron
    line(pic, "M60 84 Q380 92 700 84", GRAIN, 3)
    for x in (250, 510):                                              # drawer knobs
        paint(pic, circle(x, 80, 7), dark(WOOD, 0.8), stroke=OUT, sw=3)
    blob(pic, rect(6, 8, 748, 44, 20), light(WOOD, 0.2), sw=5)        # top slab
    line(pic, "M40 24 L720 24", WHITE, 4, opacity=0.4)
    save("phase1_tabel.png", pic)


def shelf():
    pic = Picture(768, 180)
    blob(pic, rect(-8, 14, 784, 38, 14), light(WOOD, 0.25), sw=5, hi=False)   # top face
    blob(pic, rect(-8, 46, 784, 104, 16), WOOD, sw=5)                         # front face
    for y in (78, 110):
        line(pic, "M20 %d Q384 %d 748 %d" % (y, y + 6, y), GRAIN, 3)
    for x in (70, 384, 698):
        paint(pic, rect(x - 34, 150, 68, 22, 8), dark(WOOD), stroke=OUT, sw=4)
    line(pic, "M10 30 L758 30", WHITE, 4, opacity=0.35)
    save("shalf change.png", pic)


# --- the still patient --------------------------------------------------------------------
# The boy is the room's hero, drawn big. The picture is 530 x 660 at (521.83, 748.66), its
# own size: pixel (fx, 1.25 fy) of its 530 x 528 drawing frame lies at design
# (256.83 + fx, 1078.66 - 1.25 fy), and the view's right edge at frame x 511. He is drawn
# at 1.15 about the antiseptic spot (376, 621), frame (119, 366), on the stretched-out
# forearm, where the injection mark (371.09, 623) lies too. His body sits a little left of
# and below where the arm alone would put it, so all of him stays left of the view's edge
# and his eyes below the step card in the top right corner (design y above 903).
PATIENT_GROWN = 1.15
SPOT = (99, 318)          # the antiseptic spot, in the coordinates he is drawn in
PATIENT_FRAME = (20, 48)  # where those coordinates' origin lies in the drawing frame
BODY = (-18, 28)          # the chair, body and head, from where the arm alone would put them


def patient():
    pic = Picture(530, 660, sy=1.25)
    shirt, skin = SKY, SKIN1
    bx, by = BODY
    begin(pic, "translate(%d %d) translate(%d %d) scale(%s) translate(%d %d)"
          % (PATIENT_FRAME + SPOT + (PATIENT_GROWN, -SPOT[0], -SPOT[1])))
    begin(pic, "translate(%d %d)" % BODY)
    # armchair behind
    blob(pic, rect(196, 150, 286, 300, 60), LILAC, sw=5)
    # torso
    blob(pic, path("M222 432 L222 262 Q226 214 288 208 L360 208 Q416 214 432 262 L436 432 Z",
                   (222, 208, 214, 224)), shirt, sw=5)
    line(pic, "M296 210 Q322 236 348 210", WHITE, 7)
    # the far arm resting beside the body
    blob(pic, path("M402 240 Q444 262 444 330 L442 402 Q422 420 406 402 L402 300 Z",
                   (402, 240, 42, 180)), shirt, sw=5)
    blob(pic, ellipse(422, 406, 22, 18), skin, sw=4)
    # neck and head
    blob(pic, rect(300, 180, 44, 44, 14), dark(skin, 0.93), sw=4, hi=False)
    blob(pic, ellipse(232, 126, 18, 22), skin, sw=4, hi=False)
    blob(pic, ellipse(412, 126, 18, 22), skin, sw=4, hi=False)
    blob(pic, ellipse(322, 118, 92, 90), skin, sw=5)
    # hair: a round cap with soft tufts and a cowlick, like the face of the menus
    d = ("M228 118 C222 60 262 20 322 20 C382 20 422 60 416 118 C404 96 392 86 378 92 "
         "C366 80 350 80 340 94 C330 78 312 78 302 94 C290 80 270 82 262 96 C250 88 236 96 "
         "228 118 Z")
    blob(pic, path(d, (222, 20, 196, 98)), HAIR1, sw=5)
    line(pic, "M318 22 C314 2 340 -2 344 12", OUT, 9)
    line(pic, "M318 22 C314 2 340 -2 344 12", HAIR1, 4)
    # face: big friendly eyes, rosy cheeks, a brave little smile
    for ex in (290, 356):
        blob(pic, ellipse(ex, 124, 17, 19), WHITE, sw=3.5, shade=False, hi=False)
        paint(pic, circle(ex + 2, 127, 11), IRIS1)
        paint(pic, circle(ex + 2, 127, 5.5), OUT)
        paint(pic, circle(ex - 3, 121, 4), WHITE)
    line(pic, "M272 98 Q290 88 306 96", OUT, 4.5)
    line(pic, "M340 96 Q356 88 372 98", OUT, 4.5)
    paint(pic, ellipse(262, 154, 17, 10), PINK, opacity=0.8)
    paint(pic, ellipse(384, 154, 17, 10), PINK, opacity=0.8)
    line(pic, "M318 140 Q322 146 327 140", dark(skin, 0.75), 3.5)
    blob(pic, path("M304 160 Q322 178 340 160 Q322 168 304 160 Z", (304, 160, 36, 14)),
         CORAL, sw=3.5, shade=False, hi=False)
    end(pic)
    # the cushion under the outstretched arm
    blob(pic, smooth([(14, 340), (60, 328), (160, 330), (196, 344), (186, 372), (120, 380),
                      (30, 376), (6, 360)]), PINK, sw=5)
    # the outstretched arm, drawn like every patient's arm: an upper arm from the shoulder
    # under the sleeve, a slimmer forearm tapering to the wrist, and a relaxed hand resting on
    # the cushion, its fingers curled
    shoulder, elbow, wrist = (236 + bx, 252 + by), (150, 302), (104, 314)
    arm(pic, [([shoulder, elbow], 44), ([elbow, wrist], 40), ([wrist, (70, 322)], 33)], skin,
        sw=5, hand=lambda q: hand_back(q, 42, 318, 0.6, skin, rot=-12), hand_over=False)
    line(pic, "M164 296 Q156 306 160 316", dark(skin, 0.8), 3)          # the elbow's crease
    begin(pic, "translate(%d %d)" % BODY)
    blob(pic, path("M206 232 Q248 218 262 246 L250 292 Q222 300 196 284 Z",
                   (196, 218, 66, 82)), shirt, sw=5)
    line(pic, "M198 282 Q210 254 214 236", WHITE, 6)
    end(pic)
    end(pic)
    save("phase1_characters1.png", pic)


def stain():
    # the antiseptic dab on the forearm, 80 x 56, slightly along the arm's slant
    pic = Picture(80, 56, sy=1.25)
    s = smooth([(12, 14), (30, 6), (54, 6), (72, 14), (76, 28), (64, 38), (40, 40), (16, 36),
                (4, 26)])
    begin(pic, "rotate(-11 40 22)")
    blob(pic, s, "#A477D6", sw=0, opacity=0.85)
    paint(pic, ellipse(30, 16, 12, 5), WHITE, opacity=0.3)
    end(pic)
    save("phase1Purple_Brush.png", pic)


def red_spot():
    pic = Picture(24, 30, sy=1.25)
    paint(pic, circle(12, 12, 10), PINK, opacity=0.7)
    paint(pic, circle(12, 12, 5), RED, stroke=OUT, sw=1.5)
    paint(pic, circle(10.5, 10.5, 1.6), WHITE, opacity=0.7)
    save("phase1Red_Spot.png", pic)


# --- the tools ------------------------------------------------------------------------------
def syringes():
    for k in range(5):
        pic = Picture(P.SYR_W, P.SYR_H)
        P.syringe(pic, k / 4)
        save("phase2syringe_%d.png" % k, pic)


def vial_and_liquid():
    pic = Picture(P.VIAL_W, P.VIAL_H)
    P.vial(pic)
    save("phase202.png", pic)
    pic = Picture(P.LIQ_W, P.LIQ_H)
    P.liquid(pic)
    save("phase201.png", pic)


def tweezers():
    pic = Picture(P.TWZ_W, P.TWZ_H)
    P.tweezers(pic)
    save("phase2tweezers.png", pic)


def cotton_bud():
    pic = Picture(P.BUD_W, P.BUD_H)
    P.bud(pic)
    save("phase1_bud.png", pic)


def panel():
    pic = Picture(440, 210, sy=1.2)
    P.tray(pic, 0, 0, 440, pic.fh)
    save("phase2panel.png", pic)


# --- shelf icons: each tool lies big on the shared shelf plate ---------------------------
# Every tool fills its icon, longer than the plate under it, with outlines that show about
# 4 units wide, so that it reads on a phone (the view 390 wide). The icons keep their boxes'
# widths, which the drops are measured against; the vial's grows upwards only.
ICON_LINE = 4.5


def shelf_icons():
    for name, fill in (("phase2syringe_icon.png", 0.0), ("phase2fullsyringe_icon.png", 1.0)):
        pic = Picture(116, 100, sy=1.2)
        shelf_plate(pic, 58, pic.fh / 2 + 4, 50, pic.fh / 2 - 10)
        P.syringe_lying(pic, 57, pic.fh / 2 - 1, 126, fill, -22, outline=ICON_LINE)
        save(name, pic)
    for name, kw in (("phase2syringe_2-botetl_icon.png", dict(with_liquid=True, sw=6)),
                     ("phase2syringe_2botetl_icon.png", dict(ghost=True))):
        pic = Picture(84, 140, sy=1.2)
        shelf_plate(pic, 42, pic.fh - 22, 40, 18)
        begin(pic, "translate(42 %s) scale(0.76) translate(-29 -72)" % n(pic.fh / 2 - 1))
        P.vial(pic, **kw)
        end(pic)
        save(name, pic)
    pic = Picture(120, 120, sy=1.2)
    shelf_plate(pic, 60, pic.fh / 2 + 4, 54, pic.fh / 2 - 10)
    begin(pic, "translate(62 48) rotate(52) scale(0.56) translate(-50 -105)")
    P.tweezers(pic, sw=ICON_LINE / 0.56, rim=ICON_LINE / 0.56 * 0.8)
    end(pic)
    save("phase2tweezers_icon sedow.png", pic)
    pic = Picture(110, 110, sy=1.2)
    shelf_plate(pic, 55, pic.fh / 2 + 6, 50, pic.fh / 2 - 12)
    for k, a in enumerate((-20, 0, 18)):
        begin(pic, "translate(%s) rotate(%s) scale(0.34) translate(-28 -150)" %
              (pts(42 + k * 13, 40), a))
        P.bud(pic, sw=ICON_LINE / 0.34)
        end(pic)
    blob(pic, path("M18 48 L92 48 L84 %s Q55 %s 26 %s Z" % (n(pic.fh - 6), n(pic.fh), n(pic.fh - 6)),
                   (18, 48, 74, pic.fh - 48)), CORAL, sw=ICON_LINE)
    P.icon_heart(pic, 55, 68, 10, WHITE)
    save("phase1buds_icon.png", pic)


# --- hints -------------------------------------------------------------------------------
def marker():
    # the pulsing drop target: a round ring with a soft centre, 100 x 124 so that it looks
    # round on the squeezed screen
    pic = Picture(100, 124, sy=1.24)
    paint(pic, circle(50, 50, 44), YELLOW, opacity=0.35)
    paint(pic, circle(50, 50, 44), stroke=OUT, sw=9)
    paint(pic, circle(50, 50, 44), stroke=YELLOW, sw=5)
    paint(pic, circle(50, 50, 26), stroke=WHITE, sw=4)
    paint(pic, circle(50, 50, 9), CORAL, stroke=OUT, sw=2.5)
    save("indication.png", pic)


def hand():
    # 360 x 300; the fingertip is 150 left of and 100 above the centre, so a hand turned by
    # -120 degrees points down at what lies about 125 units below it
    pic = Picture(360, 300)
    begin(pic, "translate(30 50) rotate(-56) translate(0 4)")
    P.pointing_hand(pic)
    end(pic)
    save("General_Indication Hand.png", pic)


def dot():
    pic = Picture(40, 40)
    paint(pic, circle(20, 20, 17), PLUM, stroke=OUT, sw=3)
    save("phase2dot.png", pic)


# --- instruction cards: 150 x 170, what to do with the tool in hand ------------------------
def card(name, draw):
    pic = Picture(150, 170, sy=1.25)
    paint(pic, rect(10, 12, 134, 124, 22), OUT, opacity=0.2)
    blob(pic, rect(6, 6, 134, 124, 22), CREAM, sw=5, hi=False)
    draw(pic)
    save(name, pic)


def card_fill(pic):
    P.syringe_lying(pic, 60, 92, 96, 0.6)
    begin(pic, "translate(112 62) rotate(-100) scale(0.5) translate(-29 -70)")
    P.vial(pic, with_liquid=True, sw=6)
    end(pic)
    arrow(pic, 36, 42, 80, 36, MINT, 5, bend=-0.3)


def card_tweezers(pic):
    begin(pic, "translate(4 70)")
    P.forearm(pic, "purple")
    end(pic)
    begin(pic, "translate(66 6) scale(0.4)")
    P.tweezers(pic, sw=8)
    end(pic)


def card_injection(pic):
    begin(pic, "translate(4 74)")
    P.forearm(pic, "purple")
    end(pic)
    P.syringe_lying(pic, 50, 70, 100, 1.0, 30)


def card_bud(pic):
    begin(pic, "translate(4 74)")
    P.forearm(pic, "red")
    end(pic)
    begin(pic, "translate(100 52) rotate(40) scale(0.3) translate(-28 -150)")
    P.bud(pic, sw=9)
    end(pic)
    sparkle(pic, 120, 100, 9)


# --- the checklist --------------------------------------------------------------------------
# Charts are 600 x 800 at (368, 512) of the dashboard; a tick at dashboard point (tx, ty)
# lands at ((tx - 68), (912 - ty) / 1.25) of the chart's drawing frame.
def chart(name, rows):
    """rows: (tick x, tick y, [(draw, x offset from the tick)...]) in dashboard points."""
    pic = Picture(600, 800, sy=1.25)
    fh = pic.fh
    paint(pic, rect(18, 22, 574, fh - 26, 34), OUT, opacity=0.25)
    blob(pic, rect(8, 14, 576, fh - 24, 34), WOOD, sw=6)
    blob(pic, rect(34, 44, 524, fh - 78, 20), CREAM, sw=4, hi=False)
    blob(pic, rect(220, 0, 152, 40, 14), STEEL, sw=5)                   # the clip
    paint(pic, circle(296, 16, 8), OUT)
    for tx, ty, items in rows:
        x, y = tx - 68, (912 - ty) / 1.25
        for draw, dx in items:
            begin(pic, "translate(%s)" % pts(x + dx, y))
            draw(pic)
            end(pic)
        blob(pic, rect(x - 30, y - 30, 60, 60, 14), WHITE, sw=4, hi=False)
    save(name, pic)


def cell(x0, x1):
    """A soft row band behind a row's pictures, as an item of chart()."""
    def draw(pic):
        paint(pic, rect(x0, -44, x1 - x0, 88, 28), light(LILAC, 0.55))
    return draw


# Level 3's patient: her skin and her mint sleeve on its chart
L3_ARM = dict(skin=SKIN2, sleeve=MINT)


def charts():
    A = P
    chart("Phase-1a.png", [
        (396, 778, [(cell(-290, 230), 0), (lambda p: A.icon_syringe(p), -170),
                    (lambda p: A.icon_tray(p), 132)]),
        (396, 653, [(cell(-290, 230), 0), (lambda p: A.icon_vial(p), -170),
                    (lambda p: A.icon_fill(p), 132)]),
        (396, 535, [(cell(-290, 230), 0), (lambda p: A.icon_tweezers(p), -170),
                    (lambda p: A.icon_arm(p, "purple"), 132)]),
        (396, 406, [(cell(-290, 230), 0), (lambda p: A.icon_syringe(p, 1.0), -170),
                    (lambda p: A.icon_arm(p, "red"), 132)]),
        (396, 267, [(cell(-290, 230), 0), (lambda p: A.icon_bud(p), -170),
                    (lambda p: A.icon_arm(p, "clean"), 132)]),
    ])
    chart("phase-3_Chart.png", [
        (398, 770, [(cell(-290, 230), 0), (lambda p: A.icon_band(p), -170),
                    (lambda p: A.icon_heart(p, 0, 0, 20), 132)]),
        (398, 650, [(cell(-290, 230), 0), (lambda p: A.icon_tweezers(p), -170),
                    (lambda p: A.icon_arm(p, "purple", **L3_ARM), 132)]),
        (398, 530, [(cell(-290, 230), 0), (lambda p: A.icon_syringe(p, 0.8), -170),
                    (lambda p: A.icon_drop(p), 132)]),
        (398, 415, [(cell(-290, 230), 0), (lambda p: A.icon_bud(p), -170),
                    (lambda p: A.icon_arm(p, "clean", **L3_ARM), 132)]),
        (398, 290, [(cell(-290, 230), 0), (lambda p: A.icon_test_tray(p), -170),
                    (lambda p: A.icon_microscope(p), 132)]),
    ])
    two = lambda: cell(-196, 40)  # noqa: E731
    chart("Phase-2_chat_.png", [
        (298, 791, [(two(), 0), (lambda p: A.icon_tray(p), -110)]),
        (298, 628, [(two(), 0), (lambda p: A.icon_fill(p), -110)]),
        (298, 465, [(two(), 0), (lambda p: A.icon_bottle_stand(p), -110)]),
        (298, 302, [(two(), 0), (lambda p: A.icon_syringe(p, 1.0, -30), -130),
                    (lambda p: A.icon_drop(p, 0, 0, 0.6, MINT), -60)]),
        (581, 791, [(two(), 0), (lambda p: A.icon_tweezers(p), -110)]),
        (581, 628, [(two(), 0), (lambda p: A.icon_needle(p), -110)]),
        (581, 465, [(two(), 0), (lambda p: A.icon_plaster(p), -110)]),
    ])
    four = lambda: cell(-180, 40)  # noqa: E731
    chart("Phase-4a.png", [
        (300, 778, [(four(), 0), (lambda p: A.icon_tray(p), -100)]),
        (300, 660, [(four(), 0), (lambda p: A.icon_fill(p), -100)]),
        (300, 542, [(four(), 0), (lambda p: A.icon_stethoscope(p), -100)]),
        (300, 424, [(four(), 0), (lambda p: A.icon_mouth(p, "goo"), -130),
                    (lambda p: A.icon_spray(p), -56)]),
        (300, 306, [(four(), 0), (lambda p: A.icon_mouth(p, "tonsils"), -100)]),
        (530, 778, [(four(), 0), (lambda p: A.icon_mouth(p, "blisters"), -100)]),
        (530, 660, [(four(), 0), (lambda p: A.icon_mouth(p, "ulcers"), -130),
                    (lambda p: A.icon_ointment(p), -56)]),
        (530, 542, [(four(), 0), (lambda p: A.icon_suction(p), -100)]),
    ])


def tick():
    pic = Picture(80, 96, sy=1.2)
    d = "M12 42 L32 62 L68 16"
    line(pic, d, OUT, 20)
    line(pic, d, MINT, 11)
    line(pic, "M16 40 L31 55", WHITE, 3, opacity=0.5)
    save("Treatement_td_checklist_tick.png", pic)


def close_button():
    pic = Picture(96, 116, sy=1.2)
    blob(pic, circle(48, 48, 42), CORAL, sw=5)
    for d in ("M32 32 L64 64", "M64 32 L32 64"):
        line(pic, d, OUT, 16)
        line(pic, d, WHITE, 8)
    save("Treatment_close.png", pic)


def backdrop():
    # scaled fifty times behind the open checklist: one flat, see-through plum
    pic = Picture(320, 320)
    paint(pic, rect(0, 0, 320, 320, 0), OUT, opacity=0.6)
    save("Treatement_bg.png", pic)


def main():
    background()
    table()
    shelf()
    patient()
    stain()
    red_spot()
    syringes()
    vial_and_liquid()
    tweezers()
    cotton_bud()
    panel()
    shelf_icons()
    marker()
    hand()
    dot()
    card("hint_syringe.png", card_fill)
    card("phase1tweezers.png", card_tweezers)
    card("phase1syringe3.png", card_injection)
    card("phase1bud.png", card_bud)
    charts()
    tick()
    close_button()
    backdrop()
    PICTURES.run(set(sys.argv[1:]))


if __name__ == "__main__":
    main()
