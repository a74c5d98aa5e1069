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
# middle stays clear, so the tool itself is never covered. A bold gold ring in the outline's
# weight, lit on both sides by a soft halo and caught by four twinkles, so that on the wooden
# shelf the one tool to take stands out from the faded ones at a glance, even on a phone.
GLOW = 200


@PICTURES.drawing("hint_glow.png", GLOW, GLOW)
def glow(pic):
    c = GLOW / 2
    halo = pic.uid("halo")
    pic.defs.append(
        '<radialGradient id="%s" cx="%g" cy="%g" r="%g" gradientUnits="userSpaceOnUse">'
        '<stop offset="0.7" stop-color="%s" stop-opacity="0"/>'
        '<stop offset="0.8" stop-color="%s" stop-opacity="0.7"/>'
        '<stop offset="0.9" stop-color="%s" stop-opacity="1"/>'
        '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (
            halo, c, c, 100, YELLOW, YELLOW, WHITE, YELLOW))
    pic.add('<circle cx="%g" cy="%g" r="100" fill="url(#%s)"/>' % (c, c, halo))
    paint(pic, circle(c, c, 84), stroke=OUT, sw=12)
    paint(pic, circle(c, c, 84), stroke=YELLOW, sw=7)
    paint(pic, circle(c, c, 76), stroke=WHITE, sw=3)
    sparkle(pic, c + 60, c - 60, 18, colour=WHITE, outline=True)
    sparkle(pic, c - 64, c + 56, 13, colour=YELLOW, outline=True)
    sparkle(pic, c + 70, c + 44, 9, colour=WHITE, outline=True)
    sparkle(pic, c - 54, c - 70, 8, colour=YELLOW, outline=True)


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
