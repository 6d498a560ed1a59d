"""Cockpit controls and lamps: toggle switches, selector levers, the guarded
master switch, the starter and magnetos, landing gear and flap indicators,
warning lamps dark and lit, the canopy and hook levers, the throttle
quadrant and the trim wheels.

A picture that an icon lays over its base is keyed (black shows the base)
where the base is meant to show; where the icon replaces the base's moving
part (the cowl flap toggle, the master switch lever) every image is a whole
opaque picture.
"""

import math

import cairo

from .dials import (AMBER, FACE, GREEN, MARK, MARK_DIM, PANEL, RED, YELLOW, Dial, face_plate,
                    frange, glass, knob, needle, screw)
from .layout import polar
from .navigation import lamp
from .paint import CONDENSED, SANS, Picture
from .registry import draws

METAL_HI = (205, 208, 212)
METAL = (150, 153, 158)
METAL_LO = (70, 72, 76)
LABEL = (225, 225, 218)
DARK = (22, 22, 24)


# ------------------------------------------------------- toggle switches

def toggle_body(pic, cx, cy, r_nut=9.5):
    """The round nut of a toggle switch seen from the front."""
    pic.disc(cx, cy, r_nut + 2.5, (26, 26, 28))
    pts = [polar((cx, cy), a, r_nut) for a in range(0, 360, 60)]
    pic.radial(cx - 3, cy - 3, 1, r_nut * 1.3, [(0, METAL_HI), (1, METAL_LO)])
    pic.cr.new_path()
    pic.cr.move_to(*pts[0])
    for p in pts[1:]:
        pic.cr.line_to(*p)
    pic.cr.close_path()
    pic.cr.fill()
    pic.disc(cx, cy, r_nut * 0.55, (30, 30, 32))


def toggle_lever(pic, cx, cy, direction, length=17.0):
    """The bat of a toggle switch leaning up (direction -1), down (+1) or
    standing out of the panel (0, seen end on)."""
    if direction == 0:
        pic.radial(cx - 2, cy - 2, 0.5, 7, [(0, METAL_HI), (1, METAL)])
        pic.cr.new_path()
        pic.cr.arc(cx, cy, 5.5, 0, 2 * math.pi)
        pic.cr.fill()
        return
    tip_y = cy + direction * length
    pic.line(cx, cy, cx, tip_y, 5.0, METAL_LO, cap=cairo.LINE_CAP_ROUND)
    pic.line(cx, cy, cx, tip_y, 3.4, METAL, cap=cairo.LINE_CAP_ROUND)
    pic.radial(cx - 1.5, tip_y - 1.5, 0.5, 6, [(0, METAL_HI), (1, METAL)])
    pic.cr.new_path()
    pic.cr.arc(cx, tip_y, 4.6, 0, 2 * math.pi)
    pic.cr.fill()


def switch_plate(w, h, keyed=False):
    pic = Picture(w, h, keyed=keyed, matte=PANEL, fill=None if keyed else PANEL)
    return pic


@draws(4020)
def switch_body(job):
    pic = switch_plate(45, 45)
    toggle_body(pic, 22.5, 22.5)
    return pic


@draws(4030, 4031)
def switch_lever(job):
    pic = Picture(45, 45, keyed=True, matte=(90, 92, 96))
    toggle_lever(pic, 22.5, 22.5, 1 if job.id == 4030 else -1)
    return pic


@draws(490, 491, 492)
def cowl_flap_toggle(job):
    """The cowl flap switch, whole: middle, down or up."""
    pic = switch_plate(45, 45)
    toggle_body(pic, 22.5, 22.5)
    toggle_lever(pic, 22.5, 22.5, {490: 0, 491: 1, 492: -1}[job.id])
    return pic


@draws(4450)
def cowl_flap_placard(job):
    pic = Picture(160, 100, keyed=False, fill=PANEL)
    pic.rounded_rect(1, 1, 158, 98, 5, (30, 30, 32))
    pic.rounded_rect(3, 3, 154, 94, 4, PANEL)
    el = job.layout.element("Cowl_Flaps_Switch_VC", 490, "icon")
    x, y = el["position"]
    pic.text("COWL &", 52, 30, LABEL, 13, SANS, True)
    pic.text("OIL COOLER", 52, 48, LABEL, 13, SANS, True)
    pic.text("FLAPS", 52, 66, LABEL, 13, SANS, True)
    pic.text("OPEN", x + 22.5, y - 8, LABEL, 10, SANS, True)
    pic.text("CLOSE", x + 22.5, y + 45 + 9, LABEL, 10, SANS, True)
    return pic


# --------------------------------------------------- two-way lever plates

