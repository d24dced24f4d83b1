#!/usr/bin/python3
"""Draws the test client's 20 x 20 GAME_LOGO with the project's art helpers.

    gen_logo.py [--root FOLDER] [--check]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
import artlib  # noqa: E402


def logo():
    """A green table with four gold seats on white (white is transparent in the lobby)."""
    c = artlib.Canvas(20, 20, artlib.WHITE)
    c.disc(9.5, 9.5, 7.0, (30, 120, 60))
    for x, y in ((9.5, 1.8), (17.2, 9.5), (9.5, 17.2), (1.8, 9.5)):
        c.disc(x, y, 1.8, (220, 170, 40))
    return c


if __name__ == "__main__":
    sys.exit(artlib.main({"platform/kaldris/testclient/res/game_logo.bmp": lambda: logo().bmp()}, description=__doc__))
