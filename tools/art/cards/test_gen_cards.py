"""Checks of the card pictures: the committed files are current, and read back with small
independent parsers they have the sizes, depths, layout and key colour the programs rely on."""

import io
import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
import gen_cards  # noqa: E402

KEY = (255, 0, 255)

# Path -> (width, height, bits per pixel) of every card bitmap.
BITMAPS = {
    "cards/dove/res/cards.bmp": (1040, 525, 8),
    "cards/dove/res/cards_small.bmp": (819, 425, 8),
    "cards/ferrundo/res/cards.bmp": (910, 475, 24),
    "cards/ferrundo/res/cards_small.bmp": (741, 385, 24),
    "cards/shengji/res/halvista_cards.bmp": (910, 475, 24),
    "cards/shengji/res/ravedor_cards.bmp": (1040, 525, 8),
}
OVERLAYS = {
    "cards/dove/res/card_select.png": (80, 105),
    "cards/ferrundo/res/card_select.png": (70, 95),
}


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def read_bmp(data):
    """(width, height, bpp, palette size, rows top-down of (r, g, b)) of an 8- or 24-bit BMP."""
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    size, width, height, planes, bpp, compression, image_size = struct.unpack_from("<IiiHHII", data, 14)
    used = struct.unpack_from("<I", data, 46)[0]
    assert magic == b"BM" and file_size == len(data) and size == 40 and planes == 1 and compression == 0
    assert height > 0 and bpp in (8, 24)
    row_size = (width * bpp // 8 + 3) & ~3
    assert image_size == row_size * height and offset + image_size == len(data)
    palette = []
    if bpp == 8:
        count = used or 256
        assert offset == 54 + 4 * count
        palette = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(count)]
    rows = []
    for y in range(height):
        row = data[offset + (height - 1 - y) * row_size:][:row_size]
        if bpp == 8:
            rows.append([palette[row[x]] for x in range(width)])
        else:
            rows.append([(row[3 * x + 2], row[3 * x + 1], row[3 * x]) for x in range(width)])
    return width, height, bpp, len(palette), rows


