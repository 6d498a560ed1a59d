"""Navigation indicators (course indicators, RMI), the radio altimeter, the
DME display, the clock and the standby instruments (compasses, g-meter,
outside air thermometer)."""

import math

import cairo

from .dials import (AMBER, FACE, GREEN, MARK, MARK_DIM, PANEL, RED, YELLOW, Dial, bezel_ring,
                    face_plate, flange, frange, glass, knob, knob_body, knob_index, needle,
                    screw)
from .flight import ORANGE, compass_card
from .layout import SPRITE_SENSE, polar
from .paint import CONDENSED, MONO, SANS, Picture
from .registry import draws

LAMP_OFF = (58, 52, 40)
KNOB = (58, 58, 60)


def lamp(pic, cx, cy, r, lit, colour, off=LAMP_OFF, rim=(30, 30, 32)):
    """A round lens in its rim, dark or lit (a bright centre and a glow)."""
    pic.disc(cx, cy, r, rim)
    if lit:
        hi = tuple(min(255, c + 110) for c in colour)
        pic.radial(cx - r * 0.2, cy - r * 0.25, 0, r * 0.9, [(0, (255, 255, 240)), (0.3, hi),
                                                             (1, colour)])
    else:
        lo = tuple(int(c * 0.45) for c in off)
        pic.radial(cx - r * 0.3, cy - r * 0.35, 0, r * 0.9, [(0, off), (1, lo)])
    pic.cr.new_path()
    pic.cr.arc(cx, cy, r * 0.82, 0, 2 * math.pi)
    pic.cr.fill()


# ------------------------------------------------- VOR1/VOR2 indicators

VOR_C = (159.5, 161.5)         # the instrument's round case
VOR_R_FACE, VOR_R_BEZEL = 141, 158


def _vor(job):
    L = job.layout
    return (L.needle("VOR1_Indicator", 3380), L.needle("VOR1_Indicator", 3330),
            L.needle("VOR1_Indicator", 3390))


@draws(3400)
def vor_face(job):
    """What is lit at night under the needles: the black face and the course
    window's ground. The case around it is the glass picture's (3320)."""
    pic = Picture(320, 320, keyed=False, fill=(0, 0, 0))
    pic.disc(VOR_C[0], VOR_C[1], VOR_R_FACE, FACE)
    x, y, w, h = _course_window(job)
    pic.rect(x, y, w, h, (6, 6, 6))
    return pic


def _course_window(job):
    """The box of the course window over which the selected course is written."""
    s = job.layout.element("VOR1_Indicator", -1, "string")
    x, y = s["position"]
    w, h = s["box"]
    return x, y, w, h


