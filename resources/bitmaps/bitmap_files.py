#!/usr/bin/env python3
"""The Kestrel Instruments bitmap files: their list, their format, their check.

The library that ../art/draw_bitmaps draws the artwork with, and a command
of its own. Reads ../bitmaps.rc (the one list of bitmap ids), writes a
picture as a Windows BMP file, checks the files, and draws the plain
placeholder look of a picture that has no drawing of its own. For every
BITMAP line, the file it names is a Windows BMP of the size and bit depth
given in the line's comment:

    40 BITMAP "bitmaps/0040.bmp"  // 150 x 25, 8 bpp: Registration: strip: role

(the name column, "strip", names the id for the gauges' code: bitmap::
registration::strip; it is unique within its gauge).

The files are plain BITMAPFILEHEADER + 40-byte BITMAPINFOHEADER bitmaps,
uncompressed, bottom-up, rows padded to 4 bytes; 8 bpp ones carry a
256-entry grey palette, 24 bpp ones are BGR. The output depends only on
bitmaps.rc, so every run writes the same bytes.

What a placeholder looks like follows from the role text of its line
(remarks in brackets aside), tested in this order:

  - contains "entirely black":   all black (transparent);
  - starts "digit drum strip":   one cell per window height (the window
    is the next id), each cell with its digit, or the channel endings
    00 25 50 75 when the role says "channel endings";
  - starts "heading scale strip", followed by the labels: the labels
    spread along the strip, a tick under each;
  - "sprite companion", or starts "cover plate" or "centre wires":
    black with a light frame;
  - starts "bezel", "glass" or "course scale", or "light ring on black":
    black with a light round ring;
  - starts with a plate word (dial, face, case, plate, panel, ...):
    dark grey plate;
  - names a knob, disc, card, ball, lens, lamp, light or ring: grey disc
    on black, with a light radius towards three o'clock;
  - names a needle, pointer, hand, bar, marker or the miniature
    aircraft: black with a light stroke along the long axis;
  - anything else: dark grey plate.

A plate has a 1-pixel light frame. The id is written in a small pixel
font wherever it fits. Pure black (0, 0, 0) is used only where the
picture should let what lies under it show through.

Usage:
    bitmap_files.py              write every file as its placeholder
    bitmap_files.py --check      check that every file exists with the
                                 size and depth its line states
    bitmap_files.py --list       print id, size, depth and look of each
"""

import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RC_DIR = os.path.dirname(HERE)
RC_PATH = os.path.join(RC_DIR, "bitmaps.rc")

BLACK, DARK, LIGHT, TEXT = 0, 64, 200, 240

LINE_RE = re.compile(
    r'^\s*(\d+)\s+BITMAP\s+"([^"]+)"\s*//\s*(\d+) x (\d+), (8|24) bpp: ([^:]+): '
    r'([a-z][a-z0-9_]*): (.+?)\s*$')
LANG_RE = re.compile(r'^\s*LANGUAGE\s+(0x[0-9A-Fa-f]+|\d+)\s*,\s*(0x[0-9A-Fa-f]+|\d+)')


# --------------------------------------------------------------- the list

class Entry:
    def __init__(self, bid, path, w, h, bpp, gauge, name, role, lang, lineno):
        self.id, self.path, self.w, self.h, self.bpp = bid, path, w, h, bpp
        self.gauge, self.name, self.role = gauge, name, role
        self.lang, self.lineno = lang, lineno


def read_rc(path=RC_PATH):
    """Return the BITMAP entries of the script, and a list of problems."""
    entries, problems = [], []
    lang = None
    with open(path, encoding="ascii") as f:
        for n, raw in enumerate(f, 1):
            m = LANG_RE.match(raw)
            if m:
                lang = (int(m.group(1), 0), int(m.group(2), 0))
                continue
            if re.match(r'^\s*\d+\s+BITMAP\b', raw):
                m = LINE_RE.match(raw)
                if not m:
                    problems.append("line %d: BITMAP line without a "
                                    "'// W x H, N bpp: GAUGE: name: role' comment" % n)
                    continue
                bid, p, w, h, bpp, gauge, name, role = m.groups()
                entries.append(Entry(int(bid), p, int(w), int(h), int(bpp),
                                     gauge.strip(), name, role, lang, n))
    seen, named = {}, {}
    for e in entries:
        if e.id in seen:
            problems.append("line %d: id %d already on line %d"
                            % (e.lineno, e.id, seen[e.id]))
        seen[e.id] = e.lineno
        key = (e.gauge.lower(), e.name)
        if key in named:
            problems.append("line %d: %s: %s already names the id on line %d"
                            % (e.lineno, e.gauge, e.name, named[key]))
        named[key] = e.lineno
        if e.lang is None:
            problems.append("line %d: id %d before any LANGUAGE statement"
                            % (e.lineno, e.id))
        if e.w < 1 or e.h < 1:
            problems.append("line %d: id %d has an empty size" % (e.lineno, e.id))
    for a, b in zip(entries, entries[1:]):
        if a.lang == b.lang and b.id <= a.id:
            problems.append("line %d: id %d not after id %d in its language block"
                            % (b.lineno, b.id, a.id))
    return entries, problems


