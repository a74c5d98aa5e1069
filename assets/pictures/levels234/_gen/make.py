#!/usr/bin/env python3
"""Writes the SVG sources of the pictures of Levels 2, 3 and 4 into the folder above.

Run it after changing a drawing: python3 make.py. The build only renders the SVG files,
so both this generator and what it writes are kept in the repository. names.txt lists the
pictures this folder owns; the run stops if one of them has no drawing or a drawing has
no name there.
"""
import math
import os
import sys

# The shared drawing kit lives in assets/pictures/_kit.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "_kit"))

from svgkit import (CORAL, CREAM, GLASS, LILAC, MEDICINE, MINT, OUT, PINK, PLUM,  # noqa: E402
                    HAIR3, IRIS3, RED, SKIN1, SKIN2, SKIN3, SKY, STEEL, WALL, WHITE, WOOD, YELLOW,
                    Look,
                    Picture, PictureSet, arm, arrow, blob, circle, dark, ellipse, group, heart,
                    light, line, n, paint, path, poly, pts, rect, shelf_plate, sparkle, tube)
import props as pr  # noqa: E402
import scenes as sc  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.dirname(HERE)

# These levels' hand: a deeper shade, bolder arrows, a plumper sparkle without an outline.
LOOK = Look(id_stem="c", shade_cap=18, highlight=(0.3, 0.24), packed=True, tube_rim=4,
            sparkle_waist=0.2, sparkle_opacity=0.9, sparkle_outline=False, arrow_width=7,
            arrow_rim=5, arrow_head=(2.2, 0.9, 0.4, 3.5))

PICTURES = PictureSet(OUT_DIR, LOOK, names=os.path.join(HERE, "names.txt"))
picture = PICTURES.drawing


def frames(stem, count, w, h, fn, first=0):
    for k in range(first, first + count):
        PICTURES.add("%s%d.png" % (stem, k), w, h, lambda p, k=k: fn(p, k))


# ---------------------------------------------------------------------------------------
# Level 2: the drip and the injection (patient 1)
# ---------------------------------------------------------------------------------------

@picture("phase2backgrounds_ipad.png", 768, sc.ROOM_H)
def l2_background(p):
    def extras(q):
        sc.bunting(q, 26, 150, 620)
        sc.frame_picture(q, 470, 250, 96, 110,
                         lambda r: (blob(r, heart(518, 300, 22), CORAL, sw=3),))
    sc.room(p, WALL, LILAC, 430, (585, 600, 150, 200), extras)


@picture("phase2Chair.png", 560, 620)
def l2_chair(p):
    sc.armchair(p, 560, 620, PLUM, LILAC)


@picture("phase2saten.png", 180, 800)
def l2_rod(p):
    # the saline rod: its hook (design (80, 915)) is where the blood bottle hangs; the pole
    # ends at the hook arm, with no ball above it, so the settings gear over it stays clear
    sc.iv_pole(p, 180, 800, 103, 40, 160, top_ball=False)


@picture("phase2tebale.png", 800, 290)
def l2_table(p):
    sc.table(p, 800, 290, 160, WOOD, light(SKY, 0.2))


@picture("phase2bottel.png", 130, 160)
def l2_jar(p):
    sc.lolly_jar(p, 130, 160)


@picture("phase2caledr.png", 110, 110)
def l2_calendar(p):
    sc.desk_calendar(p, 110, 110, CORAL)


@picture("phase2phone.png", 130, 100)
def l2_phone(p):
    sc.desk_phone(p, 130, 100, MINT)


@picture("phase2tools.png", 120, 150)
def l2_tools(p):
    sc.tool_cup(p, 120, 150)


@picture("phase2nest_11.png", 260, 100)
def l2_cushion(p):
    sc.cushion(p, 260, 100, PINK)


# the arm comes out of the right sleeve of the gown and lies on the table
# The shoulder sits on the body's own sleeve (design x about 485), so the arm's sleeve covers
# it instead of standing beside it as a second one.
L2_ARM_UPPER = [(330, 226), (360, 310)]
L2_ARM_FORE = [(360, 310), (176, 362)]


def l2_arm(p):
    """Patient 1's arm from the shoulder to the hand resting on the cushion.

    Canvas 430 x 430 placed at design (388, 551); the back of the hand, where the vein
    is found and the needle goes in, is at canvas (105, 368) = design (278, 398)."""
    skin = SKIN1
    # the back of the hand, where the vein is found, the needle goes in and the plaster goes
    arm(p, [(L2_ARM_UPPER, 70), (L2_ARM_FORE, 62)], skin,
        hand=lambda q: pr.hand_back(q, 112, 370, 1.05, skin, rot=-8))
    line(p, "M340 310 Q352 328 366 324", dark(skin, 0.75), 3)
    # the gown's short sleeve, in the gown's colour, over the body's own
    sleeve(p, 324, 232, -14, SKY)


def sleeve(p, x, y, rot, colour):
    """A short puffed sleeve whose cuff hugs the arm just below (x, y)."""
    def d(q):
        blob(q, path("M-44 32 L-42 -18 Q-34 -44 0 -46 Q36 -46 46 -12 L50 32 Z", (-44, -46, 94, 78)),
             colour, sw=5)
        blob(q, rect(-48, 20, 96, 22, 11), light(colour, 0.45), sw=4, hi=False)
    group(p, "translate(%s %s) rotate(%s)" % (n(x), n(y), n(rot)), d)


@picture("phase2hend.png", 430, 430)
def l2_hand(p):
    l2_arm(p)


@picture("phase2veins.png", 200, 150)
def l2_veins(p):
    # on the back of the hand and the wrist only (canvas x 80 to 175), never over the
    # fingers or the cushion; the canvas stays the rub's forgiving box
    pr.veins(p, 200, 150, at=(128, 76), spread=0.8)


@picture("phase2cotan.png", 120, 90)
def l2_cotton(p):
    pr.cotton_patch(p, 120, 90)


@picture("phase2botteal_icon.png", 110, 150)
def l2_bottle_icon(p):
    shelf_plate(p, 55, 92, 53, 54)
    pr.place(p, 55, 72, 0.9, lambda q: pr.bottle_upright(q, 110, 150, RED, CORAL, level=0.7),
             cx=55, cy=75)


@picture("phase23stand.png", 118, 192)
def l2_cage(p):
    pr.cage(p)


@picture("phase21botteal.png", 96, 168)
def l2_bottle(p):
    pr.drip_bottle(p)


@picture("phase22blood.png", 96, 168)
def l2_blood(p):
    pr.drip_blood(p)


@picture("phase2bubble002.png", 14, 14)
def l2_bubble(p):
    paint(p, circle(7, 7, 5.2), WHITE, opacity=0.55, sw=1.6, stroke=dark(RED, 0.7))
    paint(p, circle(5.4, 5.4, 1.6), WHITE)


