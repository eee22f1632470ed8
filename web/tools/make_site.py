#!/usr/bin/python3
"""Makes the browser game's site: a folder of static files any web server
can serve (the page, the game, its fonts cut down to what the game draws,
icons, the app manifest and the offline worker).

  make_site.py --source ROOT --bin BUILD/bin --out SITE --sounds DIR [--work DIR]

The sounds are the generator's Ogg Vorbis clips (coinpusher-soundgen --format
ogg); the page writes them where the game looks for its sound folder.

Fails when a character the game's texts hold is drawn by the full fonts but
by none of the cut-down ones.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import sys
import zlib

from fontTools import subset as ftsubset
from fontTools.ttLib import TTCollection, TTFont

FONT_DIRS = ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
             "/usr/share/fonts/opentype/cherrybomb", "/usr/share/fonts/truetype",
             "/usr/share/fonts/opentype", "/usr/share/fonts"]
# What engine/ui/text/FontLibrary.cpp looks for, in its fallback order.
FONTS = ["CherryBomb-Regular.otf",
         "NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSans-Italic.ttf",
         "NotoSans-BoldItalic.ttf",
         "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf",
         "NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf",
         "NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf",
         "NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf",
         "NotoColorEmoji.ttf", "NotoSansSymbols2-Regular.ttf"]
CJK = ["NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"]
CJK_LANGUAGES = {"ChineseSimplified", "ChineseTraditional", "Japanese", "Korean"}
CODE_DIRS = ["app", "engine", "framework", "game", "localisation", "screens", "services"]
# Joiners and selectors shape what is around them and are never drawn alone.
INVISIBLE = {0x200D, 0xFE0F, 0xFE0E, 0x20E3, 0x200C, 0x200E, 0x200F}


def find_font(name):
    for d in FONT_DIRS:
        for base, _, files in os.walk(d):
            if name in files:
                return os.path.join(base, name)
    sys.exit("make_site: font %s is not installed (scripts/setup.sh installs it)" % name)


def table_texts(path):
    """Every cell of the text table, by language."""
    by_language = {}
    with open(path, encoding="utf-8") as f:
        header = None
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cells = line.rstrip("\n").split("\t")
            if header is None:
                header = cells
                continue
            for name, cell in zip(header[1:], cells[1:]):
                by_language.setdefault(name, []).append(cell.replace("\\n", "\n"))
    return by_language


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(U[0-9A-Fa-f]{8}|u[0-9A-Fa-f]{4}|x[0-9A-Fa-f]{1,2}|[0-7]{1,3}|.)")


def unescape(literal):
    """A C++ string literal's text: universal names and UTF-8 bytes written as
    escapes ("\\U0001F3AC", "\\xF0\\x9F...") are what the game draws too."""
    out, last = bytearray(), 0
    for m in ESCAPE.finditer(literal):
        out += literal[last:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] in "Uu":
            out += chr(int(e[1:], 16)).encode("utf-8")
        elif e[0] == "x":
            out.append(int(e[1:], 16))
        elif e[0] in "01234567":
            out.append(int(e, 8) & 0xFF)
        else:
            out += {"n": "\n", "t": "\t"}.get(e, e).encode("utf-8")
        last = m.end()
    out += literal[last:].encode("utf-8")
    return out.decode("utf-8", errors="ignore")


def code_characters(root):
    """The characters of the string literals in the game's code."""
    chars = set()
    for d in CODE_DIRS:
        for base, _, files in os.walk(os.path.join(root, d)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    for line in f:
                        code = line.split("//", 1)[0] if '"' not in line else line
                        for m in LITERAL.finditer(code):
                            chars.update(c for c in unescape(m.group(1)) if ord(c) > 0x7E)
    return chars


def cmap_of(font):
    cmap = set()
    for t in font["cmap"].tables:
        if t.isUnicode():
            cmap.update(t.cmap.keys())
    return cmap


def subset_options():
    o = ftsubset.Options()
    o.layout_features = ["*"]
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.notdef_outline = True
    o.glyph_names = False
    o.hinting = False
    o.desubroutinize = False
    return o


def subset_font(src, dst, codepoints):
    """A copy of `src` with only the glyphs for `codepoints` (and what shaping
    them needs); the codepoints it draws."""
    if src.endswith(".ttc"):
        coll = TTCollection(src)
        drawn = set()
        for font in coll.fonts:
            have = cmap_of(font) & codepoints
            drawn |= have
            s = ftsubset.Subsetter(subset_options())
            s.populate(unicodes=sorted(have) or [0x20])
            s.subset(font)
        coll.save(dst)
        return drawn
    font = TTFont(src)
    have = cmap_of(font) & codepoints
    s = ftsubset.Subsetter(subset_options())
    s.populate(unicodes=sorted(have) or [0x20])
    s.subset(font)
    font.save(dst)
    return have


def cached_subset(work, src, name, codepoints, tag):
    """subset_font, kept in `work` under a key of its inputs."""
    key = hashlib.sha256()
    key.update(open(src, "rb").read(1 << 20))
    key.update(str(os.path.getsize(src)).encode())
    key.update(",".join(map(str, sorted(codepoints))).encode())
    key.update(open(__file__, "rb").read())
    digest = key.hexdigest()[:16]
    out = os.path.join(work, "%s-%s-%s" % (tag, digest, name))
    drawn_file = out + ".drawn"
    if not (os.path.exists(out) and os.path.exists(drawn_file)):
        drawn = subset_font(src, out + ".tmp", codepoints)
        os.replace(out + ".tmp", out)
        with open(drawn_file, "w") as f:
            json.dump(sorted(drawn), f)
    with open(drawn_file) as f:
        return out, set(json.load(f))


def png(size, pixel):
    """A PNG of size x size from pixel(x, y) -> (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size))
                    for y in range(size))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icon(size):
    """A gold coin on the game's night purple, inside the maskable safe zone."""
    c = (size - 1) / 2.0
    r = size * 0.36
    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d > r:
            return (27, 16, 54, 255)
        if d > r * 0.82:
            return (196, 142, 28, 255)
        # A raised rim and a lighter upper left, so it reads as a coin.
        shade = 1.0 - 0.25 * ((x - c) + (y - c)) / (2 * r)
        if abs(d - r * 0.62) < size * 0.018:
            return (214, 160, 36, 255)
        return (min(255, int(246 * shade)), min(255, int(204 * shade)), int(62 * shade), 255)
    return png(size, pixel)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sounds", required=True)
    ap.add_argument("--work")
    a = ap.parse_args()
    sounds = sorted(n for n in os.listdir(a.sounds) if n.endswith(".ogg")) \
        if os.path.isdir(a.sounds) else []
    if not sounds:
        sys.exit("make_site: no .ogg sounds in %s (coinpusher-soundgen --format ogg makes them)"
                 % a.sounds)
    work = a.work or os.path.join(a.out + "-work")
    os.makedirs(work, exist_ok=True)
    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    os.makedirs(os.path.join(a.out, "fonts", "cjk"))
    os.makedirs(os.path.join(a.out, "icons"))
    os.makedirs(os.path.join(a.out, "sounds"))
    for name in sounds:
        shutil.copy(os.path.join(a.sounds, name), os.path.join(a.out, "sounds", name))

    texts = table_texts(os.path.join(a.source, "data", "languages.tsv"))
    ascii_chars = {chr(c) for c in range(0x20, 0x7F)}
    common = ascii_chars | code_characters(a.source)
    everything, latin_pages = set(common), set(common)
    for language, cells in texts.items():
        chars = {c for cell in cells for c in cell}
        everything |= chars
        if language not in CJK_LANGUAGES:
            latin_pages |= chars
    # The non-CJK languages' texts include every language's name in its own
    # script (the language list), so a little CJK is on every page.
    want = {ord(c) for c in everything if c not in "\n\t"} - INVISIBLE
    want_all = want | INVISIBLE
    want_latin = ({ord(c) for c in latin_pages if c not in "\n\t"} - INVISIBLE) | INVISIBLE

    fonts, drawn_full, drawn_subset = [], set(), set()
    for name in FONTS:
        src = find_font(name)
        drawn_full |= cmap_of(TTFont(src, lazy=True)) & want
        out, drawn = cached_subset(work, src, name, want_all, "all")
        drawn_subset |= drawn
        shutil.copy(out, os.path.join(a.out, "fonts", name))
        fonts.append(name)
    cjk = []
    for name in CJK:
        src = find_font(name)
        for f in TTCollection(src, lazy=True).fonts:
            drawn_full |= cmap_of(f) & want
        # Every page: what the non-CJK languages show of CJK (their names).
        out, drawn = cached_subset(work, src, name, want_latin, "min")
        shutil.copy(out, os.path.join(a.out, "fonts", name))
        fonts.append(name)
        # On demand, for a player whose language is one of them.
        out, drawn = cached_subset(work, src, name, want_all, "all")
        drawn_subset |= drawn
        shutil.copy(out, os.path.join(a.out, "fonts", "cjk", name))
        cjk.append("cjk/" + name)
    lost = sorted(drawn_full - drawn_subset)
    if lost:
        sys.exit("make_site: the cut-down fonts lost characters the game draws: " +
                 " ".join("U+%04X" % c for c in lost[:40]))
    undrawn = sorted(want - drawn_full)
    if undrawn:
        print("make_site: no installed font draws " +
              " ".join("U+%04X" % c for c in undrawn[:40]), file=sys.stderr)

    for name in ["index.html", "page.js"]:
        shutil.copy(os.path.join(a.source, "web", "shell", name), a.out)
    for name in ["coinpusher.js", "coinpusher.wasm"]:
        shutil.copy(os.path.join(a.bin, name), a.out)
    for size in (192, 512):
        with open(os.path.join(a.out, "icons", "icon-%d.png" % size), "wb") as f:
            f.write(icon(size))
    manifest = {
        "name": "Coin Pusher", "short_name": "Coin Pusher",
        "start_url": "./", "scope": "./", "display": "standalone",
        "orientation": "portrait", "background_color": "#1b1036", "theme_color": "#1b1036",
        "icons": [{"src": "icons/icon-%d.png" % s, "sizes": "%dx%d" % (s, s),
                   "type": "image/png", "purpose": "any maskable"} for s in (192, 512)],
    }
    with open(os.path.join(a.out, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)
    with open(os.path.join(a.out, "site.json"), "w") as f:
        json.dump({"fonts": fonts, "cjkFonts": [c for c in cjk], "sounds": sounds}, f, indent=1)
    # The page's own files, cached by the worker on its first visit.
    files = sorted(os.path.relpath(os.path.join(b, n), a.out)
                   for b, _, ns in os.walk(a.out) for n in ns)
    files = [f for f in files if not f.startswith("fonts/cjk/")]
    version = hashlib.sha256()
    for f in files:
        version.update(f.encode())
        version.update(open(os.path.join(a.out, f), "rb").read())
    sw = open(os.path.join(a.source, "web", "shell", "sw.js")).read()
    sw = sw.replace("@VERSION@", version.hexdigest()[:12])
    sw = sw.replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(a.out, "sw.js"), "w") as f:
        f.write(sw)


if __name__ == "__main__":
    main()
