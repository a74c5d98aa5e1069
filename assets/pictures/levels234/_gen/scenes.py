"""Rooms and scenery of Levels 2, 3 and 4.

The room backgrounds are stretched by 1.25 vertically and centred on the design space, so
they are drawn in design units inside a group squeezed by 0.8: what is drawn at design
height y appears at height y in the game. They are 768 x ROOM_H: beyond the 1025 design
rows the wall goes on above and the floor below by ROOM_EXTRA, so the room still fills the
window when a level squeezes its layer about its top down to 0.8 (its lowest visible row is
then design y -256) instead of leaving an empty strip.
"""
from svgkit import (CORAL, CREAM, GLASS, GRAIN, LILAC, MINT, OUT, PINK, RED, SKY, STEEL,
                    WHITE, WOOD, YELLOW, blob, circle, dark, ellipse, group, heart, light, line, n,
                    paint, path, poly, rect)


ROOM_H = 1236
ROOM_EXTRA = (ROOM_H * 1.25 - 1025) / 2  # 260 design units above and below


def room(pic, wall, dado, dado_top, window, extras):
    """A clinic room. window = (x, y, w, h) in design units (y of the lower edge, y up)."""
    e = ROOM_EXTRA

    def d(p):
        paint(p, rect(0, -e, 768, 1025 + 2 * e, 0), wall)
        # soft vertical wallpaper stripes
        for x in range(0, 768, 64):
            paint(p, rect(x + 20, -e, 24, 1025 + e, 0), light(wall, 0.35), opacity=0.6)
        # dado panel and its rail
        top = 1024 - dado_top
        paint(p, rect(0, top, 768, 1025 - top, 0), dado)
        for x in range(24, 768, 96):
            blob(p, rect(x, top + 30, 72, 1025 - top - 60, 14), light(dado, 0.2), sw=3, hi=False,
                 shade=False)
        blob(p, rect(-10, top - 12, 788, 22, 8), light(dado, 0.5), sw=4, hi=False)
        # floor, on below the design space into the host's strip
        paint(p, rect(0, 1024 - 250, 768, 251 + e, 0), WOOD)
        for y in range(1024 - 200, int(1025 + e), 70):
            line(p, "M0 %d H768" % y, GRAIN, 3)
        line(p, "M0 %d H768" % (1024 - 250), OUT, 5)
        wx, wy, ww, wh = window
        wtop = 1024 - (wy + wh)
        blob(p, rect(wx - 14, wtop - 14, ww + 28, wh + 28, 22), WHITE, sw=5, hi=False)
        paint(p, rect(wx, wtop, ww, wh, 12), SKY)
        paint(p, circle(wx + ww * 0.72, wtop + wh * 0.28, ww * 0.13), YELLOW)
        for cx, cy, s in ((0.3, 0.3, 1.0), (0.62, 0.62, 0.8)):
            x, y = wx + ww * cx, wtop + wh * cy
            r = ww * 0.09 * s
            for dx, dy, k in ((-r, 0, 0.8), (0, -r * 0.5, 1.0), (r, 0, 0.8)):
                paint(p, circle(x + dx, y + dy, r * k), WHITE)
        line(p, "M%s %s V%s M%s %s H%s" % (n(wx + ww / 2), n(wtop), n(wtop + wh), n(wx),
                                          n(wtop + wh / 2), n(wx + ww)), WHITE, 8)
        paint(p, rect(wx, wtop, ww, wh, 12), "none", sw=4)
        blob(p, rect(wx - 24, wtop + wh + 8, ww + 48, 18, 8), WHITE, sw=4, hi=False)
        extras(p)
    group(pic, "scale(1 0.8) translate(0 %s)" % n(e), d)


