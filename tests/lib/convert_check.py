#!/usr/bin/env python3
"""Fixtures and outside checks for tests/convert_cli.sh (and bench/convert.sh's object file).

Object files are read here on their own terms (u16 width-1, u16 height-1, pixels, two
trailing bytes); the pictures that kyvo-convert writes are decoded by netpbm's pngtopam or
ImageMagick, never by kyvo-convert, so a check compares kyvo-convert's output with another
reader's view of it; the pictures it reads are test pictures whose pixels outside decoders gave
once (tests/data/reference, found by their bytes).

  make-kyv OUT WxH...          objects of those sizes, pixels 1..15 in a pattern
  make-full-kyv OUT            256 objects of 64 x 64, every index in use in each
  make-picture OUT.pam W H [grey] [alpha]
                               a picture in the colours of colours16.svp
  colours16 OUT.svp            16 distinct colours (greys at 0, 1, 8, 9, 10), the rest black
  make-big-png OUT W H         a PNG whose header claims W x H
  make-png-bomb OUT W H        an RGBA PNG of W x H, every sample 0: a little zlib data for much
  make-rle-bmp OUT W H         an RLE8 BMP of W x H whose data is only its end code
  make-rgba-png OUT W H R,G,B,A...
                               an RGBA PNG of those pixels, row by row
  max-rss CMD...               runs CMD; prints its exit code and peak memory in KiB
  cpu-seconds CMD...           runs CMD; prints its exit code and the processor time it took
  check-sheet PNG KYV SVP JSON BACKGROUND [TRANSPARENT]
  check-gpl GPL SVP            the small GPL reader: 256 colours, each the SVP's widened
  check-import KYV PICTURE GPL WxH MARGIN SPACING FIRST [TRANSPARENT]
  check-suite KYVO-CONVERT DIR SVP
                               every PNG of DIR imported (2 x 2 cells) and checked so; x* refused
  check-tiled RENDER KYV SVP COLUMNS GID...
  check-gif GIF KYV SVP FIRST COUNT SCALE DELAY [TRANSPARENT]
                               ImageMagick's frames: each an object, centred, delay in 1/100 s
  check-own KYV PICTURE[+PICTURE...] SVP WxH TRANSPARENT [reduced]
                               each pixel in its own colour (or a nearest), numbered as first used;
                               pictures of one width, the objects of each in turn
  png-info PNG                 its chunks as kyvo-convert wrote them: "W H DEPTH COLOUR-TYPE
                               INTERLACE PLTE-ENTRIES TRNS-ENTRIES"
  gif-info GIF                 its frames' disposal methods and its loop count: "2,2 loop 3"
  pixel PNG X Y                one pixel as netpbm reads it: "R G B A"
  same-pixels PICTURE PNG      PNG (read by netpbm) holds the test picture's reference pixels
"""
import functools
import glob
import json
import os
import struct
import subprocess
import sys
import zlib

import references


def widen(v):
    return ((v << 2) | (v >> 4)) & 255


def read_kyv(path):
    data = open(path, "rb").read()
    objects, at = [], 0
    while at < len(data):
        w, h = struct.unpack_from("<HH", data, at)
        w, h = w + 1, h + 1
        objects.append((w, h, data[at + 4:at + 4 + w * h], data[at + 4 + w * h:at + 6 + w * h]))
        at += w * h + 6
    return objects


def read_svp(path):
    b = open(path, "rb").read()[:768]
    return [tuple(b[3 * i:3 * i + 3]) for i in range(256)]


