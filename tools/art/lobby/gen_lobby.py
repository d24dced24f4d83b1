#!/usr/bin/python3
"""Generates the lobby frame's own bitmaps. Re-runnable: the same bytes every time.

    gen_lobby.py [--root FOLDER] [--check]

The friends tree's image strip: six 32 x 32 images side by side on magenta (the mask colour):
0 the root (two people), 1 a group (a folder), 2 to 4 spare group looks, 5 a friend (one person).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import artlib  # noqa: E402

SIDE = 32
KEY = (255, 0, 255)
OUT = "lobby/frame/res/friend_tree.bmp"


def person(c, cx, top, body, face=(255, 224, 189)):
    c.disc(cx, top + 6, 5.5, (60, 40, 20))
    c.disc(cx, top + 7, 4.5, face)
    for dy in range(10):
        half = 4 + dy // 2
        c.fill_rect(int(cx) - half, top + 13 + dy, 2 * half + 1, 1, body)


def folder(c, x0, colour):
    dark = tuple(max(0, v - 60) for v in colour)
    c.fill_rect(x0 + 4, 8, 10, 4, dark)
    c.fill_rect(x0 + 3, 11, 26, 16, colour)
    c.border(x0 + 3, 11, 26, 16, dark)


def strip():
    c = artlib.Canvas(SIDE * 6, SIDE, KEY)
    person(c, 11.5, 2, (40, 120, 200))
    person(c, 20.5, 5, (220, 110, 40))
    folder(c, SIDE * 1, (240, 200, 80))
    folder(c, SIDE * 2, (150, 200, 240))
    folder(c, SIDE * 3, (200, 200, 200))
    folder(c, SIDE * 4, (170, 220, 150))
    person(c, SIDE * 5 + 15.5, 3, (60, 160, 90))
    return c


def files():
    return {OUT: lambda: strip().bmp()}


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__, name="tools/art/lobby/gen_lobby.py"))
