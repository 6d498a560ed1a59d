"""The geometry the pictures are drawn to, as the module declares it.

layout.json is what kestrel-layout prints: for every gauge, its elements in
drawing order with bitmap, position, offset and, for needles, the table rows
(x, y, value). The host's rule for turning a table into a needle angle is
repeated here (needle_angle), so that a graduation drawn for a value lies
exactly where the needle points for that value.
"""

import json
import math
import os

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYOUT_PATH = os.path.join(HERE, "layout.json")


# The sense in which the host turns a sprite for a positive rotation value:
# +1 clockwise, -1 anticlockwise. The module's declarations only read right
# with -1: the directional gyro's and the RMI's cards turn by +heading (a
# normal card, numbers clockwise, must turn anticlockwise as the heading
# grows), and the attitude horizon turns by -bank. Pictures that sprites
# carry are drawn for this sense (see the cards and the pressure disc).
SPRITE_SENSE = -1


class Layout:
    def __init__(self, path=LAYOUT_PATH):
        with open(path, encoding="utf-8") as f:
            self.gauges = {g["name"]: g["elements"] for g in json.load(f)["gauges"]}

    def elements(self, gauge):
        return self.gauges[gauge]

    def element(self, gauge, bitmap, kind=None, nth=0):
        """The nth element of `gauge` drawing `bitmap` (of `kind` if given)."""
        found = [e for e in self.gauges[gauge]
                 if e["bitmap"] == bitmap and (kind is None or e["kind"] == kind)]
        if len(found) <= nth:
            raise KeyError("%s has no element %d with bitmap %d" % (gauge, nth, bitmap))
        return found[nth]

    def needle(self, gauge, bitmap, nth=0):
        return Needle(self.element(gauge, bitmap, "needle", nth))


def _point_angle(pivot, row):
    return math.degrees(math.atan2(row[1] - pivot[1], row[0] - pivot[0]))


def _shorter_turn(a, b):
    turn = math.fmod(b - a, 360.0)
    if turn <= -180.0:
        turn += 360.0
    if turn > 180.0:
        turn -= 360.0
    if turn == -180.0:
        turn = 180.0
    return turn


def _scale_turn(a, b, va, vb):
    clockwise = math.fmod(b - a, 360.0)
    if clockwise < 0:
        clockwise += 360.0
    if vb > va:
        return clockwise
    if vb < va:
        return 0.0 if clockwise == 0 else clockwise - 360.0
    return _shorter_turn(a, b)


def _along(v, va, aa, vb, ab):
    if va == vb:
        return aa
    return aa + (v - va) * (ab - aa) / (vb - va)


def needle_angle(pivot, table, value):
    """Degrees clockwise from three o'clock, the host's rule (host/needle_angle)."""
    if not table:
        return value
    first = _point_angle(pivot, table[0])
    if len(table) == 1:
        return first
    last = len(table) - 1
    rising = table[last][2] >= table[0][2]
    before_first = value < table[0][2] if rising else value > table[0][2]
    angle_a = raw_a = second = first
    for i in range(last):
        raw_b = _point_angle(pivot, table[i + 1])
        angle_b = angle_a + _scale_turn(raw_a, raw_b, table[i][2], table[i + 1][2])
        if i == 0:
            second = angle_b
        lo, hi = min(table[i][2], table[i + 1][2]), max(table[i][2], table[i + 1][2])
        if lo <= value <= hi:
            return _along(value, table[i][2], angle_a, table[i + 1][2], angle_b)
        if i + 1 == last:
            if before_first:
                return _along(value, table[0][2], first, table[1][2], second)
            return _along(value, table[last][2], angle_b, table[i][2], angle_a)
        angle_a, raw_a = angle_b, raw_b
    return first


class Needle:
    """A needle element: its pivot on the face, its pivot in its bitmap, its table."""

    def __init__(self, element):
        self.element = element
        self.pivot = tuple(element["position"])
        self.offset = tuple(element["offset"])
        self.table = [tuple(row) for row in element.get("table", [])]
        # The centre of the pivot pixel, where the host turns the bitmap.
        self.centre = (self.pivot[0] + 0.5, self.pivot[1] + 0.5)

    def angle(self, value):
        return needle_angle(self.pivot, self.table, value)

    def point(self, value, radius):
        """The face point `radius` pixels from the pivot towards `value`."""
        return polar(self.centre, self.angle(value), radius)

    def tip_radius(self, row):
        """How far from the pivot the table point of a row lies."""
        return math.hypot(row[0] - self.pivot[0], row[1] - self.pivot[1])


def polar(centre, degrees, radius):
    a = math.radians(degrees)
    return (centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a))