def selector_lever(w, h, towards, vertical):
    """A bat lever on its nut, leaning towards -1 (left/up) or +1."""
    pic = Picture(w, h, keyed=True, matte=PANEL)
    cx, cy = w / 2.0, h / 2.0
    toggle_body(pic, cx, cy, 8)
    if towards == 0:
        toggle_lever(pic, cx, cy, 0)
        return pic
    length = (h if vertical else w) / 2.0 - 5
    if vertical:
        toggle_lever(pic, cx, cy, towards, length)
    else:
        tip = cx + towards * length
        pic.line(cx, cy, tip, cy, 5.0, METAL_LO, cap=cairo.LINE_CAP_ROUND)
        pic.line(cx, cy, tip, cy, 3.4, METAL, cap=cairo.LINE_CAP_ROUND)
        pic.radial(tip - 1.5, cy - 1.5, 0.5, 6, [(0, METAL_HI), (1, METAL)])
        pic.cr.new_path()
        pic.cr.arc(tip, cy, 4.6, 0, 2 * math.pi)
        pic.cr.fill()
    return pic


def lever_plate(w, h, first, second, vertical):
    pic = Picture(w, h, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, w - 1, h - 1, 4, (34, 34, 36))
    pic.rounded_rect(2, 2, w - 4, h - 4, 3, PANEL)
    if vertical:
        pic.fit_text(first, w / 2.0, 14, LABEL, w - 6, 9, SANS, True)
        pic.fit_text(second, w / 2.0, h - 14, LABEL, w - 6, 9, SANS, True)
    else:
        pic.fit_text(first, 10, 9, LABEL, 18, 8, SANS, True)
        pic.fit_text(second, w - 10, 9, LABEL, 18, 8, SANS, True)
    return pic


@draws(330)
def vor_adf_plate_v(job):
    pic = lever_plate(37, 120, "VOR 1", "ADF", True)
    toggle_body(pic, 18.5, 60, 8)
    return pic


@draws(340, 341)
def vor_adf_lever_v(job):
    return selector_lever(32, 46, -1 if job.id == 340 else 1, True)


@draws(350)
def vor_adf_plate_h(job):
    pic = lever_plate(80, 47, "VOR 1", "ADF", False)
    toggle_body(pic, 40, 23, 8)
    return pic


@draws(360, 361)
def vor_adf_lever_h(job):
    return selector_lever(46, 32, -1 if job.id == 360 else 1, False)


@draws(3290)
def fuel_selector_plate(job):
    pic = lever_plate(80, 47, "LEFT", "RIGHT", False)
    pic.text("FUEL QTY", 40, 41, MARK_DIM, 7, SANS, True)
    toggle_body(pic, 40, 23, 8)
    toggle_lever(pic, 40, 23, 0)
    return pic


@draws(3300, 3301, 3302)
def fuel_selector_lever(job):
    return selector_lever(46, 32, {3300: 0, 3301: -1, 3302: 1}[job.id], False)


@draws(2080)
def radio_alti_plate(job):
    pic = Picture(49, 70, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, 48, 69, 4, (34, 34, 36))
    pic.rounded_rect(2, 2, 45, 66, 3, PANEL)
    pic.text("RAD ALT", 24.5, 10, LABEL, 8, SANS, True)
    pic.text("ON", 24.5, 24, LABEL, 9, SANS, True)
    el = job.layout.element("Radio_Alti_Switch", 2090, "icon")
    x, y = el["position"]
    toggle_body(pic, x + 15, y + 18, 8)
    return pic


@draws(2090, 2091)
def radio_alti_lever(job):
    pic = Picture(30, 36, keyed=True, matte=PANEL)
    toggle_body(pic, 15, 18, 8)
    toggle_lever(pic, 15, 18, 1 if job.id == 2090 else -1, 13)
    return pic


# ---------------------------------------------------------- Master_Switch

def master_picture(position):
    """The three-position master switch: lever up (2), middle (0), down (1)."""
    pic = Picture(54, 120, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, 53, 119, 4, (34, 34, 36))
    pic.rounded_rect(2, 2, 50, 116, 3, PANEL)
    pic.text("BAT & GEN", 27, 8, LABEL, 7, SANS, True)
    pic.text("OFF", 44, 36, LABEL, 7, SANS, True)
    pic.text("BAT", 27, 66, LABEL, 7, SANS, True)
    pic.text("MASTER", 27, 112, MARK_DIM, 7, SANS, True)
    # The guard's hinge below the lever.
    pic.rect(8, 92, 38, 8, (60, 20, 18))
    pic.rect(8, 92, 38, 2, (120, 40, 34))
    toggle_body(pic, 22, 36, 8.5)
    toggle_lever(pic, 22, 36, {0: 0, 1: 1, 2: -1}[position], 20)
    return pic


@draws(4360, 4361, 4362)
def master_switch(job):
    return master_picture({4360: 0, 4361: 1, 4362: 2}[job.id])


