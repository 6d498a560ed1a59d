"""The radio stack: the COM, NAV, ADF and IFF control heads, their digit
drums (one cell per value, the cell height that of the drum's window),
window masks, knobs, power switches and lamps."""

import math

import cairo

from .dials import MARK, MARK_DIM, PANEL, knob, screw
from .layout import polar
from .navigation import lamp
from .paint import CONDENSED, SANS, Picture
from .registry import draws

RADIO = (40, 42, 45)          # the heads' faces
RADIO_EDGE = (62, 64, 68)
DRUM = (26, 26, 27)
DIGIT = (238, 238, 230)
GREEN_LAMP = (60, 220, 80)
LABEL = (210, 210, 204)


def _cell(pic, y0, h, w):
    """One drum cell: a band shaded as a turning drum."""
    pic.linear(0, y0, 0, y0 + h, [(0, (14, 14, 14)), (0.25, DRUM), (0.75, DRUM), (1, (14, 14, 14))])
    pic.cr.rectangle(0, y0, w, h)
    pic.cr.fill()


def drum(job, labels, size=None):
    """A digit drum strip: cell k (k = 0, 1, ...) shows labels[k]; cells are
    the height of the window (id + 1), so value k fills the window."""
    ww, cell = job.size_of(job.id + 1)
    w, h = job.width, job.height
    cells = h // cell
    if len(labels) != cells or cells * cell != h:
        raise ValueError("%d: %d cells of %d px in %d px" % (job.id, len(labels), cell, h))
    pic = Picture(w, h, keyed=False, fill=DRUM)
    for k, text in enumerate(labels):
        _cell(pic, k * cell, cell, w)
        if text:
            fs = size or cell * 0.68
            if len(text) > 1:
                pic.fit_text(text, w / 2.0, k * cell + cell / 2.0, DIGIT, w - 1, cell * 0.4,
                             CONDENSED, True)
            else:
                pic.text(text, w / 2.0, k * cell + cell / 2.0, DIGIT, min(fs, w * 1.3),
                         CONDENSED, True)
    return pic


def digits(n):
    return [str(k % 10) for k in range(n)]


@draws(3030, 3120, 3210)
def digit_drum(job):
    return drum(job, digits(11))


@draws(2430)
def iff_drum(job):
    return drum(job, digits(11))


@draws(3040)
def nav_tens_drum(job):
    return drum(job, digits(2))


@draws(3130)
def com_tens_drum(job):
    return drum(job, digits(4))


@draws(3150)
def channel_endings_drum(job):
    """The 25 kHz channel endings: cells 0, 2, 5, 7 and 10 read 00, 25, 50,
    75 and 00; the others a dash."""
    endings = {0: "00", 2: "25", 5: "50", 7: "75", 10: "00"}
    return drum(job, [endings.get(k, "\u2013") for k in range(11)])


@draws(3050, 3140, 3220, 3221)
def fixed_digit(job):
    text = {3050: "1", 3140: "1", 3220: "0", 3221: "1"}[job.id]
    pic = Picture(job.width, job.height, keyed=False, fill=DRUM)
    _cell(pic, 0, job.height, job.width)
    pic.text(text, job.width / 2.0, job.height / 2.0, DIGIT, job.height * 0.68, CONDENSED, True)
    return pic


@draws(3230)
def decimal_point(job):
    pic = Picture(job.width, job.height, keyed=False, fill=DRUM)
    pic.disc(job.width / 2.0, job.height * 0.72, 1.5, DIGIT)
    return pic


@draws(3031, 3041, 3121, 3131, 3151, 3211, 2431)
def drum_window(job):
    """The whole window shows its drum."""
    return Picture(job.width, job.height, keyed=False, fill=(255, 255, 255))


# ------------------------------------------------------------ the faces

