"""Windows BMP files as the module carries them, and the palette they need.

A file is BITMAPFILEHEADER + 40-byte BITMAPINFOHEADER, uncompressed,
bottom-up, rows padded to 4 bytes. An 8-bit file carries a 256-entry
palette; a 24-bit file is BGR.

The palette keeps pure black (0, 0, 0) exactly, at index 0, for the pixels
that are pure black in the picture, and only for them: black is the colour
that lets what lies under a picture show through, so no other colour may
become black on the way into the palette. Pictures with at most 255 other
colours keep them all; larger ones are reduced by median cut. Everything is
ordered by colour value, so the same picture always gives the same bytes.
"""

import struct

BLACK = (0, 0, 0)


def _box_score(box):
    """(score, channel): the widest channel range of a box times its pixels."""
    if len(box) < 2:
        return (-1, 0)
    weight = sum(n for _, n in box)
    best = (-1, 0)
    for ch in range(3):
        values = [c[ch] for c, _ in box]
        score = (max(values) - min(values)) * weight
        if score > best[0]:
            best = (score, ch)
    return best


def _median_cut(histogram, count):
    """Up to `count` representative colours of a {colour: pixels} histogram."""
    boxes = [sorted(histogram.items())]
    scores = [_box_score(boxes[0])]
    while len(boxes) < count:
        best = max(range(len(boxes)), key=lambda i: (scores[i][0], -i))
        score, channel = scores[best]
        if score <= 0:
            break
        box = sorted(boxes[best], key=lambda item: (item[0][channel], item[0]))
        total = sum(n for _, n in box)
        run, cut = 0, 1
        for j, (_, n) in enumerate(box):
            run += n
            if run * 2 >= total:
                cut = min(max(j + 1, 1), len(box) - 1)
                break
        halves = [box[:cut], box[cut:]]
        boxes[best:best + 1] = halves
        scores[best:best + 1] = [_box_score(h) for h in halves]
    colours = []
    for box in boxes:
        weight = sum(n for _, n in box)
        mean = tuple(int(round(sum(c[ch] * n for c, n in box) / weight)) for ch in range(3))
        if mean == BLACK:
            mean = (1, 1, 1)
        colours.append(mean)
    return sorted(set(colours))


def palette_for(pixels):
    """(palette, index of every pixel) for a list of (r, g, b) pixels."""
    histogram = {}
    for p in pixels:
        histogram[p] = histogram.get(p, 0) + 1
    others = {c: n for c, n in histogram.items() if c != BLACK}
    if len(others) <= 255:
        chosen = sorted(others)
        index = {c: i + 1 for i, c in enumerate(chosen)}
    else:
        chosen = _median_cut(others, 255)
        index = {}
        for c in others:
            best, best_d = 0, None
            for i, q in enumerate(chosen):
                d = (c[0] - q[0]) ** 2 * 3 + (c[1] - q[1]) ** 2 * 4 + (c[2] - q[2]) ** 2 * 2
                if best_d is None or d < best_d:
                    best, best_d = i, d
                    if d == 0:
                        break
            index[c] = best + 1
    index[BLACK] = 0
    palette = [BLACK] + chosen
    palette += [BLACK] * (256 - len(palette))
    return palette, [index[p] for p in pixels]


def bmp_bytes(width, height, pixels, bpp):
    """The file for `pixels` (rows top-down, (r, g, b) tuples) at 8 or 24 bpp."""
    if bpp == 8:
        palette, indices = palette_for(pixels)
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
        row_len = (width + 3) & ~3
        pad = b"\0" * (row_len - width)
        rows = [bytes(indices[y * width:(y + 1) * width]) + pad
                for y in range(height - 1, -1, -1)]
    elif bpp == 24:
        table = b""
        row_len = (width * 3 + 3) & ~3
        pad = b"\0" * (row_len - width * 3)
        rows = [b"".join(bytes((b, g, r)) for r, g, b in pixels[y * width:(y + 1) * width]) + pad
                for y in range(height - 1, -1, -1)]
    else:
        raise ValueError("bpp must be 8 or 24")
    data = b"".join(rows)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(data),
                       2835, 2835, 256 if bpp == 8 else 0, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + table + data


def read_bmp(data):
    """(width, height, bpp, pixels top-down as (r, g, b)) of a file bmp_bytes wrote."""
    off = struct.unpack_from("<I", data, 10)[0]
    _, w, h, _, bpp, _, _, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", data, 14)
    pixels = []
    if bpp == 8:
        n = used or 256
        pal = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(n)]
        row_len = (w + 3) & ~3
        for y in range(h - 1, -1, -1):
            row = data[off + y * row_len: off + y * row_len + w]
            pixels.extend(pal[i] for i in row)
    else:
        row_len = (w * 3 + 3) & ~3
        for y in range(h - 1, -1, -1):
            base = off + y * row_len
            pixels.extend((data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                          for x in range(w))
    return w, h, bpp, pixels