# ------------------------------------------------------------ pixel font

GLYPHS = {
    "0": ("111", "101", "101", "101", "111"),
    "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"),
    "3": ("111", "001", "111", "001", "111"),
    "4": ("101", "101", "111", "001", "001"),
    "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"),
    "7": ("111", "001", "001", "001", "001"),
    "8": ("111", "101", "111", "101", "111"),
    "9": ("111", "101", "111", "001", "111"),
    "-": ("000", "000", "111", "000", "000"),
    "N": ("101", "111", "111", "101", "101"),
    "E": ("111", "100", "110", "100", "111"),
    "S": ("111", "100", "111", "001", "111"),
    "W": ("101", "101", "111", "111", "101"),
}


def text_size(text, s):
    return len(text) * 4 * s - s, 5 * s


def fit_scale(text, w, h, frac_w=0.6, frac_h=0.5, most=4):
    """Largest font scale (0 if none) at which text fits a w x h area."""
    tw, th = text_size(text, 1)
    if tw + 4 > w or th + 4 > h:
        return 0
    s = min(most, int(w * frac_w) // tw, int(h * frac_h) // th)
    return max(1, s)


# --------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h, fill=BLACK):
        self.w, self.h = w, h
        self.px = bytearray([fill]) * (w * h)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Fill the rectangle x0 <= x < x1, y0 <= y < y1."""
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.w, x1), min(self.h, y1)
        for y in range(y0, y1):
            self.px[y * self.w + x0:y * self.w + x1] = bytes([c]) * max(0, x1 - x0)

    def frame(self, c, t=1):
        w, h = self.w, self.h
        self.rect(0, 0, w, t, c)
        self.rect(0, h - t, w, h, c)
        self.rect(0, 0, t, h, c)
        self.rect(w - t, 0, w, h, c)

    def disc(self, fill, edge, t=1):
        """Disc inscribed in the picture; ring of width t in edge."""
        cx, cy = self.w / 2.0, self.h / 2.0
        r = min(self.w, self.h) / 2.0
        for y in range(self.h):
            dy = y + 0.5 - cy
            for x in range(self.w):
                dx = x + 0.5 - cx
                d = math.sqrt(dx * dx + dy * dy)
                if d <= r:
                    if d > r - t:
                        self.px[y * self.w + x] = edge
                    elif fill is not None:
                        self.px[y * self.w + x] = fill

    def text(self, text, x0, y0, s, c):
        for i, ch in enumerate(text):
            rows = GLYPHS[ch]
            gx = x0 + i * 4 * s
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        self.rect(gx + rx * s, y0 + ry * s,
                                  gx + (rx + 1) * s, y0 + (ry + 1) * s, c)

    def text_centred(self, text, cx, cy, s, c):
        tw, th = text_size(text, s)
        self.text(text, int(round(cx - tw / 2.0)), int(round(cy - th / 2.0)), s, c)


# ------------------------------------------------------------ the looks

PLATE_WORDS = ("panel icon", "view icon", "dial", "face", "case", "plate",
               "round plate", "panel", "housing", "compass housing",
               "background", "quadrant", "slot", "lever slot", "placard",
               "display window", "striped", "dark checklist", "red warning flag",
               "window")


def look_of(role):
    # Remarks in brackets (sharing, which image it is) do not change the look.
    r = re.sub(r"\([^)]*\)", "", role.lower()).strip()
    if "entirely black" in r:
        return "black"
    if r.startswith("digit drum strip"):
        return "drum"
    if r.startswith("heading scale strip"):
        return "compass"
    if "sprite companion" in r or r.startswith(("cover plate", "centre wires")):
        return "frame"
    if r.startswith(("bezel", "glass", "course scale")) or "light ring on black" in r:
        return "ring"
    if any(r == w or r.startswith(w + " ") or r.startswith(w + ",") for w in PLATE_WORDS):
        return "plate"
    if re.search(r"\b(knob|disc|card|ball|lens|lamp|light|ring|horizon bar)\b", r):
        return "disc"
    if re.search(r"\b(needle|pointer|hand|bar|marker|miniature aircraft)\b", r):
        return "needle"
    return "plate"


def draw(e, by_id):
    w, h, label = e.w, e.h, str(e.id)
    look = look_of(e.role)
    if look == "black":
        return Canvas(w, h, BLACK)

    if look == "plate":
        c = Canvas(w, h, DARK)
        c.frame(LIGHT)
        s = fit_scale(label, w, h)
        if s:
            c.text_centred(label, w / 2.0, h / 2.0, s, TEXT)
        return c

    if look == "ring":
        c = Canvas(w, h, BLACK)
        c.disc(None, LIGHT, max(1, min(w, h) // 60))
        s = fit_scale(label, w, h, 0.3, 0.25, 2)
        if s:
            c.text_centred(label, w / 2.0, h * 0.8, s, TEXT)
        return c

    if look == "frame":
        c = Canvas(w, h, BLACK)
        c.frame(LIGHT)
        s = fit_scale(label, w, h, 0.3, 0.25, 2)
        if s:
            c.text_centred(label, w / 2.0, h * 0.85, s, TEXT)
        return c

    if look == "disc":
        c = Canvas(w, h, BLACK)
        t = max(1, min(w, h) // 40)
        c.disc(DARK, LIGHT, t)
        cy = h // 2
        c.rect(w // 2, cy - (t - 1) // 2, w - t, cy + t // 2 + 1, LIGHT)
        s = fit_scale(label, w, h, 0.45, 0.2, 3)
        if s:
            tw, th = text_size(label, s)
            c.text_centred(label, w / 2.0, cy - t - 2 - th / 2.0, s, TEXT)
        return c

    if look == "needle":
        c = Canvas(w, h, BLACK)
        t = max(1, min(w, h) // 8)
        if w >= h:
            cy = h // 2
            c.rect(0, cy - (t - 1) // 2, w, cy + t // 2 + 1, LIGHT)
            tw, th = text_size(label, 1)
            room = cy - (t - 1) // 2 - 1
            if room >= th + 1 and w >= tw + 4:
                c.text_centred(label, w / 2.0, room - th / 2.0, 1, TEXT)
        else:
            cx = w // 2
            c.rect(cx - (t - 1) // 2, 0, cx + t // 2 + 1, h, LIGHT)
        return c

    if look == "drum":
        window = by_id.get(e.id + 1)
        if window is None or window.h < 1 or window.h > h:
            raise SystemExit("id %d: digit drum strip without its window at id %d"
                             % (e.id, e.id + 1))
        ch = window.h
        cells = h // ch
        c = Canvas(w, h, DARK)
        if "channel endings" in e.role.lower():
            names = {0: "00", 2: "25", 5: "50", 7: "75", 10: "00"}
            labels = [names.get(i, "-") for i in range(cells)]
        else:
            labels = [str(i % 10) for i in range(cells)]
        for i, lab in enumerate(labels):
            y0 = i * ch
            c.rect(0, y0, w, y0 + 1, LIGHT)
            s = fit_scale(lab, w, ch - 1, 0.8, 0.8, 3)
            if s:
                c.text_centred(lab, w / 2.0, y0 + 1 + (ch - 1) / 2.0, s, TEXT)
        c.rect(0, h - 1, w, h, LIGHT)
        c.rect(0, 0, 1, h, LIGHT)
        c.rect(w - 1, 0, w, h, LIGHT)
        return c

    if look == "compass":
        c = Canvas(w, h, DARK)
        c.frame(LIGHT)
        m = re.search(r"strip\s+([0-9A-Z ]+)$", e.role)
        labels = m.group(1).split() if m else []
        n = max(1, len(labels))
        step = w / float(n)
        for k, lab in enumerate(labels):
            cx = (k + 0.5) * step
            s = fit_scale(lab, int(step), h, 0.8, 0.4, 3) or 1
            tw, th = text_size(lab, s)
            c.text_centred(lab, cx, h * 0.35, s, TEXT)
            x = int(cx)
            c.rect(x, int(h * 0.35 + th / 2.0) + 2, x + 1, h - 1, LIGHT)
        return c

    raise AssertionError(look)


# ------------------------------------------------------------ BMP files

def bmp_bytes(canvas, bpp):
    w, h = canvas.w, canvas.h
    if bpp == 8:
        palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
        row_len = (w + 3) & ~3
    else:
        palette = b""
        row_len = (w * 3 + 3) & ~3
    pad = b"\0" * (row_len - (w if bpp == 8 else w * 3))
    rows = []
    for y in range(h - 1, -1, -1):
        line = canvas.px[y * w:(y + 1) * w]
        if bpp == 24:
            line = bytes(v for p in line for v in (p, p, p))
        rows.append(bytes(line) + pad)
    data = b"".join(rows)
    off = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, len(data),
                       2835, 2835, 256 if bpp == 8 else 0, 0)
    head = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    return head + info + palette + data


def check_file(e):
    """Return a list of problems with the file of one entry."""
    path = os.path.join(RC_DIR, e.path)
    if not os.path.isfile(path):
        return ["%d: %s is missing" % (e.id, e.path)]
    with open(path, "rb") as f:
        b = f.read()
    if len(b) < 54 or b[:2] != b"BM":
        return ["%d: %s is not a BMP file" % (e.id, e.path)]
    magic, size, _, _, off = struct.unpack_from("<2sIHHI", b, 0)
    (bisize, w, h, planes, bpp, comp, _, _, _, used, _) = \
        struct.unpack_from("<IiiHHIIiiII", b, 14)
    out = []
    if bisize != 40:
        out.append("info header of %d bytes" % bisize)
    if size != len(b):
        out.append("file size field %d, file %d bytes" % (size, len(b)))
    if (w, h) != (e.w, e.h):
        out.append("%d x %d, listed %d x %d" % (w, h, e.w, e.h))
    if bpp != e.bpp:
        out.append("%d bpp, listed %d" % (bpp, e.bpp))
    if planes != 1 or comp != 0:
        out.append("planes %d, compression %d" % (planes, comp))
    colours = (used or 256) if bpp == 8 else 0
    row_len = ((w * bpp + 31) // 32) * 4 if w > 0 else 0
    if off != 54 + 4 * colours:
        out.append("pixel data at %d, expected %d" % (off, 54 + 4 * colours))
    if h > 0 and len(b) != off + row_len * h:
        out.append("%d bytes, expected %d" % (len(b), off + row_len * h))
    return ["%d: %s: %s" % (e.id, e.path, p) for p in out]


# ----------------------------------------------------------------- main

def main(argv):
    entries, problems = read_rc()
    by_id = {e.id: e for e in entries}
    if problems:
        for p in problems:
            print("bitmaps.rc: " + p, file=sys.stderr)
        return 1

    if "--list" in argv:
        for e in entries:
            print("%5d  %4d x %-4d %2d bpp  lang %02X/%02X  %-7s %s: %s"
                  % (e.id, e.w, e.h, e.bpp, e.lang[0], e.lang[1],
                     look_of(e.role), e.gauge, e.role))
        return 0

    if "--check" in argv:
        bad = []
        for e in entries:
            bad += check_file(e)
        listed = {os.path.normcase(os.path.abspath(os.path.join(RC_DIR, e.path)))
                  for e in entries}
        for name in sorted(os.listdir(HERE)):
            full = os.path.normcase(os.path.join(HERE, name))
            if name.lower().endswith(".bmp") and full not in listed:
                bad.append("%s is not listed in bitmaps.rc" % name)
        for p in bad:
            print(p, file=sys.stderr)
        n8 = sum(1 for e in entries if e.bpp == 8)
        n24 = len(entries) - n8
        langs = {}
        for e in entries:
            langs[e.lang] = langs.get(e.lang, 0) + 1
        total = sum(os.path.getsize(os.path.join(RC_DIR, e.path))
                    for e in entries if os.path.isfile(os.path.join(RC_DIR, e.path)))
        print("%d bitmaps (%d at 8 bpp, %d at 24 bpp); %s; %d bytes of files; %s"
              % (len(entries), n8, n24,
                 ", ".join("language %02X/%02X: %d" % (k[0], k[1], v)
                           for k, v in sorted(langs.items())),
                 total, "FAILED" if bad else "all files match"))
        return 1 if bad else 0

    for e in entries:
        data = bmp_bytes(draw(e, by_id), e.bpp)
        path = os.path.join(RC_DIR, e.path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print("wrote %d bitmaps" % len(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