@draws(4350)
def master_cover(job):
    """The red guard closed over the lever, hinged at the bottom."""
    pic = Picture(54, 120, keyed=True, matte=PANEL)
    pic.rounded_rect(5, 10, 44, 90, 8, (140, 24, 20))
    pic.rounded_rect(8, 13, 38, 84, 6, (200, 38, 30))
    pic.rect(8, 92, 38, 8, (120, 20, 16))
    pic.text("BATT", 27, 46, (250, 240, 230), 9, SANS, True)
    pic.line(14, 20, 14, 88, 1.4, (235, 90, 80))
    return pic


# ------------------------------------------------------------ Starter_Knob

@draws(4370, 4371)
def starter_knob(job):
    pushed = job.id == 4371
    pic = Picture(81, 81, keyed=False, fill=PANEL)
    c = 40.5
    pic.disc(c, c, 36, (30, 30, 32))
    pic.radial(c - 8, c - 8, 2, 38, [(0, (110, 112, 116)), (1, (46, 47, 50))])
    pic.cr.new_path()
    pic.cr.arc(c, c, 33, 0, 2 * math.pi)
    pic.cr.fill()
    pic.disc(c, c, 24, (18, 18, 20))
    r = 19 if pushed else 22
    shade = (150, 24, 20) if pushed else (200, 36, 28)
    pic.radial(c - 5, c - 6, 1, r * 1.2, [(0, (240, 110, 100)), (1, shade)])
    pic.cr.new_path()
    pic.cr.arc(c, c, r, 0, 2 * math.pi)
    pic.cr.fill()
    pic.text("START", c, c, (250, 240, 232), 10 if pushed else 11, SANS, True)
    return pic


# --------------------------------------------------------- Magnetos_Switch

MAGNETO_ANGLES = {"OFF": -20, "R": 45, "L": 135, "BOTH": 200}


@draws(4000)
def magneto_plate(job):
    pic = Picture(99, 103, keyed=False, fill=PANEL)
    el = job.layout.element("Magnetos_Switch", 4010, "icon")
    w, h = job.size_of(4010)
    c = (el["position"][0] + w / 2.0, el["position"][1] + h / 2.0)
    pic.disc(c[0], c[1], 46, (34, 34, 36))
    pic.disc(c[0], c[1], 44, (52, 53, 56))
    pic.text("MAGNETOS", 49.5, 10, LABEL, 9, SANS, True)
    for text, a in MAGNETO_ANGLES.items():
        x, y = polar(c, a, 35 if len(text) > 1 else 33)
        pic.text(text, x, y, LABEL, 8 if len(text) > 1 else 11, SANS, True)
    pic.disc(c[0], c[1], 16, (26, 26, 28))
    return pic


@draws(4010, 4011, 4012, 4013)
def magneto_handle(job):
    """The key handle pointing at OFF, R, L or BOTH."""
    name = {4010: "OFF", 4011: "R", 4012: "L", 4013: "BOTH"}[job.id]
    a = MAGNETO_ANGLES[name]
    pic = Picture(76, 69, keyed=True, matte=(52, 53, 56))
    c = (38.0, 34.5)
    tip = polar(c, a, 19)
    back = polar(c, a + 180, 13)
    pic.line(back[0], back[1], tip[0], tip[1], 13, (24, 24, 26), cap=cairo.LINE_CAP_ROUND)
    pic.line(back[0], back[1], tip[0], tip[1], 10, (92, 94, 98), cap=cairo.LINE_CAP_ROUND)
    pic.disc(c[0], c[1], 10, (70, 72, 76))
    x, y = polar(c, a, 15)
    pic.line(c[0], c[1], x, y, 2.4, MARK, cap=cairo.LINE_CAP_ROUND)
    return pic


# ------------------------------------------------------------------ lamps

def lamp_picture(w, h, lit, colour, text=None, brightness=1.0, bezel=True, text_colour=None):
    pic = Picture(w, h, keyed=False, fill=PANEL)
    c = (w / 2.0, h / 2.0)
    r = min(w, h) / 2.0
    if bezel:
        pic.disc(c[0], c[1], r - 0.5, (90, 92, 96))
        pic.disc(c[0], c[1], r - 2.5, (30, 30, 32))
        r -= 3.5
    if lit:
        glow = tuple(int(c_ * brightness + 40 * (1 - brightness)) for c_ in colour)
        hi = tuple(min(255, int(g + 120 * brightness)) for g in glow)
        pic.radial(c[0] - r * 0.2, c[1] - r * 0.25, 0, r, [(0, hi), (1, glow)])
    else:
        lo = tuple(int(c_ * 0.22) for c_ in colour)
        mid = tuple(int(c_ * 0.38) for c_ in colour)
        pic.radial(c[0] - r * 0.3, c[1] - r * 0.35, 0, r, [(0, mid), (1, lo)])
    pic.cr.new_path()
    pic.cr.arc(c[0], c[1], r, 0, 2 * math.pi)
    pic.cr.fill()
    if text:
        tc = text_colour or ((60, 30, 0) if lit else tuple(int(c_ * 0.12) for c_ in colour))
        lines = text.split("\n")
        for i, line in enumerate(lines):
            y = c[1] + (i - (len(lines) - 1) / 2.0) * r * 0.55
            pic.fit_text(line, c[0], y, tc, r * 1.5, r * 0.42, SANS, True)
    return pic


