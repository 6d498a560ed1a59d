#!/usr/bin/env python3
"""Draws docs/pictures/scaling-before-after.png: three needles (the airspeed
indicator's, the altimeter's and the tachometer's) drawn at half and at twice
their pictures' size (300 pixels a side), each crop by one host (left) beside the same crop by
another (right), enlarged without smoothing.

    docs/pictures/make_scaling_comparison.py BEFORE_HOST AFTER_HOST OUT.png

Each host draws the same small panel (written here) with its own module,
the cache of scaled pictures off, so that both scale every picture."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

PANEL = """[Window Titles]
Window00=Scaling

[Window00]
size_mm=2000,900
position=0
visible=1
ident=MAIN_PANEL
background_color=20,20,20
gauge00=Kestrel_Instr!Airspeed, 20, 20, 150, 150
gauge01=Kestrel_Instr!Altimeter, 200, 20, 150, 150
gauge02=Kestrel_Instr!Tachometer, 380, 20, 150, 150
gauge03=Kestrel_Instr!Airspeed, 20, 220, 600, 600
gauge04=Kestrel_Instr!Altimeter, 680, 220, 600, 600
gauge05=Kestrel_Instr!Tachometer, 1340, 220, 600, 600
"""
SETTINGS = ["indicated_airspeed_knots=150", "indicated_altitude_feet=2650",
            "engine_rpm=2350"]


def read_png(path):
    data = open(path, "rb").read()
    at, chunks = 8, {}
    width = height = colour = 0
    idat = b""
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    step = 4 if colour == 6 else 3
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def draw(host, folder, name):
    panel = os.path.join(folder, "scaling.cfg")
    with open(panel, "w") as out:
        out.write(PANEL)
    picture = os.path.join(folder, name + ".png")
    command = [host, "render", panel, "-o", picture]
    for setting in SETTINGS:
        command += ["--set", setting]
    subprocess.run(command, check=True, env=dict(os.environ, KESTREL_NO_CACHE="1"))
    return read_png(picture)


def crop(rows, x, y, side, enlarge):
    return [[rows[y + j // enlarge][x + i // enlarge] for i in range(side * enlarge)]
            for j in range(side * enlarge)]


def main():
    before_host, after_host, out = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        before, after = draw(before_host, folder, "before"), draw(after_host, folder, "after")
    tile, gap = 192, 6
    # Each crop's top left corner: along each needle, the same part of the
    # dial at both sizes (a crop at half size takes in twice as much of it).
    half = [(104, 104), (289, 86), (455, 79)]
    double = [(359, 559), (1036, 482), (1642, 456)]
    grey = (255, 255, 255)
    width = 3 * (2 * tile + 2) + 2 * gap
    canvas = [[grey] * width for _ in range(2 * tile + gap)]
    for row, (places, side, enlarge) in enumerate([(half, 48, 4), (double, 96, 2)]):
        for column, (x, y) in enumerate(places):
            for k, rows in enumerate([before, after]):
                part = crop(rows, x, y, side, enlarge)
                left = column * (2 * tile + 2 + gap) + k * (tile + 2)
                top = row * (tile + gap)
                for j in range(tile):
                    canvas[top + j][left:left + tile] = part[j]
    write_png(out, canvas)


if __name__ == "__main__":
    main()