def read_gpl(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    assert lines[0] == "GIMP Palette", lines[0]
    colours = []
    for line in lines[1:]:
        s = line.strip()
        if not s or s.startswith("#") or s.startswith("Name:") or s.startswith("Columns:"):
            continue
        r, g, b = (int(v) for v in s.split()[:3])
        colours.append((r, g, b))
    return colours


def read_pam(data):
    """A PAM of 8 or 16 bits a sample (then each sample's high byte): width, height, rows of tuples."""
    head = data[:data.index(b"ENDHDR\n") + 7]
    f = dict(line.split(None, 1) for line in head.decode().split("\n")[1:] if " " in line)
    w, h, d, two = int(f["WIDTH"]), int(f["HEIGHT"]), int(f["DEPTH"]), f["MAXVAL"] == "65535"
    px = data[len(head):len(head) + w * h * d * (2 if two else 1)]
    if two:
        px = px[::2]
    return w, h, [[tuple(px[(y * w + x) * d:(y * w + x + 1) * d]) for x in range(w)] for y in range(h)]


def rgba(t):
    """Grey, grey+alpha, RGB or RGBA tuple as (r, g, b, a)."""
    if len(t) == 1:
        return (t[0], t[0], t[0], 255)
    if len(t) == 2:
        return (t[0], t[0], t[0], t[1])
    return t if len(t) == 4 else t + (255,)


def netpbm(path):
    return read_pam(subprocess.run(["pngtopam", "-alphapam", path], check=True, capture_output=True).stdout)


def picture_is_indexed(path):
    b = open(path, "rb").read(32)
    if b.startswith(b"\x89PNG"):
        return b[25] == 3
    return struct.unpack_from("<H", b, 28)[0] <= 8  # a BMP of at most 8 bits a pixel


def pixels_of(path):
    """A test picture's pixels as outside decoders gave them once (tests/data/reference), or
    netpbm's reading of a PNG that kyvo-convert wrote."""
    try:
        return references.by_content(path)
    except LookupError:
        return netpbm(path)


@functools.lru_cache(maxsize=None)
def nearest(pal, r, g, b, clear):
    """The editor's nearest-colour search on 6-bit levels: least sum of differences, lowest index;
    the clear index left out, as import matches an opaque pixel."""
    return min((j for j in range(256) if j != clear),
               key=lambda j: (abs(pal[j][0] - r) + abs(pal[j][1] - g) + abs(pal[j][2] - b), j))


def check_import(kyv, picture, gpl, gw, gh, margin, spacing, first, clear):
    """Each object's pixels against the picture's reference pixels: an indexed picture's
    colours through its own palette (gpl: --palette-out), others by the nearest-colour search in
    the palette used (gpl again) among the entries but the clear one, which alpha below 128
    gives."""
    objs, pal = read_kyv(kyv), tuple(tuple(v >> 2 for v in c) for c in read_gpl(gpl))
    indexed = picture_is_indexed(picture)
    w, h, px = pixels_of(picture)
    columns = (w - margin - gw) // (gw + spacing) + 1
    for k, (ow, oh, pixels, trail) in enumerate(objs):
        if (ow, oh, trail) != (gw, gh, b"\0\0"):
            fail(f"{picture}: object {k + 1} is {ow} x {oh} with trailing bytes {trail}")
        c = first + k
        x0, y0 = margin + (c % columns) * (gw + spacing), margin + (c // columns) * (gh + spacing)
        for y in range(gh):
            for x in range(gw):
                r, g, b, al = rgba(px[y0 + y][x0 + x])
                i = pixels[y * gw + x]
                if indexed:
                    ok = pal[i] == (r >> 2, g >> 2, b >> 2)
                else:
                    ok = i == (clear if al < 128 else nearest(pal, r >> 2, g >> 2, b >> 2, clear))
                if not ok:
                    fail(f"{picture}: object {k + 1} pixel {x},{y}: index {i} for {(r, g, b, al)}")


def check_gif(gif, objs, pal, first, count, scale, delay, clear):
    """Each frame as ImageMagick reads it: the object's pixels in the palette's colours, its own
    size centred on the largest, the delay, and the clear index."""
    objs = objs[first:first + count]
    info = subprocess.run(["identify", "-format", "%w %h %X %Y %T %W %H\n", gif], check=True,
                          capture_output=True, text=True).stdout.split("\n")[:-1]
    if len(info) != len(objs):
        fail(f"{gif}: {len(info)} frames for {len(objs)} objects")
    big_w, big_h = max(o[0] for o in objs), max(o[1] for o in objs)
    for k, (line, (ow, oh, pixels, _)) in enumerate(zip(info, objs)):
        w, h, x, y, t, pw, ph = (int(v) for v in line.split())
        want = (ow * scale, oh * scale, (big_w - ow) // 2 * scale, (big_h - oh) // 2 * scale, delay,
                big_w * scale, big_h * scale)
        if (w, h, x, y, t, pw, ph) != want:
            fail(f"{gif} frame {k}: {line}, not {want}")
        rgba = subprocess.run(["convert", f"{gif}[{k}]", "-depth", "8", "rgba:-"], check=True,
                              capture_output=True).stdout
        for py in range(h):
            for px in range(w):
                i = pixels[(py // scale) * ow + px // scale]
                got = tuple(rgba[4 * (py * w + px):4 * (py * w + px) + 4])
                if i == clear:
                    ok = got[3] == 0
                else:
                    ok = got == tuple(widen(v) for v in pal[i]) + (255,)
                if not ok:
                    fail(f"{gif} frame {k} pixel {px},{py}: {got} for index {i}")


def check_own(objs, pictures, pal, gw, gh, clear, reduced):
    """Objects cut from the whole pictures (one under the other, of one width) with their own
    palette: every opaque pixel's entry is its colour (>> 2), or when reduced one of the nearest
    entries in use; clear pixels have the clear index; and the entries are numbered as the
    pictures' pixels, row by row, first use them, past the clear index if a pixel is clear."""
    w, h, px = 0, 0, []
    for picture in pictures.split("+"):
        w, ph, rows = pixels_of(picture)
        h, px = h + ph, px + rows
    columns = w // gw
    if len(objs) != columns * (h // gh):
        fail(f"{len(objs)} objects do not cover {pictures}")
    at = [[objs[(y // gh) * columns + x // gw][2][(y % gh) * gw + x % gw] for x in range(w)] for y in range(h)]
    clear_used = any(rgba(px[y][x])[3] < 128 for y in range(h) for x in range(w))
    used = sorted({at[y][x] for y in range(h) for x in range(w) if rgba(px[y][x])[3] >= 128})
    seen = []
    for y in range(h):
        for x in range(w):
            i, (r, g, b, al) = at[y][x], rgba(px[y][x])
            if al < 128:
                if i != clear:
                    fail(f"pixel {x},{y}: index {i} for a clear pixel")
                continue
            c = (r >> 2, g >> 2, b >> 2)
            dist = lambda j: sum(abs(p - q) for p, q in zip(pal[j], c))
            if (dist(i) != min(dist(j) for j in used)) if reduced else pal[i] != c:
                fail(f"pixel {x},{y}: entry {i} {pal[i]} for {c}")
            if i not in seen:
                seen.append(i)
    if seen != [i for i in range(256) if i != clear or not clear_used][:len(seen)]:
        fail(f"entries not numbered as first used: {seen[:8]}...")


def png_info(path):
    b = open(path, "rb").read()
    at, chunks = 8, {}
    while at < len(b):
        n, t = struct.unpack_from(">I4s", b, at)
        chunks.setdefault(t.decode(), b[at + 8:at + 8 + n])
        at += 12 + n
    w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks["IHDR"])
    return f"{w} {h} {depth} {colour} {interlace} {len(chunks.get('PLTE', b'')) // 3} {len(chunks.get('tRNS', b''))}"


def gif_info(path):
    """The disposal method of each frame and the loop count (none without a NETSCAPE block)."""
    b = open(path, "rb").read()
    at = 13 + ((3 << ((b[10] & 7) + 1)) if b[10] & 0x80 else 0)
    disposal, loop, pending = [], "none", 0

    def blocks(at):  # past a run of sub-blocks
        while b[at]:
            at += b[at] + 1
        return at + 1

    while b[at] != 0x3B:
        if b[at] == 0x21 and b[at + 1] == 0xF9:
            pending = (b[at + 3] >> 2) & 7
        elif b[at] == 0x21 and b[at + 1] == 0xFF and b[at + 3:at + 14] == b"NETSCAPE2.0":
            loop = str(b[at + 16] | b[at + 17] << 8)
        if b[at] == 0x21:
            at = blocks(at + 2)
            continue
        disposal.append(str(pending))  # an image descriptor
        packed, pending = b[at + 9], 0
        at += 10 + ((3 << ((packed & 7) + 1)) if packed & 0x80 else 0) + 1
        at = blocks(at)
    return ",".join(disposal) + " loop " + loop


def png_chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))


def fail(msg):
    sys.exit("convert_check: " + msg)


COLOURS16 = [(0, 0, 0), (63, 63, 63), (63, 0, 0), (0, 63, 0), (0, 0, 63), (63, 63, 0),
             (0, 63, 63), (63, 0, 63), (32, 32, 32), (16, 16, 16), (48, 48, 48), (63, 32, 0),
             (32, 0, 63), (0, 32, 16), (40, 20, 10), (10, 40, 20)]
GREYS = [0, 1, 8, 9, 10]


def main(a):
    cmd = a[0]
    if cmd == "make-kyv":
        out = b""
        for k, size in enumerate(a[2:]):
            w, h = (int(v) for v in size.split("x"))
            px = bytes(1 + (k * 7 + x * 3 + y * 5 + x * y) % 15 for y in range(h) for x in range(w))
            out += struct.pack("<HH", w - 1, h - 1) + px + b"\0\0"
        open(a[1], "wb").write(out)
    elif cmd == "make-full-kyv":
        out = b""
        for k in range(256):
            px = bytes((k * 37 + x * 3 + y * 5 + (x * y >> 3)) % 256 for y in range(64) for x in range(64))
            out += struct.pack("<HH", 63, 63) + px + b"\0\0"
        open(a[1], "wb").write(out)
    elif cmd == "colours16":
        open(a[1], "wb").write(bytes(v for c in COLOURS16 + [(0, 0, 0)] * 240 for v in c))
    elif cmd == "make-picture":
        w, h, grey, alpha = int(a[2]), int(a[3]), "grey" in a[4:], "alpha" in a[4:]
        rows = []
        for y in range(h):
            for x in range(w):
                i = (x * 3 + y * 5 + (x // 16) * 7) % 16
                if grey:
                    i = GREYS[i % len(GREYS)]
                px = [widen(v) for v in COLOURS16[i]]
                if alpha:
                    px.append(0 if (x + y) % 7 == 0 else 255)
                rows.append(bytes(px))
        depth = 4 if alpha else 3
        tupl = "RGB_ALPHA" if alpha else "RGB"
        head = f"P7\nWIDTH {w}\nHEIGHT {h}\nDEPTH {depth}\nMAXVAL 255\nTUPLTYPE {tupl}\nENDHDR\n"
        open(a[1], "wb").write(head.encode() + b"".join(rows))
    elif cmd == "make-big-png":
        ihdr = struct.pack(">IIBBBBB", int(a[2]), int(a[3]), 8, 0, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", zlib.compress(b"\0" * 64)) + png_chunk(b"IEND", b"")
        open(a[1], "wb").write(png)
    elif cmd == "make-png-bomb":
        w, h = int(a[2]), int(a[3])
        z, row, out = zlib.compressobj(9), b"\0" * (1 + 4 * w), []
        for _ in range(h):
            out.append(z.compress(row))
        out.append(z.flush())
        ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
        open(a[1], "wb").write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
                               png_chunk(b"IDAT", b"".join(out)) + png_chunk(b"IEND", b""))
    elif cmd == "make-rgba-png":
        w, h = int(a[2]), int(a[3])
        px = [bytes(int(v) for v in p.split(",")) for p in a[4:]]
        raw = b"".join(b"\0" + b"".join(px[y * w:(y + 1) * w]) for y in range(h))
        ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
        open(a[1], "wb").write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
                               png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))
    elif cmd == "make-rle-bmp":
        w, h = int(a[2]), int(a[3])
        info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, 2, 2835, 2835, 256, 0)
        table = bytes(v for i in range(256) for v in (i, i, i, 0))
        data = b"\0\1"  # end of picture: every pixel 0
        head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(table) + len(data), 0, 0, 14 + len(info) + len(table))
        open(a[1], "wb").write(head + info + table + data)
    elif cmd == "max-rss":
        import resource
        rc = subprocess.run(a[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        print(rc, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    elif cmd == "cpu-seconds":
        import resource
        rc = subprocess.run(a[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        u = resource.getrusage(resource.RUSAGE_CHILDREN)
        print(rc, "%.3f" % (u.ru_utime + u.ru_stime))
    elif cmd == "check-sheet":
        png, objs, pal = a[1], read_kyv(a[2]), read_svp(a[3])
        meta = json.load(open(a[4]))
        background, clear = int(a[5]), int(a[6]) if len(a) > 6 else -1
        w, h, px = netpbm(png)
        if (meta["meta"]["size"]["w"], meta["meta"]["size"]["h"]) != (w, h):
            fail(f"meta.size is not the sheet's {w} x {h}")
        scale = int(meta["meta"]["scale"])
        frames = meta["frames"]
        if len(frames) != len(objs):
            fail(f"{len(frames)} frames for {len(objs)} objects")

        def colour(i):
            return tuple(widen(v) for v in pal[i]) + ((0,) if i == clear else (255,))

        inside = [[False] * w for _ in range(h)]
        for f, (ow, oh, pixels, _) in zip(frames, objs):
            r = f["frame"]
            if (r["w"], r["h"]) != (ow * scale, oh * scale) or f["sourceSize"] != {"w": r["w"], "h": r["h"]}:
                fail(f"{f['filename']}: {r} is not the object's {ow} x {oh}")
            if r["x"] < 0 or r["y"] < 0 or r["x"] + r["w"] > w or r["y"] + r["h"] > h:
                fail(f"{f['filename']}: {r} leaves the sheet")
            for y in range(r["h"]):
                for x in range(r["w"]):
                    inside[r["y"] + y][r["x"] + x] = True
                    want = colour(pixels[(y // scale) * ow + x // scale])
                    if rgba(px[r["y"] + y][r["x"] + x]) != want:
                        fail(f"{f['filename']} pixel {x},{y}: {px[r['y'] + y][r['x'] + x]}, not {want}")
        for y in range(h):
            for x in range(w):
                if not inside[y][x] and rgba(px[y][x]) != colour(background):
                    fail(f"sheet pixel {x},{y} outside the frames: {px[y][x]}, not the background")
    elif cmd == "png-info":
        print(png_info(a[1]))
    elif cmd == "gif-info":
        print(gif_info(a[1]))
    elif cmd == "pixel":
        print(*rgba(netpbm(a[1])[2][int(a[3])][int(a[2])]))
    elif cmd == "same-pixels":
        want, got = references.by_content(a[1]), netpbm(a[2])
        same = lambda p, q: p == q or p[3] == q[3] == 0  # clear is clear, whatever its colour
        if (want[0], want[1]) != (got[0], got[1]) or not all(
                same(rgba(p), rgba(q)) for rw, rg in zip(want[2], got[2]) for p, q in zip(rw, rg)):
            fail(f"{a[2]} does not hold the pixels of {a[1]}")
    elif cmd == "check-gpl":
        got, want = read_gpl(a[1]), [tuple(widen(v) for v in c) for c in read_svp(a[2])]
        if got != want:
            fail(f"{a[1]}: {len(got)} colours, not the 256 of {a[2]}")
    elif cmd == "check-import":
        gw, gh = (int(v) for v in a[4].split("x"))
        check_import(a[1], a[2], a[3], gw, gh, int(a[5]), int(a[6]), int(a[7]), int(a[8]) if len(a) > 8 else 0)
    elif cmd == "check-suite":
        kc, suite = a[1], sorted(glob.glob(a[2] + "/*.png"))
        for pic in suite:
            name = os.path.basename(pic)
            r = subprocess.run([kc, "import", pic, "-o", "suite.kyv", "--grid", "2x2", "--count", "256",
                                "--palette", a[3], "--palette-out", "suite.gpl"], capture_output=True, text=True)
            if name.startswith("x"):
                if r.returncode != 1 or r.stderr.count("\n") != 1 or pic not in r.stderr:
                    fail(f"{name}: corrupt, yet exit {r.returncode}: {r.stderr}")
            elif r.returncode != 0:
                if "no cell of 2x2 fits" not in r.stderr:  # the 1 x 1 pictures
                    fail(f"{name}: exit {r.returncode}: {r.stderr}")
            else:
                check_import("suite.kyv", pic, "suite.gpl", 2, 2, 0, 0, 0, 0)
    elif cmd == "check-tiled":
        objs, pal, columns = read_kyv(a[2]), read_svp(a[3]), int(a[4])
        w, h, px = netpbm(a[1])
        ow, oh = objs[0][0], objs[0][1]
        for n, gid in enumerate(int(g) for g in a[5:]):
            x0, y0 = (n % columns) * ow, (n // columns) * oh
            pixels = objs[gid - 1][2]
            for y in range(oh):
                for x in range(ow):
                    want = tuple(widen(v) for v in pal[pixels[y * ow + x]])
                    if rgba(px[y0 + y][x0 + x])[:3] != want:
                        fail(f"map cell {n} (tile {gid}) pixel {x},{y}: {px[y0 + y][x0 + x]}, not {want}")
    elif cmd == "check-gif":
        check_gif(a[1], read_kyv(a[2]), read_svp(a[3]), int(a[4]), int(a[5]), int(a[6]), int(a[7]),
                  int(a[8]) if len(a) > 8 else -1)
    elif cmd == "check-own":
        gw, gh = (int(v) for v in a[4].split("x"))
        check_own(read_kyv(a[1]), a[2], read_svp(a[3]), gw, gh, int(a[5]), "reduced" in a[6:])
    else:
        fail("unknown command " + cmd)


main(sys.argv[1:])
