"""Round instruments: case, face, graduations placed through the needle's
table, needles and pointers drawn to point at three o'clock from their pivot,
bezels and glass that let the face show through.

Every graduation of a face is drawn along the ray from the needle's pivot at
the angle the host gives the needle for that value (layout.needle_angle), so
the needle covers the mark when it shows the mark's value.
"""

import math

import cairo

from .layout import polar
from .paint import CONDENSED, SANS, Picture

# The cockpit's colours.
PANEL = (46, 48, 50)          # the panel and the instruments' mounting flanges
FACE = (14, 14, 15)           # dial faces
MARK = (236, 236, 228)        # graduations, numerals, pointers
MARK_DIM = (150, 150, 146)    # secondary lettering
GREEN = (30, 170, 60)
YELLOW = (236, 190, 24)
RED = (214, 38, 30)
WHITE_ARC = (225, 225, 225)
BLUE = (40, 110, 210)
AMBER = (240, 150, 20)
SCREW = (120, 122, 124)
BEZEL_HI = (96, 98, 102)
BEZEL_LO = (22, 22, 24)


# ------------------------------------------------------------------ case

def screw(pic, x, y, r, turn=35.0):
    pic.radial(x - r * 0.3, y - r * 0.3, 0, r * 1.2, [(0, (170, 172, 175)), (1, (62, 64, 66))])
    pic.cr.new_path()
    pic.cr.arc(x, y, r, 0, 2 * math.pi)
    pic.cr.fill()
    a = math.radians(turn)
    dx, dy = math.cos(a) * r * 0.8, math.sin(a) * r * 0.8
    pic.line(x - dx, y - dy, x + dx, y + dy, max(1.0, r * 0.28), (30, 30, 32))


def flange(pic, screws=True, colour=PANEL, radius=None):
    """The square mounting plate of an instrument, screws in the corners."""
    w, h = pic.width, pic.height
    r = radius if radius is not None else min(w, h) * 0.08
    pic.rounded_rect(0, 0, w, h, r, colour)
    if screws:
        s = min(w, h)
        sr = max(2.5, s * 0.028)
        inset = s * 0.075
        for x, y in ((inset, inset), (w - inset, inset), (inset, h - inset), (w - inset, h - inset)):
            screw(pic, x, y, sr)


def bezel_ring(pic, cx, cy, r_in, r_out):
    """A turned metal ring between two radii, lit from the upper left."""
    cr = pic.cr
    g = cairo.LinearGradient(cx - r_out, cy - r_out, cx + r_out, cy + r_out)
    g.add_color_stop_rgb(0, *(c / 255.0 for c in BEZEL_HI))
    g.add_color_stop_rgb(0.5, *(c / 255.0 for c in (52, 53, 56)))
    g.add_color_stop_rgb(1, *(c / 255.0 for c in BEZEL_LO))
    cr.new_path()
    cr.arc(cx, cy, r_out, 0, 2 * math.pi)
    cr.arc_negative(cx, cy, r_in, 2 * math.pi, 0)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.set_source(g)
    cr.fill()
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    # The inner lip, dark, and a thin glint on the upper left of the glass.
    pic.ring(cx, cy, r_in + 1.0, 2.0, (12, 12, 13))
    cr.new_path()
    cr.arc(cx, cy, r_in - 3.0, math.radians(200), math.radians(245))
    cr.set_line_width(1.6)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    pic.colour((120, 124, 128))
    cr.stroke()


def glass(width, height, cx, cy, r_in, r_out, screws=True, extra=None):
    """Bezel and glass: the ring and flange over a black (see-through) middle."""
    # The flange's rounded corners lie on the panel: painted here, so that
    # nothing of the face under them shows (it may be lit at night).
    pic = Picture(width, height, keyed=True, matte=FACE, fill=PANEL)
    cr = pic.cr
    flange(pic, screws)
    # Cut the window: everything inside the ring's outer edge is redrawn.
    cr.save()
    cr.new_path()
    cr.arc(cx, cy, r_out, 0, 2 * math.pi)
    cr.clip()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.paint()
    cr.restore()
    bezel_ring(pic, cx, cy, r_in, r_out)
    if extra:
        extra(pic)
    return pic