# The drip tube hangs from the bottle's neck down to the back of the patient's hand. It
# is a child of the bottle holder at (-452, -158) from the holder's lower-left corner, so
# with the holder hung at design (80, 810) its end lies on the hand at (275, 397).
WIRE_W, WIRE_H = 1440, 370


@picture("phase2wire.png", WIRE_W, WIRE_H)
def l2_wire(p):
    d = "M1231 10 C1226 120 1218 220 1262 282 S1372 338 1424 342"
    pr.tube(p, d, WHITE, 7, outline=3)
    line(p, d, RED, 2.5, opacity=0.8)
    blob(p, rect(1222, 2, 18, 14, 5), CORAL, sw=3, hi=False)
    blob(p, circle(1426, 342, 9), SKY, sw=3, hi=False)


@picture("phase2plaster0.png", 100, 46)
def l2_plaster(p):
    pr.plaster(p, 100, 46)


@picture("phase2plaster_icon.png", 130, 90)
def l2_plaster_icon(p):
    shelf_plate(p, 65, 45, 62, 40)
    pr.place(p, 65, 45, 1.15, lambda q: pr.plaster(q, 100, 46), rotate=-20, cx=50, cy=23)


@picture("phase2Needles_hend.png", 860, 420)
def l2_needle_hand(p):
    pr.glove_needle_hand(p, shadow=False)


@picture("phase2Needles_sedow_icon.png", 860, 420)
def l2_needle_icon(p):
    # The shelf shows this at design (42, 5): only its upper right (the hand and the
    # needle) is on screen, over the touch zone of the needle step.
    pr.glove_needle_hand(p, shadow=True)


# Clock overlay: the clock's round face is centred at (72, 62) of its own canvas, where the
# hand turns; the dial picture sits at (86, 70) and draws its face 14 left and 8 lower.
@picture("clock.png", 144, 150)
def l2_clock(p):
    for x in (36, 108):
        line(p, "M72 40 L%d 22" % x, OUT, 6)
    blob(p, ellipse(34, 24, 24, 16), YELLOW, sw=4)
    blob(p, ellipse(110, 24, 24, 16), YELLOW, sw=4)
    blob(p, rect(64, 14, 16, 14, 4), CORAL, sw=3, hi=False)
    for x in (40, 104):
        line(p, "M%d 134 l%d 12" % (x, -8 if x < 72 else 8), OUT, 7)
    blob(p, circle(72, 88, 58), CORAL, sw=5)


@picture("Chngdown.png", 120, 120)
def l2_dial(p):
    blob(p, circle(46, 68, 45), CREAM, sw=4, hi=False, sdx=0.5, sdy=0.5)
    for i in range(12):
        a = math.radians(i * 30)
        r = 36 if i % 3 else 34
        paint(p, circle(46 + math.sin(a) * r, 68 - math.cos(a) * r, 4 if i % 3 == 0 else 2.5),
              PLUM if i % 3 == 0 else LILAC)


@picture("Chngup.png", 44, 44)
def l2_hand_of_clock(p):
    line(p, "M39.6 39.6 L9 9", OUT, 8)
    line(p, "M39.6 39.6 L9 9", PLUM, 3.5)
    blob(p, circle(39.6, 39.6, 4), YELLOW, sw=2.5, hi=False, shade=False)


# Instruction cards of Level 2 (shown at 0.7 of their size)

def mini_arm_hand(q, x, y, s, skin=SKIN1):
    """A little arm and hand pictogram, the back of the hand at (x, y)."""
    def d(r):
        pr.limb(r, [(60, -40), (10, 0)], 30, skin, sw=3)
        blob(r, ellipse(0, 4, 26, 18), skin, sw=3)
        for fy in (-6, 6, 16):
            blob(r, ellipse(-24, fy, 8, 6), skin, sw=2.5, hi=False)
    pr.place(q, x, y, s, d)


@picture("hint_botteal.png", 176, 176)
def hint_bottle(p):
    def d(q):
        pr.place(q, 68, 50, 0.28, lambda r: sc.iv_pole(r, 180, 800, 103, 40, 160), cx=90, cy=400)
        pr.place(q, 26, 66, 0.34, lambda r: (pr.drip_blood(r), pr.drip_bottle(r), pr.cage(r)),
                 cx=59, cy=96)
        arrow(q, 28, 40, 66, 28, bend=-0.35, sw=4)
    pr.card(p, 176, d)


@picture("hint_botteal-syringe.png", 176, 176)
def hint_bottle_syringe(p):
    def d(q):
        pr.place(q, 36, 50, 0.4, lambda r: (pr.drip_blood(r), pr.drip_bottle(r), pr.cage(r)),
                 cx=59, cy=96)
        pr.place(q, 70, 52, 0.42, lambda r: pr.syringe_v(r, 40, 285, 112, 243, 1, MINT, SKY,
                                                       bw=38), rotate=90, cx=40, cy=160)
        arrow(q, 84, 78, 58, 78, sw=4)
    pr.card(p, 176, d)


@picture("hint_tweezers.png", 176, 176)
def hint_tweezers(p):
    def d(q):
        mini_arm_hand(q, 36, 66, 0.9)
        pr.place(q, 68, 36, 0.36, lambda r: pr.tweezers_cotton(r, (100, 22), (30, 168)),
                 rotate=-100, cx=60, cy=90)
        arrow(q, 64, 58, 44, 64, sw=4, bend=0.3)
    pr.card(p, 176, d)


@picture("hint_Needles_hend.png", 176, 176)
def hint_needle(p):
    def d(q):
        mini_arm_hand(q, 62, 40, 0.9)
        pr.place(q, 36, 66, 0.12, lambda r: pr.glove_needle_hand(r, False), cx=640, cy=200)
        arrow(q, 40, 40, 56, 36, sw=4, bend=-0.3)
    pr.card(p, 176, d)


@picture("hint_plaster.png", 176, 176)
def hint_plaster(p):
    def d(q):
        mini_arm_hand(q, 58, 64, 0.95)
        pr.place(q, 34, 30, 0.45, lambda r: pr.plaster(r, 100, 46), rotate=-15, cx=50, cy=23)
        arrow(q, 36, 42, 54, 58, sw=4, bend=0.3)
        sparkle(q, 78, 46, 6, YELLOW, 1)
    pr.card(p, 176, d)


# ---------------------------------------------------------------------------------------
# Level 3: the blood test (patient 2)
# ---------------------------------------------------------------------------------------

@picture("Phase3_bg.png", 768, sc.ROOM_H)
def l3_background(p):
    def extras(q):
        sc.bunting(q, 24, 300, 700, (MINT, SKY, YELLOW, CORAL))
        sc.frame_picture(q, 320, 230, 110, 96,
                         lambda r: (blob(r, circle(375, 278, 20), YELLOW, sw=3),
                                    sparkle(r, 406, 252, 8, CORAL, 1)))
    sc.room(p, CREAM, MINT, 430, (120, 640, 170, 210), extras)