def head_face(w, h):
    pic = Picture(w, h, keyed=False, fill=RADIO)
    pic.rounded_rect(0.5, 0.5, w - 1, h - 1, 6, RADIO_EDGE)
    pic.rounded_rect(2.5, 2.5, w - 5, h - 5, 5, RADIO)
    for x, y in ((7, 7), (w - 7, 7), (7, h - 7), (w - 7, h - 7)):
        screw(pic, x, y, 3.2)
    return pic


def display_window(pic, x0, y0, x1, y1):
    pic.rounded_rect(x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8, 4, (18, 18, 19))
    pic.rect(x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2, (6, 6, 6))


def _drum_box(job, gauge):
    """The box round every digit element of a head."""
    boxes = []
    for e in job.layout.elements(gauge):
        if e["kind"] == "moving" or (e["kind"] == "icon" and e["bitmap"] in
                                     (3050, 3140, 3220, 3230)):
            w, h = job.size_of(e["bitmap"] + 1 if e["kind"] == "moving" else e["bitmap"])
            boxes.append((e["position"][0], e["position"][1], w, h))
    x0 = min(b[0] for b in boxes)
    y0 = min(b[1] for b in boxes)
    x1 = max(b[0] + b[2] for b in boxes)
    y1 = max(b[1] + b[3] for b in boxes)
    return x0, y0, x1, y1


def knob_seat(pic, x, y, r):
    pic.disc(x + 0.5, y + 0.5, r + 2, (20, 20, 22))


def tuning_head(job, gauge, title, lamp_id, switch_id, unit="MHz"):
    pic = head_face(job.width, job.height)
    x0, y0, x1, y1 = _drum_box(job, gauge)
    display_window(pic, x0, y0, x1, y1)
    pic.text(title, 10, 18, LABEL, 11, SANS, True, align="left")
    pic.text(unit, x1 + 8, (y0 + y1) / 2.0, MARK_DIM, 8, SANS, True, align="left")
    # The up and down arrows over the digits' click areas.
    for cx in ((x0 + 13 + x0 + 39) / 2.0, (x0 + 39 + x1) / 2.0):
        pic.polygon([(cx, y0 - 9), (cx - 4, y0 - 5), (cx + 4, y0 - 5)], MARK_DIM)
        pic.polygon([(cx, y1 + 9), (cx - 4, y1 + 5), (cx + 4, y1 + 5)], MARK_DIM)
    for e in job.layout.elements(gauge):
        if e["kind"] == "needle":
            knob_seat(pic, e["position"][0], e["position"][1], 25)
    whole = [e for e in job.layout.elements(gauge) if e["kind"] == "needle"]
    labels = ["MHz", "kHz"]
    for e, text in zip(sorted(whole, key=lambda e: e["position"][0]), labels):
        pic.text(text, e["position"][0] + 0.5, e["position"][1] + 31, MARK_DIM, 8, SANS, True)
    sw = job.layout.element(gauge, switch_id, "icon")
    sx, sy = sw["position"]
    swid, sh = job.size_of(switch_id)
    pic.rect(sx, sy - 1, swid, sh + 2, (18, 18, 19))
    pic.text("OFF", sx + 9, sy - 7, LABEL, 7, SANS, True)
    pic.text("ON", sx + swid - 8, sy - 7, LABEL, 7, SANS, True)
    lp = job.layout.element(gauge, lamp_id, "icon")
    lw, lh = job.size_of(lamp_id)
    lamp(pic, lp["position"][0] + lw / 2.0, lp["position"][1] + lh / 2.0, lw / 2.0, False,
         GREEN_LAMP, off=(40, 60, 44))
    return pic


@draws(3180)
def com1_face(job):
    return tuning_head(job, "Radio_COM1", "COM", 3170, 3160)


@draws(3190)
def com2_face(job):
    return tuning_head(job, "Radio_COM2", "COM 2", 3170, 3160)


@draws(3000)
def nav1_face(job):
    return tuning_head(job, "Radio_NAV1", "VOR.ILS", 3070, 3060)


@draws(3080)
def nav2_face(job):
    return tuning_head(job, "Radio_NAV2", "TACAN", 3070, 3060)


