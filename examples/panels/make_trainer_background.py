#!/usr/bin/env python3
"""Draws kestrel_trainer_panel.bmp, the main panel's background of
kestrel_trainer.cfg: an 8-bit BMP of 750 x 520 pixels, half the panel's
size_mm (1500,1040), which the host stretches onto the window. Pure black is
where the panel is cut away (above the glareshield's curve): the view behind
the window shows there.

    python3 examples/panels/make_trainer_background.py examples/panels/kestrel_trainer_panel.bmp
"""
import struct
import sys

WIDTH, HEIGHT = 750, 520  # half of size_mm

# Palette: 0 the cut-away (black), then the panel's greys and the labels' white.
PALETTE = [
    (0, 0, 0),        # 0 cut away: what lies behind shows
    (46, 50, 54),     # 1 panel face
    (36, 39, 42),     # 2 recessed instrument group
    (62, 67, 72),     # 3 bevel, lit side
    (24, 26, 28),     # 4 bevel, shaded side
    (58, 44, 30),     # 5 glareshield leather
    (200, 200, 190),  # 6 screw heads and the placard line
]

# The instrument groups, in the panel's own pixels (size_mm) halved: the
# flight instruments, the engine and systems, the lamps, the switch rail and
# the toggle icons' strip.
GROUPS = [(5, 5, 440, 270), (440, 5, 745, 200), (440, 215, 745, 250),
          (5, 278, 745, 372), (5, 395, 470, 425)]


def pixel(x, y):
    # The glareshield: a shallow curve across the top, cut away above it.
    curve = 4 + int(18 * ((x - WIDTH / 2) / (WIDTH / 2)) ** 2)
    if y < curve:
        return 0
    if y < curve + 3:
        return 5
    for (x0, y0, x1, y1) in GROUPS:
        if x0 <= x < x1 and y0 <= y < y1:
            if x == x0 or y == y0:
                return 4
            if x == x1 - 1 or y == y1 - 1:
                return 3
            return 2
    # Screw heads at the panel's corners and between the groups.
    for (sx, sy) in [(8, 500), (741, 500), (375, 358), (375, 460)]:
        if (x - sx) ** 2 + (y - sy) ** 2 <= 4:
            return 6
    if 470 <= y <= 471 and 20 <= x < 730:
        return 3
    return 1


def bmp():
    row = (WIDTH + 3) // 4 * 4
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    palette += bytes(4 * (256 - len(PALETTE)))
    rows = bytearray()
    for y in reversed(range(HEIGHT)):  # bottom-up
        line = bytes(pixel(x, y) for x in range(WIDTH))
        rows += line + bytes(row - WIDTH)
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    return header + info + palette + bytes(rows)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(bmp())