@picture("Phase3_chair.png", 520, 600)
def l3_chair(p):
    sc.armchair(p, 520, 600, MINT, SKY)


# wide enough for every leaf: the stand stands in the middle, where the level places it
@picture("Phase3_saten.png", 420, 640)
def l3_plant(p):
    sc.plant_stand(p, 420, 640)


@picture("Phase3_table.png", 800, 290)
def l3_table(p):
    sc.table(p, 800, 290, 160, light(SKY, 0.55), LILAC)


@picture("Phase3_nest_11.png", 270, 90)
def l3_cushion(p):
    sc.cushion(p, 270, 90, LILAC)


# The arm comes out of the body's own sleeve at the shoulder line (design y about 600), so
# no sleeve stands above the shoulders.
L3_UPPER = [(196, 160), (166, 244)]
L3_FORE = [(168, 244), (92, 280)]


@picture("Phas3_hand.png", 440, 400)
def l3_hand(p):
    """Patient 2's arm, canvas 440 x 400 at design (406, 531): the inner elbow (the vein,
    design (352, 486)) is at canvas (166, 245); the band goes round the upper arm."""
    skin = SKIN2
    arm(p, [(L3_UPPER, 66), (L3_FORE, 58)], skin,
        hand=lambda q: pr.hand_back(q, 68, 288, 0.9, skin, rot=-12))
    line(p, "M150 232 Q164 252 184 246", dark(skin, 0.75), 3)
    sleeve(p, 194, 160, 18, MINT)


@picture("Phase3_vain.png", 150, 100)
def l3_vein(p):
    pr.veins(p, 150, 100)


@picture("Phase3_caton.png", 110, 80)
def l3_cotton(p):
    pr.cotton_patch(p, 110, 80)


@picture("Phase3_phone.png", 120, 100)
def l3_phone(p):
    sc.desk_phone(p, 120, 100, CORAL)


@picture("Phase3_calander.png", 110, 110)
def l3_calendar(p):
    sc.desk_calendar(p, 110, 110, SKY)


@picture("Phase3_blood_test_part.png", 170, 150)
def l3_rack(p):
    sc.test_rack(p, 170, 150)


PICTURES.add("Phase3_Belt01.png", 150, 90, lambda p: pr.band(p, False))
PICTURES.add("Phase3_Belt02.png", 150, 90, lambda p: pr.band(p, True))


@picture("Phase3_tweezers.png", 120, 180)
def l3_tweezers(p):
    # the cotton is 40 right of and 70 above the centre, where the level tests it
    pr.tweezers_cotton(p, (100, 22), (28, 168))


@picture("Phase3_bud.png", 50, 250)
def l3_bud(p):
    pr.cotton_bud(p, 50, 250)


frames("Phase3_syringe_", 5, 100, 210, lambda p, k: pr.syringe_l3(p, k / 4))


@picture("Phase3_tray.png", 360, 110)
def l3_tray(p):
    blob(p, rect(6, 24, 348, 76, 30), MINT, sw=5)
    blob(p, rect(24, 34, 312, 48, 20), light(MINT, 0.45), sw=4, hi=False, shade=False)
    blob(p, rect(40, 44, 70, 28, 10), WHITE, sw=3, hi=False)
    paint(p, heart(75, 58, 8), CORAL)


@picture("Phase3_mirror.png", 150, 50)
def l3_slide(p):
    blob(p, rect(6, 8, 138, 34, 8), GLASS, sw=3.5, opacity=0.7)
    blob(p, rect(10, 12, 30, 26, 5), WHITE, sw=2.5, hi=False, shade=False)
    paint(p, rect(52, 14, 60, 5, 2.5), WHITE, opacity=0.7)


@picture("Phase3_blood.png", 60, 26)
def l3_blood_drop(p):
    blob(p, ellipse(30, 14, 26, 10), RED, sw=2.5)


@picture("Phase3_light.png", 260, 300)
def l3_lamp(p):
    # desk lamp standing on the right; its head, at the lower left, shines on the test tray
    blob(p, ellipse(186, 286, 62, 12), PLUM, sw=4, hi=False)
    tube(p, "M186 280 L196 70 Q194 30 150 40 Q90 60 58 196", STEEL, 10, outline=4)
    blob(p, circle(196, 70, 12), PLUM, sw=4, hi=False)
    group(p, "translate(52 214) rotate(40)",
          lambda q: (blob(q, path("M-34 -32 H34 L50 24 H-50 Z", (-50, -32, 100, 56)), YELLOW, sw=4),
                     blob(q, ellipse(0, 24, 44, 9), light(YELLOW, 0.6), sw=3.5, hi=False,
                          shade=False)))


@picture("Phase3_light_ON.png", 400, 280)
def l3_lamp_glow(p):
    p.add('<path d="M392 12 L330 0 L34 196 Q200 270 360 196 Z" fill="%s" fill-opacity="0.33"/>'
          % YELLOW)
    paint(p, ellipse(200, 200, 160, 52), YELLOW, opacity=0.35)
    paint(p, ellipse(200, 200, 96, 30), light(YELLOW, 0.5), opacity=0.5)
    for x, y, r in ((120, 120, 10), (280, 90, 8), (250, 170, 7)):
        sparkle(p, x, y, r)


@picture("Phase3_chartSmall.png", 110, 130)
def l3_chart(p):
    pr.clipboard_chart(p, 110, 130)


@picture("phase3_intersect_img.png", 64, 64)
def l3_hitbox(p):
    # never shown: only its box is tested, so it is drawn as a plain marked square
    paint(p, rect(4, 4, 56, 56, 10), MINT, opacity=0.35)
    line(p, "M8 8 H56 V56 H8 Z", PLUM, 3, dash="8 6")


@picture("Round_Indication.png", 120, 120)
def l3_round(p):
    paint(p, circle(60, 60, 50), YELLOW, opacity=0.25)
    p.add('<circle cx="60" cy="60" r="48" fill="none" stroke="%s" stroke-width="12"/>' % OUT)
    p.add('<circle cx="60" cy="60" r="48" fill="none" stroke="%s" stroke-width="6"/>' % YELLOW)


@picture("Indication_Hand.png", 100, 120)
def l3_hand_hint(p):
    pr.pointing_hand(p)


# Shelf icons of Level 3

def badge(p, w, h):
    shelf_plate(p, w / 2, h / 2 + 4, w / 2 - 5, h / 2 - 12)


@picture("Phase3_tool1.png", 150, 120)
def l3_tool_band(p):
    badge(p, 150, 120)
    pr.place(p, 75, 60, 0.95, lambda q: pr.band(q, False), cx=75, cy=45)


@picture("Phase3_tool2.png", 150, 120)
def l3_tool_tweezers(p):
    badge(p, 150, 120)
    pr.place(p, 75, 60, 0.8, lambda q: pr.tweezers_cotton(q, (100, 22), (28, 168)), rotate=35,
             cx=60, cy=90)