@draws(3340)
def vor_course_scale(job):
    """Over the bars: the ring of relative bearings the heading pointer reads
    against, the deviation dots and the centre ring."""
    heading, cdi, gs = _vor(job)
    pic = Picture(320, 320, keyed=True, matte=FACE)
    d = Dial(pic, heading)
    c = heading.centre
    for deg in range(0, 360, 10):
        v = deg if deg <= 180 else deg - 360
        long = deg % 30 == 0
        d.tick(v, 95, 13 if long else 8, 2.4 if long else 1.4)
    for deg in range(30, 360, 30):
        v = deg if deg <= 180 else deg - 360
        d.numeral(v, str(deg // 10), 108, 14)
    d.triangle(0, 96, 10, 6, ORANGE)
    # Deviation dots: five each side, the fifth at full scale. Each bar turns
    # about its pivot between its two table points, the short way round; a
    # dot lies where the bar crosses the dial's middle line for its value.
    def bar_angle(bar, value):
        (x0, y0, v0), (x1, y1, v1) = bar.table
        a0 = math.degrees(math.atan2(y0 - bar.pivot[1], x0 - bar.pivot[0]))
        a1 = math.degrees(math.atan2(y1 - bar.pivot[1], x1 - bar.pivot[0]))
        turn = (a1 - a0 + 180.0) % 360.0 - 180.0
        return math.radians(a0 + (value - v0) / (v1 - v0) * turn)

    full = max(abs(r[2]) for r in cdi.table)
    for k in (-5, -4, -3, -2, -1, 1, 2, 3, 4, 5):
        a = bar_angle(cdi, full * k / 5.0)
        x = cdi.centre[0] + (c[1] - cdi.centre[1]) * math.cos(a) / math.sin(a)
        pic.ring(x, c[1], 3.2, 1.6, MARK)
    full_gs = max(abs(r[2]) for r in gs.table)
    for k in (-5, -4, -3, -2, -1, 1, 2, 3, 4, 5):
        a = bar_angle(gs, full_gs * k / 5.0)
        y = gs.centre[1] + (c[0] - gs.centre[0]) * math.tan(a)
        pic.ring(c[0], y, 3.2, 1.6, MARK)
    pic.ring(c[0], c[1], 7, 1.6, MARK)
    return pic


@draws(3380)
def vor_heading_pointer(job):
    n = job.layout.needle("VOR1_Indicator", 3380)
    pic = needle(job.width, job.height, n.offset, blade=2.4, hub=0, shape="lance",
                 colour=YELLOW)
    return pic


@draws(3330)
def course_bar(job):
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    pic.rect(0, 0.5, job.width, job.height - 1, MARK)
    return pic


@draws(3390)
def glide_slope_bar(job):
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    pic.rect(0, 0.5, job.width, job.height - 1, MARK)
    return pic


def striped_flag(width, height, text, vertical):
    pic = Picture(width, height, keyed=False, fill=(0, 0, 0))
    pic.rect(0, 0, width, height, (214, 38, 30))
    cr = pic.cr
    cr.save()
    cr.rectangle(0, 0, width, height)
    cr.clip()
    for i in range(-height, width + height, 8):
        pic.polygon([(i, 0), (i + 4, 0), (i + 4 + height, height), (i + height, height)],
                    (240, 240, 236))
    cr.restore()
    if vertical:
        pic.rect(3, height / 2.0 - 9, width - 6, 18, (214, 38, 30))
        pic.fit_text(text, width / 2.0, height / 2.0, (250, 250, 245), width - 6, 14, SANS, True)
    else:
        pic.rect(width / 2.0 - 17, 3, 34, height - 6, (214, 38, 30))
        pic.fit_text(text, width / 2.0, height / 2.0, (250, 250, 245), 30, height - 7, SANS, True)
    return pic


@draws(3350)
def glide_slope_flag(job):
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    pic.rect(0, 0, job.width, job.height, (214, 38, 30))
    for i, ch in enumerate("GS"):
        pic.text(ch, job.width / 2.0, 12 + i * 17, (250, 250, 245), 13, SANS, True)
    return pic


@draws(3370)
def course_flag(job):
    return striped_flag(job.width, job.height, "OFF", vertical=False)


@draws(3351, 3371)
def no_flag(job):
    return Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))


@draws(3310)
def marker_lamp(job):
    pic = Picture(job.width, job.height, keyed=True, matte=PANEL)
    lamp(pic, job.width / 2.0, job.height / 2.0, job.width / 2.0 - 1, True, AMBER)
    pic.text("M", job.width / 2.0, job.height / 2.0, (120, 60, 0), 16, SANS, True)
    return pic


@draws(3320)
def vor_glass(job):
    """The case, not lit at night: flange and screws, the bezel, the course
    window's frame, the marker lamp's housing and the SET knob's base with
    their legends. It lies over the needles and under the lamp and the knob."""
    x, y, w, h = _course_window(job)
    pic = Picture(320, 320, keyed=True, matte=FACE, fill=PANEL)
    cr = pic.cr
    flange(pic, screws=False)
    screw(pic, 24, 24, 8)
    screw(pic, 296, 296, 8)
    cr.save()
    cr.new_path()
    cr.arc(VOR_C[0], VOR_C[1], VOR_R_BEZEL, 0, 2 * math.pi)
    cr.clip()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.paint()
    cr.restore()
    bezel_ring(pic, VOR_C[0], VOR_C[1], VOR_R_FACE, VOR_R_BEZEL)
    # The course window's frame; the bezel's edge under it is cut away, and
    # the digits show through its middle.
    cr.save()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.rectangle(x - 4, y - 4, w + 8, h + 8)
    cr.fill()
    cr.restore()
    pic.rounded_rect(x - 4, y - 4, w + 8, h + 8, 4, (64, 64, 66))
    cr.save()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.rectangle(x, y, w, h)
    cr.fill()
    cr.restore()
    # The marker lamp's housing at the upper right, dark (the lit lamp is
    # drawn over it).
    m = job.layout.element("VOR1_Indicator", 3310, "icon")
    mw, mh = job.size_of(3310)
    mx, my = m["position"][0] + mw / 2.0, m["position"][1] + mh / 2.0
    lamp(pic, mx, my, mw / 2.0 - 1, False, AMBER)
    pic.text("MKR", mx, my + mh / 2.0 + 6, MARK_DIM, 8, SANS, True)
    # The SET knob's base at the lower left (the knob turns over it).
    k = job.layout.element("VOR1_Indicator", 3410, "needle")
    pic.disc(k["position"][0] + 0.5, k["position"][1] + 0.5, 38, (26, 26, 28))
    pic.text("SET", k["position"][0] + 48, k["position"][1] + 14, MARK_DIM, 9, SANS, True)
    return pic


