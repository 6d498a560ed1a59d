"""The flight instruments: airspeed, vertical speed, altimeter, attitude,
directional gyro, turn coordinator."""

import math

import cairo

from .dials import (BEZEL_LO, FACE, GREEN, MARK, MARK_DIM, PANEL, RED, WHITE_ARC, YELLOW, Dial,
                    face_plate, frange, glass, knob, needle, screw)
from .layout import SPRITE_SENSE, polar
from .paint import CONDENSED, SANS, Picture
from .registry import draws

R_FACE, R_BEZEL = 132, 146   # the 300 x 300 instruments
SKY = (40, 120, 200)
SKY_HI = (90, 160, 225)
EARTH = (120, 76, 40)
EARTH_LO = (84, 52, 28)
ORANGE = (245, 140, 20)


def bezel_only(job, centre=(150.5, 150.5), r_in=R_FACE, r_out=R_BEZEL, extra=None):
    return glass(job.width, job.height, centre[0], centre[1], r_in, r_out, extra=extra)


# ------------------------------------------------------------ Airspeed

@draws(430)
def airspeed_dial(job):
    n = job.layout.needle("Airspeed", 440)
    pic = face_plate(300, 300, *n.centre, R_FACE, R_BEZEL)
    d = Dial(pic, n)
    # Colour arcs along the outer edge: flap range (white, inside), normal
    # operating (green), caution (yellow), never-exceed line (red).
    d.band(60, 120, 112, 117, WHITE_ARC)
    d.band(75, 250, 117, 124, GREEN)
    d.band(250, 340, 117, 124, YELLOW)
    d.radial_line(340, 104, 124, 3.4, RED)
    d.ticks(frange(40, 200, 10), 124, 10, 1.6)
    d.ticks(frange(220, 400, 20), 124, 10, 1.6)
    d.ticks(frange(40, 200, 20) + [250, 300, 350, 400], 124, 17, 3.0)
    for v in (40, 60, 80, 100, 120, 140, 160, 180, 200, 250, 300, 350, 400):
        d.numeral(v, str(v), 90, 16 if v >= 100 else 17)
    pic.text("AIRSPEED", n.centre[0], n.centre[1] - 40, MARK_DIM, 11, SANS, True)
    pic.text("KNOTS", n.centre[0], n.centre[1] + 42, MARK, 14, SANS, True)
    return pic


@draws(440)
def airspeed_needle(job):
    n = job.layout.needle("Airspeed", 440)
    return needle(job.width, job.height, n.offset, blade=3.4, hub=10)


@draws(450, 480, 2120, 1440)
def round_glass(job):
    return bezel_only(job)


# ------------------------------------------------------- Vertical_Speed

def fpm(thousands):
    return thousands * 1000 / 3.28084 / 60 * 256


@draws(460)
def vertical_speed_dial(job):
    n = job.layout.needle("Vertical_Speed", 470)
    pic = face_plate(300, 300, *n.centre, R_FACE, R_BEZEL)
    d = Dial(pic, n)
    for sign in (1, -1):
        d.ticks([fpm(sign * t) for t in frange(0.1, 1.0, 0.1)], 124, 8, 1.4)
        d.ticks([fpm(sign * t) for t in frange(1.5, 6, 0.5)], 124, 10, 1.6)
        d.ticks([fpm(sign * t) for t in (0.5, 1, 2, 3, 4, 5, 6)], 124, 18, 3.0)
        for t in (0.5, 1, 2, 3, 4, 5, 6):
            d.numeral(fpm(sign * t), ("." + "5") if t == 0.5 else str(int(t)), 95,
                      17 if t >= 5 else 20)
    d.tick(0, 124, 22, 3.4)
    d.numeral(0, "0", 92, 22)
    c = n.centre
    pic.text("UP", c[0] - 42, c[1] - 34, MARK, 14, SANS, True)
    pic.text("DOWN", c[0] - 38, c[1] + 36, MARK, 14, SANS, True)
    pic.text("VERTICAL SPEED", c[0] + 30, c[1] - 40, MARK_DIM, 9, SANS, True)
    pic.text("1000 FT PER MIN", c[0] + 30, c[1] + 40, MARK_DIM, 9, SANS, True)
    return pic