@picture("Phase3_tool3.png", 150, 120)
def l3_tool_syringe(p):
    badge(p, 150, 120)
    pr.place(p, 75, 62, 1.0, lambda q: pr.syringe_l3(q, 0), rotate=66, cx=50, cy=105)


# Tools 4 and 5 come to the shelf higher than the first three, at (354, 180) and (680, 193),
# so their pictures are taller and reach down to where the others' plates lie (their centres
# 136): each stands on such a plate, the buds in a cup and the blood syringe upright in a
# stand, instead of floating over the drawers above the shelf.
L3_PLATE_Y = 136


def standing_badge(p, h, at_y):
    """The plate of an icon h tall shown with its middle at design y at_y."""
    plate_y = h / 2 + (at_y - L3_PLATE_Y)
    shelf_plate(p, 75, plate_y, 70, 48)
    return plate_y


@picture("Phase3_tool4.png", 150, 196)
def l3_tool_bud(p):
    plate_y = standing_badge(p, 196, 180)
    foot = plate_y + 20

    # three buds fanned out of the cup, drawn at the shelf's size with its bold outlines
    def bud(q):
        blob(q, rect(-4.5, -126, 9, 120, 4.5), SKY, sw=3.5, hi=False)
        blob(q, ellipse(0, -128, 12, 16), WHITE, sw=4.5)
        line(q, "M-6 -124 q6 -4 12 0", light(SKY, 0.3), 3)
    for turn in (-17, 17, 0):
        group(p, "translate(75 %s) rotate(%s)" % (n(foot - 6), turn), bud)
    # the cup, its rim a little wider than its foot
    blob(p, path("M46 %s L104 %s L99 %s Q75 %s 51 %s Z" %
                 (n(foot - 62), n(foot - 62), n(foot - 4), n(foot + 4), n(foot - 4)),
                 (46, foot - 62, 58, 66)), MINT, sw=4.5)
    blob(p, rect(42, foot - 70, 66, 15, 7.5), light(MINT, 0.35), sw=4.5, hi=False)
    paint(p, heart(75, foot - 30, 12), WHITE)


@picture("Phase3_tool5.png", 150, 222)
def l3_tool_full(p):
    plate_y = standing_badge(p, 222, 193)
    foot = plate_y + 18
    # the syringe stands needle down in its stand, leaning a little to the right; its needle
    # ends inside the stand
    pr.place(p, 87, foot - 115, 1.0, lambda q: pr.syringe_l3(q, 1, sw=4.5), rotate=-5.6, cx=50,
             cy=105)
    blob(p, rect(44, foot - 36, 62, 36, 10), light(MINT, 0.2), sw=4.5)
    paint(p, ellipse(75, foot - 36, 16, 5), dark(MINT, 0.6), stroke=OUT, sw=3)


# Instruction cards of Level 3 (shown at their own size)

def mini_elbow(q, x, y, s):
    """A little bent arm pictogram with the inner elbow at (x, y)."""
    def d(r):
        pr.limb(r, [(40, -60), (0, 0), (-60, 16)], 30, SKIN2, sw=3)
        blob(r, ellipse(-70, 18, 18, 14), SKIN2, sw=3)
    pr.place(q, x, y, s, d)


def l3_card(draw):
    return lambda p: pr.card(p, 124, draw)


PICTURES.add("Phase3_Hint1.png", 124, 124, l3_card(lambda q: (
    mini_elbow(q, 56, 64, 0.75),
    pr.place(q, 62, 40, 0.32, lambda r: pr.band(r, False), cx=75, cy=45),
    arrow(q, 26, 24, 50, 32, sw=4, bend=-0.3))))

PICTURES.add("Phase3_Hint2.png", 124, 124, l3_card(lambda q: (
    mini_elbow(q, 50, 68, 0.75),
    pr.place(q, 66, 38, 0.3, lambda r: pr.tweezers_cotton(r, (100, 22), (28, 168)), rotate=-75,
             cx=60, cy=90),
    sparkle(q, 52, 58, 6, YELLOW, 1))))

PICTURES.add("Phase3_Hint3.png", 124, 124, l3_card(lambda q: (
    mini_elbow(q, 48, 70, 0.75),
    pr.place(q, 58, 38, 0.3, lambda r: pr.syringe_l3(r, 0.5), cx=50, cy=105),
    arrow(q, 78, 50, 78, 24, sw=4))))

PICTURES.add("Phase3_Hint4.png", 124, 124, l3_card(lambda q: (
    mini_elbow(q, 50, 68, 0.75),
    pr.place(q, 66, 42, 0.26, lambda r: pr.cotton_bud(r, 50, 250), rotate=-25, cx=25, cy=125),
    arrow(q, 30, 50, 50, 50, sw=3.5, bend=0.4))))

PICTURES.add("Phase3_Hint5.png", 124, 124, l3_card(lambda q: (
    pr.place(q, 50, 72, 0.4, lambda r: (l3_slide(r), pr.place(r, 75, 25, 1, l3_blood_drop,
                                                              cx=30, cy=13)), cx=75, cy=25),
    pr.place(q, 56, 38, 0.3, lambda r: pr.syringe_l3(r, 1), cx=50, cy=105),
    arrow(q, 80, 24, 80, 56, sw=4))))


# Blood examination -----------------------------------------------------------------------

def red_cell(q, x, y, r, rot=0):
    group(q, "translate(%s %s) rotate(%s)" % (n(x), n(y), n(rot)),
          lambda s: (blob(s, ellipse(0, 0, r, r * 0.86), RED, sw=max(2, r * 0.12)),
                     paint(s, ellipse(r * 0.05, r * 0.05, r * 0.42, r * 0.34), dark(RED, 0.82))))


def germ(q, x, y, r, colour):
    for i in range(8):
        a = math.radians(i * 45)
        line(q, "M%s %s L%s %s" % (n(x + math.cos(a) * r * 0.8), n(y + math.sin(a) * r * 0.8),
                                   n(x + math.cos(a) * r * 1.3), n(y + math.sin(a) * r * 1.3)),
             OUT, 3)
        paint(q, circle(x + math.cos(a) * r * 1.35, y + math.sin(a) * r * 1.35, 3.5), colour, sw=2)
    blob(q, circle(x, y, r), colour, sw=3)
    for dx in (-0.32, 0.32):
        paint(q, circle(x + dx * r, y - r * 0.12, r * 0.14), OUT)
    line(q, "M%s %s q%s %s %s 0" % (n(x - r * 0.3), n(y + r * 0.25), n(r * 0.3), n(r * 0.22),
                                    n(r * 0.6)), OUT, 2.5)


# tall enough, at scale 10 round (385, 510), to cover the whole window down to design y -290,
# below the lowest row (-256) a layer squeezed to 0.8 about its top shows
@picture("Blood_backgrounds_iphone5.png", 80, 160)
def blood_backdrop(p):
    p.defs.append('<radialGradient id="g"><stop offset="0" stop-color="%s"/>'
                  '<stop offset="1" stop-color="%s"/></radialGradient>' % (dark(PLUM, 0.55), OUT))
    p.add('<rect width="80" height="160" fill="url(#g)"/>')