@draws(3410)
def vor_set_knob(job):
    return knob((job.width, job.height), ridges=26)


# ------------------------------------------------------------------ RMI

@draws(280)
def rmi_case(job):
    pic = face_plate(300, 300, 150.0, 150.5, 126, 146)
    sprite = job.layout.element("RMI", 290, "sprite")
    c = (sprite["offset"][0] + 0.5, sprite["offset"][1] + 0.5)
    # Fixed index marks every 45 degrees round the card, the lubber at the top.
    for a in range(0, 360, 45):
        x0, y0 = polar(c, a - 90, 107)
        x1, y1 = polar(c, a - 90, 118)
        pic.line(x0, y0, x1, y1, 3, MARK)
    pic.polygon([(c[0], c[1] - 106), (c[0] - 7, c[1] - 122), (c[0] + 7, c[1] - 122)], ORANGE)
    pic.text("RMI", 150, 286, MARK_DIM, 9, SANS, True)
    return pic


@draws(290)
def rmi_card(job):
    return compass_card(210, (105.0, 105.0), 104.5, SPRITE_SENSE < 0, 20, 16,
                        back=(30, 30, 32))


@draws(291)
def rmi_card_window(job):
    sprite = job.layout.element("RMI", 290, "sprite")
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    cx = sprite["offset"][0] - sprite["position"][0] + 0.5
    cy = sprite["offset"][1] - sprite["position"][1] + 0.5
    pic.disc(cx, cy, 105, (255, 255, 255))
    return pic


def bearing_pointer(job, double):
    n = job.layout.needle("RMI", job.id)
    pic = Picture(job.width, job.height, keyed=True, matte=(30, 30, 32))
    cx, cy = n.offset[0] + 0.5, n.offset[1] + 0.5
    tip, tail = job.width - 0.8, 0.8
    colour = (236, 236, 228) if double else (60, 200, 90)
    head = 22
    hw = min(cy, job.height - cy) - 1.2
    if double:
        for off in (-4.0, 4.0):
            pic.line(tail + 14, cy + off, tip - head + 4, cy + off, 2.4, colour)
    else:
        pic.line(tail + 14, cy, tip - head + 4, cy, 3.2, colour)
    pic.polygon([(tip, cy), (tip - head, cy - hw), (tip - head + 5, cy), (tip - head, cy + hw)],
                colour)
    # The tail feathers.
    pic.polygon([(tail, cy - hw * 0.7), (tail + 18, cy - hw * 0.7), (tail + 24, cy),
                 (tail + 18, cy + hw * 0.7), (tail, cy + hw * 0.7), (tail + 6, cy)], colour)
    pic.disc(cx, cy, 7, (60, 60, 62))
    return pic


@draws(300)
def rmi_single_pointer(job):
    return bearing_pointer(job, double=False)


@draws(310)
def rmi_double_pointer(job):
    return bearing_pointer(job, double=True)


@draws(320)
def rmi_glass(job):
    return glass(300, 300, 150.0, 150.5, 126, 146)


# ------------------------------------------------------- Radio_Altimeter

def metres(feet):
    return feet / 3.28084


