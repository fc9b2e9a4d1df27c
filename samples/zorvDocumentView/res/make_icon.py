#!/usr/bin/env python3
"""Draws icon 128 of zorvDocumentView and writes it as a Windows .ico file.

The picture: a monitor whose screen shows the eight colour bars of the
board's test pattern, with a red "live" dot in its top-right corner.  Each
size is drawn from the same geometry (in units of the icon's width), as a
32-bit image with alpha plus the 1-bit mask that older readers expect.

Usage: make_icon.py [OUTPUT]   (default: zorvDocumentView.ico beside this file)
"""
import os
import struct
import sys

SIZES = (16, 32, 48)

# 75% colour bars, left to right, as (red, green, blue).
BARS = ((191, 191, 191), (191, 191, 0), (0, 191, 191), (0, 191, 0),
        (191, 0, 191), (191, 0, 0), (0, 0, 191), (16, 16, 16))
BEZEL = (52, 56, 64)
STAND = (96, 100, 110)
LIVE = (230, 30, 30)


def inside_rounded(x, y, left, top, right, bottom, radius):
    """True when the pixel centre (x, y) lies in the rounded rectangle."""
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(size, px, py):
    """(r, g, b, a) of pixel (px, py) of the icon of the given size."""
    x, y = (px + 0.5) / size, (py + 0.5) / size
    # The live dot sits over the bezel's corner.
    if (x - 0.82) ** 2 + (y - 0.18) ** 2 <= 0.13 ** 2:
        return LIVE + (255,)
    if 0.06 <= x < 0.94 and 0.10 <= y < 0.80:
        if inside_rounded(x, y, 0.06, 0.10, 0.94, 0.80, 0.08):
            if 0.13 <= x < 0.87 and 0.17 <= y < 0.73:
                bar = min(int((x - 0.13) / 0.74 * len(BARS)), len(BARS) - 1)
                return BARS[bar] + (255,)
            return BEZEL + (255,)
    if 0.42 <= x < 0.58 and 0.80 <= y < 0.88:
        return STAND + (255,)
    if 0.26 <= x < 0.74 and 0.88 <= y < 0.95:
        return STAND + (255,)
    return (0, 0, 0, 0)


def icon_image(size):
    """One icon directory entry's image: BITMAPINFOHEADER, XOR and AND bitmaps."""
    rows = [[pixel(size, x, y) for x in range(size)] for y in range(size)]
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    and_mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):  # bottom-up, as every DIB
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_mask += bits
    return header + bytes(xor) + bytes(and_mask)


def ico_file():
    images = [icon_image(size) for size in SIZES]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'zorvDocumentView.ico')
    with open(path, 'wb') as f:
        f.write(ico_file())


if __name__ == '__main__':
    main()
