#!/usr/bin/env python3
"""Writes the SVG sources of the hints every level shows (the glow around the tool to take
and the arrow of a swipe) and of the star a finished level's card wears. The ring on the
target and the pointing hand are the toolkit's own marker and hand, so every hint reads as
one family.

Run from anywhere: python3 assets/pictures/hints/_gen/make.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "_kit"))

from svgkit import (OUT, WHITE, YELLOW, PictureSet, arrow, circle, paint, path, sparkle,  # noqa: E402
                    star_path)

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = PictureSet(HERE, names=os.path.join(HERE, "_gen", "names.txt"))

# The glow: a warm halo ring, laid around the tool the child may take and scaled to it. Its
# middle stays clear, so the tool itself is never covered; two twinkles catch the eye.
GLOW = 200


@PICTURES.drawing("hint_glow.png", GLOW, GLOW)
def glow(pic):
    c = GLOW / 2
    for r, width, alpha in ((86, 22, 0.18), (84, 12, 0.35)):
        pic.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g" '
                'stroke-opacity="%g"/>' % (c, c, r, YELLOW, width, alpha))
    paint(pic, circle(c, c, 84), stroke=OUT, sw=7)
    paint(pic, circle(c, c, 84), stroke=YELLOW, sw=4)
    paint(pic, circle(c, c, 76), stroke=WHITE, sw=2.5)
    sparkle(pic, c + 62, c - 62, 14, colour=WHITE)
    sparkle(pic, c - 66, c + 58, 10, colour=YELLOW)


# The swipe: a fat arrow pointing right, turned by the level to the swipe's direction.
@PICTURES.drawing("hint_arrow.png", 160, 80)
def swipe_arrow(pic):
    arrow(pic, 14, 40, 146, 40, colour=YELLOW, sw=18)


# The star of a finished level: big, gold and outlined like the patients, with a shine.
STAR = 150


@PICTURES.drawing("level_star.png", STAR, STAR)
def level_star(pic):
    c = STAR / 2
    d = star_path(c, c + 4, 68, 30)
    paint(pic, path(d, (7, 12, 136, 130)), fill=YELLOW, stroke=OUT, sw=6)
    paint(pic, path(star_path(c, c + 4, 48, 21), (27, 30, 96, 96)), fill=WHITE, opacity=0.25)
    sparkle(pic, c - 25, c - 12, 11, colour=WHITE)


if __name__ == "__main__":
    PICTURES.run(sys.argv[1:])
