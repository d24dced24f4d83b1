#!/usr/bin/python3
"""Generates the art tests' own bitmaps. Re-runnable: the same bytes every time.

    gen_art.py [--root FOLDER] [--check]

--root   the repository root to write under (default: two folders above this script)
--check  write nothing; exit 1 when a file differs from what would be generated
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402

LOGO_SIZE = 20
OUT = "tools/art/tests/res"


def game_logo():
    """20 x 20 on white (white is the transparent colour of the lobby's image list): a red
    coin with a gold rim and a pale "P"."""
    c = artlib.Canvas(LOGO_SIZE, LOGO_SIZE, artlib.WHITE)
    centre = (LOGO_SIZE - 1) / 2
    c.disc(centre, centre, 9.0, (176, 120, 16))
    c.disc(centre, centre, 7.5, (200, 32, 32))
    c.gradient(6, 4, 8, 3, (232, 64, 56), (200, 32, 32))  # a little light on the upper face
    c.text(centre + 0.5, centre + 0.5, "P", (255, 236, 160), 11, anchor="mm")
    return c


def wrong_size_logo():
    """A test fixture: a logo one pixel too wide, which the lobby must refuse."""
    c = artlib.Canvas(LOGO_SIZE + 1, LOGO_SIZE, artlib.WHITE)
    c.border(0, 0, LOGO_SIZE + 1, LOGO_SIZE, (0, 0, 160))
    return c


# File under the root -> function drawing it.
BITMAPS = {
    OUT + "/game_logo.bmp": game_logo,
    OUT + "/wrong_size_logo.bmp": wrong_size_logo,
}


def files():
    return {path: (lambda draw=draw: draw().bmp()) for path, draw in BITMAPS.items()}


def main(argv=None):
    return artlib.main(files(), argv, __doc__, name="gen_art.py")


if __name__ == "__main__":
    sys.exit(main())