def face_plate(width, height, cx, cy, r_face, r_bezel, screws=True, face=FACE):
    """The bottom picture of a round instrument: flange, bezel, black face."""
    pic = Picture(width, height, keyed=False, fill=PANEL)
    flange(pic, screws)
    bezel_ring(pic, cx, cy, r_face, r_bezel)
    pic.disc(cx, cy, r_face, face)
    return pic


# ----------------------------------------------------------- graduations

class Dial:
    """Marks on a face, placed through one needle's table."""

    def __init__(self, pic, needle):
        self.pic = pic
        self.needle = needle
        self.c = needle.centre

    def angle(self, value):
        return self.needle.angle(value)

    def tick(self, value, r_out, length, width, colour=MARK):
        a = self.angle(value)
        x0, y0 = polar(self.c, a, r_out)
        x1, y1 = polar(self.c, a, r_out - length)
        self.pic.line(x0, y0, x1, y1, width, colour)

    def ticks(self, values, r_out, length, width, colour=MARK):
        for v in values:
            self.tick(v, r_out, length, width, colour)

    def numeral(self, value, text, radius, size, colour=MARK, face=CONDENSED, bold=True):
        x, y = polar(self.c, self.angle(value), radius)
        self.pic.text(text, x, y, colour, size, face, bold)

    def band(self, v0, v1, r_in, r_out, colour):
        a0, a1 = self.angle(v0), self.angle(v1)
        if a1 < a0:
            a0, a1 = a1, a0
        self.pic.arc_band(self.c[0], self.c[1], r_in, r_out, a0, a1, colour)

    def radial_line(self, value, r_in, r_out, width, colour):
        a = self.angle(value)
        x0, y0 = polar(self.c, a, r_in)
        x1, y1 = polar(self.c, a, r_out)
        self.pic.line(x0, y0, x1, y1, width, colour)

    def triangle(self, value, r_tip, length, half_width, colour):
        """A triangular index pointing at the centre, its tip at r_tip."""
        a = self.angle(value)
        tip = polar(self.c, a, r_tip)
        base = polar(self.c, a, r_tip + length)
        n = math.radians(a + 90)
        dx, dy = math.cos(n) * half_width, math.sin(n) * half_width
        self.pic.polygon([tip, (base[0] + dx, base[1] + dy), (base[0] - dx, base[1] - dy)], colour)


def frange(start, stop, step):
    """start, start + step, ... up to and including stop (within rounding)."""
    n = int(round((stop - start) / step))
    return [start + i * step for i in range(n + 1)]


# --------------------------------------------------------------- needles

