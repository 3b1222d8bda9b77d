#!/usr/bin/env python3
"""The pixels that outside decoders gave for the test pictures, kept in the tree so that the
readers' tests do not depend on the decoders a machine has (tests/data/reference/README.md).

  references.py make     decode every picture anew and write tests/data/reference/*.rgba.gz
  references.py check    decode them again with the machine's decoders and say which of them
                         refuse a picture or read it otherwise; never fails

A reference file is gzip of records: a line "NAME SHA256 WIDTH HEIGHT DECODER" (NAME relative to
tests/data), then WIDTH x HEIGHT pixels of red, green, blue, alpha, 8 bits each: a 16-bit sample
keeps its high byte. DECODER says how the pixels were made: magick (ImageMagick's convert),
netpbm (bmptopnm), pixbuf-index0 (gdk-pixbuf, see pixbuf_index0), or magick:OTHER, the pixels
of another picture of the suite that holds the same (the decoders refuse or misread this one).
"""
import glob
import gzip
import hashlib
import os
import subprocess
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
REFERENCES = os.path.join(DATA, "reference")

# Pictures that ImageMagick does not read as the others read them, and how to read them instead.
BMP_DECODERS = {
    "b/badfilesize.bmp": "magick:g/pal1.bmp",
    "b/badplanes.bmp": "magick:g/pal1.bmp",
    "q/pal2.bmp": "netpbm",
    "q/pal2color.bmp": "netpbm",
    "q/pal4rlecut.bmp": "pixbuf-index0",
    "q/pal8rlecut.bmp": "pixbuf-index0",
    "q/pal8os2-hs.bmp": "netpbm",
    "q/pal8os2-sz.bmp": "netpbm",
    "q/pal8os2v2-40sz.bmp": "netpbm",
    "q/pal8os2v2.bmp": "magick:g/pal8.bmp",
    "q/pal8os2v2-sz.bmp": "magick:g/pal8.bmp",
    "q/pal8oversizepal.bmp": "magick:g/pal8.bmp",
    "b/badpalettesize.bmp": "magick:g/pal8.bmp",
    "q/rgba32abf.bmp": "magick:q/rgba32-1.bmp",
}
# The BMP suite's pictures that the tests read as pictures (the rest are refused by name).
BMP_READ = """g/pal1 g/pal1bg g/pal1wb q/pal1p1 b/badbitssize b/baddens1 b/baddens2 b/badheadersize
b/badfilesize b/badplanes q/pal2 q/pal2color g/pal4 g/pal4gs g/pal4rle q/pal4rlecut q/pal4rletrns
g/pal8 g/pal8-0 g/pal8gs g/pal8nonsquare g/pal8os2 g/pal8topdown g/pal8v4 g/pal8v5 g/pal8w124
g/pal8w125 g/pal8w126 q/pal8offs q/pal8os2-hs q/pal8os2-sz q/pal8os2sp q/pal8os2v2-16
q/pal8os2v2-40sz q/pal8os2v2 q/pal8os2v2-sz q/pal8oversizepal b/badpalettesize g/pal8rle
q/pal8rlecut q/pal8rletrns g/rgb16 g/rgb16-565 g/rgb16-565pal g/rgb16bfdef q/rgb16faketrns
q/rgb16-231 q/rgb16-3103 b/rgb16-880 q/rgba16-4444 q/rgba16-5551 q/rgba16-1924 g/rgb24
g/rgb24pal q/rgb24largepal g/rgb32 g/rgb32bf g/rgb32bfdef q/rgb32-xbgr q/rgb32h52 q/rgb32-111110
q/rgb32-7187 q/rgb32fakealpha q/rgba32-1 q/rgba32-2 q/rgba32h56 q/rgba32abf q/rgba32-1010102
q/rgba32-61754 q/rgba32-81284""".split()


def sets():
    """Each reference file's pictures as (name, decoder)."""
    png = sorted(os.path.relpath(p, DATA) for p in glob.glob(os.path.join(DATA, "pngsuite", "*.png")))
    written = sorted(os.path.relpath(p, DATA) for p in glob.glob(os.path.join(DATA, "written", "**", "*.*"),
                                                                  recursive=True) if not p.endswith(".sh"))
    return {
        "bmpsuite": [("bmpsuite/" + n + ".bmp", BMP_DECODERS.get(n + ".bmp", "magick")) for n in BMP_READ],
        "pngsuite": [(n, "magick") for n in png if not os.path.basename(n).startswith("x")],
        "written": [(n, "magick") for n in written if not n.endswith(".gif")],
        "atlas": [(os.path.relpath(p, DATA), "magick")
                  for p in sorted(glob.glob(os.path.join(DATA, "atlas", "*.png")))],
    }


def magick(path):
    size = subprocess.run(["convert", path, "-format", "%w %h", "info:"], capture_output=True, text=True)
    raw = subprocess.run(["convert", path, "-set", "colorspace", "sRGB", "-depth", "16", "-endian", "MSB",
                          "rgba:-"], capture_output=True).stdout
    if size.returncode != 0 or not raw:
        raise RuntimeError((size.stderr or "no pixels").strip().split("\n")[0])
    w, h = (int(v) for v in size.stdout.split())
    return w, h, raw[::2]


