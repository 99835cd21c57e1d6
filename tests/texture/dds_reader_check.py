#!/usr/bin/python3
"""Reads one DDS file with independent readers and checks what they see.

usage: dds_reader_check.py FILE WIDTH HEIGHT MIPMAPS FORMAT COLOUR...

FORMAT is DXT1, DXT5 or RGBA; MIPMAPS is the mipmap count the header must give (0 for
RGBA). For DXT1 and DXT5, give one RRGGBBAA colour per level: every pixel of the level
must decode to it. For RGBA, give every pixel of the full-size level, row by row.

nvddsinfo (NVIDIA's texture tools) parses the header; Pillow opens the file and decodes
the full-size level, and decodes each smaller level with its own block decoder at the
place the DDS layout gives it. The file must end right behind the last level.
Prints what disagrees and exits with 1.
"""
import re
import subprocess
import sys

from PIL import Image

HEADER_SIZE = 128


def fail(message):
    print(f"{sys.argv[1]}: {message}")
    sys.exit(1)


def parse_colour(text):
    value = int(text, 16)
    return (value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def header_as_nvddsinfo_reads_it(path):
    run = subprocess.run(["nvddsinfo", path], capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"nvddsinfo refuses the file: {run.stdout.strip()} {run.stderr.strip()}")
    fields = {}
    for name in ("Width", "Height", "Mipmap count", "FourCC", "Bit count"):
        found = re.search(rf"^\s*{name}: (.*)$", run.stdout, re.MULTILINE)
        if not found:
            fail(f"nvddsinfo shows no {name}:\n{run.stdout}")
        fields[name] = found.group(1).strip()
    return fields


def level_sizes(width, height, levels, block_bytes):
    sizes = []
    for _ in range(levels):
        sizes.append((width, height, ((width + 3) // 4) * ((height + 3) // 4) * block_bytes))
        width, height = max(1, width // 2), max(1, height // 2)
    return sizes


def check_block_compressed(path, data, width, height, mipmaps, fourcc, colours):
    block_bytes, decoder = (8, 1) if fourcc == "DXT1" else (16, 3)
    levels = level_sizes(width, height, max(mipmaps, 1), block_bytes)
    if len(colours) != len(levels):
        fail(f"{len(colours)} colours given for {len(levels)} levels")
    expected_length = HEADER_SIZE + sum(size for _, _, size in levels)
    if len(data) != expected_length:
        fail(f"{len(data)} bytes, the levels need {expected_length}")
    with Image.open(path) as image:
        if getattr(image, "pixel_format", None) != fourcc:
            fail(f"Pillow reads pixel format {getattr(image, 'pixel_format', None)}, not {fourcc}")
        decoded = [image.convert("RGBA").getdata()]
    position = HEADER_SIZE + levels[0][2]
    for level_width, level_height, size in levels[1:]:
        level = Image.frombytes("RGBA", (level_width, level_height), data[position:position + size], "bcn",
                                (decoder, fourcc))
        decoded.append(level.getdata())
        position += size
    for index, (pixels, colour) in enumerate(zip(decoded, colours)):
        seen = set(pixels)
        if seen != {colour}:
            fail(f"level {index} decodes to {sorted(seen)}, not {colour}")


def check_rgba(path, data, width, height, colours):
    if len(colours) != width * height:
        fail(f"{len(colours)} pixels given for {width}x{height}")
    if len(data) != HEADER_SIZE + width * height * 4:
        fail(f"{len(data)} bytes, the full-size level needs {HEADER_SIZE + width * height * 4}")
    with Image.open(path) as image:
        pixels = list(image.convert("RGBA").getdata())
    if pixels != colours:
        fail(f"pixels decode to {pixels}, not {colours}")


def main():
    if len(sys.argv) < 7:
        print(__doc__)
        sys.exit(2)
    path = sys.argv[1]
    width, height, mipmaps = (int(value) for value in sys.argv[2:5])
    kind = sys.argv[5]
    colours = [parse_colour(text) for text in sys.argv[6:]]

    header = header_as_nvddsinfo_reads_it(path)
    seen = (int(header["Width"]), int(header["Height"]), int(header["Mipmap count"]))
    if seen != (width, height, mipmaps):
        fail(f"nvddsinfo reads width, height, mipmaps {seen}, not {(width, height, mipmaps)}")
    with Image.open(path) as image:
        if image.format != "DDS" or image.size != (width, height):
            fail(f"Pillow reads a {image.format} of {image.size}, not a DDS of {(width, height)}")
    with open(path, "rb") as file:
        data = file.read()

    if kind == "RGBA":
        if header["Bit count"] != "32":
            fail(f"nvddsinfo reads {header['Bit count']} bits a pixel")
        check_rgba(path, data, width, height, colours)
    else:
        if header["FourCC"] != f"'{kind}'":
            fail(f"nvddsinfo reads FourCC {header['FourCC']}, not {kind}")
        check_block_compressed(path, data, width, height, mipmaps, kind, colours)


if __name__ == "__main__":
    main()
