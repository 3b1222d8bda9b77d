#!/usr/bin/env python3
"""Makes the atlases of this folder as Aseprite and TexturePacker lay them out, and the object
files they must come back as. Run it here; it needs ImageMagick, which turns the rotated frames.

  aseprite.png, aseprite-array.json, aseprite-hash.json
      five frames of an Aseprite export, the array and the hash form: four of 16 x 16 trimmed
      to what they hold, one untrimmed of 5 x 8.
  multi.json, multi-0.png, multi-1.png
      a TexturePacker multiatlas of two textures of six frames: rotated, trimmed, both, an odd
      7 x 5 one, and a 66 x 8 one last. multi-1.png holds the colours in another order.
  aseprite.kyv, multi.kyv
      each frame whole, at its source size, an odd side padded by a column or row of index 0;
      the multiatlas without its last frame.
  own.json, own-0.png, own-1.png
      a multiatlas of two RGBA textures of 32 x 16, two frames of 16 x 16 each, with clear
      pixels and 128 and 127 other colours: 256 together, the clear one counted.
"""
import json
import struct
import subprocess
import zlib

COLOURS16 = [(0, 0, 0), (63, 63, 63), (63, 0, 0), (0, 63, 0), (0, 0, 63), (63, 63, 0),
             (0, 63, 63), (63, 0, 63), (32, 32, 32), (16, 16, 16), (48, 48, 48), (63, 32, 0),
             (32, 0, 63), (0, 32, 16), (40, 20, 10), (10, 40, 20)]
PALETTE = [tuple((v << 2) | (v >> 4) for v in c) for c in COLOURS16]


def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))


def write_png(path, px, palette):
    """px: rows of indices into palette; an 8-bit indexed PNG."""
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(row) for row in px)
    plte = b"".join(bytes(c) for c in palette)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
                           chunk(b"PLTE", plte) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_rgba_png(path, px):
    """px: rows of (r, g, b, a); an 8-bit RGBA PNG."""
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sprite(w, h, box, seed):
    """w x h of index 0 with a filled box (x0, y0, x1, y1, inclusive) of a pattern in 1..15."""
    x0, y0, x1, y1 = box
    return [[1 + (x * 3 + y * 5 + x * y + seed) % 15 if x0 <= x <= x1 and y0 <= y <= y1 else 0
             for x in range(w)] for y in range(h)]


def trim(px):
    """The rectangle (x, y, w, h) that holds every pixel but index 0."""
    ys = [y for y, row in enumerate(px) if any(row)]
    xs = [x for x in range(len(px[0])) if any(row[x] for row in px)]
    return xs[0], ys[0], xs[-1] - xs[0] + 1, ys[-1] - ys[0] + 1


def crop(px, x, y, w, h):
    return [row[x:x + w] for row in px[y:y + h]]


def rotate_clockwise(px):
    """As TexturePacker stores a rotated sprite: turned by ImageMagick, -rotate 90."""
    write_png("piece.png", px, PALETTE)
    ppm = subprocess.run(["convert", "piece.png", "-rotate", "90", "ppm:-"], check=True, capture_output=True).stdout
    parts = ppm.split(b"\n", 3)
    w, h = (int(v) for v in parts[1].split())
    rgb = parts[3]
    subprocess.run(["rm", "piece.png"], check=True)
    return [[PALETTE.index(tuple(rgb[3 * (y * w + x):3 * (y * w + x) + 3])) for x in range(w)] for y in range(h)]


def pack(sheet_w, sheet_h, frames):
    """frames: (name, source px, trimmed, rotated, x, y); returns the sheet and the frame entries."""
    sheet = [[0] * sheet_w for _ in range(sheet_h)]
    entries = []
    for name, px, trimmed, rotated, x, y in frames:
        sw, sh = len(px[0]), len(px)
        tx, ty, tw, th = trim(px) if trimmed else (0, 0, sw, sh)
        piece = crop(px, tx, ty, tw, th)
        if rotated:
            piece = rotate_clockwise(piece)
        for r, row in enumerate(piece):
            sheet[y + r][x:x + len(row)] = row
        entries.append({"filename": name, "frame": {"x": x, "y": y, "w": tw, "h": th}, "rotated": rotated,
                        "trimmed": trimmed, "spriteSourceSize": {"x": tx, "y": ty, "w": tw, "h": th},
                        "sourceSize": {"w": sw, "h": sh}})
    return sheet, entries


def objects(pxs):
    out = b""
    for px in pxs:
        w, h = len(px[0]), len(px)
        pw, ph = w + w % 2, h + h % 2
        rows = [row + [0] * (pw - w) for row in px] + [[0] * pw] * (ph - h)
        out += struct.pack("<HH", pw - 1, ph - 1) + bytes(v for row in rows for v in row) + b"\0\0"
    return out


