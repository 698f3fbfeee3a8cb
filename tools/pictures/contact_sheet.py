#!/usr/bin/env python3
"""Makes the levels' contact sheet: a picture of each of a dozen levels across the ramp, taken by
`holdrun shot` mid-race, tiled into one PNG with each level's number in its corner. Python's standard
library only (the PNGs are read and written here), so it runs wherever the game builds.

    tools/pictures/contact_sheet.py --holdrun build/release/holdrun --out docs/levels-contact-sheet.png

The run that the pictures are taken from (contact_sheet_run.json) presses start, holds the pedal and
turns the flying power on, so no trap ends the run before the picture: each picture shows the group on
its course with the level's traps and set piece around it."""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(HERE, "contact_sheet_run.json")

# Level and the moment of its picture, seconds from loading: the group among the traps, or the set
# piece playing (the ship sailing, the gunmen firing, the drone striking).
SHOTS = [(1, 7), (4, 9), (8, 10), (12, 11), (16, 8), (20, 24), (24, 27), (28, 14), (32, 30), (36, 31),
         (42, 34), (48, 47)]

# Digits 5 wide and 7 high, one string of rows per digit.
DIGITS = {
    "0": "01110100011001110101110011000101110", "1": "00100011000010000100001000010001110",
    "2": "01110100010000100010001000100011111", "3": "11111000100010000010000011000101110",
    "4": "00010001100101010010111110001000010", "5": "11111100001111000001000011000101110",
    "6": "00110010001000011110100011000101110", "7": "11111000010001000100010000100001000",
    "8": "01110100011000101110100011000101110", "9": "01110100011000101111000010001001100",
}


def read_png(path):
    """Width, height and RGBA rows of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA, non-interlaced PNGs are read" % path)
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def stamp(rows, x0, y0, text, scale=4):
    """The level's number in white on a dark tag at (x0, y0)."""
    w = (len(text) * 6 + 1) * scale
    for y in range(y0, y0 + 9 * scale):
        for x in range(x0, x0 + w):
            rows[y][x * 4:x * 4 + 4] = b"\x2b\x2b\x36\xff"
    for k, ch in enumerate(text):
        bits = DIGITS[ch]
        for r_ in range(7):
            for c in range(5):
                if bits[r_ * 5 + c] == "1":
                    for dy in range(scale):
                        y = y0 + (r_ + 1) * scale + dy
                        x = x0 + (k * 6 + c + 1) * scale
                        rows[y][x * 4:(x + scale) * 4] = b"\xff" * (4 * scale)


def main():
    ap = argparse.ArgumentParser(description="Tiles pictures of a dozen levels into one contact sheet.")
    ap.add_argument("--holdrun", default="build/release/holdrun", help="the game's executable (default %(default)s)")
    ap.add_argument("--out", default="docs/levels-contact-sheet.png", help="the sheet to write (default %(default)s)")
    ap.add_argument("--size", default="360x640", help="size of one picture (default %(default)s)")
    ap.add_argument("--columns", type=int, default=6, help="pictures to a row (default %(default)s)")
    args = ap.parse_args()
    tiles = []
    with tempfile.TemporaryDirectory() as tmp:
        for level, at in SHOTS:
            out = os.path.join(tmp, "Level%d.png" % level)
            cmd = [args.holdrun, "shot", "Level%d" % level, "--at", str(at), "--input", RUN, "--size", args.size,
                   "--out", out, "--data-dir", os.path.join(tmp, "data%d" % level)]
            run = subprocess.run(cmd, capture_output=True, text=True)
            if run.returncode != 0 or not os.path.exists(out):
                sys.exit("Level%d: holdrun shot failed: %s" % (level, (run.stderr or run.stdout).strip()[-400:]))
            tiles.append((level, read_png(out)))
    w, h, _ = tiles[0][1]
    gap, cols = 8, args.columns
    nrows = (len(tiles) + cols - 1) // cols
    width, height = cols * w + (cols + 1) * gap, nrows * h + (nrows + 1) * gap
    sheet = [bytearray(b"\xf4\xf1\xea\xff" * width) for _ in range(height)]
    for k, (level, (tw, th, rows)) in enumerate(tiles):
        if (tw, th) != (w, h):
            sys.exit("Level%d: picture is %dx%d, not %dx%d" % (level, tw, th, w, h))
        x0, y0 = gap + (k % cols) * (w + gap), gap + (k // cols) * (h + gap)
        for y in range(h):
            sheet[y0 + y][x0 * 4:(x0 + w) * 4] = rows[y]
        stamp(sheet, x0 + 6, y0 + h - 48, str(level))
    write_png(args.out, width, height, sheet)
    print("%s: %d levels, %dx%d" % (args.out, len(tiles), width, height))


if __name__ == "__main__":
    main()