@draws(2490, 2491, 2492)
def speed_brake_light(job):
    level = {2490: None, 2491: 0.55, 2492: 1.0}[job.id]
    return lamp_picture(32, 32, level is not None, AMBER, "SB", level or 1.0)


@draws(3090, 3091)
def low_fuel_light(job):
    return lamp_picture(40, 40, job.id == 3091, AMBER, "LOW\nFUEL")


@draws(4040)
def flaps_light_unlit(job):
    return lamp_picture(40, 40, False, AMBER, "FLAPS")


@draws(4050, 4051, 4052, 4053, 4054, 4055)
def flaps_light_lit(job):
    step = job.id - 4050          # 0 dimmest to 5 brightest
    return lamp_picture(40, 40, True, AMBER, "FLAPS", 0.35 + 0.13 * step)


@draws(4060, 4070)
def gear_light(job):
    return lamp_picture(40, 40, job.id == 4070, (50, 220, 70), "GEAR",
                        text_colour=(10, 60, 10) if job.id == 4070 else None)


@draws(4330, 4340)
def generator_light(job):
    return lamp_picture(48, 48, job.id == 4340, RED, "GEN",
                        text_colour=(80, 10, 6) if job.id == 4340 else None)


def warning_panel(lines, colour, lens_at, lens_size):
    pic = Picture(113, 113, keyed=False, fill=PANEL)
    pic.rounded_rect(2, 2, 109, 109, 8, (34, 34, 36))
    pic.rounded_rect(5, 5, 103, 103, 6, PANEL)
    for i, line in enumerate(lines):
        pic.fit_text(line, 56.5, 22 + i * 17, LABEL, 96, 12, SANS, True)
    x, y = lens_at
    w, h = lens_size
    lens = lamp_picture(w, h, False, colour, bezel=False)
    pic.disc(x + w / 2.0, y + h / 2.0, w / 2.0 + 4, (90, 92, 96))
    pic.disc(x + w / 2.0, y + h / 2.0, w / 2.0 + 2, (24, 24, 26))
    pic.cr.save()
    pic.cr.new_path()
    pic.cr.arc(x + w / 2.0, y + h / 2.0, w / 2.0, 0, 2 * math.pi)
    pic.cr.clip()
    pic.cr.set_source_surface(lens.surface, x, y)
    pic.cr.paint()
    pic.cr.restore()
    pic.text("PUSH TO TEST", 56.5, 104, MARK_DIM, 6.5, SANS, True)
    return pic


@draws(4080)
def speed_brake_panel(job):
    el = job.layout.element("Speed_Brake_Lamp", 4080, "icon")
    return warning_panel(["SPEED", "BRAKE"], AMBER, el["position"], job.size_of(4081))


@draws(4440)
def canopy_panel(job):
    el = job.layout.element("Canopy_Lamp", 4440, "icon")
    return warning_panel(["CANOPY", "UNLOCK"], RED, el["position"], job.size_of(4441))


@draws(4081, 4441)
def lit_lens(job):
    colour = AMBER if job.id == 4081 else RED
    pic = Picture(32, 32, keyed=True, matte=(24, 24, 26))
    r = 16
    hi = tuple(min(255, c + 120) for c in colour)
    pic.radial(13, 12, 0, r, [(0, (255, 250, 235)), (0.3, hi), (1, colour)])
    pic.cr.new_path()
    pic.cr.arc(16, 16, r, 0, 2 * math.pi)
    pic.cr.fill()
    return pic


# --------------------------------------------------- landing gear and flaps

@draws(2410)
def gear_barber_pole(job):
    pic = Picture(50, 50, keyed=False, fill=PANEL)
    pic.disc(25, 25, 24, (90, 92, 96))
    pic.disc(25, 25, 22, (24, 24, 26))
    pic.cr.save()
    pic.cr.new_path()
    pic.cr.arc(25, 25, 20, 0, 2 * math.pi)
    pic.cr.clip()
    pic.rect(0, 0, 50, 50, (235, 235, 230))
    for i in range(-60, 60, 10):
        pic.polygon([(i, 0), (i + 5, 0), (i + 55, 50), (i + 50, 50)], (20, 20, 20))
    pic.cr.restore()
    return pic


