#!/usr/bin/env python3
"""Assembles an .ico whose entries are the given PNG images, in the given order.

Usage: make_ico.py OUT.ico IMAGE.png...

Every entry is stored as an 8-bit RGBA PNG: an 8-bit RGB image (what rendering onto an opaque
background gives) gets an opaque alpha channel; RGBA ones are taken unchanged; anything else is
refused rather than stored in a form the icon's readers handle unevenly.
"""
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGB, RGBA = 2, 6


def chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        yield data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    """The image's rows with the PNG filters undone."""
    stride = width * bpp
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[at], bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up, corner = previous[i], previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                sys.exit(f"make_ico: unknown PNG filter {kind}")
        rows.append(row)
        previous = row
    return rows


def as_rgba(data, name):
    """(side, PNG bytes) of the image as 8-bit RGBA."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"make_ico: {name} is not a PNG file")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if width != height or not 1 <= width <= 256:
        sys.exit(f"make_ico: {name} is {width}x{height}, not a square of at most 256 pixels")
    if depth != 8 or colour not in (RGB, RGBA) or interlace:
        sys.exit(f"make_ico: {name} is not 8-bit RGB or RGBA without interlacing")
    if colour == RGBA:
        return width, data
    raw = zlib.decompress(b"".join(body for kind, body in chunks(data) if kind == b"IDAT"))
    out = bytearray()
    for row in unfilter(raw, width, height, 3):
        out.append(0)  # no filter
        for x in range(width):
            out += row[3 * x : 3 * x + 3] + b"\xff"
    header = struct.pack(">IIBBBBB", width, height, 8, RGBA, 0, 0, 0)
    png = PNG_SIGNATURE + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
    return width, png


def main(out, images):
    entries = []
    for name in images:
        with open(name, "rb") as f:
            entries.append(as_rgba(f.read(), name))
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory, bodies = b"", b""
    for side, png in entries:
        # A side of 256 is written as 0 in the entry's one byte.
        directory += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(png), offset)
        bodies += png
        offset += len(png)
    with open(out, "wb") as f:
        f.write(header + directory + bodies)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