@draws(1060)
def radio_altimeter_dial(job):
    n = job.layout.needle("Radio_Altimeter", 1070)
    pic = face_plate(300, 300, *n.centre, 132, 146)
    d = Dial(pic, n)
    # The scale is compressed: fine to 500 ft, coarse above.
    d.ticks([metres(f) for f in frange(0, 100, 10)], 121, 9, 1.5)
    d.ticks([metres(f) for f in frange(100, 500, 50)], 121, 10, 1.6)
    d.ticks([metres(f) for f in frange(500, 2500, 100)], 121, 9, 1.5)
    majors = (0, 50, 100, 200, 300, 400, 500, 1000, 1500, 2000, 2500)
    d.ticks([metres(f) for f in majors], 121, 17, 3.0)
    sizes = {0: 16, 50: 11, 100: 14}
    for f in majors:
        label = str(f) if f < 1000 else "%g" % (f / 1000.0) + "K"
        d.numeral(metres(f), label, 94, sizes.get(f, 16))
    # The range beyond 2500 ft, up to the stop.
    d.band(metres(2500), n.table[-1][2], 116, 121, (90, 90, 90))
    c = n.centre
    pic.disc(c[0], c[1], 7, (62, 62, 64))
    pic.disc(c[0], c[1], 3, (24, 24, 24))
    pic.text("RADAR ALT", c[0], c[1] + 34, MARK_DIM, 10, SANS, True)
    pic.text("FEET", c[0], c[1] + 48, MARK_DIM, 10, SANS, True)
    # The DH knob's legend (its base and body are the glass picture's) and
    # the lamp's rim.
    k = job.layout.element("Radio_Altimeter", 1090, "needle")
    pic.text("DH", k["position"][0] + 36, k["position"][1] + 16, MARK_DIM, 9, SANS, True)
    lamp_el = job.layout.element("Radio_Altimeter", 1200, "icon")
    lw, lh = job.size_of(1200)
    lamp(pic, lamp_el["position"][0] + lw / 2.0, lamp_el["position"][1] + lh / 2.0, lw / 2.0,
         False, YELLOW)
    return pic


@draws(1070)
def radio_height_pointer(job):
    n = job.layout.needle("Radio_Altimeter", 1070)
    return needle(job.width, job.height, n.offset, blade=3.2, hub=0, shape="sword")


@draws(1080)
def decision_height_marker(job):
    """The DH bug at the rim, on a thin arm."""
    n = job.layout.needle("Radio_Altimeter", 1080)
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    cy = n.offset[1] + 0.5
    x1 = job.width - 0.5
    pic.polygon([(x1 - 14, cy - 8.5), (x1, cy - 8.5), (x1, cy + 8.5), (x1 - 14, cy + 8.5),
                 (x1 - 14, cy + 3), (x1 - 8, cy), (x1 - 14, cy - 3)], ORANGE)
    return pic


def _dh_knob_radius(job):
    w, h = job.size_of(1090)
    return min(w, h) / 2.0 - 1.0


@draws(1090)
def dh_knob(job):
    """What turns of the DH knob, and is lit at night: its index line. The
    knob's body does not change as it turns and lies in the glass picture."""
    n = job.layout.needle("Radio_Altimeter", 1090)
    pic = Picture(job.width, job.height, keyed=True, matte=KNOB)
    knob_index(pic, n.offset[0] + 0.5, n.offset[1] + 0.5, _dh_knob_radius(job))
    return pic


@draws(1200, 1201)
def dh_lamp(job):
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    colour = YELLOW if job.id == 1200 else RED
    lamp(pic, job.width / 2.0, job.height / 2.0, job.width / 2.0, True, colour)
    pic.text("DH", job.width / 2.0, job.height / 2.0, (70, 30, 0), 11, SANS, True)
    return pic


@draws(1210)
def radio_altimeter_glass(job):
    """Bezel and glass, and over them the DH knob's base and ribbed body,
    which are not lit at night (the knob's index line turns over them)."""
    pic = glass(300, 300, 152.5, 151.5, 132, 146)
    k = job.layout.element("Radio_Altimeter", 1090, "needle")
    cx, cy = k["position"][0] + 0.5, k["position"][1] + 0.5
    pic.disc(cx, cy, 27, (26, 26, 28))
    knob_body(pic, cx, cy, _dh_knob_radius(job), ridges=20, colour=KNOB)
    return pic


