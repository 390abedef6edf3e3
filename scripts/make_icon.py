#!/usr/bin/env python3
"""Draws the window icon data/Vorlex_icon.ico: a blue rounded square with a white "V" and a gold
node, at 16, 32 and 48 pixels, as 32-bit BMP images in an ICO container. Standard library only.
Usage: scripts/make_icon.py [OUTPUT]   (default: data/Vorlex_icon.ico beside this script's folder)
       scripts/make_icon.py --png SIZE OUTPUT   (the same drawing as a PNG, for the desktop's icon theme)"""
import math
import os
import struct
import sys
import zlib


def coverage(px, py, size):
    """Colour (r, g, b, a) of the pixel centred at (px, py) in a size x size image, 4x4 supersampled."""
    acc = [0.0, 0.0, 0.0, 0.0]
    samples = 4
    for sy in range(samples):
        for sx in range(samples):
            x = (px + (sx + 0.5) / samples) / size
            y = (py + (sy + 0.5) / samples) / size
            r, g, b, a = shade(x, y)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    n = samples * samples
    a = acc[3] / n
    if a == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(c / acc[3])) for c in acc[:3]) + (int(round(a * 255)),)


def in_rounded_square(x, y, margin=0.04, radius=0.2):
    lo, hi = margin, 1 - margin
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def distance_to_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def shade(x, y):
    """Colour at (x, y) in unit coordinates, y downwards."""
    if not in_rounded_square(x, y):
        return (0, 0, 0, 0.0)
    # The node at the bottom of the V.
    if math.hypot(x - 0.5, y - 0.76) <= 0.09:
        return (240, 184, 40, 1.0)
    stroke = 0.075
    if (distance_to_segment(x, y, 0.24, 0.22, 0.5, 0.76) <= stroke or
            distance_to_segment(x, y, 0.76, 0.22, 0.5, 0.76) <= stroke):
        return (255, 255, 255, 1.0)
    # Top-to-bottom gradient from a light to a deep blue.
    t = y
    return (int(40 + (20 - 40) * t), int(110 + (60 - 110) * t), int(200 + (140 - 200) * t), 1.0)


def bmp_image(size):
    """BITMAPINFOHEADER + BGRA rows bottom-up + AND mask (all zero: alpha decides)."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for py in reversed(range(size)):
        row = bytearray()
        for px in range(size):
            r, g, b, a = coverage(px, py, size)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    return header + b''.join(rows) + mask


def png_image(size):
    """RGBA PNG, rows top-down, no filtering."""
    raw = bytearray()
    for py in range(size):
        raw.append(0)
        for px in range(size):
            raw += bytes(coverage(px, py, size))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
            chunk(b'IEND', b''))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == '--png':
        with open(sys.argv[3], 'wb') as f:
            f.write(png_image(int(sys.argv[2])))
        return
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'data', 'Vorlex_icon.ico')
    sizes = [16, 32, 48]
    images = [bmp_image(s) for s in sizes]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b''.join(images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