def read_png_rgba(data):
    """(width, height, rows of (r, g, b, a)) of a PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    image = artlib.Image.open(io.BytesIO(data))
    assert image.mode == "RGBA"
    width, height = image.size
    pixels = list(image.getdata())
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


class CommittedFiles(unittest.TestCase):
    def test_files_are_current(self):
        self.assertEqual(gen_cards.main(["--root", ROOT, "--check"]), 0, "run tools/art/cards/gen_cards.py")

    def test_check_finds_a_changed_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.assertEqual(gen_cards.main(["--root", tmp]), 0)
            self.assertEqual(gen_cards.main(["--root", tmp, "--check"]), 0)
            path = os.path.join(tmp, "cards/ferrundo/res/card_select.png")
            with open(path, "r+b") as f:
                f.seek(100)
                byte = f.read(1)
                f.seek(100)
                f.write(bytes([byte[0] ^ 1]))
            self.assertEqual(gen_cards.main(["--root", tmp, "--check"]), 1)
            os.remove(path)
            self.assertEqual(gen_cards.main(["--root", tmp, "--check"]), 1)

    def test_rc_fragments_name_existing_files(self):
        for rc in ("cards/dove/res/dove_cards.rc", "cards/ferrundo/res/ferrundo_cards.rc",
                   "cards/shengji/res/halvista_cards.rc", "cards/shengji/res/ravedor_cards.rc"):
            folder = os.path.dirname(rc)
            names = [line.split('"')[1] for line in read(rc).decode().splitlines() if '"' in line and not line.startswith("//")]
            self.assertTrue(names, rc)
            for name in names:
                self.assertTrue(os.path.isfile(os.path.join(ROOT, folder, name)), name)


class CardBitmaps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sheets = {path: read_bmp(read(path)) for path in BITMAPS}

    def test_sizes_and_depths(self):
        for path, (w, h, bpp) in BITMAPS.items():
            width, height, depth, colours, _ = self.sheets[path]
            self.assertEqual((width, height, depth), (w, h, bpp), path)
            self.assertEqual(width % 13, 0, path)
            self.assertEqual(height % 5, 0, path)
            if depth == 8:
                self.assertLessEqual(colours, 256)

    def cells(self, path):
        width, height, _, _, rows = self.sheets[path]
        cw, ch = width // 13, height // 5
        for row in range(5):
            for col in range(13):
                yield row, col, [r[col * cw:(col + 1) * cw] for r in rows[row * ch:(row + 1) * ch]]

    def test_every_cell_is_a_card_with_keyed_corners(self):
        for path in BITMAPS:
            for row, col, cell in self.cells(path):
                h, w = len(cell), len(cell[0])
                where = "%s cell %d,%d" % (path, row, col)
                for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                    self.assertEqual(cell[y][x], KEY, where)
                self.assertNotEqual(cell[h // 2][w // 2], KEY, where)
                self.assertNotEqual(cell[0][w // 2], KEY, where + ": the top edge belongs to the card")
                keyed = sum(px == KEY for line in cell for px in line)
                self.assertLess(keyed, w * h // 20, where + ": only the corners are keyed")

    def test_cells_differ_and_suits_have_their_colour(self):
        red = gen_cards.RED
        for path in BITMAPS:
            seen = {}
            for row, col, cell in self.cells(path):
                key = tuple(tuple(line) for line in cell)
                self.assertNotIn(key, seen, "%s: cell %d,%d repeats %s" % (path, row, col, seen.get(key)))
                seen[key] = (row, col)
                if row < 4:
                    has_red = any(px == red for line in cell for px in line)
                    self.assertEqual(has_red, row in (0, 2), "%s cell %d,%d" % (path, row, col))

    def test_one_art_at_each_size(self):
        # The same cell size gives the same pictures whatever the depth.
        self.assertEqual(self.sheets["cards/dove/res/cards.bmp"][4], self.sheets["cards/shengji/res/ravedor_cards.bmp"][4])
        self.assertEqual(self.sheets["cards/ferrundo/res/cards.bmp"][4], self.sheets["cards/shengji/res/halvista_cards.bmp"][4])


class Overlay(unittest.TestCase):
    def test_translucent_card_shape(self):
        for path, (w, h) in OVERLAYS.items():
            width, height, rows = read_png_rgba(read(path))
            self.assertEqual((width, height), (w, h), path)
            self.assertEqual(rows[0][0][3], 0, "clear outside the corners")
            self.assertEqual(rows[h - 1][w - 1][3], 0)
            alpha = rows[h // 2][w // 2][3]
            self.assertTrue(0 < alpha < 255, "a tint, not a cover")
            r, g, b, _ = rows[h // 2][w // 2]
            self.assertGreater(b, r)


class Cursor(unittest.TestCase):
    def test_hand_cursor_file(self):
        for path in ("cards/dove/res/hand.cur", "cards/ferrundo/res/hand.cur"):
            data = read(path)
            reserved, kind, count = struct.unpack_from("<HHH", data, 0)
            self.assertEqual((reserved, kind, count), (0, 2, 1))
            w, h, _, _, hx, hy, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
            self.assertEqual((w, h), (32, 32))
            self.assertEqual(offset + size, len(data))
            self.assertLess(hx, 32)
            self.assertLess(hy, 32)
            header = struct.unpack_from("<IiiHH", data, offset)
            self.assertEqual(header, (40, 32, 64, 1, 1))
            and_mask = data[offset + 40 + 8 + 128:]
            self.assertEqual(len(and_mask), 128)
            # The hot spot is on the hand (AND bit clear), rows stored bottom-up.
            row = struct.unpack_from(">I", and_mask, (31 - hy) * 4)[0]
            self.assertEqual((row >> (31 - hx)) & 1, 0)


class Shapes(unittest.TestCase):
    def test_polygon_is_clipped(self):
        c = artlib.Canvas(4, 4, artlib.WHITE)
        gen_cards.fill_polygon(c, [(-5, -5), (20, -5), (20, 2), (-5, 2)], artlib.BLACK)
        # Rows 0-2: the edge row at y = 2 belongs to the polygon.
        self.assertEqual(sum(c.get(x, y) == artlib.BLACK for y in range(4) for x in range(4)), 12)

    def test_suits_are_distinct_shapes(self):
        masks = []
        for suit in gen_cards.SUITS:
            c = artlib.Canvas(40, 40, artlib.WHITE)
            gen_cards.draw_suit(c, suit, 20, 20, 14, artlib.BLACK)
            mask = frozenset((x, y) for y in range(40) for x in range(40) if c.get(x, y) == artlib.BLACK)
            self.assertGreater(len(mask), 200, suit)
            masks.append(mask)
        self.assertEqual(len(set(masks)), 4)

    def test_eight_bit_sheet_is_the_drawing_with_its_inks_exact(self):
        drawn = gen_cards.sheet(gen_cards.CELL_80).image
        _, _, _, _, rows = read_bmp(read("cards/dove/res/cards.bmp"))
        total = count = 0
        for y in range(0, drawn.height, 3):
            for x in range(0, drawn.width, 3):
                want, got = drawn.getpixel((x, y)), rows[y][x]
                if want in gen_cards.EXACT:
                    self.assertEqual(got, want, (x, y))
                total += sum(abs(a - b) for a, b in zip(want, got))
                count += 1
        self.assertLess(total / count, 6, "the palette stays near the drawing")


if __name__ == "__main__":
    unittest.main()