# ----------------------------------------------------------- Bendix_DME

@draws(2370)
def dme_plate(job):
    pic = Picture(119, 59, keyed=False, fill=(40, 42, 44))
    pic.rounded_rect(0.5, 0.5, 118, 58, 4, (52, 54, 56))
    strings = [e for e in job.layout.elements("Bendix_DME") if e["kind"] == "string"]
    x0 = min(e["position"][0] for e in strings) - 4
    y0 = min(e["position"][1] for e in strings) - 3
    x1 = max(e["position"][0] + e["box"][0] for e in strings) + 4
    y1 = max(e["position"][1] + e["box"][1] for e in strings) + 2
    pic.rounded_rect(x0 - 1.5, y0 - 1.5, x1 - x0 + 3, y1 - y0 + 3, 3, (20, 20, 22))
    pic.rect(x0, y0, x1 - x0, y1 - y0, (0, 0, 0))
    k = job.layout.element("Bendix_DME", 2380, "icon")
    kx, ky = k["position"]
    kw, kh = job.size_of(2380)
    pic.text("NAV 1", kx - 14, ky + kh / 2.0, MARK, 7, SANS, True)
    pic.text("NAV 2", kx + kw + 14, ky + kh / 2.0, MARK, 7, SANS, True)
    pic.text("DME", 12, ky + kh / 2.0, MARK_DIM, 7, SANS, True)
    for x in (4, 115):
        screw(pic, x, 54, 2.5)
    return pic


@draws(2380, 2381)
def dme_selector(job):
    # A small pointer knob turned left (NAV 1) or right (NAV 2).
    pic = Picture(job.width, job.height, keyed=True, matte=(52, 54, 56))
    cx, cy = job.width / 2.0, job.height / 2.0
    pic.disc(cx, cy, 7.2, (24, 24, 26))
    pic.disc(cx, cy, 6.0, (72, 72, 76))
    a = -135 if job.id == 2380 else -45
    x, y = polar((cx, cy), a, 6.5)
    pic.line(cx, cy, x, y, 2.0, MARK, cap=cairo.LINE_CAP_ROUND)
    return pic


# ---------------------------------------------------------------- Clock

@draws(3420)
def clock_face(job):
    hour = job.layout.needle("Clock", 3450)
    minute = job.layout.needle("Clock", 3440)
    second = job.layout.needle("Clock", 3430)
    pic = face_plate(300, 300, *hour.centre, 132, 146)
    d = Dial(pic, minute)
    for m in range(60):
        major = m % 5 == 0
        d.tick(m * 60, 108, 12 if major else 9, 3.0 if major else 1.4)
    ds = Dial(pic, second)
    for s in range(5, 61, 5):
        ds.numeral(s, str(s), 119, 10, MARK_DIM, CONDENSED, True)
    dh = Dial(pic, hour)
    for h in range(1, 13):
        dh.numeral(h * 3600, str(h), 80, 24)
    c = hour.centre
    pic.text("CLOCK", c[0], c[1] - 44, MARK_DIM, 10, SANS, True)
    # The setting knob at the lower left and the setting light's rim.
    pic.disc(29, 271, 27, (24, 24, 26))
    k = knob((52, 52), ridges=20, mark=False)
    pic.cr.set_source_surface(k.surface, 3, 245)
    pic.cr.paint()
    pic.text("SET", 66, 290, MARK_DIM, 8, SANS, True)
    light = job.layout.element("Clock", 3470, "icon")
    lx, ly = light["position"]
    pic.disc(lx + 3.5, ly + 3.5, 5.5, (40, 40, 42))
    return pic


@draws(3430)
def second_hand(job):
    n = job.layout.needle("Clock", 3430)
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    cy = n.offset[1] + 0.5
    cx = n.offset[0] + 0.5
    pic.line(1, cy, job.width - 1, cy, 1.6, RED)
    pic.line(1, cy, 24, cy, 4, RED)
    pic.disc(cx, cy, 5, RED)
    pic.disc(cx, cy, 2.2, (40, 10, 10))
    return pic


@draws(3440)
def minute_hand(job):
    n = job.layout.needle("Clock", 3440)
    return needle(job.width, job.height, n.offset, blade=4.2, hub=8, shape="lance")