@picture("Blood_backgrounds_iphone0 (2).png", 340, 340)
def blood_lens(p):
    cid = p.uid()
    p.defs.append('<clipPath id="%s"><circle cx="170" cy="170" r="168"/></clipPath>' % cid)
    p.add('<g clip-path="url(#%s)">' % cid)
    paint(p, rect(0, 0, 340, 340, 0), light(PINK, 0.55))
    for x, y, r, rot in ((70, 90, 30, 10), (150, 60, 26, -20), (250, 100, 32, 30),
                         (90, 200, 28, -10), (200, 190, 30, 15), (280, 220, 26, -30),
                         (140, 280, 30, 0), (240, 290, 26, 20), (40, 280, 24, 10),
                         (310, 160, 22, 0)):
        red_cell(p, x, y, r, rot)
    germ(p, 160, 140, 22, MINT)
    germ(p, 70, 140, 14, LILAC)
    germ(p, 220, 245, 16, YELLOW)
    p.add("</g>")
    paint(p, ellipse(110, 90, 60, 30), WHITE, opacity=0.25)


@picture("Blood_Round.png", 360, 360)
def blood_ring(p):
    p.add('<circle cx="180" cy="180" r="174" fill="none" stroke="%s" stroke-width="12"/>' % OUT)
    p.add('<circle cx="180" cy="180" r="174" fill="none" stroke="%s" stroke-width="6"/>' % PLUM)
    p.add('<circle cx="180" cy="180" r="164" fill="none" stroke="%s" stroke-width="14"/>'
          % LILAC)
    p.add('<circle cx="180" cy="180" r="157" fill="none" stroke="%s" stroke-width="3"/>' % OUT)
    p.add('<path d="M60 110 A140 140 0 0 1 130 44" fill="none" stroke="#FFFFFF" '
          'stroke-width="6" stroke-opacity="0.5" stroke-linecap="round"/>')


@picture("Blood_pre.png", 130, 260)
def blood_done(p):
    # a tab hanging from the top edge; only its lower end shows on a squeezed screen, so
    # the big tick is there
    blob(p, rect(10, -30, 110, 284, 40), PLUM, sw=5, sdx=1, sdy=0.3)
    blob(p, circle(65, 212, 38), MINT, sw=4.5)
    p.add('<path d="M46 212 l13 14 l26 -30" fill="none" stroke="%s" stroke-width="13" '
          'stroke-linecap="round" stroke-linejoin="round"/>' % OUT)
    p.add('<path d="M46 212 l13 14 l26 -30" fill="none" stroke="#FFFFFF" stroke-width="7" '
          'stroke-linecap="round" stroke-linejoin="round"/>')
    sparkle(p, 32, 168, 9, YELLOW, 1)


@picture("Blood_BACKPART.png", 130, 130)
def joystick_base(p):
    blob(p, circle(65, 65, 60), LILAC, sw=5, sdx=0.6, sdy=0.6)
    paint(p, circle(65, 65, 44), light(LILAC, 0.35))


@picture("Blood_BTN.png", 160, 160)
def joystick_pad(p):
    # its half width is the reach of the stick
    blob(p, circle(80, 80, 76), PLUM, sw=4, hi=False, sdx=0.5, sdy=0.5)
    paint(p, circle(80, 80, 60), dark(PLUM, 0.9))
    for rot in (0, 90, 180, 270):
        group(p, "rotate(%d 80 80)" % rot,
              lambda q: paint(q, poly([(80, 10), (94, 28), (66, 28)]), YELLOW, sw=2.5))


@picture("Blood_CIRCLE.png", 72, 72)
def joystick_knob(p):
    blob(p, circle(36, 36, 32), CORAL, sw=4)
    paint(p, circle(36, 36, 14), light(CORAL, 0.4))


@picture("blood_cells1.png", 76, 76)
def cells1(p):
    red_cell(p, 38, 38, 32, 15)


@picture("blood_cells2.png", 120, 90)
def cells2(p):
    red_cell(p, 40, 50, 30, -10)
    red_cell(p, 84, 38, 26, 25)


@picture("blood_cells3.png", 90, 90)
def cells3(p):
    blob(p, path("M45 8 C70 6 86 28 80 50 C76 74 52 86 34 80 C12 74 4 50 12 32 C18 16 30 8 45 8 Z",
                 (6, 6, 80, 80)), light(LILAC, 0.3), sw=4)
    paint(p, circle(40, 44, 14), PLUM, opacity=0.7)
    paint(p, circle(56, 52, 9), PLUM, opacity=0.7)


@picture("blood_cells4.png", 130, 110)
def cells4(p):
    red_cell(p, 40, 40, 28, 0)
    red_cell(p, 90, 50, 30, 30)
    red_cell(p, 56, 80, 24, -20)


# ---------------------------------------------------------------------------------------
# Level 4, first scene: the examination and the syringe (patient 3)
# ---------------------------------------------------------------------------------------

# Level 4's room has her chair and its headrest drawn in, where the examination lays their
# own pictures over them (the chair's centre at design (372, 505), the headrest's at
# (373, 753)): the throat scene's finale shows this room with her sitting in her chair.
# No framed picture hangs on this wall: the chair hid all of it but a sliver.
L4_CHAIR_AT, L4_HEADREST_AT = (372, 505), (373, 753)


def l4_chair_drawing(p):
    sc.armchair(p, 560, 720, SKY, MINT)


def l4_headrest_drawing(p):
    # narrower than its canvas and in the chair's own blue, so it stays behind her curls and
    # no cream sliver shows beside them
    pr.place(p, 140, 75, 1, lambda q: sc.cushion(q, 210, 130, light(SKY, 0.35)), cx=105, cy=65)


@picture("phase_4_backgrounds_ipad.png", 768, sc.ROOM_H)
def l4_background(p):
    def extras(q):
        sc.bunting(q, 24, 140, 560, (YELLOW, SKY, PINK, MINT))
        for (x, y), (w, h), draw in ((L4_CHAIR_AT, (560, 720), l4_chair_drawing),
                                     (L4_HEADREST_AT, (300, 150), l4_headrest_drawing)):
            group(q, "translate(%s %s)" % (n(x - w / 2), n(1024 - y - h / 2)), draw)
    sc.room(p, WALL, SKY, 430, (590, 570, 150, 220), extras)


@picture("phase_4_Chair.png", 560, 720)
def l4_chair(p):
    l4_chair_drawing(p)


@picture("phase_4_nest_11.png", 300, 150)
def l4_headrest(p):
    l4_headrest_drawing(p)


@picture("phase_4_saten.png", 170, 700)
def l4_giraffe(p):
    sc.giraffe_chart(p, 170, 700)