@draws(470)
def vertical_speed_needle(job):
    n = job.layout.needle("Vertical_Speed", 470)
    return needle(job.width, job.height, n.offset, blade=3.0, hub=9)


# ------------------------------------------------------------ Altimeter

@draws(2000)
def altimeter_dial(job):
    long = job.layout.needle("Altimeter", 2030)
    c = long.centre
    pic = face_plate(300, 300, *c, R_FACE, R_BEZEL)
    d = Dial(pic, long)
    d.ticks(frange(0, 980, 20), 124, 8, 1.5)
    d.ticks(frange(0, 950, 50), 124, 12, 1.8)
    d.ticks(frange(0, 900, 100), 124, 17, 3.2)
    # The pressure window at three o'clock: the disc shows through the
    # sprite's companion; the face carries its frame and the index.
    win = job.layout.element("Altimeter", 2010, "sprite")
    wx, wy = win["position"]
    ww, wh = job.size_of(2011)
    for v in range(10):
        a = long.angle(v * 100)
        # The 2 and the 3 stand either side of the window: nudge them clear.
        if v == 2:
            a -= 5
        if v == 3:
            a += 5
        x, y = polar(c, a, 95)
        pic.text(str(v), x, y, MARK, 26, CONDENSED, True)
    pic.rounded_rect(wx - 3, wy - 3, ww + 6, wh + 6, 3, (70, 70, 72))
    pic.rect(wx, wy, ww, wh, (10, 10, 10))
    pic.polygon([(wx - 3, wy + wh / 2.0 - 4), (wx + 3, wy + wh / 2.0), (wx - 3, wy + wh / 2.0 + 4)],
                MARK)
    pic.text("ALT", c[0], c[1] - 44, MARK, 14, SANS, True)
    pic.text("100 FEET", c[0] - 2, c[1] + 38, MARK_DIM, 10, SANS, True)
    # The setting knob's shaft at the lower left (the knob turns over it).
    knob_el = job.layout.element("Altimeter", 2060, "needle")
    kx, ky = knob_el["position"]
    pic.disc(kx + 0.5, ky + 0.5, 27, (26, 26, 28))
    return pic


@draws(2010)
def pressure_disc(job):
    """The pressure scale, 28.1 to 31.5 inches of mercury, one degree per
    hundredth: the host turns the disc by (s - 29.92) x 100 degrees, so the
    setting s is printed that far from three o'clock the other way round."""
    pic = Picture(256, 256, keyed=True, matte=(230, 230, 225))
    cx = cy = 128.0
    pic.disc(cx, cy, 127.5, (232, 232, 226))
    pic.disc(cx, cy, 60, (0, 0, 0))
    cr = pic.cr
    cr.save()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.new_path()
    cr.arc(cx, cy, 60, 0, 2 * math.pi)
    cr.fill()
    cr.restore()
    for i in range(int(round((31.5 - 28.1) * 100)) + 1):
        s = 28.1 + i / 100.0
        a = -SPRITE_SENSE * (s - 29.92) * 100
        hundredths = int(round(s * 100))
        if hundredths % 10 == 0:
            x0, y0 = polar((cx, cy), a, 127)
            x1, y1 = polar((cx, cy), a, 113)
            pic.line(x0, y0, x1, y1, 1.6, (20, 20, 20))
            lx, ly = polar((cx, cy), a, 98)
            pic.text("%.1f" % (hundredths / 100.0), lx, ly, (20, 20, 20), 10.5, CONDENSED, True,
                     angle=a)
        elif hundredths % 5 == 0:
            x0, y0 = polar((cx, cy), a, 127)
            x1, y1 = polar((cx, cy), a, 118)
            pic.line(x0, y0, x1, y1, 1.2, (20, 20, 20))
        else:
            x0, y0 = polar((cx, cy), a, 127)
            x1, y1 = polar((cx, cy), a, 121)
            pic.line(x0, y0, x1, y1, 0.9, (20, 20, 20))
    return pic