def bunting(p, y, x0=0, x1=768, colours=(CORAL, YELLOW, MINT, SKY, LILAC)):
    line(p, "M%d %d Q%d %d %d %d" % (x0, y, (x0 + x1) // 2, y + 30, x1, y), OUT, 3)
    k = 0
    for x in range(x0 + 20, x1 - 20, 56):
        t = (x - x0) / (x1 - x0)
        yy = y + 4 * 30 * t * (1 - t) * 0.5 * 2
        paint(p, poly([(x - 18, yy), (x + 18, yy), (x, yy + 36)]), colours[k % len(colours)], sw=3)
        k += 1


def frame_picture(p, x, y, w, h, draw):
    blob(p, rect(x, y, w, h, 10), WOOD, sw=4, hi=False)
    paint(p, rect(x + 10, y + 10, w - 20, h - 20, 6), CREAM, sw=3)
    draw(p)


def table(pic, w, h, top_h, top, front):
    """A clinic table seen from the front: a deep top band and the front panel."""
    blob(pic, rect(10, top_h - 8, w - 20, h - top_h, 10), front, sw=5, hi=False)
    for x in range(70, w - 40, 160):
        blob(pic, rect(x, top_h + 22, 110, h - top_h - 40, 10), light(front, 0.25), sw=3,
             hi=False, shade=False)
        blob(pic, circle(x + 55, top_h + 40, 7), STEEL, sw=3, hi=False)
    blob(pic, rect(4, 6, w - 8, top_h, 20), top, sw=5, sdx=0, sdy=1, shade_size=0.12)
    paint(pic, rect(24, 18, w * 0.4, 8, 4), WHITE, opacity=0.45)


def cushion(pic, w, h, colour):
    blob(pic, rect(6, 8, w - 12, h - 14, (h - 14) * 0.45), colour, sw=5, sdy=1.2)
    for fx in (0.25, 0.5, 0.75):
        paint(pic, circle(w * fx, h * 0.5, 4), dark(colour, 0.8))
    line(pic, "M%s %s Q%s %s %s %s" % (n(w * 0.15), n(h * 0.32), n(w * 0.5), n(h * 0.2),
                                       n(w * 0.85), n(h * 0.32)), WHITE, 4, opacity=0.4)


def armchair(pic, w, h, colour, trim):
    """A soft patient chair: the back behind the patient, arms at the sides."""
    blob(pic, rect(w * 0.12, 6, w * 0.76, h * 0.7, w * 0.2), colour, sw=6)
    blob(pic, rect(w * 0.2, 40, w * 0.6, h * 0.55, w * 0.14), light(colour, 0.2), sw=4, hi=False,
         shade=False)
    for fx in (0.3, 0.5, 0.7):
        paint(pic, circle(w * fx, h * 0.3, 6), dark(colour, 0.75))
    blob(pic, rect(w * 0.08, h * 0.6, w * 0.84, h * 0.34, 40), colour, sw=6)
    for x0 in (0, w * 0.8):
        blob(pic, rect(x0 + 6, h * 0.42, w * 0.2 - 12, h * 0.5, 34), trim, sw=6)
        paint(pic, rect(x0 + 20, h * 0.46, w * 0.2 - 40, 10, 5), WHITE, opacity=0.4)


def iv_pole(pic, w, h, pole_x, hook_y, hook_x, top_ball=True):
    """A saline rod: a steel pole with a hook arm at the top."""
    blob(pic, rect(pole_x - 8, hook_y - 6, 16, h - hook_y - 10, 8), STEEL, sw=4, hi=False)
    line(pic, "M%s %s H%s" % (n(pole_x), n(hook_y), n(hook_x)), OUT, 14)
    line(pic, "M%s %s H%s" % (n(pole_x), n(hook_y), n(hook_x)), STEEL, 6)
    pic.add('<path d="M%s %s q0 14 -9 14" fill="none" stroke="%s" stroke-width="11" '
            'stroke-linecap="round"/>' % (n(hook_x), n(hook_y), OUT))
    pic.add('<path d="M%s %s q0 14 -9 14" fill="none" stroke="%s" stroke-width="4" '
            'stroke-linecap="round"/>' % (n(hook_x), n(hook_y), STEEL))
    if top_ball:
        blob(pic, circle(pole_x, hook_y - 16, 13), CORAL, sw=4)
    blob(pic, rect(pole_x - 50, h - 26, 100, 20, 10), STEEL, sw=4, hi=False)


def plant_stand(pic, w, h):
    blob(pic, rect(w * 0.5 - 10, h * 0.45, 20, h * 0.52, 8), WOOD, sw=4, hi=False)
    blob(pic, rect(w * 0.5 - 60, h - 26, 120, 20, 10), WOOD, sw=4, hi=False)
    blob(pic, rect(w * 0.5 - 70, h * 0.42, 140, 18, 9), WOOD, sw=4, hi=False)
    # leaves
    for ang, ln, col in ((-60, 150, MINT), (-25, 170, dark(MINT)), (10, 160, MINT),
                         (-95, 140, dark(MINT)), (40, 130, MINT), (-130, 120, MINT)):
        group(pic, "translate(%s %s) rotate(%d)" % (n(w / 2), n(h * 0.3), ang),
              lambda p, ln=ln, col=col: blob(p, ellipse(ln / 2, 0, ln / 2, 24), col, sw=4,
                                             hi=False))
    blob(pic, path("M%s %s H%s L%s %s H%s Z" % (n(w / 2 - 54), n(h * 0.28), n(w / 2 + 54),
                                                n(w / 2 + 40), n(h * 0.42), n(w / 2 - 40)),
                   (w / 2 - 54, h * 0.28, 108, h * 0.14)), CORAL, sw=4)


def giraffe_chart(pic, w, h):
    """A giraffe height chart for the wall: spots for the centimetres, no numbers."""
    neck_x = w * 0.55
    blob(pic, rect(neck_x - 26, 110, 52, h - 200, 24), YELLOW, sw=5)
    for i in range(9):
        y = 150 + i * (h - 280) / 9
        line(pic, "M%s %s h22" % (n(neck_x - 26), n(y)), OUT, 3)
        paint(pic, circle(neck_x + 6 + (i % 2) * 8, y + 24, 8), dark(YELLOW, 0.75))
    blob(pic, ellipse(neck_x - 8, 86, 50, 40), YELLOW, sw=5)
    for sx in (-22, 10):
        line(pic, "M%s 52 l-4 -22" % n(neck_x + sx), OUT, 5)
        paint(pic, circle(neck_x + sx - 4, 28, 6), CORAL, sw=3)
    paint(pic, circle(neck_x - 22, 80, 6), OUT)
    paint(pic, circle(neck_x - 20, 78, 2), WHITE)
    line(pic, "M%s 104 q10 8 22 0" % n(neck_x - 46), OUT, 3.5)
    paint(pic, circle(neck_x - 50, 92, 7), PINK, opacity=0.8)
    blob(pic, ellipse(neck_x, h - 60, 70, 46), YELLOW, sw=5)


def desk_phone(pic, w, h, colour):
    blob(pic, rect(10, h * 0.4, w - 20, h * 0.55, 18), colour, sw=4)
    blob(pic, rect(w * 0.3, h * 0.52, w * 0.4, h * 0.3, 10), WHITE, sw=3, hi=False, shade=False)
    for i in range(6):
        paint(pic, circle(w * 0.38 + (i % 3) * w * 0.12, h * 0.6 + (i // 3) * h * 0.13, 3.2),
              colour)
    blob(pic, path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        n(12), n(h * 0.34), n(w * 0.5), n(h * 0.02), n(w - 12), n(h * 0.34), n(w - 16),
        n(h * 0.46), n(w - 34), n(h * 0.44), n(w * 0.5), n(h * 0.24), n(34), n(h * 0.44)),
        (12, h * 0.08, w - 24, h * 0.4)), colour, sw=4)


def desk_calendar(pic, w, h, colour):
    blob(pic, rect(8, 14, w - 16, h - 22, 12), WHITE, sw=4)
    blob(pic, rect(8, 14, w - 16, h * 0.26, 10), colour, sw=4, hi=False)
    for x in (w * 0.3, w * 0.7):
        blob(pic, rect(x - 5, 4, 10, 20, 5), STEEL, sw=3, hi=False)
    for r in range(3):
        for c in range(4):
            x = 22 + c * (w - 44) / 3
            y = h * 0.48 + r * h * 0.15
            paint(pic, circle(x, y, 4.2), light(colour, 0.3) if (r, c) != (1, 2) else RED)
    line(pic, "M%s %s l6 6 l10 -12" % (n(22 + 2 * (w - 44) / 3 - 8), n(h * 0.63)), OUT, 3)


def lolly_jar(pic, w, h):
    paint(pic, rect(12, 30, w - 24, h - 40, 26), GLASS, opacity=0.7)
    for i, (fx, fy, col) in enumerate(((0.3, 0.55, CORAL), (0.62, 0.5, YELLOW), (0.45, 0.75, MINT),
                                       (0.72, 0.78, LILAC), (0.28, 0.85, SKY))):
        line(pic, "M%s %s l%s -40" % (n(w * fx), n(h * fy), n(-8 + i * 4)), WHITE, 4)
        blob(pic, circle(w * fx, h * fy, 14), col, sw=3, hi=False)
        pic.add('<path d="M%s %s a7 7 0 1 1 7 7" fill="none" stroke="#FFFFFF" stroke-width="3" '
                'stroke-opacity="0.7"/>' % (n(w * fx - 4), n(h * fy)))
    paint(pic, rect(20, 40, 10, h - 70, 5), WHITE, opacity=0.6)
    paint(pic, rect(12, 30, w - 24, h - 40, 26), "none", sw=4)
    blob(pic, rect(18, 14, w - 36, 22, 8), CORAL, sw=4, hi=False)


def tool_cup(pic, w, h):
    for i, (x, col, top) in enumerate(((0.32, WOOD, 14), (0.5, SKY, 6), (0.68, WOOD, 20))):
        blob(pic, rect(w * x - 7, top, 14, h * 0.6, 7), col, sw=3, hi=False)
    blob(pic, circle(w * 0.5, 12, 8), RED, sw=3, hi=False)
    blob(pic, rect(14, h * 0.45, w - 28, h * 0.52, 16), MINT, sw=4)
    paint(pic, heart(w / 2, h * 0.7, 12), WHITE)


def test_rack(pic, w, h):
    colours = (RED, YELLOW, MINT, LILAC)
    for i, col in enumerate(colours):
        x = 28 + i * (w - 56) / 3
        paint(pic, rect(x - 12, 10, 24, h * 0.7, 12), GLASS, opacity=0.7)
        paint(pic, rect(x - 10, h * 0.35, 20, h * 0.7 - h * 0.35 + 8, 10), col)
        paint(pic, rect(x - 12, 10, 24, h * 0.7, 12), "none", sw=3.5)
        blob(pic, rect(x - 14, 4, 28, 14, 5), [CORAL, SKY, PINK, MINT][i], sw=3, hi=False)
    blob(pic, rect(6, h * 0.5, w - 12, 20, 8), WOOD, sw=4, hi=False)
    blob(pic, rect(6, h * 0.78, w - 12, h * 0.2, 10), WOOD, sw=4)