@picture("phse_4_panel.png", 300, 150)
def l4_panel(p):
    pr.medicine_panel(p, 300, 150)


@picture("pahse_4_botil_02.png", 58, 134)
def l4_vial(p):
    pr.vial_l4(p)


@picture("phase_4_syringe_icon.png", 130, 130)
def l4_syringe_icon(p):
    pr.syringe_icon(p, 130, SKY, MEDICINE, 0.6)


frames("phase_4_syringe_", 5, 80, 320,
       lambda p, k: pr.syringe_l4(p, k / 4, MEDICINE, SKY))


@picture("phase_4_durbin_icon.png", pr.STETHO_W, pr.STETHO_H)
def l4_stethoscope(p):
    pr.stethoscope(p)


def mini_chest(q, x, y, s, skin=SKIN3):
    def d(r):
        blob(r, rect(-40, -10, 80, 60, 24), CORAL, sw=3)
        blob(r, circle(0, -34, 26), skin, sw=3)
        paint(r, heart(0, 16, 10), light(CORAL, 0.6))
    pr.place(q, x, y, s, d)


@picture("Phase_4_Hint_durbin.png", 176, 176)
def hint_stethoscope(p):
    def d(q):
        mini_chest(q, 64, 58, 0.8)
        tube(q, "M36 62 C20 40 24 20 40 16 M40 16 C56 20 58 34 50 44", PLUM, 3, outline=2)
        for x in (38, 48):
            blob(q, circle(x, 14, 3.5), CORAL, sw=2, hi=False)
        blob(q, circle(38, 64, 9), STEEL, sw=2.5)
        paint(q, circle(38, 64, 5), SKY)
        arrow(q, 40, 80, 58, 72, sw=4, bend=0.3)
    pr.card(p, 176, d)


@picture("Phase_4_Hint_syringe.png", 176, 176)
def hint_vial(p):
    def d(q):
        pr.place(q, 40, 60, 0.22, lambda r: pr.syringe_l4(r, 0, MEDICINE, SKY), rotate=-130,
                 cx=40, cy=160)
        pr.place(q, 68, 34, 0.34, pr.vial_l4, rotate=-120, cx=29, cy=67)
        arrow(q, 76, 62, 60, 50, sw=4, bend=0.3)
    pr.card(p, 176, d)


# ---------------------------------------------------------------------------------------
# Level 4, throat scene. The whole layer is squeezed to 0.8 vertically about the screen
# centre; design height y shows at 512 + 0.8 (y - 512).
# ---------------------------------------------------------------------------------------

def screen_y(y):
    """Where design height y shows in the throat scene, as an SVG row of a full screen."""
    return 1024 - (512 + 0.8 * (y - 512))


@picture("phase_4_i pad.png", 768, 1024)
def throat_background(p):
    # The throat scene stretches this by 1.25 and squeezes it by 0.8: it fills the screen.
    paint(p, rect(0, 0, 768, 1024, 0), SKIN3)
    paint(p, ellipse(384, 1080, 520, 260), dark(SKIN3, 0.9))
    for x in (60, 708):
        paint(p, ellipse(x, screen_y(700), 50, 36), PINK, opacity=0.4)
    # she is still there above her open mouth: eyes looking up at the doctor under raised
    # brows, between the gear and the chart button, and her nose between them
    for side in (-1, 1):
        ex, ey = 384 + side * 178, 92
        blob(p, ellipse(ex, ey, 50, 40), WHITE, sw=5, shade=False, hi=False)
        paint(p, circle(ex + side * 4, ey - 6, 24), IRIS3)
        paint(p, circle(ex + side * 4, ey - 6, 12), OUT)
        paint(p, circle(ex + side * 4 - 8, ey - 15, 7), WHITE)
        line(p, "M%s %s Q%s %s %s %s" % (n(ex - 52), n(ey - 8), n(ex), n(ey - 54), n(ex + 52),
                                         n(ey - 8)), OUT, 6)
        line(p, "M%s %s Q%s %s %s %s" % (n(ex - 44), n(ey - 66), n(ex + side * 6), n(ey - 92),
                                         n(ex + 46), n(ey - 66)), HAIR3, 14)
    blob(p, ellipse(384, 132, 62, 46), light(SKIN3, 0.12), sw=5, sdx=0.4, sdy=1, hi_at=(0.35, 0.5))
    for x in (360, 408):
        paint(p, ellipse(x, 158, 12, 7), dark(SKIN3, 0.65))
    # lips round the open mouth; the mouth picture fills the opening
    cy = screen_y(614)
    blob(p, ellipse(375, cy, 318, 214), dark(CORAL, 0.9), sw=6, sdx=0, sdy=0.8)
    paint(p, ellipse(375, cy, 290, 180), dark(CORAL, 0.6))
    paint(p, ellipse(250, cy - 196, 60, 8), WHITE, opacity=0.35)


THROAT = "M10 200 C10 60 140 8 280 8 C420 8 550 60 550 200 C550 330 430 412 280 412 " \
         "C130 412 10 330 10 200 Z"


@picture("phase_4_Throat.png", 560, 420)
def throat(p):
    deep = dark(CORAL, 0.72)
    blob(p, path(THROAT, (10, 8, 540, 404)), deep, sw=5, hi=False, sdx=0, sdy=-0.6)
    paint(p, ellipse(285, 150, 110, 96), dark(deep, 0.7))
    # soft palate arches down to the tonsils
    for side in (-1, 1):
        line(p, "M285 90 Q%s 110 %s 260" % (n(285 + side * 150), n(285 + side * 170)),
             PINK, 16, opacity=0.7)
    paint(p, ellipse(285, 40, 200, 36), PINK, opacity=0.6)


@picture("Phase_4_Throat_part.png", 60, 100)
def uvula(p):
    blob(p, path("M20 0 H40 Q38 30 44 52 Q56 70 50 86 Q42 98 30 98 Q18 98 10 86 Q4 70 16 52 "
                 "Q22 30 20 0 Z", (6, 0, 48, 98)), PINK, sw=4, hi_at=(0.35, 0.6))


@picture("Phase_4_throat_part (2).png", 440, 240)
def tongue(p):
    # the coating sits at (220, 170) of this picture, counted from its lower-left corner
    blob(p, path("M20 120 C20 40 120 14 220 14 C320 14 420 40 420 120 C420 200 330 236 220 236 "
                 "C110 236 20 200 20 120 Z", (20, 14, 400, 222)), PINK, sw=5)
    line(p, "M220 40 Q214 120 220 200", dark(PINK, 0.8), 5)


