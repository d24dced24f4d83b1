#!/usr/bin/python3
"""Generates the table skins of the game folders the demo and the tests install: the test
client's four-chair table and Dove's three-chair table. Each is TableFrame.DAT (the 4456-byte
layout) and the table, ready mark and lock pictures, all drawn here. Re-runnable: the same bytes
every time.

    gen_table_skin.py [--root FOLDER] [--check]
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
import artlib  # noqa: E402

OUT = "lobby/tables/win/res/frame_test_client"
DOVE_OUT = "lobby/tables/win/res/Dove"

WIDTH, HEIGHT = 240, 200
BACKGROUND = (0, 88, 72)
FACE = 51
# Chairs: top, right, bottom, left; (face left, face top, name rectangle, name alignment, ready).
CHAIRS = [
    ((94, 6), (147, 22, 238, 40), 0x04, (76, 24)),
    ((180, 74), (172, 127, 238, 145), 0x02, (160, 92)),
    ((94, 143), (147, 160, 238, 178), 0x04, (76, 160)),
    ((9, 74), (2, 127, 68, 145), 0x02, (64, 92)),
]
# Dove's three chairs: left, right, bottom, as the game places them.
DOVE_CHAIRS = [CHAIRS[3], CHAIRS[1], CHAIRS[2]]
TABLE = (70, 62, 100, 76)  # x, y, w, h of the table top
NUMBER = (70, 62, 170, 138)
LOCK = (120, 122)


def colorref(rgb):
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


def layout(chairs=CHAIRS):
    out = bytearray(4456)
    struct.pack_into("<HHIII", out, 0, 4456, 2, colorref((255, 255, 255)), 0, colorref((255, 236, 96)))
    struct.pack_into("<ii", out, 16, *LOCK)
    struct.pack_into("<iiii", out, 40, *NUMBER)
    for i, (face, name, align, ready) in enumerate(chairs):
        struct.pack_into("<iiii", out, 56 + 16 * i, *name)
        struct.pack_into("<iiii", out, 1656 + 16 * i, face[0], face[1], face[0] + FACE, face[1] + FACE)
        struct.pack_into("<ii", out, 3256 + 8 * i, *ready)
        struct.pack_into("<I", out, 4056 + 4 * i, align)
    return bytes(out)


def table(felt, rim, chairs=CHAIRS):
    c = artlib.Canvas(WIDTH, HEIGHT, BACKGROUND)
    x, y, w, h = TABLE
    c.fill_rect(x - 4, y - 4, w + 8, h + 8, rim)
    c.gradient(x, y, w, h, felt, artlib.mix(felt, artlib.BLACK, 0.35))
    for face, _, _, _ in chairs:
        c.fill_rect(face[0], face[1], FACE, FACE, artlib.mix(BACKGROUND, artlib.BLACK, 0.3))
        c.border(face[0], face[1], FACE, FACE, artlib.mix(BACKGROUND, artlib.WHITE, 0.35))
    return c


def ready_mark():
    c = artlib.Canvas(16, 16, artlib.MAGENTA)
    c.disc(7.5, 7.5, 7.0, (24, 160, 40))
    c.line(4, 8, 7, 11, artlib.WHITE)
    c.line(7, 11, 12, 4, artlib.WHITE)
    return c


def locker():
    c = artlib.Canvas(20, 24, artlib.MAGENTA)
    c.ring(9.5, 8.0, 7.0, 4.5, (150, 150, 160))
    c.fill_rect(2, 10, 16, 13, (210, 168, 40))
    c.fill_rect(9, 14, 2, 5, (90, 60, 10))
    return c


def files():
    return {
        OUT + "/TableFrame.DAT": layout,
        OUT + "/TableNormal.BMP": lambda: table((40, 140, 72), (120, 72, 32)).bmp(),
        OUT + "/TablePlaying.BMP": lambda: table((168, 56, 48), (120, 72, 32)).bmp(),
        OUT + "/UserReady.BMP": lambda: ready_mark().bmp(),
        OUT + "/Locker.BMP": lambda: locker().bmp(),
        DOVE_OUT + "/TableFrame.DAT": lambda: layout(DOVE_CHAIRS),
        DOVE_OUT + "/TableNormal.BMP": lambda: table((40, 140, 72), (120, 72, 32), DOVE_CHAIRS).bmp(),
        DOVE_OUT + "/TablePlaying.BMP": lambda: table((168, 56, 48), (120, 72, 32), DOVE_CHAIRS).bmp(),
        DOVE_OUT + "/UserReady.BMP": lambda: ready_mark().bmp(),
        DOVE_OUT + "/Locker.BMP": lambda: locker().bmp(),
    }


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
