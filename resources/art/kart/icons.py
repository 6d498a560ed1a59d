"""The small pictures: panel toggle icons and view icons (19 x 19, one
pictogram each), and the placards (the registration strip and the two
checklists)."""

import math

import cairo

from .paint import CONDENSED, SANS, SERIF, Picture
from .registry import draws

ICON_BACK = (44, 46, 50)
ICON_EDGE = (92, 96, 102)
INK = (232, 232, 226)
ACCENT = (250, 190, 50)


def icon(job):
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    w, h = job.width, job.height
    pic.rounded_rect(0, 0, w, h, 3, ICON_EDGE)
    pic.rounded_rect(1, 1, w - 2, h - 2, 2.5, ICON_BACK)
    return pic


def stroke(pic, points, width=1.6, colour=INK, close=False):
    cr = pic.cr
    cr.new_path()
    cr.move_to(*points[0])
    for p in points[1:]:
        cr.line_to(*p)
    if close:
        cr.close_path()
    cr.set_line_width(width)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    pic.colour(colour)
    cr.stroke()


def arrow(pic, x0, y0, x1, y1, head=4.0, width=1.8, colour=INK):
    stroke(pic, [(x0, y0), (x1, y1)], width, colour)
    a = math.atan2(y1 - y0, x1 - x0)
    for da in (2.5, -2.5):
        stroke(pic, [(x1 + head * math.cos(a + da), y1 + head * math.sin(a + da)), (x1, y1)],
               width, colour)


def seat(pic, x, y):
    """A seat seen from the side, facing right: headrest, back, cushion, post."""
    pic.polygon([(x, y - 9), (x + 2.6, y - 9), (x + 3.6, y - 1), (x + 1, y - 1)], INK)
    pic.rounded_rect(x + 0.5, y - 1.5, 7.5, 3, 1.2, INK)
    pic.rect(x + 3.2, y + 1.5, 1.8, 3.5, INK)
    pic.rect(x + 1, y + 4.5, 6.2, 1.4, INK)


@draws(100)
def seat_up(job):
    pic = icon(job)
    seat(pic, 4.5, 12.5)
    arrow(pic, 14.5, 15, 14.5, 4, 3.5)
    return pic


@draws(110)
def seat_down(job):
    pic = icon(job)
    seat(pic, 4.5, 12.5)
    arrow(pic, 14.5, 4, 14.5, 15, 3.5)
    return pic


@draws(120)
def radio_mast(job):
    pic = icon(job)
    stroke(pic, [(9.5, 16), (9.5, 6)], 1.6)
    stroke(pic, [(6, 16), (9.5, 8), (13, 16)], 1.2)
    pic.disc(9.5, 5.5, 1.6, ACCENT)
    for r in (3.5, 6.0):
        pic.cr.new_path()
        pic.cr.arc(9.5, 5.5, r, math.radians(-40), math.radians(40))
        pic.cr.set_line_width(1.1)
        pic.colour(ACCENT)
        pic.cr.stroke()
        pic.cr.new_path()
        pic.cr.arc(9.5, 5.5, r, math.radians(140), math.radians(220))
        pic.cr.stroke()
    return pic


@draws(130)
def satellite_dish(job):
    pic = icon(job)
    cr = pic.cr
    cr.save()
    cr.translate(8.5, 9)
    cr.rotate(math.radians(-35))
    cr.scale(1.0, 0.55)
    cr.new_path()
    cr.arc(0, 0, 6.5, 0, math.pi)
    cr.close_path()
    cr.restore()
    pic.colour(INK)
    cr.fill()
    stroke(pic, [(8.5, 9), (13, 5)], 1.1, ACCENT)
    pic.disc(13.5, 4.5, 1.4, ACCENT)
    stroke(pic, [(8, 12), (6, 16), (12, 16)], 1.4)
    return pic


