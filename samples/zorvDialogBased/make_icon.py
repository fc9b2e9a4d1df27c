#!/usr/bin/env python3
"""Draws the application icon (icon 128) of zorvDialogBased and writes it as an .ico file.

Nine images: 16, 32 and 48 pixels, each at 4, 8 and 24 bits per pixel.  The picture is a
stylised video camera: a dark body with a lens ring and a red recording light, on a
rounded blue tile; outside the tile the icon is transparent (AND mask).  Pure Python, so
the file can be regenerated anywhere:

    python3 make_icon.py zorvDialogBased.ico
"""

import struct
import sys

BACKGROUND = None  # transparent
TILE_TOP = (40, 90, 200)
TILE_BOTTOM = (20, 50, 130)
BODY = (40, 40, 48)
LENS_RING = (0, 200, 230)
LENS_GLASS = (10, 20, 40)
LIGHT = (230, 30, 30)
HIGHLIGHT = (255, 255, 255)

# The 16 colours of the standard VGA palette: the 4-bit images use them.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

# 8-bit images: a 6x6x6 colour cube and a ramp of 40 greys.
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE256 = CUBE + [(v, v, v) for v in (int(i * 255 / 39) for i in range(40))]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def pixel(size, x, y):
    """Colour of pixel (x, y), top line first; None where the icon is transparent."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    # Rounded tile with a margin of 1/16 and corner radius 3/16.
    m, r = 1 / 16, 3 / 16
    cx, cy = min(max(u, m + r), 1 - m - r), min(max(v, m + r), 1 - m - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return BACKGROUND
    colour = mix(TILE_TOP, TILE_BOTTOM, v)
    # Camera body and the viewfinder bump on top.
    if 0.18 <= u <= 0.82 and 0.34 <= v <= 0.76:
        colour = BODY
    if 0.26 <= u <= 0.44 and 0.26 <= v < 0.34:
        colour = BODY
    # Lens: a ring around dark glass with a small highlight.
    d = ((u - 0.5) ** 2 + (v - 0.55) ** 2) ** 0.5
    if d <= 0.17:
        colour = LENS_RING
    if d <= 0.11:
        colour = LENS_GLASS
    if ((u - 0.46) ** 2 + (v - 0.51) ** 2) ** 0.5 <= 0.035:
        colour = HIGHLIGHT
    # Recording light.
    if ((u - 0.72) ** 2 + (v - 0.42) ** 2) ** 0.5 <= 0.045:
        colour = LIGHT
    return colour


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def row_bytes(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def image(size, bpp):
    """The BMP part of one icon image: header, palette, colour bits, AND mask."""
    pixels = [[pixel(size, x, y) for x in range(size)] for y in range(size)]
    palette = {4: VGA16, 8: PALETTE256}.get(bpp, [])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, 0, 0, 0, len(palette), 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    colour_rows, mask_rows = [], []
    for y in reversed(range(size)):  # bitmaps are stored bottom line first
        row = pixels[y]
        if bpp == 24:
            data = b"".join(struct.pack("<BBB", c[2], c[1], c[0]) if c else b"\0\0\0" for c in row)
        else:
            idx = [nearest(palette, c) if c else 0 for c in row]
            if bpp == 8:
                data = bytes(idx)
            else:
                data = bytes((idx[i] << 4) | (idx[i + 1] if i + 1 < size else 0) for i in range(0, size, 2))
        colour_rows.append(data.ljust(row_bytes(size * bpp), b"\0"))
        mask = bytearray(row_bytes(size))
        for x, c in enumerate(row):
            if c is None:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(bytes(mask))
    return header + pal + b"".join(colour_rows) + b"".join(mask_rows)


def icon_file():
    entries = [(size, bpp) for size in (16, 32, 48) for bpp in (4, 8, 24)]
    images = [image(size, bpp) for size, bpp in entries]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for (size, bpp), data in zip(entries, images):
        colours = 16 if bpp == 4 else 0
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bpp, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "zorvDialogBased.ico", "wb") as f:
        f.write(icon_file())
