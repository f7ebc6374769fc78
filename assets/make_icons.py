#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Renders SVG drawings into 16-colour Windows icons (32x32 and 16x16 images).

Each image is stored as a 4 bits-per-pixel palette bitmap with a 1-bit AND mask, so the
ground around the drawing is transparent. Only the standard library is used; rsvg-convert
renders the SVG and ImageMagick's convert averages it down to icon size.

Usage: make_icons.py OUT.ico SVG32 [SVG16] [--flag]
  --flag  draws the SVG as a flag rectangle with a thin dark edge, centred on a
          transparent ground (32x24 inside 32x32, 16x12 inside 16x16).
"""

import functools
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

PALETTE_SIZE = 16
OVERSAMPLE = 8
EDGE = (64, 64, 64)
MIN_SHARE = 0.004


def to_pixels(raw):
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


def render_rgba(svg, width, height):
    """Returns (width*height RGBA pixels, {rgb: count} of the solid colours of a large render).

    The small image is the large render box-averaged down; the palette is made of the large
    render's solid colours.
    """
    with tempfile.TemporaryDirectory() as tmp:
        big = Path(tmp) / "big.png"
        subprocess.run(
            ["rsvg-convert", "-w", str(width * OVERSAMPLE), "-h", str(height * OVERSAMPLE),
             "-o", str(big), str(svg)], check=True)
        big_raw = subprocess.run(["convert", str(big), "-depth", "8", "rgba:-"],
                                 check=True, capture_output=True).stdout
        raw = subprocess.run(
            ["convert", str(big), "-filter", "Box", "-resize", f"{width}x{height}!",
             "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(raw) != width * height * 4:
        sys.exit(f"unexpected raster size from {svg}")
    return to_pixels(raw), solid_colours(to_pixels(big_raw), width * OVERSAMPLE)


def solid_colours(pixels, width):
    """{rgb: count} of the opaque pixels whose 3x3 neighbourhood is all one colour.

    Antialiased edges are thin, so their blends drop out and the drawing's own colours remain.
    """
    histogram = {}
    height = len(pixels) // width
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            p = pixels[y * width + x]
            if p[3] == 255 and all(pixels[(y + dy) * width + x + dx] == p
                                   for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                histogram[p[:3]] = histogram.get(p[:3], 0) + 1
    return histogram


def flag_image(svg, size):
    """A flag rectangle (4:3, with a one-pixel dark edge) centred on a transparent square."""
    flag_h = size * 3 // 4
    top = (size - flag_h) // 2
    inner, histogram = render_rgba(svg, size - 2, flag_h - 2)
    colours = main_colours(histogram)[:PALETTE_SIZE - 1]
    pixels = [(0, 0, 0, 0)] * (size * size)
    for y in range(flag_h):
        for x in range(size):
            inside = 0 < x < size - 1 and 0 < y < flag_h - 1
            rgb = nearest(inner[(y - 1) * (size - 2) + x - 1], colours) if inside else EDGE
            pixels[(top + y) * size + x] = (*rgb, 255)
    return pixels, colours + [EDGE]


def nearest(pixel, palette):
    return min(palette, key=lambda c: distance2(pixel, c))


@functools.lru_cache(maxsize=None)
def lab(rgb):
    """CIE L*a*b* of an sRGB colour, where distances follow what the eye sees."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb[:3])
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.9505, \
        0.2126 * r + 0.7152 * g + 0.0722 * b, (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.089
    fx, fy, fz = (t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116 for t in xyz)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def distance2(a, b):
    return sum((p - q) ** 2 for p, q in zip(lab(a[:3]), lab(b[:3])))


def quantize(colours, fixed=()):
    """Picks at most 16 palette colours for a {rgb: count} histogram (k-means, seeded far apart).

    The fixed colours are kept as they are; the other slots follow the histogram.
    """
    fixed = list(fixed)[:PALETTE_SIZE]
    ranked = sorted(colours, key=lambda c: (-colours[c], c))
    centres = fixed or ranked[:1]
    while len(centres) < min(PALETTE_SIZE, len(ranked) + len(fixed)):
        # The next seed is the colour that is worst served by the seeds so far, weighted by use.
        far = max(ranked, key=lambda c: colours[c] ** 0.5 * min(distance2(c, s) for s in centres))
        if min(distance2(far, s) for s in centres) == 0:
            break
        centres.append(far)
    for _ in range(20):
        sums = [[0, 0, 0, 0] for _ in centres]
        for colour, count in colours.items():
            best = min(range(len(centres)), key=lambda i: distance2(colour, centres[i]))
            for k in range(3):
                sums[best][k] += colour[k] * count
            sums[best][3] += count
        moved = [c if i < len(fixed) or not s[3] else tuple(round(s[k] / s[3]) for k in range(3))
                 for i, (s, c) in enumerate(zip(sums, centres))]
        if moved == centres:
            break
        centres = moved
    return centres


def main_colours(histogram):
    """The drawing's own colours: those that cover a noticeable share of a large render."""
    total = sum(histogram.values())
    kept = {c: n for c, n in histogram.items() if n >= total * MIN_SHARE}
    return quantize(kept or histogram)


def encode_image(pixels, palette, size):
    """A BITMAPINFOHEADER, palette, 4-bit XOR bitmap and 1-bit AND mask for one icon image."""
    opaque = [p[3] >= 128 for p in pixels]
    palette = list(palette) + [(0, 0, 0)] * (PALETTE_SIZE - len(palette))
    indices = [palette.index(nearest(p, palette)) if solid else 0
               for p, solid in zip(pixels, opaque)]

    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):  # bitmaps are stored bottom-up
        row = indices[y * size:(y + 1) * size]
        xor = bytearray(xor_stride)
        mask = bytearray(and_stride)
        for x, index in enumerate(row):
            xor[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if not opaque[y * size + x]:
                mask[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xor))
        and_rows.append(bytes(mask))
    bits = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(bits), 0, 0,
                         PALETTE_SIZE, 0)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colour_table + bits


def write_ico(path, images):
    """images: list of (size, encoded image bytes)."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size, size, PALETTE_SIZE, 0, 1, 4, len(data), offset)
        offset += len(data)
        body += data
    Path(path).write_bytes(directory + body)


def main(argv):
    args = [a for a in argv if a != "--flag"]
    as_flag = "--flag" in argv
    if len(args) not in (2, 3):
        sys.exit(__doc__)
    out, svg32 = args[0], args[1]
    svg16 = args[2] if len(args) == 3 else svg32
    images = []
    for size, svg in ((32, svg32), (16, svg16)):
        if as_flag:
            pixels, palette = flag_image(svg, size)
        else:
            # A drawing keeps its own colours and gives the spare slots to its edge blends.
            pixels, histogram = render_rgba(svg, size, size)
            blends = {}
            for p in pixels:
                if p[3] >= 128:
                    blends[p[:3]] = blends.get(p[:3], 0) + 1
            palette = quantize(blends, main_colours(histogram))
        images.append((size, encode_image(pixels, palette, size)))
    write_ico(out, images)


if __name__ == "__main__":
    main(sys.argv[1:])