def aircraft_top(pic, cx, cy, s, colour=INK):
    """An aircraft seen from above, nose up."""
    pic.polygon([(cx, cy - 7 * s), (cx + 1.2 * s, cy - 5 * s), (cx + 1.2 * s, cy - 1.5 * s),
                 (cx + 7.5 * s, cy + 0.5 * s), (cx + 7.5 * s, cy + 2 * s),
                 (cx + 1.2 * s, cy + 1.5 * s), (cx + 1 * s, cy + 5 * s),
                 (cx + 3.5 * s, cy + 6.5 * s), (cx + 3.5 * s, cy + 7.5 * s),
                 (cx, cy + 7 * s), (cx - 3.5 * s, cy + 7.5 * s), (cx - 3.5 * s, cy + 6.5 * s),
                 (cx - 1 * s, cy + 5 * s), (cx - 1.2 * s, cy + 1.5 * s),
                 (cx - 7.5 * s, cy + 2 * s), (cx - 7.5 * s, cy + 0.5 * s),
                 (cx - 1.2 * s, cy - 1.5 * s), (cx - 1.2 * s, cy - 5 * s)], colour)


@draws(140)
def aircraft_icon(job):
    pic = icon(job)
    aircraft_top(pic, 9.5, 9.5, 1.0)
    return pic


@draws(150)
def compass_icon(job):
    pic = icon(job)
    pic.text("N", 10.5, 6.5, INK, 8.5, SANS, True)
    pic.text("W", 6.0, 13.5, ACCENT, 7.5, SANS, True)
    return pic


@draws(160)
def cross_icon(job):
    pic = icon(job)
    stroke(pic, [(5, 5), (14, 14)], 2.2)
    stroke(pic, [(14, 5), (5, 14)], 2.2)
    return pic


@draws(170)
def arrow_up_left(job):
    pic = icon(job)
    arrow(pic, 14, 14, 5, 5, 4.5, 2.0)
    return pic


@draws(180)
def arrow_up_right(job):
    pic = icon(job)
    arrow(pic, 5, 14, 14, 5, 4.5, 2.0)
    return pic


@draws(230)
def arrow_down_right(job):
    pic = icon(job)
    arrow(pic, 5, 5, 14, 14, 4.5, 2.0)
    return pic


def small_dial(pic, cx, cy, r, pointer=None, cross=False):
    pic.disc(cx, cy, r, INK)
    pic.disc(cx, cy, r - 1.2, (20, 20, 22))
    if pointer is not None:
        a = math.radians(pointer)
        stroke(pic, [(cx - 0.3 * r * math.cos(a), cy - 0.3 * r * math.sin(a)),
                     (cx + (r - 1.5) * math.cos(a), cy + (r - 1.5) * math.sin(a))], 1.4, ACCENT)
    if cross:
        stroke(pic, [(cx, cy - r + 2), (cx, cy + r - 2)], 1.2, ACCENT)
        stroke(pic, [(cx - r + 2, cy), (cx + r - 2, cy)], 1.2, ACCENT)


@draws(190)
def two_dials(job):
    pic = icon(job)
    small_dial(pic, 5.8, 9.5, 4.2, pointer=-60)
    small_dial(pic, 13.2, 9.5, 4.2, pointer=200)
    return pic


@draws(260)
def dial_with_pointer(job):
    pic = icon(job)
    small_dial(pic, 9.5, 9.5, 7, pointer=-50)
    return pic


@draws(270)
def dial_with_cross(job):
    pic = icon(job)
    small_dial(pic, 9.5, 9.5, 7, cross=True)
    return pic


@draws(200)
def invisible_icon(job):
    return Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))


@draws(210)
def yoke_icon(job):
    pic = icon(job)
    stroke(pic, [(3.5, 6), (4.5, 10), (7, 11), (12, 11), (14.5, 10), (15.5, 6)], 2.0)
    stroke(pic, [(9.5, 11), (9.5, 16)], 2.2)
    return pic


