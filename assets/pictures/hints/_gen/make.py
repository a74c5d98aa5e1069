#!/usr/bin/env python3
"""Writes the SVG sources of the hints every level shows: the glow around the tool to take
and the arrow of a swipe. The ring on the target and the pointing hand are the toolkit's own
marker and hand, so every hint reads as one family.

Run from anywhere: python3 assets/pictures/hints/_gen/make.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "_kit"))

from svgkit import OUT, WHITE, YELLOW, PictureSet, arrow, circle, paint, sparkle  # noqa: E402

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


if __name__ == "__main__":
    PICTURES.run(sys.argv[1:])