def netpbm(path):
    r = subprocess.run(["bmptopnm", path], capture_output=True)
    if r.returncode != 0 or not r.stdout:
        raise RuntimeError(r.stderr.decode().strip().split("\n")[-1])
    fields, at = [], 0
    while len(fields) < 4:  # P5 or P6, width, height, maxval, then one whitespace byte
        while r.stdout[at:at + 1].isspace():
            at += 1
        end = at
        while not r.stdout[end:end + 1].isspace():
            end += 1
        fields.append(r.stdout[at:end])
        at = end
    w, h, top = int(fields[1]), int(fields[2]), int(fields[3])
    body, grey = r.stdout[at + 1:], fields[0] == b"P5"
    px = bytearray()
    for i in range(w * h):
        c = (body[i],) * 3 if grey else body[3 * i:3 * i + 3]
        px += bytes((v * 255 + top // 2) // top for v in c) + b"\xff"
    return w, h, bytes(px)


def pixbuf(path):
    # Debian's python3 holds python3-gi, whatever python3 comes first on PATH.
    code = ("import sys, gi; gi.require_version('GdkPixbuf', '2.0'); from gi.repository import GdkPixbuf; "
            "p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1]); p = p if p.get_has_alpha() else p.add_alpha(False, 0, 0, 0); "
            "w, h, s, d = p.get_width(), p.get_height(), p.get_rowstride(), p.get_pixels(); "
            "sys.stdout.write('%d %d\\n' % (w, h)); sys.stdout.flush(); "
            "sys.stdout.buffer.write(b''.join(d[y * s:y * s + 4 * w] for y in range(h)))")
    r = subprocess.run(["/usr/bin/python3", "-c", code, path], capture_output=True)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.decode().strip().split("\n")[-1])
    line, _, px = r.stdout.partition(b"\n")
    w, h = (int(v) for v in line.split())
    return w, h, px


def pixbuf_index0(path):
    """gdk-pixbuf's reading of an RLE BMP, the pixels that it leaves clear (skipped by the codes,
    or after an early end) given the colour of index 0, as ImageMagick gave them before its
    6.9.11.60+dfsg-1.6+deb12u17 refused such files."""
    w, h, px = pixbuf(path)
    b = open(path, "rb").read()
    table = 14 + int.from_bytes(b[14:18], "little")
    zero = bytes((b[table + 2], b[table + 1], b[table], 255))
    return w, h, b"".join(zero if px[i + 3] == 0 else px[i:i + 4] for i in range(0, len(px), 4))


def decode(name, decoder):
    how, _, other = decoder.partition(":")
    path = os.path.join(DATA, name.split("/")[0], other) if other else os.path.join(DATA, name)
    return {"magick": magick, "netpbm": netpbm, "pixbuf-index0": pixbuf_index0}[how](path)


def sha256(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def load(set_name):
    """A reference file's records: name -> (sha256, width, height, decoder, pixels)."""
    records = {}
    data = gzip.open(os.path.join(REFERENCES, set_name + ".rgba.gz")).read()
    at = 0
    while at < len(data):
        end = data.index(b"\n", at)
        name, digest, w, h, decoder = data[at:end].decode().split()
        w, h = int(w), int(h)
        records[name] = (digest, w, h, decoder, data[end + 1:end + 1 + 4 * w * h])
        at = end + 1 + 4 * w * h
    return records


def by_content(path):
    """The reference of the picture with the same bytes as path: width, height, rows of RGBA."""
    digest = sha256(path)
    for set_name in sets():
        for digest2, w, h, _, px in load(set_name).values():
            if digest2 == digest:
                return w, h, [[tuple(px[4 * (y * w + x):4 * (y * w + x) + 4]) for x in range(w)] for y in range(h)]
    raise LookupError(f"{path}: no reference holds its pixels (see tests/data/reference/README.md)")


def make():
    # The test of 16-bit samples needs one that rounding to 8 bits would change.
    deep = subprocess.run(["convert", os.path.join(DATA, "written/grid/deep.png"), "-depth", "16", "-endian", "MSB",
                           "rgb:-"], capture_output=True, check=True).stdout
    samples16 = [deep[i] << 8 | deep[i + 1] for i in range(0, len(deep), 2)]
    assert any((v + 128) // 257 != v >> 8 for v in samples16), "deep.png: no sample that rounding changes"
    os.makedirs(REFERENCES, exist_ok=True)
    for set_name, pictures in sets().items():
        out = bytearray()
        for name, decoder in pictures:
            w, h, px = decode(name, decoder)
            assert len(px) == 4 * w * h, name
            out += f"{name} {sha256(os.path.join(DATA, name))} {w} {h} {decoder}\n".encode() + px
        with open(os.path.join(REFERENCES, set_name + ".rgba.gz"), "wb") as f:
            f.write(gzip.compress(bytes(out), 9, mtime=0))
        print(f"{set_name}: {len(pictures)} pictures")


def check():
    """The outside decoders of this machine against the references: a report, not a verdict.
    ImageMagick is also tried on the pictures whose references another decoder made."""
    refused, differ, total = [], [], 0
    for set_name in sets():
        for name, (digest, w, h, decoder, px) in load(set_name).items():
            tries = [decoder] + (["magick"] if decoder in ("netpbm", "pixbuf-index0") else [])
            for how in tries:
                total += 1
                try:
                    got = decode(name, how)
                except (RuntimeError, FileNotFoundError, OSError) as e:
                    reason = str(e).removeprefix("convert: ").removeprefix("bmptopnm: ").split(" `")[0]
                    refused.append(f"{name} ({how}: {reason})")
                    continue
                if got != (w, h, px):
                    differ.append(f"{name} ({how})")
    print(f"Outside decoders: {total - len(refused) - len(differ)} of {total} readings of the test pictures "
          f"agree with their references in tests/data/reference" + ("; the references stand for the rest:"
                                                                    if refused or differ else "."))
    for what, names in (("refused", refused), ("read otherwise", differ)):
        for name in names:
            print(f"  {what}: {name}")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]]()