@draws(2011)
def pressure_window(job):
    """Where the pressure disc shows: the whole window."""
    return Picture(job.width, job.height, keyed=False, fill=(255, 255, 255))


@draws(2030)
def hundreds_pointer(job):
    n = job.layout.needle("Altimeter", 2030)
    return needle(job.width, job.height, n.offset, blade=2.6, hub=8, shape="sword")


@draws(2040)
def thousands_pointer(job):
    n = job.layout.needle("Altimeter", 2040)
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    cy = n.offset[1] + 0.5
    tip = job.width - 0.5
    pic.polygon([(0.5, cy - 3.0), (tip - 24, cy - 6.5), (tip, cy), (tip - 24, cy + 6.5),
                 (0.5, cy + 3.0)], (40, 40, 40))
    pic.polygon([(1.2, cy - 2.2), (tip - 24, cy - 5.6), (tip - 1.5, cy), (tip - 24, cy + 5.6),
                 (1.2, cy + 2.2)], MARK)
    return pic


@draws(2050)
def ten_thousands_pointer(job):
    """A thin pointer with a triangle at its end, and the striped low-altitude
    sector of its disc beside the pivot."""
    n = job.layout.needle("Altimeter", 2050)
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    cx, cy = n.offset[0] + 0.5, n.offset[1] + 0.5
    tip = job.width - 0.5
    pic.line(cx, cy, tip - 10, cy, 1.6, MARK)
    pic.polygon([(tip, cy - 6), (tip, cy + 6), (tip - 12, cy)], MARK)
    return pic


@draws(2060)
def altimeter_knob(job):
    return knob((job.width, job.height), ridges=20)


@draws(2070)
def altimeter_glass(job):
    return bezel_only(job, centre=(151.5, 151.5))


# ------------------------------------------------------------- Attitude

def _attitude_centre():
    return (150.0, 150.0)


@draws(2250)
def attitude_case(job):
    c = _attitude_centre()
    pic = Picture(300, 300, keyed=False, fill=PANEL)
    pic.rounded_rect(0, 0, 300, 300, 24, PANEL)
    for x, y in ((22, 22), (278, 22)):
        screw(pic, x, y, 8)
    # The gyro sphere behind the horizon bar, seen where the bar does not
    # reach: sky above, ground below.
    cr = pic.cr
    pic.disc(c[0], c[1], 140, FACE)
    cr.save()
    cr.new_path()
    cr.arc(c[0], c[1], 138, 0, 2 * math.pi)
    cr.clip()
    pic.rect(0, 0, 300, c[1], SKY)
    pic.rect(0, c[1], 300, 150, EARTH)
    cr.restore()
    from .dials import bezel_ring
    bezel_ring(pic, c[0] + 0.5, c[1] + 0.5, R_FACE + 6, R_BEZEL + 2)
    # The adjustment knob (lower left) and the caging knob (lower right).
    for x in (26.5, 273.5):
        pic.disc(x, 274, 25, (24, 24, 26))
        k = knob((48, 48), ridges=18)
        cr.set_source_surface(k.surface, x - 24, 250)
        cr.paint()
    pic.text("PULL TO CAGE", 232, 292, MARK_DIM, 7, SANS, True)
    return pic


@draws(2260)
def horizon_bar(job):
    """Sky above, ground below, the horizon line through the middle and the
    pitch marks: the texture is squeezed to 0.9 of its height and moved 1.25
    pixels a degree, so a degree of pitch is 1.25 / 0.9 texture pixels."""
    pic = Picture(256, 256, keyed=True, matte=SKY)
    scale = job.layout.element("Attitude", 2260, "sprite")
    per_degree = scale["scale"][1] / scale["texture_scale"][1]
    pic.linear(0, 0, 0, 128, [(0, SKY_HI), (1, SKY)])
    pic.cr.rectangle(0, 0, 256, 128)
    pic.cr.fill()
    pic.linear(0, 128, 0, 256, [(0, EARTH), (1, EARTH_LO)])
    pic.cr.rectangle(0, 128, 256, 128)
    pic.cr.fill()
    pic.line(0, 128, 256, 128, 2.4, (245, 245, 245))
    for deg in (5, 10, 15, 20, 25, 30, 35):
        for sign in (1, -1):
            y = 128 - sign * deg * per_degree
            half = 22 if deg % 10 == 0 else 10
            pic.line(128 - half, y, 128 + half, y, 1.6, (245, 245, 245))
            if deg % 10 == 0:
                for x in (128 - half - 10, 128 + half + 10):
                    pic.text(str(deg), x, y, (245, 245, 245), 10, CONDENSED, True)
    return pic