@picture("phase_4_teeth.png", 580, 460)
def teeth(p):
    # the rows follow the upper and lower edges of the open mouth, each set in a band of gum
    for sign in (-1, 1):
        gum = []
        for i in range(13):
            t = -0.72 + i * (1.44 / 12)
            gum.append((290 + 268 * math.sin(t), 222 + sign * 216 * math.cos(t)))
        d = "M" + " L".join(pts(x, y) for x, y in gum)
        line(p, d, OUT, 40)
        line(p, d, dark(PINK, 0.9), 32)
    for sign in (-1, 1):
        for i in range(6):
            t = -0.62 + i * (1.24 / 5)
            x = 290 + 262 * math.sin(t)
            y = 222 + sign * 200 * math.cos(t)
            ang = math.degrees(t) * (1 if sign < 0 else -1)
            wth = 58 if i in (2, 3) else 50
            group(p, "translate(%s %s) rotate(%s)" % (n(x), n(y), n(ang)),
                  lambda q, wth=wth, sign=sign: blob(q, rect(-wth / 2, -18 if sign < 0 else -36,
                                                             wth, 54, 16), WHITE, sw=4,
                                                      hi=False, sdx=0.3, sdy=0.4))


TONSIL = "M50 4 C84 4 96 40 92 74 C88 112 72 136 50 136 C28 136 12 112 8 74 C4 40 16 4 50 4 Z"


def tonsil(p, flip):
    def d(q):
        blob(q, path(TONSIL, (4, 4, 92, 132)), CORAL, sw=4)
        for x, y in ((40, 46), (62, 78), (42, 100)):
            paint(q, circle(x, y, 6), dark(CORAL, 0.82))
    if flip:
        group(p, "translate(100 0) scale(-1 1)", d)
    else:
        d(p)


PICTURES.add("phase_4_tonsil_left.png", 100, 140, lambda p: tonsil(p, False))
PICTURES.add("phase_4_tonsil_right.png", 100, 140, lambda p: tonsil(p, True))


def blister(p, k):
    # all three 90 x 90; the third, at half scale, is also the throat tools' hit box
    blob(p, circle(45, 47, 30 + (k % 2) * 3), light(YELLOW, 0.55), sw=3.5, opacity=0.95)
    paint(p, circle(36, 38, 8), WHITE, opacity=0.8)
    p.add('<circle cx="45" cy="47" r="%d" fill="none" stroke="%s" stroke-width="4" '
          'stroke-opacity="0.5"/>' % (36 + (k % 2) * 3, CORAL))


for k in (1, 2, 3):
    PICTURES.add("phase_4_blisters%d.png" % k, 90, 90, lambda p, k=k: blister(p, k))


@picture("phase_4_ointment.png", 70, 60)
def ulcer_spot(p):
    # a sore, red and uneven with little bumps: nothing round and ringed like an eye
    paint(p, path("M10 34 C6 18 22 8 34 14 C46 4 64 12 60 28 C68 42 54 54 40 50 C28 58 8 50 10 34"
                  " Z", (6, 6, 62, 50)), light(RED, 0.35), opacity=0.85)
    for x, y, r in ((26, 28, 6), (40, 22, 5), (44, 38, 7), (30, 42, 4)):
        paint(p, circle(x, y, r), RED, stroke=dark(RED, 0.7), sw=1.5)


@picture("Phase4_ointment (2).png", 84, 70)
def cream_patch(p):
    # a dab of the mint ointment: a soft lumpy cloud of cream with shine dots, nothing
    # almond-shaped or ringed that could read as an eye
    cream = light(MINT, 0.55)
    for x, y, r in ((30, 42, 16), (46, 34, 18), (60, 44, 14), (42, 50, 14)):
        paint(p, circle(x, y, r + 1.75), OUT)
    for x, y, r in ((30, 42, 16), (46, 34, 18), (60, 44, 14), (42, 50, 14)):
        paint(p, circle(x, y, r), cream)
    for x, y, r in ((40, 26, 4), (52, 28, 2.5), (26, 38, 2.5)):
        paint(p, circle(x, y, r), WHITE, opacity=0.85)
    sparkle(p, 68, 20, 7, YELLOW, 1)


@picture("phase_4_tongueGoo_00.png", 220, 100)
def tongue_goo(p):
    shape = path("M20 50 C14 22 60 10 96 16 C130 4 190 10 202 40 C216 64 190 92 150 86 "
                 "C120 96 70 96 46 84 C24 78 22 64 20 50 Z", (14, 6, 196, 90))
    blob(p, shape, light(YELLOW, 0.72), sw=3.5, sdx=0.5, sdy=0.8)
    for x, y, r in ((70, 40, 9), (120, 56, 11), (160, 38, 7), (96, 70, 6)):
        paint(p, circle(x, y, r), light(YELLOW, 0.4), opacity=0.9)


@picture("phase_4_water01.png", 300, 120)
def mouth_water(p):
    shape = path("M14 60 C14 24 80 10 150 10 C220 10 286 24 286 60 C286 96 220 110 150 110 "
                 "C80 110 14 96 14 60 Z", (14, 10, 272, 100))
    paint(p, shape, light(SKY, 0.35), opacity=0.75)
    paint(p, shape, "none", sw=3.5, stroke=dark(SKY, 0.8))
    for x in (90, 150, 210):
        line(p, "M%d 50 q12 -8 24 0 q12 8 24 0" % (x - 24), WHITE, 4, opacity=0.8)
    paint(p, ellipse(90, 34, 40, 9), WHITE, opacity=0.45)


@picture("Phase4_spray.png", 100, 250)
def l4_spray(p):
    pr.spray(p)


# The throat shelf is one even row of plates. The spray's icon stands at (117, 230), higher
# than the others at (117, 160), so its picture reaches down 133 below its middle: its plate
# lies there where the others' plates lie (their centres 4 below their icons', 122 x 106),
# the bottle standing on it, drawn taller than the others to fill the icon upwards. The
# ointment tube, icon and tool at once, waits on a plate of its own.
SPRAY_ICON_W, SPRAY_ICON_H = 130, 266
SPRAY_PLATE_Y = SPRAY_ICON_H / 2 + (230 - 156)


@picture("Phase4_spray_icon.png", SPRAY_ICON_W, SPRAY_ICON_H)
def l4_spray_icon(p):
    shelf_plate(p, 65, SPRAY_PLATE_Y, 61, 53)
    # the bottle's foot a little in front of the plate's middle; outlines 4.5 wide as shown
    s = 0.82
    pr.place(p, 65, SPRAY_PLATE_Y + 22, s, lambda q: pr.spray(q, 4.5 / 4 / s), cx=50, cy=242)


@picture("Phase4_ointment_plate.png", 130, 130)
def l4_ointment_plate(p):
    shelf_plate(p, 65, 69, 61, 53)


frames("Phase4_Red_syringe_", 5, 80, 320,
       lambda p, k: pr.syringe_l4(p, k / 4, pr.BLISTER_FLUID, CORAL))


@picture("Phase4_Red_syringe_icon.png", 130, 130)
def l4_red_icon(p):
    pr.syringe_icon(p, 130, CORAL, pr.BLISTER_FLUID, 0.0, stubby=True)