def needle(width, height, pivot, tip=None, tail=None, blade=None, hub=None,
           colour=MARK, outline=(40, 40, 40), matte=FACE, shape="sword", tip_colour=None):
    """A needle pointing right (three o'clock) from its pivot pixel.

    pivot: the pivot pixel inside the bitmap (the element's offset);
    tip: x of the point (default: the right edge, less half a pixel);
    tail: x of the counterweight's end (default: the left edge);
    blade: half width of the blade at its root;
    hub: radius of the hub disc over the pivot (0 for none).
    """
    pic = Picture(width, height, keyed=True, matte=matte)
    cx, cy = pivot[0] + 0.5, pivot[1] + 0.5
    room = min(cy, height - cy)
    tip = width - 0.6 if tip is None else tip
    tail = 0.6 if tail is None else tail
    blade = min(room - 1.0, max(1.2, height * 0.14)) if blade is None else blade
    hub = min(room - 0.5, height * 0.32) if hub is None else hub
    cr = pic.cr
    pts = []
    if shape == "sword":
        # A blade that narrows to a blunt point (it still covers the mark at
        # its very end), and a broader counterweight behind.
        end = min(1.0, blade * 0.4)
        pts = [(tip, cy - end), (tip - min(14.0, (tip - cx) * 0.18), cy - blade * 0.8),
               (cx + hub * 0.6, cy - blade), (cx, cy - blade * 1.05)]
        if tail < cx - 1:
            tw = min(room - 0.5, blade * 1.7)
            pts += [(cx - hub * 0.6, cy - tw), (tail + 2.0, cy - tw), (tail, cy - tw + 1.5),
                    (tail, cy + tw - 1.5), (tail + 2.0, cy + tw), (cx - hub * 0.6, cy + tw)]
        pts += [(cx, cy + blade * 1.05), (cx + hub * 0.6, cy + blade),
                (tip - min(14.0, (tip - cx) * 0.18), cy + blade * 0.8), (tip, cy + end)]
    elif shape == "bar":
        # A straight bar of even width with a square end.
        pts = [(tail, cy - blade), (tip, cy - blade), (tip, cy + blade), (tail, cy + blade)]
    elif shape == "lance":
        # A thin pointer that widens into a diamond before the tip.
        d = min(12.0, (tip - cx) * 0.2)
        pts = [(tip, cy), (tip - d, cy - blade * 1.6), (tip - d * 1.6, cy - blade * 0.6),
               (cx, cy - blade * 0.6), (tail, cy - blade * 0.9), (tail, cy + blade * 0.9),
               (cx, cy + blade * 0.6), (tip - d * 1.6, cy + blade * 0.6),
               (tip - d, cy + blade * 1.6)]
    cr.new_path()
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()
    path = cr.copy_path()
    if outline:
        cr.set_line_width(1.4)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        pic.colour(outline)
        cr.stroke()
        cr.append_path(path)
    pic.colour(colour)
    cr.fill()
    if tip_colour:
        d = min(22.0, (tip - cx) * 0.25)
        cr.new_path()
        cr.append_path(path)
        cr.save()
        cr.clip()
        pic.rect(tip - d, 0, d + 2, height, tip_colour)
        cr.restore()
    if hub > 0.5:
        pic.disc(cx, cy, hub, (60, 60, 62))
        pic.disc(cx, cy, hub * 0.55, (20, 20, 20))
    return pic


def knob_body(pic, cx, cy, r, ridges=24, colour=(58, 58, 60)):
    """The ribbed round body of a knob, centred on (cx, cy), without its
    index line: what a knob shows that does not turn with it."""
    cr = pic.cr
    # Ribbed rim.
    cr.new_path()
    for i in range(ridges * 2):
        a = 2 * math.pi * i / (ridges * 2)
        rr = r if i % 2 == 0 else r * 0.92
        cr.line_to(cx + rr * math.cos(a), cy + rr * math.sin(a))
    cr.close_path()
    pic.colour((30, 30, 32))
    cr.fill()
    pic.radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, r * 1.1,
               [(0, tuple(min(255, c + 60) for c in colour)), (1, colour)])
    cr.new_path()
    cr.arc(cx, cy, r * 0.84, 0, 2 * math.pi)
    cr.fill()
    pic.ring(cx, cy, r * 0.84, 1.0, (24, 24, 26))


def knob_index(pic, cx, cy, r, colour=(230, 230, 225)):
    """A knob's index line, from near its middle towards three o'clock."""
    pic.line(cx + r * 0.25, cy, cx + r * 0.8, cy, max(1.5, r * 0.12), colour,
             cap=cairo.LINE_CAP_ROUND)


def knob(size, centre=None, radius=None, ridges=24, colour=(58, 58, 60), mark=True,
         matte=PANEL, pointer_colour=(230, 230, 225)):
    """A ribbed round knob seen from the front, its index line towards three
    o'clock (the picture is turned like a needle)."""
    w, h = size
    pic = Picture(w, h, keyed=True, matte=matte)
    cx, cy = (centre if centre else (w / 2.0, h / 2.0))
    r = radius if radius is not None else min(w, h) / 2.0 - 1.0
    knob_body(pic, cx, cy, r, ridges, colour)
    if mark:
        knob_index(pic, cx, cy, r, pointer_colour)
    return pic