def gear_window(pic):
    pic.disc(25, 25, 24, (90, 92, 96))
    pic.disc(25, 25, 22, (24, 24, 26))
    pic.disc(25, 25, 20, (14, 14, 15))


@draws(2411)
def gear_up(job):
    pic = Picture(50, 50, keyed=False, fill=PANEL)
    gear_window(pic)
    pic.text("UP", 25, 25, (240, 240, 232), 17, SANS, True)
    return pic


@draws(2412)
def gear_down(job):
    """A wheel, down and locked."""
    pic = Picture(50, 50, keyed=False, fill=PANEL)
    gear_window(pic)
    pic.line(25, 7, 25, 20, 3, (200, 200, 196))
    pic.disc(25, 29, 11, (230, 230, 224))
    pic.disc(25, 29, 7, (14, 14, 15))
    pic.disc(25, 29, 3.2, (230, 230, 224))
    return pic


@draws(3480)
def gear_lever_slot(job):
    pic = Picture(47, 175, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, 46, 174, 5, (34, 34, 36))
    pic.rounded_rect(2, 2, 43, 171, 4, PANEL)
    el = job.layout.element("Gear_Lever", 3490, "icon")
    x = el["position"][0] + 8
    pic.rounded_rect(x - 3.5, 16, 7, 143, 3.5, (10, 10, 11))
    pic.text("UP", 8, 16, LABEL, 8, SANS, True)
    pic.text("DN", 8, 159, LABEL, 8, SANS, True)
    for i, ch in enumerate("GEAR"):
        pic.text(ch, 39, 62 + i * 14, MARK_DIM, 9, SANS, True)
    return pic


@draws(3490, 3491)
def gear_lever(job):
    """The lever with its wheel-shaped knob, up or down in the slot."""
    pic = Picture(16, 170, keyed=True, matte=(10, 10, 11))
    up = job.id == 3490
    knob_y = 12 if up else 158
    pic.line(8, 85, 8, knob_y, 4, METAL, cap=cairo.LINE_CAP_ROUND)
    pic.disc(8, knob_y, 7.8, (24, 24, 24))
    pic.disc(8, knob_y, 6.8, (225, 225, 220))
    pic.disc(8, knob_y, 3.0, (60, 60, 60))
    return pic


@draws(2190)
def flaps_dial(job):
    n = job.layout.needle("Flaps_Position", 2200)
    pic = face_plate(200, 200, 100, 100, 84, 96)
    d = Dial(pic, n)
    values = [r[2] for r in n.table]
    names = ["UP", "10", "20", "30", "DOWN"]
    d.ticks(frange(0, 16382, 16382 / 12.0), 66, 6, 1.3)
    d.ticks(values, 66, 13, 2.8)
    for v, name in zip(values, names):
        d.numeral(v, name, 46 if len(name) <= 2 else 44, 12 if len(name) > 2 else 14)
    pic.text("FLAPS", 62, 100, MARK_DIM, 11, SANS, True)
    return pic


@draws(2200)
def flaps_needle(job):
    n = job.layout.needle("Flaps_Position", 2200)
    return needle(job.width, job.height, n.offset, blade=2.0, hub=3.5)


@draws(2210)
def flaps_glass(job):
    return glass(200, 200, 100, 100, 84, 96)


# --------------------------------------------------- canopy and tail hook

def lever_slot(w, h, top, bottom, title, slot_x, slot_w):
    pic = Picture(w, h, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, w - 1, h - 1, 4, (34, 34, 36))
    pic.rounded_rect(2, 2, w - 4, h - 4, 3, PANEL)
    pic.rounded_rect(slot_x - slot_w / 2.0, 22, slot_w, h - 44, slot_w / 2.0, (10, 10, 11))
    pic.fit_text(top, w / 2.0, 11, LABEL, w - 6, 9, SANS, True)
    pic.fit_text(bottom, w / 2.0, h - 11, LABEL, w - 6, 9, SANS, True)
    if title:
        for i, ch in enumerate(title):
            pic.text(ch, w - 12, h / 2.0 - (len(title) - 1) * 7 + i * 14, MARK_DIM, 10, SANS, True)
    return pic


def lever_handle(w, h, at_top, slot_x, grip_w, grip_h, colour):
    pic = Picture(w, h, keyed=True, matte=(10, 10, 11))
    y = 30 if at_top else h - 30
    stem_from = h / 2.0
    pic.line(slot_x, stem_from, slot_x, y, 5, METAL_LO, cap=cairo.LINE_CAP_ROUND)
    pic.line(slot_x, stem_from, slot_x, y, 3, METAL, cap=cairo.LINE_CAP_ROUND)
    pic.rounded_rect(slot_x - grip_w / 2.0, y - grip_h / 2.0, grip_w, grip_h, grip_h / 2.0,
                     (20, 20, 20))
    pic.linear(0, y - grip_h / 2.0, 0, y + grip_h / 2.0,
               [(0, tuple(min(255, c + 70) for c in colour)), (1, colour)])
    pic.rounded_rect_path(slot_x - grip_w / 2.0 + 1, y - grip_h / 2.0 + 1, grip_w - 2,
                          grip_h - 2, grip_h / 2.0 - 1)
    pic.cr.fill()
    return pic