@draws(3010, 3020, 3100, 3110)
def tuning_knob(job):
    big = job.id in (3010, 3100)
    return knob((job.width, job.height), radius=24 if big else 20, ridges=24 if big else 18,
                matte=RADIO)


@draws(3160, 3161, 3060, 3061)
def power_switch(job):
    """A slide switch: the slider at the left (off) or the right (on)."""
    on = job.id in (3161, 3061)
    w, h = job.width, job.height
    pic = Picture(w, h, keyed=False, fill=(18, 18, 19))
    pic.rect(1, h / 2.0 - 1, w - 2, 2, (60, 60, 62))
    sw = max(10, w * 0.36)
    x = w - sw - 1 if on else 1
    pic.rounded_rect(x, 0.5, sw, h - 1, 2, (150, 152, 156))
    for i in range(3):
        gx = x + sw / 2.0 + (i - 1) * 2.5
        pic.line(gx, 2, gx, h - 2, 0.8, (90, 92, 96))
    return pic


@draws(3070, 3170, 3240)
def power_lamp(job):
    pic = Picture(job.width, job.height, keyed=True, matte=RADIO)
    lamp(pic, job.width / 2.0, job.height / 2.0, job.width / 2.0, True, GREEN_LAMP)
    return pic


# -------------------------------------------------------------------- ADF

ADF_SELECTOR = {3250: ("OFF", 186), 3251: ("ANT", 228), 3252: ("ON", 270), 3253: ("TONE", 326)}


@draws(3200)
def adf_face(job):
    pic = head_face(job.width, job.height)
    x0, y0, x1, y1 = _drum_box(job, "Radio_ADF")
    display_window(pic, x0, y0, x1, y1)
    pic.text("ADF", 10, 14, LABEL, 10, SANS, True, align="left")
    pic.text("kHz", x1 + 6, (y0 + y1) / 2.0, MARK_DIM, 8, SANS, True, align="left")
    for x in (54, 105):
        knob_seat(pic, x, 77, 15)
    sel = job.layout.element("Radio_ADF", 3250, "icon")
    sx, sy = sel["position"]
    sw, sh = job.size_of(3250)
    c = (sx + sw / 2.0, sy + sh / 2.0)
    for image, (text, a) in ADF_SELECTOR.items():
        x, y = polar(c, a, 25)
        pic.text(text, x, y, LABEL, 7, SANS, True)
    lp = job.layout.element("Radio_ADF", 3240, "icon")
    lamp(pic, lp["position"][0] + 6.5, lp["position"][1] + 6.5, 6.5, False, GREEN_LAMP,
         off=(40, 60, 44))
    pic.text("PWR", lp["position"][0] + 6.5, lp["position"][1] + 20, MARK_DIM, 6, SANS, True)
    return pic


@draws(3250, 3251, 3252, 3253)
def adf_selector(job):
    """The function selector, its pointer at OFF, ANT, ON or TONE."""
    pic = Picture(job.width, job.height, keyed=True, matte=RADIO)
    c = (job.width / 2.0, job.height / 2.0)
    r = min(job.width, job.height) / 2.0 - 5
    pic.disc(c[0], c[1], r + 1.5, (20, 20, 22))
    pic.radial(c[0] - 4, c[1] - 4, 1, r * 1.2, [(0, (110, 112, 116)), (1, (50, 51, 54))])
    pic.cr.new_path()
    pic.cr.arc(c[0], c[1], r, 0, 2 * math.pi)
    pic.cr.fill()
    _, a = ADF_SELECTOR[job.id]
    tip = polar(c, a, r + 3)
    base_l = polar(c, a + 90, 4)
    base_r = polar(c, a - 90, 4)
    pic.polygon([tip, base_l, polar(c, a + 180, 6), base_r], (30, 30, 32))
    x0, y0 = polar(c, a, 2)
    pic.line(x0, y0, tip[0], tip[1], 2.0, MARK, cap=cairo.LINE_CAP_ROUND)
    return pic