@draws(2261)
def horizon_window(job):
    """Where the horizon bar shows: inside the bank ring."""
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    pic.disc(150.5, 150.5, 104, (255, 255, 255))
    return pic


@draws(2270)
def bank_ring(job):
    """The ring that turns with the bank: sky and ground halves, the bank
    marks 10, 20, 30, 60 and 90 degrees each side of the zero index."""
    pic = Picture(274, 274, keyed=True, matte=SKY)
    c = (137.0, 137.0)
    r_out, r_in = 136.5, 104
    pic.arc_band(c[0], c[1], r_in, r_out, 180, 360, SKY)
    pic.arc_band(c[0], c[1], r_in, r_out, 0, 180, EARTH)
    pic.ring(c[0], c[1], r_in + 0.6, 1.4, (235, 235, 235))
    for deg, length, width in ((10, 10, 2), (20, 10, 2), (30, 18, 3), (45, 10, 2),
                               (60, 18, 3), (90, 18, 3)):
        for sign in (1, -1):
            a = -90 + sign * deg
            x0, y0 = polar(c, a, r_in + 2)
            x1, y1 = polar(c, a, r_in + 2 + length)
            pic.line(x0, y0, x1, y1, width, (245, 245, 245))
    # The zero index: a white triangle pointing up at the fixed index.
    pic.polygon([(c[0], c[1] - r_in - 15), (c[0] - 7, c[1] - r_in - 2), (c[0] + 7, c[1] - r_in - 2)],
                (245, 245, 245))
    return pic


@draws(2271)
def bank_ring_window(job):
    """Where the bank ring shows: the ring, above the case's lower edge."""
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    pic.disc(150, 150, 138, (255, 255, 255))
    pic.disc(150, 150, 103, (0, 0, 0))
    return pic


@draws(2280)
def miniature_aircraft(job):
    """The fixed aircraft: wings level with the top of the picture's middle,
    a centre dot, and the stem down to its base."""
    pic = Picture(140, 99, keyed=True, matte=SKY)
    el = job.layout.element("Attitude", 2280, "slider")
    wing_y = 150.5 - el["position"][1]   # the wings over the dial's centre
    cx = 150.5 - el["position"][0]
    pic.line(4, wing_y, cx - 18, wing_y, 5, ORANGE, cap=cairo.LINE_CAP_ROUND)
    pic.line(cx + 18, wing_y, 136, wing_y, 5, ORANGE, cap=cairo.LINE_CAP_ROUND)
    pic.polyline([(cx - 18, wing_y), (cx - 8, wing_y + 9), (cx, wing_y + 2)], 4, ORANGE)
    pic.polyline([(cx + 18, wing_y), (cx + 8, wing_y + 9), (cx, wing_y + 2)], 4, ORANGE)
    pic.disc(cx, wing_y, 3.2, ORANGE)
    pic.polygon([(cx - 4, wing_y + 12), (cx + 4, wing_y + 12), (cx + 26, 98.5), (cx - 26, 98.5)],
                (50, 50, 52))
    pic.polygon([(cx - 2, wing_y + 14), (cx + 2, wing_y + 14), (cx + 22, 97), (cx - 22, 97)],
                (74, 74, 78))
    return pic


@draws(2290)
def attitude_glass(job):
    def index(pic):
        # The fixed bank index at the top, over the turning ring.
        pic.polygon([(150.5, 150.5 - 121), (143.5, 150.5 - 135), (157.5, 150.5 - 135)], ORANGE)
    return bezel_only(job, centre=(150.5, 150.5), r_in=R_FACE + 6, r_out=R_BEZEL + 2, extra=index)


