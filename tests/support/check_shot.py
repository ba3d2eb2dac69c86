#!/usr/bin/env python3
"""Fails when a PNG written by `herdhauler shot` has a black block: any cell of a 4 x 4 grid over
the picture that is mostly black, or a mostly black top-left part the size of a lower render scale.
Usage: check_shot.py PICTURE.png"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                sys.exit("%s: expected 8-bit RGB" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def black_share(rows, x0, y0, x1, y1):
    n = black = 0
    for y in range(y0, y1, 4):
        for x in range(x0, x1, 4):
            r, g, b = rows[y][x * 3:x * 3 + 3]
            n += 1
            black += r + g + b < 24
    return black / max(n, 1)


def main():
    path = sys.argv[1]
    w, h, rows = read_png(path)
    bad = []
    for cy in range(4):
        for cx in range(4):
            s = black_share(rows, cx * w // 4, cy * h // 4, (cx + 1) * w // 4, (cy + 1) * h // 4)
            if s > 0.5:
                bad.append("cell %d,%d is %d%% black" % (cx, cy, 100 * s))
    s = black_share(rows, 0, 0, w * 3 // 4, h * 3 // 4)
    if s > 0.3:
        bad.append("the top-left three quarters are %d%% black" % (100 * s))
    if bad:
        sys.exit("%s: %s" % (path, "; ".join(bad)))
    print("%s: no black block" % path)


if __name__ == "__main__":
    main()