@draws(3260)
def adf_outer_ring(job):
    pic = knob((job.width, job.height), ridges=16, matte=RADIO)
    c = job.width / 2.0
    # The hole where the inner knob sits on the same axis.
    pic.disc(c, c, 8.5, (30, 30, 32))
    return pic


@draws(3270)
def adf_inner_knob(job):
    return knob((job.width, job.height), ridges=10, colour=(78, 78, 82), matte=(30, 30, 32))


# -------------------------------------------------------------------- IFF

IFF_POSITIONS = ("OFF", "STBY", "LO", "ON", "EMER")
IFF_ANGLES = (200, 240, 280, 320, 0)


@draws(2420)
def iff_face(job):
    pic = head_face(job.width, job.height)
    x0, y0, x1, y1 = _drum_box(job, "Radio_IFF_XPDR")
    display_window(pic, x0 - 4, y0, x1 + 4, y1)
    pic.text("IFF", 14, 22, LABEL, 14, SANS, True, align="left")
    pic.text("TRANSPONDER", 236, 22, MARK_DIM, 9, SANS, True, align="right")
    pic.text("MODE 3/A CODE", (x0 + x1) / 2.0, 40, LABEL, 9, SANS, True)
    for e in job.layout.elements("Radio_IFF_XPDR"):
        if e["kind"] == "moving":
            cx = e["position"][0] + 9
            for y, d in ((y0 - 22, -1), (y1 + 22, 1)):
                pic.polygon([(cx, y + 7 * d), (cx - 8, y - 3 * d), (cx + 8, y - 3 * d)], MARK_DIM)
    k = job.layout.element("Radio_IFF_XPDR", 2440, "icon")
    kw, _ = job.size_of(2440)
    c = (k["position"][0] + kw / 2.0, k["position"][1] + kw / 2.0)
    for text, a in zip(IFF_POSITIONS, IFF_ANGLES):
        x, y = polar(c, a, kw / 2.0 + 10)
        pic.text(text, x, y, LABEL, 8, SANS, True)
        x0_, y0_ = polar(c, a, kw / 2.0 - 2)
        x1_, y1_ = polar(c, a, kw / 2.0 + 3)
        pic.line(x0_, y0_, x1_, y1_, 1.6, LABEL)
    lp = job.layout.element("Radio_IFF_XPDR", 2450, "icon")
    lamp(pic, lp["position"][0] + 12, lp["position"][1] + 12, 12, False, GREEN_LAMP,
         off=(40, 60, 44))
    pic.text("REPLY", lp["position"][0] + 12, lp["position"][1] + 34, MARK_DIM, 8, SANS, True)
    return pic


@draws(2440, 2441)
def iff_knob(job):
    """The mode knob, a bar knob pointing at OFF or at ON."""
    pic = Picture(job.width, job.height, keyed=True, matte=RADIO)
    c = (job.width / 2.0, job.height / 2.0)
    r = job.width / 2.0 - 6
    pic.disc(c[0], c[1], r + 2, (20, 20, 22))
    pic.radial(c[0] - 8, c[1] - 8, 1, r * 1.2, [(0, (96, 98, 102)), (1, (44, 45, 48))])
    pic.cr.new_path()
    pic.cr.arc(c[0], c[1], r, 0, 2 * math.pi)
    pic.cr.fill()
    a = IFF_ANGLES[0] if job.id == 2440 else IFF_ANGLES[3]
    p0 = polar(c, a + 180, r - 4)
    p1 = polar(c, a, r - 2)
    pic.line(p0[0], p0[1], p1[0], p1[1], 12, (28, 28, 30), cap=cairo.LINE_CAP_ROUND)
    p2 = polar(c, a, r - 10)
    pic.line(c[0], c[1], p2[0], p2[1], 2.4, MARK, cap=cairo.LINE_CAP_ROUND)
    return pic


@draws(2450)
def iff_lamp(job):
    pic = Picture(job.width, job.height, keyed=True, matte=RADIO)
    lamp(pic, 12, 12, 12, True, GREEN_LAMP)
    return pic