@picture("Phase4_ointment.png", 190, 230)
def l4_ointment(p):
    pr.ointment_tube(p)


PICTURES.add("Phase4_suction_tool_icon.png", pr.SUCTION_W, pr.SUCTION_H,
                                            lambda p: pr.suction_tool(p, None))
for k in range(1, 6):
    # played 5, 4, 3, 2, 1: the water enters at the nozzle and runs down to the jar
    PICTURES.add("Phase4_suction_tool_%d.png" % k,
        pr.SUCTION_W, pr.SUCTION_H, lambda p, k=k: pr.suction_tool(p, (6 - k) / 5))


# Shelf icons for the tools whose own pictures are big canvases placed by their offsets
# (the gloved hand with the needle, the stethoscope, the suction wand): each the tool itself,
# small and whole on the shared shelf plate, 130 x 130 like the other shelf tools, for the
# level to show on its shelf while the big picture waits off screen.
@picture("phase2Needles_shelf.png", 130, 130)
def l2_needle_shelf(p):
    shelf_plate(p, 65, 69, 61, 53)

    def butterfly(q):
        line(q, "M-46 30 C-20 34 -8 14 6 4", OUT, 10)
        line(q, "M-46 30 C-20 34 -8 14 6 4", light(SKY, 0.55), 4.5)
        blob(q, ellipse(6, -20, 11, 20), SKY, sw=3.6, hi=False)
        blob(q, ellipse(6, 22, 11, 20), SKY, sw=3.6, hi=False)
        blob(q, rect(-2, -6, 26, 14, 6), SKY, sw=3.6, hi=False)
        line(q, "M22 1 L60 1", OUT, 7)
        line(q, "M22 1 L60 1", STEEL, 3)
    # bigger than it was, with bolder lines: its wings, tube and needle read on a phone
    group(p, "translate(76 56) rotate(-35) scale(1.12)", butterfly)


@picture("phase_4_durbin_shelf.png", 130, 130)
def l4_stethoscope_shelf(p):
    # drawn for the shelf rather than the big picture shrunk: a fat plum tube, the steel
    # ear tubes with their coral tips and a big round chest piece, outlines 4.5 wide
    shelf_plate(p, 65, 69, 61, 53)
    tube(p, "M34 24 C20 46 30 72 52 76 C74 80 84 62 80 44", STEEL, 6, outline=3.5)
    tube(p, "M80 44 C78 30 72 22 66 20", STEEL, 6, outline=3.5)
    blob(p, circle(34, 22, 7), CORAL, sw=3.5, hi=False)
    blob(p, circle(64, 18, 7), CORAL, sw=3.5, hi=False)
    tube(p, "M57 77 C60 96 76 108 94 100", PLUM, 10, outline=4)
    blob(p, circle(102, 92, 17), STEEL, sw=4.5)
    paint(p, circle(102, 92, 9), light(STEEL, 0.5), stroke=OUT, sw=3)


@picture("Phase4_suction_shelf.png", 130, 130)
def l4_suction_shelf(p):
    # the wand, its hose and its jar, drawn bold for the shelf like the stethoscope
    shelf_plate(p, 65, 69, 61, 53)
    tube(p, "M40 54 C44 86 70 98 92 88", light(SKY, 0.55), 10, outline=4)
    blob(p, rect(84, 70, 36, 40, 10), LILAC, sw=4.5)
    blob(p, rect(90, 60, 24, 16, 6), GLASS, sw=3.5, hi=False)
    blob(p, circle(110, 96, 5), CORAL, sw=3, hi=False)
    tube(p, "M14 14 L42 58", STEEL, 12, outline=4.5)
    tube(p, "M8 6 L16 18", CORAL, 7, outline=3.5)


def mini_mouth(q, x, y, s):
    def d(r):
        blob(r, ellipse(0, 0, 44, 32), dark(CORAL, 0.75), sw=3)
        blob(r, ellipse(0, 18, 28, 12), PINK, sw=2.5, hi=False)
        for dx in (-30, 30):
            blob(r, ellipse(dx, 0, 8, 12), CORAL, sw=2.2, hi=False)
        blob(r, ellipse(0, -22, 6, 9), PINK, sw=2.2, hi=False)
    pr.place(q, x, y, s, d)


@picture("Phase_4_Hint_spray.png", 176, 176)
def hint_spray(p):
    def d(q):
        mini_mouth(q, 60, 40, 0.8)
        pr.place(q, 30, 66, 0.22, pr.spray, rotate=30, cx=50, cy=125)
        for i in range(3):
            paint(q, circle(40 + i * 6, 50 - i * 4, 2.5), SKY)
    pr.card(p, 176, d)


@picture("Phase_4_Hint_syringe_tonsil.png", 176, 176)
def hint_tonsil(p):
    def d(q):
        mini_mouth(q, 54, 38, 0.85)
        blob(q, circle(80, 38, 9), YELLOW, sw=0, opacity=0.5)
        pr.place(q, 72, 70, 0.2, lambda r: pr.syringe_l4(r, 1, MEDICINE, SKY), rotate=150,
                 cx=40, cy=160)
        arrow(q, 24, 78, 44, 78, sw=3.5)
    pr.card(p, 176, d)


@picture("Phase_4_Hint_syringe_blisters.png", 176, 176)
def hint_blisters(p):
    def d(q):
        mini_mouth(q, 54, 38, 0.85)
        for x, y in ((24, 32), (84, 30)):
            paint(q, circle(x, y, 6), light(YELLOW, 0.55), sw=2)
        pr.place(q, 70, 70, 0.2, lambda r: pr.syringe_l4(r, 0, pr.BLISTER_FLUID, CORAL),
                 rotate=150, cx=40, cy=160)
        arrow(q, 24, 80, 44, 80, sw=3.5)
    pr.card(p, 176, d)


@picture("Phase_4_Hint_ointment.png", 176, 176)
def hint_ointment(p):
    def d(q):
        mini_mouth(q, 54, 36, 0.85)
        for x, y in ((24, 30), (84, 28)):
            paint(q, circle(x, y, 5), CORAL, sw=2)
        pr.place(q, 66, 70, 0.24, pr.ointment_tube, rotate=-60, cx=96, cy=120)
        sparkle(q, 30, 70, 7, YELLOW, 1)
    pr.card(p, 176, d)


@picture("Phase_4_Hint_suction_tool.png", 176, 176)
def hint_suction(p):
    def d(q):
        mini_mouth(q, 44, 38, 0.85)
        paint(q, ellipse(44, 52, 20, 6), light(SKY, 0.2), sw=2)
        pr.place(q, 60, 62, 0.1, lambda r: pr.suction_tool(r, 0.5), cx=200, cy=300)
        arrow(q, 86, 76, 60, 58, sw=3.5, bend=0.3)
    pr.card(p, 176, d)


# ---------------------------------------------------------------------------------------

def main():
    PICTURES.run(set(sys.argv[1:]))


if __name__ == "__main__":
    main()