def aseprite():
    walk = [sprite(16, 16, (2, 4, 13, 13), 0), sprite(16, 16, (4, 1, 11, 14), 1),
            sprite(16, 16, (0, 0, 15, 15), 2), sprite(16, 16, (5, 6, 9, 8), 3)]
    spark = sprite(5, 8, (0, 0, 4, 7), 4)
    sheet, entries = pack(38, 26, [("walker 0.aseprite", walk[0], True, False, 0, 0),
                                   ("walker 1.aseprite", walk[1], True, False, 12, 0),
                                   ("walker 2.aseprite", walk[2], True, False, 20, 0),
                                   ("walker 3.aseprite", walk[3], True, False, 0, 10),
                                   ("spark.aseprite", spark, False, False, 5, 10)])
    for e in entries:
        e["duration"] = 100
    write_png("aseprite.png", sheet, PALETTE)
    meta = {"app": "https://www.aseprite.org/", "version": "1.3.7-x64", "image": "aseprite.png", "format": "I8",
            "size": {"w": 38, "h": 26}, "scale": "1",
            "frameTags": [{"name": "walk", "from": 0, "to": 3, "direction": "forward", "color": "#000000ff"}],
            "layers": [{"name": "Layer 1", "opacity": 255, "blendMode": "normal"}], "slices": []}
    json.dump({"frames": entries, "meta": meta}, open("aseprite-array.json", "w"), indent=1)
    hashed = {e["filename"]: {k: v for k, v in e.items() if k != "filename"} for e in entries}
    json.dump({"frames": hashed, "meta": meta}, open("aseprite-hash.json", "w"), indent=1)
    open("aseprite.kyv", "wb").write(objects(walk + [spark]))


def multiatlas():
    run0, run1 = sprite(16, 16, (3, 2, 12, 14), 5), sprite(12, 6, (0, 0, 11, 5), 6)
    idle, spark = sprite(16, 16, (0, 0, 15, 15), 7), sprite(7, 5, (0, 0, 6, 4), 8)
    glow, banner = sprite(20, 20, (6, 8, 14, 14), 9), sprite(66, 8, (0, 0, 65, 7), 10)
    first, e0 = pack(32, 32, [("hero/run_0.png", run0, True, True, 0, 0),
                              ("hero/run_1.png", run1, False, True, 14, 0),
                              ("hero/idle.png", idle, False, False, 14, 14)])
    second, e1 = pack(70, 20, [("fx/spark.png", spark, False, True, 0, 0),
                               ("fx/glow.png", glow, True, False, 6, 0),
                               ("ui/banner.png", banner, False, False, 0, 10)])
    write_png("multi-0.png", first, PALETTE)
    order = list(reversed(range(16)))  # the same colours, in another order
    write_png("multi-1.png", [[order.index(v) for v in row] for row in second], [PALETTE[i] for i in order])
    textures = [{"image": "multi-0.png", "format": "RGBA8888", "size": {"w": 32, "h": 32}, "scale": 1, "frames": e0},
                {"image": "multi-1.png", "format": "RGBA8888", "size": {"w": 70, "h": 20}, "scale": 1, "frames": e1}]
    meta = {"app": "https://www.codeandweb.com/texturepacker", "version": "3.0",
            "smartupdate": "$TexturePacker:SmartUpdate:0$"}
    json.dump({"textures": textures, "meta": meta}, open("multi.json", "w"), indent=1)
    open("multi.kyv", "wb").write(objects([run0, run1, idle, spark, glow]))


def own_colours():
    # Colour k of 255, 6-bit levels widened to 8 bits: each (green, blue) pair once.
    colour = [tuple((v << 2) | (v >> 4) for v in ((k * 37) % 64, k % 64, k // 64 * 16 + 8)) + (255,) for k in range(255)]
    clear = (0, 0, 0, 0)
    for n, first in ((0, 0), (1, 128)):
        count = 128 - n
        px = [[clear if (x + y) % 9 == 0 else colour[first + (x * 5 + y * 32) % count] for x in range(32)] for y in range(16)]
        write_rgba_png(f"own-{n}.png", px)
    textures = [{"image": f"own-{n}.png", "size": {"w": 32, "h": 16},
                 "frames": [{"filename": f"own{n}_{k}", "frame": {"x": 16 * k, "y": 0, "w": 16, "h": 16}} for k in range(2)]}
                for n in range(2)]
    json.dump({"textures": textures, "meta": {"app": "kyvo test"}}, open("own.json", "w"), indent=1)


aseprite()
multiatlas()
own_colours()