@draws(3450)
def hour_hand(job):
    n = job.layout.needle("Clock", 3450)
    return needle(job.width, job.height, n.offset, blade=5.0, hub=8, shape="lance")


@draws(3460)
def clock_glass(job):
    return glass(300, 300, 151.5, 150.5, 132, 146)


@draws(3470, 3471)
def clock_light(job):
    pic = Picture(7, 7, keyed=True, matte=(40, 40, 42))
    if job.id == 3471:
        pic.radial(3.2, 3.2, 0, 3.6, [(0, (255, 200, 190)), (0.5, (250, 50, 40)), (1, (170, 20, 14))])
    else:
        pic.radial(3.2, 3.2, 0, 3.6, [(0, (90, 40, 36)), (1, (50, 20, 18))])
    pic.cr.new_path()
    pic.cr.arc(3.5, 3.5, 3.4, 0, 2 * math.pi)
    pic.cr.fill()
    return pic


# ------------------------------------------------------------- compasses

def heading_strip(width, height, travel, window_width, label_y, tick_top, size):
    """A flat compass card: the headings read right to left, so that heading
    h lies under the window's middle when the host has moved the strip
    (1 - h / 360) x travel pixels (x min 360, x max 0)."""
    pic = Picture(width, height, keyed=False, fill=(22, 22, 22))
    mid = window_width / 2.0
    per_degree = travel / 360.0

    def x_of(h):
        return mid + travel - h * per_degree

    names = {0: "N", 90: "E", 180: "S", 270: "W", 360: "N"}
    first = int(math.floor(-mid / per_degree / 5.0)) * 5 - 5
    for h in range(first, 361 + int((width - mid) / per_degree) + 5, 5):
        x = x_of(h)
        if x < -2 or x > width + 2:
            continue
        major = h % 10 == 0
        pic.line(x, tick_top, x, tick_top + (size * 0.6 if major else size * 0.35),
                 1.6 if major else 1.0, MARK)
        if h % 30 == 0:
            hh = h % 360
            text = names.get(hh, str(hh // 10))
            pic.text(text, x, label_y, MARK if hh % 90 else (250, 190, 60), size, CONDENSED,
                     True)
    return pic


def _compass(job, gauge, strip_id):
    el = job.layout.element(gauge, strip_id, "moving")
    sw, _ = job.size_of(strip_id)
    ww, _ = job.size_of(strip_id + 1)
    return el, sw - ww, ww


@draws(2400)
def whiskey_strip(job):
    _, travel, ww = _compass(job, "Whiskey_Compass", 2400)
    return heading_strip(job.width, job.height, travel, ww, 54, 20, 20)


WHISKEY_WINDOW = (9, 18, 93, 60)     # x, y, w, h: the window in the housing


@draws(2390)
def whiskey_housing(job):
    pic = Picture(111, 111, keyed=False, fill=(30, 30, 32))
    pic.rounded_rect(0.5, 0.5, 110, 110, 14, (54, 56, 58))
    x, y, w, h = WHISKEY_WINDOW
    pic.rounded_rect(x - 4, y - 4, w + 8, h + 8, 10, (20, 20, 22))
    pic.rounded_rect(x, y, w, h, 8, (10, 10, 10))
    pic.line(55.5, y - 3, 55.5, y + h + 3, 2.2, (250, 150, 30))
    pic.text("STANDBY COMPASS", 55.5, 92, MARK_DIM, 7, SANS, True)
    for sx, sy in ((8, 8), (103, 8), (8, 103), (103, 103)):
        screw(pic, sx, sy, 3)
    return pic


@draws(2401)
def whiskey_window(job):
    """Where the heading strip shows: the window, less the lubber line."""
    pic = Picture(111, 111, keyed=False, fill=(0, 0, 0))
    x, y, w, h = WHISKEY_WINDOW
    pic.rounded_rect(x, y, w, h, 8, (255, 255, 255))
    pic.rect(54, y, 3, h, (0, 0, 0))
    return pic


@draws(4410)
def magnetic_strip(job):
    _, travel, ww = _compass(job, "Magnetic_Compass", 4410)
    return heading_strip(job.width, job.height, travel, ww, 32, 3, 15)


@draws(4400)
def magnetic_housing(job):
    pic = Picture(76, 49, keyed=False, fill=(30, 30, 32))
    pic.rounded_rect(0.5, 0.5, 75, 48, 6, (54, 56, 58))
    pic.rounded_rect(3, 3, 70, 43, 5, (10, 10, 10))
    pic.line(38, 1, 38, 48, 2.0, (250, 150, 30))
    return pic


@draws(4411)
def magnetic_window(job):
    pic = Picture(76, 49, keyed=False, fill=(0, 0, 0))
    pic.rounded_rect(3, 3, 70, 43, 5, (255, 255, 255))
    pic.rect(37, 0, 2, 49, (0, 0, 0))
    return pic


# --------------------------------------------------------- Accelerometer

@draws(1450)
def g_meter_dial(job):
    n = job.layout.needle("Accelerometer", 1460)
    pic = face_plate(200, 200, *n.centre, 84, 96)
    d = Dial(pic, n)
    g = 624.0
    d.band(4 * g, 7.5 * g, 63, 67, GREEN)
    d.band(7.5 * g, 10 * g, 63, 67, YELLOW)
    d.radial_line(10 * g, 56, 67, 2.6, RED)
    d.band(-4 * g, -2 * g, 63, 67, YELLOW)
    d.ticks([v * g for v in frange(-5, 10, 0.5)], 67, 6, 1.2)
    d.ticks([v * g for v in range(-5, 11)], 67, 11, 2.2)
    for v in (-4, -2, 0, 2, 4, 6, 8, 10):
        d.numeral(v * g, str(v), 76, 13)
    c = n.centre
    pic.text("G UNITS", c[0] + 18, c[1] + 30, MARK_DIM, 8, SANS, True)
    pic.text("ACCEL", c[0] + 18, c[1] - 30, MARK_DIM, 8, SANS, True)
    return pic


@draws(1460)
def g_needle(job):
    n = job.layout.needle("Accelerometer", 1460)
    return needle(job.width, job.height, n.offset, blade=2.8, hub=7)


@draws(1470)
def g_memory_needle(job):
    n = job.layout.needle("Accelerometer", 1470)
    return needle(job.width, job.height, n.offset, blade=1.8, hub=0, shape="lance",
                  colour=ORANGE, tail=n.offset[0] - 8)


@draws(1490)
def g_meter_bezel(job):
    n = job.layout.needle("Accelerometer", 1460)

    def button(pic):
        pic.disc(23, 177, 18, (24, 24, 26))
        pic.radial(19, 173, 1, 16, [(0, (120, 122, 126)), (1, (54, 55, 58))])
        pic.cr.new_path()
        pic.cr.arc(23, 177, 14, 0, 2 * math.pi)
        pic.cr.fill()
        pic.text("PUSH", 23, 173, MARK, 6.5, SANS, True)
        pic.text("SET", 23, 182, MARK, 6.5, SANS, True)
    return glass(200, 200, n.centre[0], n.centre[1], 84, 96, screws=True, extra=button)


# --------------------------------------------------------- OAT_Indicator

@draws(4280)
def oat_dial(job):
    n = job.layout.needle("OAT_Indicator", 4290)
    pic = face_plate(233, 233, *n.centre, 100, 112)
    d = Dial(pic, n)
    d.ticks(frange(-70, 50, 2), 84, 6, 1.2)
    d.ticks(frange(-70, 50, 10), 84, 12, 2.4)
    for v in range(-70, 51, 10):
        d.numeral(v, str(v), 94, 12)
    d.band(-70, 0, 80, 84, (60, 120, 220))
    c = n.centre
    pic.text("AIR TEMP", c[0], c[1] + 30, MARK_DIM, 9, SANS, True)
    pic.text("\u00b0C", c[0], c[1] + 44, MARK, 12, SANS, True)
    return pic


@draws(4290)
def oat_needle(job):
    n = job.layout.needle("OAT_Indicator", 4290)
    return needle(job.width, job.height, n.offset, blade=3.0, hub=10)


@draws(4300)
def oat_bezel(job):
    n = job.layout.needle("OAT_Indicator", 4290)
    return glass(233, 233, n.centre[0], n.centre[1], 100, 112)
