#!/usr/bin/env python3
"""Makes docs/screenshots/languages.png: the HUD with the free-coins pop-up of
a first start, in each of the 21 languages (table order, left to right, top
to bottom), from the built game in a window under a private Xvfb.

    python3 docs/screenshots/scripts/languages.py [--build build] [--out FILE]
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

LANGUAGES = [
    "ChineseSimplified", "English", "ChineseTraditional", "French", "German", "Italian",
    "Spanish", "Portugal", "Japanese", "Korean", "Russian", "Brazil", "Netherland", "Turkish",
    "Philippines", "Indonesian", "Malaysia", "Thai", "Vietnam", "Arabic", "Hindi",
]
COLUMNS = 7
TILE = (360, 640)
GAP = 8
BACKGROUND = (18, 14, 40)

# A first start: the guide, then the welcome coins' pop-up over the HUD.
SCRIPT = "wait 4\npress FirstEnterTip/btn_go\nwait 1.5\nscreenshot {shot}\nquit\n"


def read_png(path):
    """Width, height and RGB rows of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        previous = line
        if channels == 4:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            line = rgb
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1200x2000x24",
                             "-nolisten", "tcp"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + display


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--out", default=os.path.join(root, "docs", "screenshots",
                                                      "languages.png"))
    args = parser.parse_args()
    game = os.path.join(args.build, "bin", "coinpusher")
    if not os.access(game, os.X_OK):
        sys.exit(f"no game at {game}: build it first")

    xvfb, display = start_xvfb()
    tiles = []
    try:
        with tempfile.TemporaryDirectory() as work:
            for language in LANGUAGES:
                shot = os.path.join(work, language + ".png")
                script = os.path.join(work, language + ".txt")
                with open(script, "w") as f:
                    f.write(SCRIPT.format(shot=shot))
                data = os.path.join(work, language)
                os.mkdir(data)
                run = subprocess.run(
                    [game, "--data-dir", data, "--language", language, "--seed", "1",
                     "--window-size", f"{TILE[0]}x{TILE[1]}", "--seconds", "30",
                     "--script", script],
                    env=dict(os.environ, DISPLAY=display), capture_output=True, text=True,
                    timeout=120)
                if run.returncode != 0 or not os.path.exists(shot):
                    sys.exit(f"{language}: the game failed ({run.returncode}):\n{run.stderr}")
                tiles.append(read_png(shot))
                print(language, file=sys.stderr)
    finally:
        xvfb.terminate()
        xvfb.wait()

    rows_of_tiles = (len(tiles) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * TILE[0] + (COLUMNS + 1) * GAP
    height = rows_of_tiles * TILE[1] + (rows_of_tiles + 1) * GAP
    blank = bytes(BACKGROUND) * width
    out = [bytearray(blank) for _ in range(height)]
    for i, (w, h, rows) in enumerate(tiles):
        x0 = GAP + (i % COLUMNS) * (TILE[0] + GAP)
        y0 = GAP + (i // COLUMNS) * (TILE[1] + GAP)
        for y in range(min(h, TILE[1])):
            out[y0 + y][x0 * 3:(x0 + min(w, TILE[0])) * 3] = rows[y][:min(w, TILE[0]) * 3]
    write_png(args.out, width, height, [bytes(r) for r in out])
    print(args.out, file=sys.stderr)


if __name__ == "__main__":
    main()