@draws(2300)
def gyro_flag(job):
    pic = Picture(24, 96, keyed=False, fill=(0, 0, 0))
    pic.rounded_rect(0.5, 0.5, 23, 95, 3, (200, 30, 26))
    pic.rect(2, 2, 20, 92, (214, 38, 30))
    for i, ch in enumerate("GYRO"):
        pic.text(ch, 12, 18 + i * 20, (250, 250, 245), 15, SANS, True)
    return pic


# ---------------------------------------------------- Directionnal_Gyro

def _dg_card_centre(job):
    el = job.layout.element("Directionnal_Gyro", 2320, "sprite")
    return tuple(el["offset"])


@draws(2310)
def dg_case(job):
    pic = Picture(300, 300, keyed=False, fill=PANEL)
    for x, y in ((22, 22), (278, 22), (278, 278)):
        screw(pic, x, y, 8)
    c = _dg_card_centre(job)
    pic.disc(c[0], c[1], 140, FACE)
    k = job.layout.element("Directionnal_Gyro", 2330, "needle")
    pic.disc(k["position"][0] + 0.5, k["position"][1] + 0.5, 28, (24, 24, 26))
    pic.text("HDG", k["position"][0] + 36, k["position"][1] + 16, MARK_DIM, 9, SANS, True)
    return pic