@draws(220)
def overhead_icon(job):
    pic = icon(job)
    pic.rect(3, 3, 13, 5, INK)
    for x in (5, 8, 11, 14):
        pic.rect(x - 0.5, 9, 1, 3, ACCENT)
    pic.rect(3, 13, 13, 1.2, INK)
    return pic


@draws(240)
def lightning_icon(job):
    pic = icon(job)
    pic.polygon([(11, 2.5), (5, 10.5), (9, 10.5), (7.5, 16.5), (14, 8), (10, 8), (12.5, 2.5)],
                ACCENT)
    return pic


@draws(250)
def fuel_pump_icon(job):
    pic = icon(job)
    pic.rect(4, 4, 7, 12, INK)
    pic.rect(5.2, 5.2, 4.6, 3.6, (20, 20, 22))
    pic.rect(3, 15, 9, 1.5, INK)
    stroke(pic, [(11, 6), (14, 7), (14, 13), (15.5, 13.5)], 1.2)
    return pic


# ----------------------------------------------------------- view icons

@draws(50)
def kneeboard_icon(job):
    pic = icon(job)
    pic.rect(4.5, 4.5, 10, 10, (30, 30, 32))
    stroke(pic, [(4.5, 4.5), (14.5, 4.5), (14.5, 14.5), (4.5, 14.5)], 1.0, INK, close=True)
    stroke(pic, [(6.5, 9.5), (8.8, 12), (13, 6.5)], 1.8, (90, 220, 90))
    return pic


@draws(60)
def map_icon(job):
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    pic.ring(6, 6, 4.2, 1.5, INK)
    return pic


@draws(70)
def atc_icon(job):
    """A telephone handset."""
    pic = icon(job)
    cr = pic.cr
    cr.new_path()
    cr.arc(9.5, 11, 6.5, math.radians(200), math.radians(340))
    cr.set_line_width(2.4)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    pic.colour(INK)
    cr.stroke()
    pic.rounded_rect(2.2, 8.5, 4.6, 4.2, 1.2, INK)
    pic.rounded_rect(12.2, 8.5, 4.6, 4.2, 1.2, INK)
    return pic


# ----------------------------------------------------------- placards

@draws(40)
def registration_strip(job):
    """Black: the registration mark is written over it as text."""
    return Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))


PLACARD = (26, 27, 29)
PLACARD_INK = (236, 232, 214)


def checklist(job, heading, items):
    w, h = job.width, job.height
    pic = Picture(w, h, keyed=False, fill=PLACARD)
    pic.rounded_rect(1, 1, w - 2, h - 2, 8, (120, 122, 126))
    pic.rounded_rect(3, 3, w - 6, h - 6, 7, PLACARD)
    for x, y in ((12, 12), (w - 12, 12), (12, h - 12), (w - 12, h - 12)):
        pic.disc(x, y, 4, (110, 112, 116))
        pic.line(x - 3, y, x + 3, y, 1.2, (40, 40, 42))
    pic.fit_text(heading, w / 2.0, 36, PLACARD_INK, w - 40, 18, SANS, True)
    pic.rect(18, 52, w - 36, 1.6, PLACARD_INK)
    top, bottom = 66, h - 24
    step = (bottom - top) / float(len(items))
    for i, item in enumerate(items):
        y = top + step * (i + 0.5)
        pic.text("%d." % (i + 1), 20, y, PLACARD_INK, 15, SANS, True, align="left")
        pic.text(item, 46, y, PLACARD_INK, 15, SANS, True, align="left")
    return pic


@draws(4420)
def take_off_placard(job):
    return checklist(job, "TAKE - OFF", ["TABS", "WING FLAPS", "CANOPY", "FUEL", "BLOWER",
                                         "PROPELLER", "MIXTURE", "HARNESS"])


@draws(4430)
def landing_placard(job):
    return checklist(job, "LANDING", ["HARNESS", "BLOWER", "MIXTURE", "CANOPY", "WHEELS",
                                      "PROPELLER", "WING FLAPS"])
