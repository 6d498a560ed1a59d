#!/usr/bin/env python3
"""Small RIFF/WAVE helper for the Kestrel Instruments sound set.

  wavtool.py strip IN OUT
      Rewrite IN as OUT keeping only the fmt and data chunks (drops fact,
      LIST and anything else sox may add). An odd-length data chunk keeps
      its RIFF pad byte; the pad byte is not counted in the data size.

  wavtool.py check FILE TAG CHANNELS RATE BITS BLOCKALIGN AVGBYTES FMTSIZE DATASIZE
      Verify FILE: RIFF size consistent with the file length, chunk list
      exactly fmt + data, and the fmt fields / data size as given.
      For FMTSIZE 50 (Microsoft ADPCM) cbSize, samples-per-block and the
      seven standard coefficient pairs are checked too. Exit status 1 on
      any mismatch.

  wavtool.py level FILE [MIN_RMS]
      For 8/16-bit PCM: print RMS (full scale = 1.0), peak, the share of
      10 ms windows above 2 % of full scale, and the span from the first to
      the last such window as a share of the file. Exit status 1 when the
      RMS is below MIN_RMS (default 0).

Standard library only.
"""
import struct
import sys

MSADPCM_COEFS = [(256, 0), (512, -256), (0, 0), (192, 64),
                 (240, 0), (460, -208), (392, -232)]


def read_chunks(blob):
    if len(blob) < 12 or blob[0:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError("not a RIFF/WAVE file")
    riff_size = struct.unpack_from("<I", blob, 4)[0]
    chunks = []
    pos = 12
    end = min(len(blob), 8 + riff_size)
    while pos + 8 <= end:
        cid = blob[pos:pos + 4]
        size = struct.unpack_from("<I", blob, pos + 4)[0]
        body = blob[pos + 8:pos + 8 + size]
        if len(body) != size:
            raise ValueError("chunk %r truncated" % cid)
        chunks.append((cid, body))
        pos += 8 + size + (size & 1)
    return riff_size, chunks, pos


def build(fmt, data):
    out = bytearray()
    body = b"WAVE"
    body += b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    if len(data) & 1:
        body += b"\x00"
    out += b"RIFF" + struct.pack("<I", len(body)) + body
    return bytes(out)


def cmd_strip(src, dst):
    with open(src, "rb") as f:
        blob = f.read()
    _, chunks, _ = read_chunks(blob)
    fmt = [b for c, b in chunks if c == b"fmt "]
    data = [b for c, b in chunks if c == b"data"]
    if len(fmt) != 1 or len(data) != 1:
        raise ValueError("%s: expected one fmt and one data chunk" % src)
    with open(dst, "wb") as f:
        f.write(build(fmt[0], data[0]))
    return 0


def cmd_check(path, tag, channels, rate, bits, align, avg, fmt_size, data_size):
    errors = []
    with open(path, "rb") as f:
        blob = f.read()
    try:
        riff_size, chunks, end = read_chunks(blob)
    except ValueError as exc:
        print("FAIL %s: %s" % (path, exc))
        return 1
    if riff_size + 8 != len(blob):
        errors.append("RIFF size %d + 8 != file length %d" % (riff_size, len(blob)))
    if end != len(blob):
        errors.append("chunk walk ends at %d, file is %d bytes" % (end, len(blob)))
    ids = [c.decode("latin-1") for c, _ in chunks]
    if ids != ["fmt ", "data"]:
        errors.append("chunk list %r, want ['fmt ', 'data']" % ids)
    fmt = dict(chunks).get(b"fmt ", b"")
    data = dict(chunks).get(b"data", b"")
    if len(fmt) != fmt_size:
        errors.append("fmt size %d, want %d" % (len(fmt), fmt_size))
    if len(fmt) >= 16:
        got = struct.unpack_from("<HHIIHH", fmt, 0)
        want = (tag, channels, rate, avg, align, bits)
        names = ("format tag", "channels", "sample rate", "avg bytes/s",
                 "block align", "bits/sample")
        for n, g, w in zip(names, got, want):
            if g != w:
                errors.append("%s %d, want %d" % (n, g, w))
    if fmt_size == 50 and len(fmt) == 50:
        cb, spb, ncoef = struct.unpack_from("<HHH", fmt, 16)
        coefs = [struct.unpack_from("<hh", fmt, 22 + 4 * i) for i in range(7)]
        want_spb = (align - 7 * channels) * 8 // (bits * channels) + 2
        if cb != 32:
            errors.append("cbSize %d, want 32" % cb)
        if spb != want_spb:
            errors.append("samples per block %d, want %d" % (spb, want_spb))
        if ncoef != 7 or coefs != MSADPCM_COEFS:
            errors.append("ADPCM coefficient table not the standard one")
    if len(data) != data_size:
        errors.append("data size %d, want %d" % (len(data), data_size))
    if errors:
        for e in errors:
            print("FAIL %s: %s" % (path, e))
        return 1
    print("ok   %-44s tag=%d ch=%d rate=%d bits=%d align=%d avg=%d fmt=%d data=%d"
          % (path, tag, channels, rate, bits, align, avg, fmt_size, data_size))
    return 0


def cmd_level(path, min_rms):
    with open(path, "rb") as f:
        blob = f.read()
    _, chunks, _ = read_chunks(blob)
    chunks = dict(chunks)
    tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", chunks[b"fmt "], 0)
    data = chunks[b"data"]
    if tag != 1 or bits not in (8, 16):
        print("skip %s: not 8/16-bit PCM" % path)
        return 0
    if bits == 8:
        samples = [(b - 128) / 128.0 for b in data]
    else:
        n = len(data) // 2
        samples = [v / 32768.0 for v in struct.unpack("<%dh" % n, data[:2 * n])]
    if not samples:
        print("FAIL %s: no samples" % path)
        return 1
    rms = (sum(v * v for v in samples) / len(samples)) ** 0.5
    peak = max(abs(v) for v in samples)
    win = max(1, rate * channels // 100)
    active = []
    for i in range(0, len(samples), win):
        w = samples[i:i + win]
        active.append((sum(v * v for v in w) / len(w)) ** 0.5 > 0.02)
    on = [i for i, a in enumerate(active) if a]
    share = len(on) / len(active)
    span = (on[-1] - on[0] + 1) / len(active) if on else 0.0
    print("lvl  %-44s rms=%.4f peak=%.3f active=%3.0f%% span=%3.0f%%"
          % (path, rms, peak, 100 * share, 100 * span))
    if rms < min_rms:
        print("FAIL %s: RMS %.4f below %.4f" % (path, rms, min_rms))
        return 1
    return 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "level":
        return cmd_level(argv[2], float(argv[3]) if len(argv) == 4 else 0.0)
    if len(argv) == 4 and argv[1] == "strip":
        return cmd_strip(argv[2], argv[3])
    if len(argv) == 11 and argv[1] == "check":
        return cmd_check(argv[2], *[int(a) for a in argv[3:]])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
