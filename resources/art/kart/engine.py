"""The engine and systems dials: manifold pressure, tachometer, cylinder head,
oil and carburettor temperatures, oil, fuel and hydraulic pressures, fuel
quantity, voltmeter and ammeter.

Each face is drawn through its needle's table: a scale is a list of values
in the host variable's unit (pounds per square foot, degrees Rankine, ...)
with the numbers printed in the pilot's unit.
"""

from .dials import (FACE, GREEN, MARK, MARK_DIM, RED, WHITE_ARC, YELLOW, Dial, face_plate,
                    frange, glass, needle)
from .paint import CONDENSED, SANS
from .registry import draws

PSF_PER_PSI = 144.0
PSF_PER_INHG = 70.7328


def rankine(celsius):
    return (celsius + 273.15) * 9 / 5.0


class Scale:
    """What one face shows, in the pilot's unit u, drawn at to_host(u)."""

    def __init__(self, gauge, needle_id, size, r_face, r_bezel, r_ticks, to_host=lambda u: u):
        self.gauge, self.needle_id = gauge, needle_id
        self.size, self.r_face, self.r_bezel, self.r_ticks = size, r_face, r_bezel, r_ticks
        self.to_host = to_host
        self.minor = []       # (values, length, width)
        self.major = []
        self.numbers = []     # (value, text, radius, size)
        self.bands = []       # (u0, u1, r_in, r_out, colour)
        self.lines = []       # (u, r_in, r_out, width, colour)
        self.texts = []       # (text, x, y, size, colour)

    def draw(self, job):
        n = job.layout.needle(self.gauge, self.needle_id)
        c = self.size / 2.0
        pic = face_plate(self.size, self.size, c, c, self.r_face, self.r_bezel)
        d = Dial(pic, n)
        h = self.to_host
        for u0, u1, r_in, r_out, colour in self.bands:
            d.band(h(u0), h(u1), r_in, r_out, colour)
        # Limit lines under the graduations: a limit that falls on a
        # graduation keeps its white mark, edged in red.
        for u, r_in, r_out, width, colour in self.lines:
            d.radial_line(h(u), r_in, r_out, width, colour)
        for values, length, width in self.minor + self.major:
            d.ticks([h(u) for u in values], self.r_ticks, length, width)
        for u, text, radius, size in self.numbers:
            d.numeral(h(u), text, radius, size)
        for text, x, y, size, colour in self.texts:
            pic.text(text, x, y, colour, size, SANS, True)
        # A cap at the pivot where the needle has no hub of its own.
        if n.offset[0] < 4:
            pic.disc(n.centre[0], n.centre[1], 6, (62, 62, 64))
            pic.disc(n.centre[0], n.centre[1], 3, (24, 24, 24))
        return pic


def glass_for(size, r_face, r_bezel):
    def draw(job):
        c = size / 2.0
        return glass(size, size, c, c, r_face, r_bezel)
    return draw


# ----------------------------------------------------------- Tachometer