@draws(4310)
def canopy_slot(job):
    return lever_slot(76, 298, "CLSD", "OPEN", "CANOPY", 30, 10)


@draws(4320, 4321)
def canopy_handle(job):
    return lever_handle(76, 298, job.id == 4320, 30, 40, 22, (200, 160, 30))


@draws(4380)
def tail_hook_slot(job):
    return lever_slot(30, 151, "UP", "DN", "", 15, 7)


@draws(4390, 4391)
def tail_hook_handle(job):
    return lever_handle(30, 151, job.id == 4390, 15, 22, 14, (230, 200, 40))


# ------------------------------------------------------ Throttle_Quadrant

QUADRANT = (36, 37, 40)


def _slider(job, bitmap):
    el = job.layout.element("Throttle_Quadrant", bitmap, "slider")
    w, h = job.size_of(bitmap)
    return el, w, h


def _travel(job, bitmap, full):
    """(x of the knob's middle, y of its middle at value 0 and at value full)."""
    el, w, h = _slider(job, bitmap)
    x, y = el["position"]
    return x + w / 2.0, y + h / 2.0, y + h / 2.0 + el["scale"][1] * full


@draws(4120)
def throttle_quadrant(job):
    pic = Picture(300, 298, keyed=False, fill=QUADRANT)
    pic.rounded_rect(1, 1, 298, 296, 8, (26, 26, 28))
    pic.rounded_rect(4, 4, 292, 290, 6, QUADRANT)
    slots = [(4130, 1, "THROTTLE", "OPEN", "CLOSED"), (4140, 1, "PROP", "INC", "DEC"),
             (4150, 1, "MIXTURE", "RICH", "CUT OFF")]
    for bitmap, full, name, top, bottom in slots:
        x, y0, y1 = _travel(job, bitmap, full)
        pic.rounded_rect(x - 5, min(y0, y1) - 4, 10, abs(y1 - y0) + 8, 5, (8, 8, 9))
        pic.text(top, x, 12, LABEL, 8, SANS, True)
        pic.text(bottom, x, 290, LABEL, 8, SANS, True)
        pic.text(name, x + 22 if bitmap != 4130 else x + 34, 150, MARK_DIM, 9, SANS, True,
                 angle=-90)
    # Dive brakes, upper right: ON at the top, OFF at the bottom, a detent in
    # the middle.
    x, y0, y1 = _travel(job, 4160, 16384)
    pic.rounded_rect(x - 5, y1 - 4, 10, y0 - y1 + 8, 5, (8, 8, 9))
    ym = (y0 + y1) / 2.0
    for y, text in ((y1, "ON"), (ym, "\u00bd"), (y0, "OFF")):
        pic.line(x - 14, y, x - 8, y, 1.6, LABEL)
        pic.text(text, x - 20, y, LABEL, 7, SANS, True, align="right")
    pic.text("DIVE BRAKES", 262, 148, MARK_DIM, 7, SANS, True)
    # Wing flaps, lower right: UP to DOWN in quarters.
    x, y0, y1 = _travel(job, 4170, 16384)
    pic.rounded_rect(x - 4, y0 - 4, 8, y1 - y0 + 8, 4, (8, 8, 9))
    for k, text in enumerate(("UP", "1/4", "1/2", "3/4", "DOWN")):
        y = y0 + (y1 - y0) * k / 4.0
        pic.line(x + 10, y, x + 16, y, 1.6, LABEL)
        pic.text(text, x + 19, y, LABEL, 7, SANS, True, align="left")
    pic.text("WING FLAPS", 266, 284, MARK_DIM, 7, SANS, True)
    return pic


@draws(4130)
def throttle_handle(job):
    pic = Picture(93, 70, keyed=True, matte=(8, 8, 9))
    pic.rounded_rect(4, 18, 85, 34, 14, (16, 16, 18))
    pic.linear(0, 20, 0, 50, [(0, (110, 112, 118)), (0.5, (70, 72, 76)), (1, (40, 41, 44))])
    pic.rounded_rect_path(6, 20, 81, 30, 13)
    pic.cr.fill()
    pic.rect(40, 50, 13, 18, (60, 62, 66))
    pic.text("THR", 46.5, 35, (200, 200, 196), 10, SANS, True)
    return pic


