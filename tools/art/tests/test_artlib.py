"""Checks of the drawing helpers and the BMP writer, read back with a small independent parser."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
import gen_art  # noqa: E402


def read_bmp24(data):
    """(width, height, rows top-down of (r, g, b)) from a bottom-up 24-bit BMP."""
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    size, width, height, planes, bpp, compression, image_size = struct.unpack_from("<IiiHHII", data, 14)
    assert magic == b"BM" and file_size == len(data) and size == 40 and planes == 1
    assert bpp == 24 and compression == 0 and height > 0
    row_size = (width * 3 + 3) & ~3
    assert image_size == row_size * height and offset + image_size == len(data)
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_size
        row = data[start:start + row_size]
        assert row[width * 3:] == bytes(row_size - width * 3), "padding must be zero"
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, height, rows


class BmpWriter(unittest.TestCase):
    def test_rows_bottom_up_bgr_and_padded(self):
        for width in (1, 2, 3, 4, 5):  # every padding length 0-3
            c = artlib.Canvas(width, 2, artlib.WHITE)
            c.put(0, 0, (10, 20, 30))          # top-left
            c.put(width - 1, 1, (200, 100, 50))  # bottom-right
            w, h, rows = read_bmp24(artlib.bmp24_bytes(c))
            self.assertEqual((w, h), (width, 2))
            self.assertEqual(rows[0][0], (10, 20, 30))
            self.assertEqual(rows[1][width - 1], (200, 100, 50))
            if width > 1:
                self.assertEqual(rows[0][width - 1], artlib.WHITE)

    def test_header_bytes(self):
        data = artlib.bmp24_bytes(artlib.Canvas(3, 1))
        self.assertEqual(len(data), 54 + 12)
        self.assertEqual(data[:2], b"BM")
        self.assertEqual(struct.unpack_from("<I", data, 10)[0], 54)
        self.assertEqual(data[54:57], b"\xff\xff\xff")

    def test_bad_size_refused(self):
        with self.assertRaises(ValueError):
            artlib.Canvas(0, 5)


class Drawing(unittest.TestCase):
    def test_fill_and_border_are_clipped_and_exact(self):
        c = artlib.Canvas(6, 5, artlib.BLACK)
        c.fill_rect(-2, -2, 4, 4, (1, 2, 3))
        self.assertEqual(c.get(0, 0), (1, 2, 3))
        self.assertEqual(c.get(1, 1), (1, 2, 3))
        self.assertEqual(c.get(2, 2), artlib.BLACK)
        c = artlib.Canvas(6, 5, artlib.BLACK)
        c.border(0, 0, 6, 5, artlib.WHITE, 2)
        self.assertEqual(c.get(1, 1), artlib.WHITE)
        self.assertEqual(c.get(5, 4), artlib.WHITE)
        self.assertEqual(c.get(2, 2), artlib.BLACK)
        self.assertEqual(c.get(3, 2), artlib.BLACK)

    def test_gradient_ends_exact_and_monotonic(self):
        c = artlib.Canvas(1, 11)
        c.gradient(0, 0, 1, 11, (0, 0, 0), (200, 100, 0))
        self.assertEqual(c.get(0, 0), (0, 0, 0))
        self.assertEqual(c.get(0, 10), (200, 100, 0))
        self.assertEqual(c.get(0, 5), (100, 50, 0))
        reds = [c.get(0, y)[0] for y in range(11)]
        self.assertEqual(reds, sorted(reds))
        c = artlib.Canvas(4, 1)
        c.gradient(0, 0, 4, 1, (0, 0, 0), (30, 30, 30), vertical=False)
        self.assertEqual([c.get(x, 0)[0] for x in range(4)], [0, 10, 20, 30])

    def test_line_includes_both_ends(self):
        c = artlib.Canvas(5, 5, artlib.BLACK)
        c.line(0, 4, 4, 0, artlib.WHITE)
        self.assertEqual([c.get(i, 4 - i) for i in range(5)], [artlib.WHITE] * 5)
        self.assertEqual(c.get(0, 0), artlib.BLACK)

    def test_glyph_matches_font_rows(self):
        c = artlib.Canvas(5, 7, artlib.WHITE)
        c.glyph(0, 0, "1", artlib.BLACK)
        drawn = [sum(0x10 >> x for x in range(5) if c.get(x, y) == artlib.BLACK) for y in range(7)]
        self.assertEqual(drawn, artlib.FONT_5X7["1"])
        self.assertEqual(artlib.Canvas(20, 7).text(0, 0, "12", artlib.BLACK), 11)

    def test_every_glyph_is_five_by_seven(self):
        for ch, rows in artlib.FONT_5X7.items():
            self.assertEqual(len(rows), 7, ch)
            self.assertTrue(all(0 <= r < 32 for r in rows), ch)


class Generator(unittest.TestCase):
    def test_logo_is_20_square_on_white_with_a_picture(self):
        w, h, rows = read_bmp24(artlib.bmp24_bytes(gen_art.game_logo()))
        self.assertEqual((w, h), (20, 20))
        for x, y in ((0, 0), (19, 0), (0, 19), (19, 19)):
            self.assertEqual(rows[y][x], artlib.WHITE, (x, y))
        opaque = sum(1 for row in rows for p in row if p != artlib.WHITE)
        self.assertGreater(opaque, 200)

    def test_reruns_give_the_same_bytes_and_check_sees_changes(self):
        with tempfile.TemporaryDirectory() as out:
            script = os.path.join(os.path.dirname(HERE), "gen_art.py")
            subprocess.run([sys.executable, script, "--out", out], check=True)
            path = os.path.join(out, "game_logo.bmp")
            with open(path, "rb") as f:
                first = f.read()
            self.assertEqual(gen_art.main(["--out", out, "--check"]), 0)
            with open(path, "r+b") as f:
                f.seek(100)
                byte = f.read(1)[0]
                f.seek(100)
                f.write(bytes([byte ^ 0xFF]))
            self.assertEqual(gen_art.main(["--out", out, "--check"]), 1)
            subprocess.run([sys.executable, script, "--out", out], check=True)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), first)

    def test_committed_bitmaps_are_up_to_date(self):
        self.assertEqual(gen_art.main(["--check"]), 0)


if __name__ == "__main__":
    unittest.main()