@draws(2100)
def tachometer_dial(job):
    s = Scale("Tachometer", 2110, 300, 132, 146, 124)
    s.bands = [(1600, 2600, 116, 124, GREEN), (2600, 2800, 116, 124, YELLOW)]
    s.lines = [(2800, 104, 124, 3.6, RED)]
    s.minor = [(frange(500, 4000, 100), 9, 1.5)]
    s.major = [(frange(500, 4000, 500), 18, 3.2)]
    s.numbers = [(r, str(r // 100), 94, 22) for r in range(500, 4001, 500)]
    s.texts = [("RPM", 150, 110, 14, MARK), ("X 100", 150, 126, 10, MARK_DIM),
               ("TACHOMETER", 150, 190, 10, MARK_DIM)]
    return s.draw(job)


@draws(2110)
def tachometer_needle(job):
    n = job.layout.needle("Tachometer", 2110)
    return needle(job.width, job.height, n.offset, blade=3.2, hub=9)


# ---------------------------------------------------- Manifold_Pressure

@draws(1420)
def manifold_dial(job):
    s = Scale("Manifold_Pressure", 1430, 300, 132, 146, 124, lambda u: u * PSF_PER_INHG)
    s.bands = [(20, 45, 116, 124, GREEN), (45, 52, 116, 124, YELLOW)]
    s.lines = [(52, 104, 124, 3.6, RED)]
    s.minor = [(frange(10, 75, 1), 8, 1.3)]
    s.major = [(frange(10, 75, 5), 17, 3.0)]
    s.numbers = [(u, str(u), 95, 19) for u in range(10, 76, 10)]
    s.numbers += [(u, str(u), 97, 14) for u in range(15, 76, 10)]
    s.texts = [("MANIFOLD", 150, 192, 11, MARK_DIM), ("PRESSURE", 150, 206, 11, MARK_DIM),
               ("IN. HG", 150, 112, 13, MARK)]
    return s.draw(job)


@draws(1430)
def manifold_needle(job):
    n = job.layout.needle("Manifold_Pressure", 1430)
    return needle(job.width, job.height, n.offset, blade=3.4, hub=10)


# ---------------------------------------------------------- Fuel_Quantity

@draws(2460)
def fuel_quantity_dial(job):
    s = Scale("Fuel_Quantity", 2470, 300, 132, 146, 124)
    s.bands = [(0, 100, 116, 124, RED), (100, 200, 116, 124, YELLOW)]
    s.minor = [(frange(0, 1000, 50), 10, 1.6)]
    s.major = [(frange(0, 1000, 100), 18, 3.2)]
    s.numbers = [(u, str(u // 100), 94, 22) for u in range(0, 1001, 100)]
    s.texts = [("FUEL", 150, 204, 14, MARK), ("LBS X 100", 150, 220, 10, MARK_DIM)]
    return s.draw(job)


@draws(2470)
def fuel_quantity_needle(job):
    n = job.layout.needle("Fuel_Quantity", 2470)
    return needle(job.width, job.height, n.offset, blade=3.4, hub=10)


@draws(2480)
def fuel_quantity_glass(job):
    return glass(300, 300, 150.5, 151.5, 132, 146)


# ----------------------------------------------- the 200 x 200 engine dials

SMALL = dict(size=200, r_face=84, r_bezel=96)


def small_glass(job):
    return glass(200, 200, 100, 100, 84, 96)


@draws(1220)
def cht_dial(job):
    s = Scale("CHT_Indicator", 1230, r_ticks=84, to_host=rankine, **SMALL)
    s.bands = [(150, 232, 78, 84, GREEN)]
    s.lines = [(260, 70, 84, 3, RED)]
    s.minor = [(frange(0, 300, 25), 6, 1.3)]
    s.major = [(frange(0, 300, 100), 12, 2.6), ([-50], 6, 1.3)]
    s.numbers = [(u, str(u // 100), 62, 16) for u in range(0, 301, 100)]
    s.texts = [("CYL", 150, 70, 10, MARK), ("HEAD", 150, 82, 10, MARK), ("\u00b0C", 150, 124, 11, MARK),
               ("X 100", 150, 137, 8, MARK_DIM)]
    return s.draw(job)


@draws(1000)
def oil_temperature_dial(job):
    s = Scale("Oil_Temperature", 1010, r_ticks=84, to_host=rankine, **SMALL)
    s.bands = [(40, 100, 78, 84, GREEN)]
    s.lines = [(100, 70, 84, 3, RED)]
    s.minor = [(frange(-50, 150, 10), 6, 1.3)]
    s.major = [(frange(-50, 150, 50), 12, 2.6)]
    s.numbers = [(u, str(u), 60, 13) for u in range(-50, 151, 50)]
    s.texts = [("OIL", 150, 70, 11, MARK), ("TEMP", 150, 83, 10, MARK), ("\u00b0C", 150, 126, 11, MARK)]
    return s.draw(job)


@draws(1250)
def carb_temperature_dial(job):
    s = Scale("Carb_Temperature", 1260, r_ticks=80, **SMALL)
    s.bands = [(-15, 5, 74, 80, YELLOW)]
    s.minor = [(frange(-40, 40, 5), 6, 1.3)]
    s.major = [(frange(-40, 40, 20), 12, 2.6)]
    s.numbers = [(u, ("+%d" % u) if u > 0 else str(u), 58, 13) for u in range(-40, 41, 20)]
    s.texts = [("CARB", 150, 70, 10, MARK), ("AIR", 150, 82, 10, MARK), ("\u00b0C", 150, 126, 11, MARK)]
    return s.draw(job)


@draws(2220)
def oil_pressure_dial(job):
    s = Scale("Oil_Pressure", 2230, r_ticks=66, to_host=lambda u: u * PSF_PER_PSI, **SMALL)
    s.bands = [(60, 90, 60, 66, GREEN), (40, 60, 60, 66, YELLOW)]
    s.lines = [(40, 52, 66, 3, RED), (100, 52, 66, 3, RED)]
    s.minor = [(frange(0, 100, 5), 6, 1.3)]
    s.major = [(frange(0, 100, 20), 12, 2.6)]
    s.numbers = [(u, str(u), 74 if u < 100 else 71, 13) for u in range(0, 101, 20)]
    s.texts = [("OIL", 102, 130, 11, MARK), ("PSI", 102, 143, 10, MARK_DIM)]
    return s.draw(job)


@draws(1030)
def fuel_pressure_dial(job):
    s = Scale("Fuel_Pressure", 1040, r_ticks=69, to_host=lambda u: u * PSF_PER_PSI, **SMALL)
    s.bands = [(16, 18, 63, 69, GREEN)]
    s.lines = [(14, 55, 69, 3, RED), (25, 55, 69, 3, RED)]
    s.minor = [(frange(0, 35, 1), 6, 1.3)]
    s.major = [(frange(0, 35, 5), 12, 2.6)]
    s.numbers = [(u, str(u), 48, 14) for u in range(0, 31, 10)]
    s.numbers += [(u, str(u), 79, 10) for u in (5, 15, 25)]
    s.texts = [("FUEL", 100, 122, 10, MARK), ("PSI", 100, 134, 9, MARK_DIM)]
    return s.draw(job)


@draws(4090)
def hydraulic_dial(job):
    s = Scale("Hydraulic_Pressure", 4100, 148, 62, 71, 52, lambda u: u * PSF_PER_PSI)
    s.bands = [(1000, 1500, 48, 52, GREEN)]
    s.lines = [(1750, 42, 52, 2.6, RED)]
    s.minor = [(frange(0, 2000, 100), 5, 1.1)]
    s.major = [(frange(0, 2000, 500), 10, 2.2)]
    s.numbers = [(u, str(u // 100), 34, 10) for u in range(0, 2001, 500)]
    s.texts = [("HYD", 74, 98, 9, MARK), ("PSI X 100", 74, 110, 7, MARK_DIM)]
    return s.draw(job)


@draws(370)
def voltmeter_dial(job):
    s = Scale("Voltmeter", 380, r_ticks=100, **SMALL)
    s.bands = [(26, 29, 94, 100, GREEN)]
    s.lines = [(30, 86, 100, 3, RED)]
    s.minor = [(frange(0, 30, 1), 6, 1.3)]
    s.major = [(frange(0, 30, 5), 12, 2.6)]
    s.numbers = [(u, str(u), 76, 17) for u in range(0, 31, 10)]
    s.texts = [("VOLTS", 104, 112, 13, MARK), ("DC", 104, 126, 9, MARK_DIM)]
    return s.draw(job)


@draws(400)
def ammeter_dial(job):
    s = Scale("Ammeter", 410, 150, 62, 72, 56)
    s.minor = [(frange(-15, 10, 1), 4, 1.0)]
    s.major = [(frange(-10, 10, 5), 9, 2.0)]
    s.numbers = [(u, ("+%d" % u) if u > 0 else str(u), 40, 11) for u in range(-10, 11, 10)]
    s.texts = [("DC LOAD", 75, 112, 9, MARK), ("AMPS", 75, 124, 7, MARK_DIM)]
    return s.draw(job)


@draws(1020, 1050, 1240, 1270, 2240, 390)
def engine_small_glass(job):
    return small_glass(job)


@draws(4110)
def hydraulic_glass(job):
    return glass(148, 148, 74, 74, 62, 71)


@draws(420)
def ammeter_glass(job):
    return glass(150, 150, 75, 75, 62, 72)


@draws(1010, 1040, 1230, 1260, 380, 410, 4100, 2230)
def engine_needle(job):
    gauge = {1010: "Oil_Temperature", 1040: "Fuel_Pressure", 1230: "CHT_Indicator",
             1260: "Carb_Temperature", 380: "Voltmeter", 410: "Ammeter",
             4100: "Hydraulic_Pressure", 2230: "Oil_Pressure"}[job.id]
    n = job.layout.needle(gauge, job.id)
    thin = job.height <= 8
    return needle(job.width, job.height, n.offset, blade=1.8 if thin else 2.6,
                  hub=0 if n.offset[0] < 4 else min(n.offset[0] - 1, job.height / 2.0 - 1))
