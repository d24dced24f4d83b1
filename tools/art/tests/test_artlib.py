"""Checks of the art helpers: the files read back with small independent parsers, 8-bit palettes
that keep the colours asked for, real fonts, the shapes, and the shared command line."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
import gen_art  # noqa: E402
from artlib import Image  # noqa: E402


def read_bmp(data):
    """(width, height, bits, rows top-down of (r, g, b)) of a bottom-up 8- or 24-bit BMP."""
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    size, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    used = struct.unpack_from("<I", data, 46)[0]
    assert magic == b"BM" and file_size == len(data) and size == 40 and planes == 1
    assert bpp in (8, 24) and compression == 0 and height > 0
    row_size = (width * bpp // 8 + 3) & ~3
    assert offset + row_size * height == len(data)
    palette = []
    if bpp == 8:
        count = used or 256
        palette = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(count)]
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_size
        row = data[start:start + row_size]
        assert row[width * bpp // 8:] == bytes(row_size - width * bpp // 8), "padding must be zero"
        if bpp == 8:
            rows.append([palette[row[x]] for x in range(width)])
        else:
            rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, height, bpp, rows


class BmpFiles(unittest.TestCase):
    def test_rows_bottom_up_bgr_and_padded(self):
        for width in (1, 2, 3, 4, 5):  # every padding length 0-3
            c = artlib.Canvas(width, 2, artlib.WHITE)
            c.put(0, 0, (10, 20, 30))          # top-left
            c.put(width - 1, 1, (200, 100, 50))  # bottom-right
            for bits in (24, 8):
                w, h, bpp, rows = read_bmp(c.bmp(bits))
                self.assertEqual((w, h, bpp), (width, 2, bits))
                self.assertEqual(rows[0][0], (10, 20, 30))
                self.assertEqual(rows[1][width - 1], (200, 100, 50))
                if width > 1:
                    self.assertEqual(rows[0][width - 1], artlib.WHITE)

    def test_eight_bits_keep_the_asked_colours_past_256(self):
        c = artlib.Canvas(64, 64)
        c.image.putdata([(x * 4, y * 4, (x + y) * 2) for y in range(64) for x in range(64)])
        c.fill_rect(10, 10, 5, 5, artlib.KEY)
        c.fill_rect(40, 40, 3, 3, (196, 18, 36))
        self.assertGreater(len(c.image.getcolors(1 << 16)), 256)
        _, _, bpp, rows = read_bmp(c.bmp(8, key=artlib.KEY, exact=[(196, 18, 36)]))
        self.assertEqual(bpp, 8)
        self.assertEqual(rows[12][12], artlib.KEY)
        self.assertEqual(rows[41][41], (196, 18, 36))
        keyed = {(x, y) for y in range(64) for x in range(64) if rows[y][x] == artlib.KEY}
        self.assertEqual(keyed, {(x, y) for x in range(10, 15) for y in range(10, 15)}, "no other pixel turns key")
        # The rest stays near its colour.
        r, g, b = rows[60][60]
        self.assertLess(abs(r - c.get(60, 60)[0]) + abs(g - c.get(60, 60)[1]) + abs(b - c.get(60, 60)[2]), 40)

    def test_few_colours_are_kept_exactly(self):
        c = artlib.Canvas(8, 8, (1, 2, 3))
        c.fill_rect(2, 2, 3, 3, (250, 251, 252))
        _, _, _, rows = read_bmp(c.bmp(8))
        self.assertEqual(rows[0][0], (1, 2, 3))
        self.assertEqual(rows[3][3], (250, 251, 252))

    def test_bad_size_refused(self):
        with self.assertRaises(ValueError):
            artlib.Canvas(0, 5)
        with self.assertRaises(ValueError):
            artlib.bmp_bytes(Image.new("RGB", (2, 2)), bits=16)


class OtherFiles(unittest.TestCase):
    def test_png_round_trips_alpha(self):
        image = Image.new("RGBA", (300, 90))
        image.putdata([(x % 256, y % 256, (x * y) % 256, 255 - x % 256) for y in range(90) for x in range(300)])
        data = artlib.png_bytes(image)
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
        back = Image.open(__import__("io").BytesIO(data))
        self.assertEqual(back.mode, "RGBA")
        self.assertEqual(back.tobytes(), image.tobytes())
        self.assertNotIn(b"tIME", data)

    def test_icon_entries_have_colour_and_mask(self):
        a = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
        a.paste((200, 10, 10, 255), (8, 8, 24, 24))
        data = artlib.ico_bytes([a, a.resize((16, 16))])
        self.assertEqual(struct.unpack_from("<HHH", data, 0), (0, 1, 2))
        w, h, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
        self.assertEqual((w, h, planes, bits), (32, 32, 1, 32))
        self.assertEqual(struct.unpack_from("<IiiHH", data, offset), (40, 32, 64, 1, 32))
        self.assertEqual(size, 40 + 32 * 32 * 4 + 4 * 32)
        mask = data[offset + 40 + 32 * 32 * 4:offset + size]
        # Bottom-up mask rows: row 0 of the file is the picture's last row, clear (bits set).
        self.assertEqual(mask[0:4], b"\xff\xff\xff\xff")
        self.assertEqual(mask[4 * 16], 0xFF)   # picture row 15: x 0-7 clear
        self.assertEqual(mask[4 * 16 + 1], 0x00)  # x 8-15 drawn

    def test_wave_file(self):
        data = artlib.wav_bytes([0.0, 0.5, -0.5, 2.0, -2.0], 22050)
        with wave.open(__import__("io").BytesIO(data), "rb") as w:
            self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()), (1, 2, 22050, 5))
            values = struct.unpack("<5h", w.readframes(5))
        self.assertEqual(values, (0, 16384, -16384, 32767, -32767))  # clipped, never -32768

    def test_synthesised_sounds(self):
        tone = artlib.tone(441, 0.1, volume=0.5)
        self.assertEqual(len(tone), artlib.SOUND_RATE // 10)
        self.assertAlmostEqual(max(tone), 0.5, delta=0.01)
        self.assertEqual(artlib.noise(0.05, seed=4), artlib.noise(0.05, seed=4))
        self.assertNotEqual(artlib.noise(0.05, seed=4), artlib.noise(0.05, seed=5))
        faded = artlib.fade([1.0] * 1000)
        self.assertEqual(faded[0], 0.0)
        self.assertEqual(faded[500], 1.0)
        self.assertEqual(artlib.trim([0.0] * 2000 + [0.5] + [0.0] * 2000)[0], 0.0)
        self.assertLess(len(artlib.trim([0.0] * 2000 + [0.5] + [0.0] * 2000)), 1000)
        mixed = artlib.mixdown((0, [0.25, 0.25]), (1 / artlib.SOUND_RATE, [0.5]))
        self.assertEqual(mixed, [0.25, 0.75])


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
        self.assertEqual(artlib.vertical_gradient((1, 3), (0, 0, 0), (100, 0, 0)).getpixel((0, 1)), (50, 0, 0))

    def test_disc_and_ring_cover_their_circles(self):
        c = artlib.Canvas(41, 41, artlib.BLACK)
        c.disc(20, 20, 10, artlib.WHITE)
        area = sum(1 for px in c.image.getdata() if px == artlib.WHITE)
        self.assertAlmostEqual(area, 3.14159 * 100, delta=25)
        self.assertEqual(c.get(20, 20), artlib.WHITE)
        self.assertEqual(c.get(20, 9), artlib.BLACK)
        c = artlib.Canvas(41, 41, artlib.BLACK)
        c.ring(20, 20, 10, 6, artlib.WHITE)
        self.assertEqual(c.get(20, 20), artlib.BLACK, "the hole stays")
        self.assertEqual(c.get(28, 20), artlib.WHITE)
        self.assertEqual(c.get(0, 0), artlib.BLACK)

    def test_line_includes_both_ends(self):
        c = artlib.Canvas(5, 5, artlib.BLACK)
        c.line(0, 4, 4, 0, artlib.WHITE)
        self.assertEqual([c.get(i, 4 - i) for i in range(5)], [artlib.WHITE] * 5)
        self.assertEqual(c.get(0, 0), artlib.BLACK)

    def test_keyed_edges_stay_hard(self):
        content = Image.new("RGB", (10, 10), (10, 200, 10))
        mask = artlib.shape_mask((10, 10), lambda d: d.ellipse((0, 0, 9, 9), fill=255))
        out = artlib.keyed(content, mask)
        self.assertEqual(set(out.getdata()), {artlib.KEY, (10, 200, 10)})


class Fonts(unittest.TestCase):
    def test_chinese_and_digits_are_drawn_smoothly(self):
        for font, text in ((artlib.cjk_font(20), "叫地主"), (artlib.sans_font(20), "10")):
            mask = artlib.text_mask((80, 30), (40, 15), text, font)
            values = set(mask.getdata())
            self.assertIn(255, values)
            self.assertTrue(any(0 < v < 255 for v in values), "anti-aliased edges")
            self.assertGreater(artlib.text_width(text, font), 10)

    def test_outline_widens_the_text(self):
        font = artlib.cjk_font(20)
        plain = sum(1 for v in artlib.text_mask((80, 30), (40, 15), "明牌", font).getdata() if v > 128)
        ringed = sum(1 for v in artlib.text_mask((80, 30), (40, 15), "明牌", font, stroke=2).getdata() if v > 128)
        self.assertGreater(ringed, plain * 1.3)

    def test_text_on_a_translucent_picture_keeps_its_colour(self):
        image = Image.new("RGBA", (40, 30), (0, 0, 0, 0))
        artlib.draw_text(image, (20, 15), "8", artlib.sans_font(24), (255, 200, 0))
        solid = [px for px in image.getdata() if px[3] == 255]
        self.assertTrue(solid)
        self.assertTrue(all(px[:3] == (255, 200, 0) for px in solid))


class Generator(unittest.TestCase):
    def test_logo_is_20_square_on_white_with_a_picture(self):
        w, h, _, rows = read_bmp(gen_art.game_logo().bmp())
        self.assertEqual((w, h), (20, 20))
        for x, y in ((0, 0), (19, 0), (0, 19), (19, 19)):
            self.assertEqual(rows[y][x], artlib.WHITE, (x, y))
        opaque = sum(1 for row in rows for p in row if p != artlib.WHITE)
        self.assertGreater(opaque, 200)

    def test_reruns_give_the_same_bytes_and_check_sees_changes(self):
        with tempfile.TemporaryDirectory() as root:
            script = os.path.join(os.path.dirname(HERE), "gen_art.py")
            subprocess.run([sys.executable, script, "--root", root], check=True)
            path = os.path.join(root, gen_art.OUT, "game_logo.bmp")
            with open(path, "rb") as f:
                first = f.read()
            self.assertEqual(gen_art.main(["--root", root, "--check"]), 0)
            with open(path, "r+b") as f:
                f.seek(100)
                byte = f.read(1)[0]
                f.seek(100)
                f.write(bytes([byte ^ 0xFF]))
            self.assertEqual(gen_art.main(["--root", root, "--check"]), 1)
            subprocess.run([sys.executable, script, "--root", root], check=True)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), first)
            os.remove(path)
            self.assertEqual(gen_art.main(["--root", root, "--check"]), 1)

    def test_committed_bitmaps_are_up_to_date(self):
        self.assertEqual(gen_art.main(["--check"]), 0)


if __name__ == "__main__":
    unittest.main()
