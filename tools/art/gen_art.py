#!/usr/bin/env python3
"""Generates the programs' own bitmaps. Re-runnable: the same bytes every time.

    gen_art.py [--out FOLDER] [--check]

--out    where to write (default: tools/art/tests/res beside this script)
--check  write nothing; exit 1 when a file in FOLDER differs from what would be generated
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402

LOGO_SIZE = 20


def game_logo():
    """20 x 20 on white (white is the transparent colour of the lobby's image list): a red
    coin with a gold rim and a pale "P"."""
    c = artlib.Canvas(LOGO_SIZE, LOGO_SIZE, artlib.WHITE)
    centre = (LOGO_SIZE - 1) / 2
    c.disc(centre, centre, 9.0, (176, 120, 16))
    c.disc(centre, centre, 7.5, (200, 32, 32))
    c.gradient(6, 4, 8, 3, (232, 64, 56), (200, 32, 32))  # a little light on the upper face
    c.glyph(8, 6, "P", (255, 236, 160))
    return c


def wrong_size_logo():
    """A test fixture: a logo one pixel too wide, which the lobby must refuse."""
    c = artlib.Canvas(LOGO_SIZE + 1, LOGO_SIZE, artlib.WHITE)
    c.border(0, 0, LOGO_SIZE + 1, LOGO_SIZE, (0, 0, 160))
    return c


# File name under the output folder -> function drawing it.
BITMAPS = {
    "game_logo.bmp": game_logo,
    "wrong_size_logo.bmp": wrong_size_logo,
}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "tests", "res"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)

    stale = []
    for name, draw in sorted(BITMAPS.items()):
        data = artlib.bmp24_bytes(draw())
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
        else:
            os.makedirs(args.out, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for path in stale:
        print("out of date: " + path + " (run gen_art.py)", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