def ball_knob(w, h, colour, label, label_colour=(250, 250, 245)):
    pic = Picture(w, h, keyed=True, matte=(8, 8, 9))
    r = min(w, h) / 2.0 - 2
    cx, cy = w / 2.0, h / 2.0
    pic.rect(cx - 3, cy, 6, h / 2.0, (70, 72, 76))
    pic.disc(cx, cy, r + 1.5, (16, 16, 18))
    hi = tuple(min(255, c + 90) for c in colour)
    pic.radial(cx - r * 0.35, cy - r * 0.4, 1, r * 1.2, [(0, hi), (1, colour)])
    pic.cr.new_path()
    pic.cr.arc(cx, cy, r, 0, 2 * math.pi)
    pic.cr.fill()
    if label:
        pic.text(label, cx, cy, label_colour, r * 0.6, SANS, True)
    return pic


@draws(4140)
def propeller_knob(job):
    return ball_knob(56, 59, (40, 90, 190), "P")


@draws(4150)
def mixture_knob(job):
    return ball_knob(54, 65, (190, 36, 28), "M")


@draws(4160)
def dive_brake_knob(job):
    return ball_knob(51, 51, (60, 62, 66), "DB")


@draws(4170)
def flap_handle(job):
    """The flap handle, a small aerofoil-shaped grip."""
    pic = Picture(30, 37, keyed=True, matte=(8, 8, 9))
    pic.rounded_rect(2, 9, 26, 19, 9, (16, 16, 18))
    pic.linear(0, 10, 0, 27, [(0, (235, 235, 228)), (1, (150, 150, 146))])
    pic.rounded_rect_path(3, 10, 24, 17, 8)
    pic.cr.fill()
    pic.line(6, 18.5, 24, 18.5, 1.2, (90, 90, 88))
    return pic


# ------------------------------------------------------------- trim wheels

def ribbed_wheel(w, h, vertical, phase):
    """A wheel seen edge on, its ribs turned by a third of their pitch."""
    pic = Picture(w, h, keyed=False, fill=(10, 10, 11))
    length = h if vertical else w
    thick = w if vertical else h
    r = length / 2.0
    pitch = 8.0
    cr = pic.cr
    g = cairo.LinearGradient(0, 0, thick, 0) if vertical else cairo.LinearGradient(0, 0, 0, thick)
    for off, c in ((0, (30, 30, 32)), (0.5, (80, 82, 86)), (1, (30, 30, 32))):
        g.add_color_stop_rgb(off, *(v / 255.0 for v in c))
    cr.rectangle(1, 0, thick - 2, length) if vertical else cr.rectangle(0, 1, length, thick - 2)
    cr.set_source(g)
    cr.fill()
    # Ribs at equal angles round the rim, bunched towards the ends.
    n = int(math.pi * r / pitch)
    for k in range(-n, n + 1):
        theta = (k + phase / 3.0) * pitch / r
        if abs(theta) >= math.pi / 2:
            continue
        s = r + r * math.sin(theta)
        shade = int(40 + 120 * math.cos(theta))
        if vertical:
            pic.line(2, s, thick - 2, s, 1.6, (shade, shade, shade + 4))
        else:
            pic.line(s, 2, s, thick - 2, 1.6, (shade, shade, shade + 4))
    return pic


@draws(4190, 4191, 4192)
def pitch_wheel(job):
    return ribbed_wheel(23, 155, True, job.id - 4190)


@draws(4260, 4261, 4262)
def rudder_wheel(job):
    return ribbed_wheel(155, 23, False, job.id - 4260)


@draws(4180)
def pitch_trim_plate(job):
    pic = Picture(91, 155, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, 90, 154, 4, (34, 34, 36))
    pic.rounded_rect(2, 2, 87, 151, 3, PANEL)
    wheel = job.layout.element("Pitch_Trim_Wheel", 4190, "icon")
    wx = wheel["position"][0]
    pic.rect(wx - 2, 0, 27, 155, (8, 8, 9))
    el = job.layout.element("Pitch_Trim_Wheel", 4200, "slider")
    pw, ph = job.size_of(4200)
    y0 = el["position"][1] + ph / 2.0
    x0 = el["position"][0]
    per_degree = el["scale"][1] * math.pi / 180.0
    for deg in range(-24, 25, 2):
        y = y0 + deg * per_degree
        major = deg % 10 == 0
        pic.line(x0 + pw + 1, y, x0 + pw + (9 if major else 5), y, 1.4 if major else 1.0, LABEL)
    pic.text("NOSE", 76, 8, LABEL, 6.5, SANS, True)
    pic.text("DN", 76, 16, LABEL, 6.5, SANS, True)
    pic.text("NOSE", 76, 139, LABEL, 6.5, SANS, True)
    pic.text("UP", 76, 147, LABEL, 6.5, SANS, True)
    for i, word in enumerate(("PITCH", "TRIM")):
        pic.text(word, 14, 62 + i * 30, MARK_DIM, 7, SANS, True, angle=-90)
    return pic


