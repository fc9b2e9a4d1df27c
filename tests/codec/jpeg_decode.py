"""Decodes a JPEG file with Pillow and writes its RGB pixels, raw, to a file.

    jpeg_decode.py IN.jpg OUT.rgb

Prints "WIDTH HEIGHT MODE" of the decoded picture.
"""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as picture:
    print(picture.width, picture.height, picture.mode)
    with open(sys.argv[2], "wb") as out:
        out.write(picture.convert("RGB").tobytes())