def compass_card(size, centre, r, clockwise, letters_size, number_size, colour=MARK,
                 back=FACE, r_inner_marks=None):
    """A compass rose: marks every 5 degrees, numbers every 30, the heading h
    at h degrees from the top, clockwise or anticlockwise."""
    pic = Picture(size, size, keyed=True, matte=back)
    pic.disc(centre[0], centre[1], r, back)
    sign = 1 if clockwise else -1
    for h in range(0, 360, 5):
        a = -90 + sign * h
        length = 14 if h % 10 == 0 else 8
        x0, y0 = polar(centre, a, r - 1)
        x1, y1 = polar(centre, a, r - 1 - length)
        pic.line(x0, y0, x1, y1, 2.2 if h % 10 == 0 else 1.4, colour)
    names = {0: "N", 90: "E", 180: "S", 270: "W"}
    for h in range(0, 360, 30):
        a = -90 + sign * h
        x, y = polar(centre, a, r - 1 - 14 - number_size * 0.8)
        text = names.get(h, str(h // 10))
        size_ = letters_size if h in names else number_size
        pic.text(text, x, y, colour, size_, CONDENSED, True, angle=a + 90)
    return pic


@draws(2320)
def dg_card(job):
    # The host turns the card by the heading: printed the other way round,
    # the heading h comes to the lubber mark at the top.
    return compass_card(274, (137.0, 137.0), 136.5, SPRITE_SENSE < 0, 26, 22)


@draws(2321)
def dg_card_window(job):
    pic = Picture(job.width, job.height, keyed=False, fill=(0, 0, 0))
    pic.disc(137, 137, 137, (255, 255, 255))
    return pic


@draws(2330)
def dg_knob(job):
    return knob((job.width, job.height), ridges=22)


@draws(2340)
def heading_bug(job):
    """The desired-heading marker: a notched bug at the card's rim."""
    n = job.layout.needle("Directionnal_Gyro", 2340)
    pic = Picture(job.width, job.height, keyed=True, matte=FACE)
    cy = n.offset[1] + 0.5
    x1 = job.width - 0.5
    x0 = x1 - 16
    pic.polygon([(x0, cy - 6.5), (x1, cy - 6.5), (x1, cy + 6.5), (x0, cy + 6.5),
                 (x0, cy + 2.5), (x0 + 6, cy), (x0, cy - 2.5)], ORANGE)
    return pic


@draws(2360)
def dg_glass(job):
    c = _dg_card_centre(job)

    def symbol(pic):
        cx, cy = c[0] + 0.5, c[1] + 0.5
        # Lubber mark at the top and the fixed aircraft in the middle.
        pic.polygon([(cx, cy - 118), (cx - 7, cy - 134), (cx + 7, cy - 134)], ORANGE)
        for a in (45, 90, 135, 225, 270, 315):
            x0, y0 = polar((cx, cy), a - 90, 128)
            x1, y1 = polar((cx, cy), a - 90, 138)
            pic.line(x0, y0, x1, y1, 3, MARK)
        pic.line(cx, cy - 30, cx, cy + 34, 5, ORANGE, cap=cairo.LINE_CAP_ROUND)
        pic.line(cx - 32, cy - 4, cx + 32, cy - 4, 5, ORANGE, cap=cairo.LINE_CAP_ROUND)
        pic.line(cx - 13, cy + 28, cx + 13, cy + 28, 4, ORANGE, cap=cairo.LINE_CAP_ROUND)
    return bezel_only(job, centre=(c[0] + 0.5, c[1] + 0.5), r_in=138, r_out=148, extra=symbol)


# ----------------------------------------------------- Turn_Coordinator

@draws(2130)
def turn_dial(job):
    n = job.layout.needle("Turn_Coordinator", 2140)
    pic = Picture(228, 228, keyed=False, fill=PANEL)
    from .dials import bezel_ring, flange
    flange(pic)
    cx = cy = 114.0
    bezel_ring(pic, cx, cy, 96, 108)
    pic.disc(cx, cy, 96, FACE)
    d = Dial(pic, n)
    # Centre index, the standard-rate marks (3 degrees a second) and the
    # stops at 4.5.
    d.tick(0, 106, 16, 4)
    for v in (-3, 3):
        d.tick(v, 106, 16, 6)
    for v in (-4.5, 4.5):
        d.tick(v, 106, 8, 2)
    d.numeral(-3, "L", 80, 16)
    d.numeral(3, "R", 80, 16)
    pic.text("2 MIN", 114, 102, MARK_DIM, 9, SANS, True)
    pic.text("TURN", 114, 205, MARK_DIM, 9, SANS, True)
    # The ball tube: the ball's centre runs along the slider's curve.
    ball = job.layout.element("Turn_Coordinator", 2150, "slider")
    bw, bh = job.size_of(2150)
    bx0 = ball["position"][0] + bw / 2.0
    by0 = ball["position"][1] + bh / 2.0
    sx, sy = ball["scale"]
    path = []
    for i in range(-70, 71, 2):
        v = i * 127 / 70.0
        path.append((bx0 + sx * v, by0 + sy * v * v))
    pic.polyline(path, bw + 4, (60, 60, 58), cap=cairo.LINE_CAP_ROUND)
    pic.polyline(path, bw + 1, (206, 206, 196), cap=cairo.LINE_CAP_ROUND)
    pic.polyline([(x, y - bw / 2.0 + 2) for x, y in path], 1.4, (240, 240, 236),
                 cap=cairo.LINE_CAP_ROUND)
    return pic


@draws(2140)
def turn_needle(job):
    n = job.layout.needle("Turn_Coordinator", 2140)
    return needle(job.width, job.height, n.offset, blade=3.0, hub=9, shape="sword")


@draws(2150)
def inclinometer_ball(job):
    pic = Picture(job.width, job.height, keyed=True, matte=(206, 206, 196))
    cx, cy = job.width / 2.0, job.height / 2.0
    r = min(job.width, job.height) / 2.0 - 1.5
    pic.radial(cx - r * 0.35, cy - r * 0.35, 0.5, r * 1.2, [(0, (110, 110, 112)), (1, (16, 16, 18))])
    pic.cr.new_path()
    pic.cr.arc(cx, cy, r, 0, 2 * math.pi)
    pic.cr.fill()
    return pic


@draws(2160)
def ball_wires(job):
    """Two wires either side of the ball's centre position."""
    pic = Picture(job.width, job.height, keyed=True, matte=(206, 206, 196))
    bw, _ = job.size_of(2150)
    mid = job.width / 2.0
    for x in (mid - bw / 2.0 - 1.5, mid + bw / 2.0 + 1.5):
        pic.line(x, 2, x, job.height - 2, 1.8, (30, 30, 30))
    return pic


@draws(2180)
def turn_glass(job):
    return glass(228, 228, 114.0, 114.0, 96, 108)
