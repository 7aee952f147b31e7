#!/usr/bin/env python3
"""Packs an icon's 32-bit images as PNG: python3 pack_icon.py BITMAPS.ico PACKED.ico

The icon that ImageMagick writes holds each size as an uncompressed bitmap and its mask (15 KB
for 48, 32 and 16 px), the largest resource of the editor. Windows since Vista (and Wine) also
read an icon image stored as a PNG file, whose mask they make from its transparency; ImageMagick
writes PNG only at 256 px. So the pictures are taken from the bitmaps as they are (every pixel
and its alpha; an image whose mask is not "transparent where alpha is 0" is refused, since the
PNG could not keep it) and each is stored as the smallest PNG that zlib makes of them.
"""
import struct
import sys
import zlib


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(kind, row, above):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - 4] if i >= 4 else 0
        b = above[i]
        c = above[i - 4] if i >= 4 else 0
        predicted = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out.append((x - predicted) & 0xFF)
    return bytes(out)


def png(width, height, rows):
    """The smallest of the PNGs made with one filter for all rows or the best one per row."""
    candidates = []
    for kind in range(5):
        above = bytes(width * 4)
        data = b""
        for row in rows:
            data += filtered(kind, row, above)
            above = row
        candidates.append(data)
    above = bytes(width * 4)
    data = b""
    for row in rows:
        options = [filtered(kind, row, above) for kind in range(5)]
        data += min(options, key=lambda f: sum(min(v, 256 - v) for v in f[1:]))
        above = row
    candidates.append(data)
    packed = min((zlib.compress(c, 9) for c in candidates), key=len)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", packed) +
            chunk(b"IEND", b""))


def main(source, target):
    icon = open(source, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", icon, 0)
    if reserved != 0 or kind != 1:
        sys.exit(f"{source}: not an icon file")
    entries, images = [], []
    for index in range(count):
        entry = struct.unpack_from("<BBBBHHII", icon, 6 + 16 * index)
        width, height, _, _, _, _, size, offset = entry
        width, height = width or 256, height or 256
        image = icon[offset:offset + size]
        if image.startswith(b"\x89PNG"):
            entries.append(entry)
            images.append(image)
            continue
        header_size, dib_width, dib_height, _, bits, compression = struct.unpack_from(
            "<IiiHHI", image, 0)
        if (bits, compression, dib_width, dib_height) != (32, 0, width, 2 * height):
            sys.exit(f"{source}: image {index} is not a {width} x {height} 32-bit bitmap")
        pixels = image[header_size:header_size + width * height * 4]
        mask_row = (width + 31) // 32 * 4
        mask = image[header_size + width * height * 4:]
        rows = []
        for y in range(height - 1, -1, -1):  # bottom-up BGRA to top-down RGBA
            row = bytearray()
            for x in range(width):
                b, g, r, a = pixels[(y * width + x) * 4:(y * width + x) * 4 + 4]
                masked = (mask[y * mask_row + x // 8] >> (7 - x % 8)) & 1
                if masked != (a == 0):
                    sys.exit(f"{source}: image {index}'s mask differs from its alpha at {x},{y}")
                row += bytes((r, g, b, a))
            rows.append(bytes(row))
        images.append(png(width, height, rows))
        entries.append(entry)
    out = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * count
    for entry, image in zip(entries, images):
        out += struct.pack("<BBBBHHII", *entry[:6], len(image), offset)
        offset += len(image)
    open(target, "wb").write(out + b"".join(images))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