@draws(4200)
def pitch_trim_pointer(job):
    pic = Picture(13, 5, keyed=True, matte=PANEL)
    pic.polygon([(0.5, 2.5), (12.5, 0.3), (12.5, 4.7)], (250, 190, 40))
    return pic


@draws(4250)
def rudder_trim_plate(job):
    pic = Picture(155, 91, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, 154, 90, 4, (34, 34, 36))
    pic.rounded_rect(2, 2, 151, 87, 3, PANEL)
    wheel = job.layout.element("Rudder_Trim_Wheel", 4260, "icon")
    wy = wheel["position"][1]
    pic.rect(0, wy - 2, 155, 27, (8, 8, 9))
    el = job.layout.element("Rudder_Trim_Wheel", 4270, "slider")
    pw, ph = job.size_of(4270)
    x0 = el["position"][0] + pw / 2.0
    y0 = el["position"][1]
    per_degree = el["scale"][0] * math.pi / 180.0
    for deg in range(-14, 15, 1):
        x = x0 + deg * per_degree
        major = deg % 5 == 0
        pic.line(x, y0 + ph + 1, x, y0 + ph + (8 if major else 4), 1.4 if major else 1.0, LABEL)
    pic.text("L", 10, y0 + ph + 5, LABEL, 9, SANS, True)
    pic.text("R", 145, y0 + ph + 5, LABEL, 9, SANS, True)
    pic.text("RUDDER TRIM", 77.5, 14, MARK_DIM, 8, SANS, True)
    return pic


@draws(4270)
def rudder_trim_pointer(job):
    pic = Picture(5, 13, keyed=True, matte=PANEL)
    pic.polygon([(2.5, 0.5), (0.3, 12.5), (4.7, 12.5)], (250, 190, 40))
    return pic


@draws(4210)
def aileron_trim_plate(job):
    n = job.layout.needle("Aileron_Trim_Wheel", 4220)
    pic = Picture(122, 142, keyed=False, fill=PANEL)
    pic.rounded_rect(0.5, 0.5, 121, 141, 5, (34, 34, 36))
    pic.rounded_rect(2, 2, 118, 138, 4, (20, 20, 22))
    d = Dial(pic, n)
    d.ticks(frange(-10, 10, 1), 62, 5, 1.1, LABEL)
    d.ticks(frange(-10, 10, 5), 62, 9, 1.8, LABEL)
    return pic


@draws(4220)
def aileron_trim_pointer(job):
    pic = Picture(63, 4, keyed=True, matte=(20, 20, 22))
    pic.rect(0, 0.8, 63, 2.4, (250, 190, 40))
    return pic


@draws(4230)
def aileron_cover(job):
    """The cover plate, with a window over the arc of ticks."""
    n = job.layout.needle("Aileron_Trim_Wheel", 4220)
    pic = Picture(122, 142, keyed=True, matte=(20, 20, 22))
    pic.rounded_rect(0.5, 0.5, 121, 141, 5, (34, 34, 36))
    pic.rounded_rect(2, 2, 118, 138, 4, PANEL)
    cr = pic.cr
    c = n.centre
    a0, a1 = n.angle(-12), n.angle(12)
    cr.save()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.new_path()
    cr.arc(c[0], c[1], 66, math.radians(a0), math.radians(a1))
    cr.arc_negative(c[0], c[1], 48, math.radians(a1), math.radians(a0))
    cr.close_path()
    cr.fill()
    cr.restore()
    for v, t in ((-10, "L"), (0, "0"), (10, "R")):
        x, y = polar(c, n.angle(v), 73 if v else 71)
        pic.text(t, x, y, LABEL, 8, SANS, True)
    pic.text("AILERONS", 61, 134, LABEL, 8, SANS, True)
    return pic


@draws(4240)
def aileron_knob(job):
    """A six-lobed knob, one lobe marked, pointing at three o'clock."""
    pic = Picture(94, 94, keyed=True, matte=PANEL)
    c = (47.0, 47.0)
    cr = pic.cr
    cr.new_path()
    for i in range(361):
        a = math.radians(i)
        r = 36 + 8 * math.cos(6 * a)
        cr.line_to(c[0] + r * math.cos(a), c[1] + r * math.sin(a))
    cr.close_path()
    path = cr.copy_path()
    pic.colour((16, 16, 18))
    cr.set_line_width(2.5)
    cr.stroke()
    cr.append_path(path)
    pic.radial(c[0] - 12, c[1] - 14, 2, 50, [(0, (110, 112, 118)), (1, (44, 45, 48))])
    cr.fill()
    pic.disc(c[0], c[1], 12, (36, 37, 40))
    pic.line(c[0] + 14, c[1], c[0] + 40, c[1], 3, MARK, cap=cairo.LINE_CAP_ROUND)
    return pic
