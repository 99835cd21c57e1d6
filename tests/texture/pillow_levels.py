#!/usr/bin/python3
"""Decodes every level of one DDS file, or one PNG file, with Pillow and writes the pixels.

usage: pillow_levels.py FILE LEVELS OUT

Pillow opens FILE and decodes its full-size level; for a DXT1 or DXT5 file, each smaller
level is decoded with Pillow's own block decoder at the place the DDS layout gives it. A
PNG file has one level.
OUT receives the LEVELS levels one after the other, each row by row from the top, four
bytes a pixel: R, G, B, A. Prints what went wrong and exits with 1.
"""
import sys

from PIL import Image

HEADER_SIZE = 128
BLOCK_BYTES = {"DXT1": (8, 1), "DXT5": (16, 3)}


def fail(message):
    print(f"{sys.argv[1]}: {message}")
    sys.exit(1)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    path, levels, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with Image.open(path) as image:
        if image.format not in ("DDS", "PNG"):
            fail(f"Pillow reads a {image.format}, not a DDS or a PNG")
        width, height = image.size
        pixel_format = getattr(image, "pixel_format", None)
        decoded = [image.convert("RGBA").tobytes()]
    if levels > 1:
        if pixel_format not in BLOCK_BYTES:
            fail(f"only DXT1 and DXT5 files have smaller levels here, not {pixel_format}")
        block_bytes, decoder = BLOCK_BYTES[pixel_format]
        with open(path, "rb") as file:
            data = file.read()
        position = HEADER_SIZE + ((width + 3) // 4) * ((height + 3) // 4) * block_bytes
        for _ in range(levels - 1):
            width, height = max(1, width // 2), max(1, height // 2)
            size = ((width + 3) // 4) * ((height + 3) // 4) * block_bytes
            if position + size > len(data):
                fail(f"the file ends before level {len(decoded)}")
            level = Image.frombytes("RGBA", (width, height), data[position:position + size], "bcn",
                                    (decoder, pixel_format))
            decoded.append(level.tobytes())
            position += size
    with open(out, "wb") as file:
        for pixels in decoded:
            file.write(pixels)


if __name__ == "__main__":
    main()
