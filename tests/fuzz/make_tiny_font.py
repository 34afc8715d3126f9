#!/usr/bin/env python3
"""Writes corpus/ttfont/tiny.ttf, the seed of the TrueType text harness: a
TrueType font of three glyphs (an empty .notdef; 'A', a square with a square
hole; 'O', a ring drawn with control points only) and a character map."""
import os
import struct


def glyph(contours):
    """A simple glyph: contours of (x, y, on_curve) points, 16-bit deltas."""
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes(1 if p[2] else 0 for p in points)
    for axis in (0, 1):
        last = 0
        for p in points:
            data += struct.pack(">h", p[axis] - last)
            last = p[axis]
    return data + b"\0" * (len(data) % 2)


def square(x, y, size, reverse=False):
    ring = [(x, y, 1), (x, y + size, 1), (x + size, y + size, 1), (x + size, y, 1)]
    return ring[::-1] if reverse else ring


glyphs = [b"", glyph([square(100, 0, 600), square(250, 150, 300, True)]),
          glyph([[(400, 0, 0), (100, 350, 0), (400, 700, 0), (700, 350, 0)]])]
loca, glyf = [], b""
for g in glyphs:
    loca.append(len(glyf) // 2)
    glyf += g
loca.append(len(glyf) // 2)

segments = [(65, 1), (79, 2), (0xFFFF, None)]
seg_x2 = 2 * len(segments)
ends = b"".join(struct.pack(">H", c) for c, _ in segments)
starts = b"".join(struct.pack(">H", c) for c, _ in segments)
deltas = b"".join(struct.pack(">h", (g - c) if g is not None else 1) for c, g in segments)
offsets = b"\0\0" * len(segments)
body = struct.pack(">HHH", 4, 2, 1) + ends + b"\0\0" + starts + deltas + offsets
cmap4 = struct.pack(">HHHH", 4, 0, 0, seg_x2) + body  # length patched below
cmap4 = cmap4[:2] + struct.pack(">H", len(cmap4)) + cmap4[4:]
cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap4

tables = {
    b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1024, 0, 0,
                         0, 0, 800, 700, 0, 8, 2, 0, 0),
    b"hhea": struct.pack(">Ihhh" + "H" + "hhh" + "hhh" + "hhhh" + "hH", 0x10000, 800, -200, 0, 800,
                         0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, len(glyphs)),
    b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, len(glyphs), 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
    b"hmtx": b"".join(struct.pack(">Hh", 800, 100) for _ in glyphs),
    b"loca": b"".join(struct.pack(">H", o) for o in loca),
    b"glyf": glyf,
    b"cmap": cmap,
}
tags = sorted(tables)
out = struct.pack(">IHHHH", 0x10000, len(tags), 64, 2, len(tags) * 16 - 64)
offset = 12 + 16 * len(tags)
data = b""
for tag in tags:
    t = tables[tag]
    out += tag + struct.pack(">III", 0, offset + len(data), len(t))
    data += t + b"\0" * (-len(t) % 4)
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "ttfont", "tiny.ttf")
with open(path, "wb") as f:
    f.write(out + data)
