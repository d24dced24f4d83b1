"""Checks of Dove's pictures: the committed files are current, and read back they have the sizes,
cells, depths and key colour the program relies on; the resource script names every file."""

import os
import re
import struct
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
import gen_dove  # noqa: E402
from artlib import Image  # noqa: E402
from PIL import ImageChops  # noqa: E402

ROOT = artlib.ROOT
RES = os.path.join(ROOT, gen_dove.RES)
KEY = artlib.KEY


def path(name):
    return os.path.join(RES, name)


def bmp_depth(name):
    with open(path(name), "rb") as f:
        data = f.read(30)
    assert data[:2] == b"BM"
    return struct.unpack_from("<H", data, 28)[0]


def rgb(name):
    return Image.open(path(name)).convert("RGB")


def rgba(name):
    return Image.open(path(name)).convert("RGBA")


class CommittedFiles(unittest.TestCase):
    def test_files_are_current(self):
        self.assertEqual(artlib.main(gen_dove.files(), ["--check"]), 0, "run tools/art/dove/gen_dove.py")

    def test_check_finds_a_changed_or_missing_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            files = gen_dove.files()
            self.assertEqual(artlib.main(files, ["--root", tmp]), 0)
            self.assertEqual(artlib.main(files, ["--root", tmp, "--check"]), 0)
            changed = os.path.join(tmp, gen_dove.RES, "score.png")
            with open(changed, "r+b") as f:
                f.seek(60)
                byte = f.read(1)[0]
                f.seek(60)
                f.write(bytes([byte ^ 1]))
            self.assertEqual(artlib.main(files, ["--root", tmp, "--check"]), 1)
            os.remove(changed)
            self.assertEqual(artlib.main(files, ["--root", tmp, "--check"]), 1)

    def test_two_runs_give_the_same_bytes(self):
        first = {name: make() for name, make in gen_dove.files().items()}
        gen_dove._cache.clear()
        second = {name: make() for name, make in gen_dove.files().items()}
        self.assertEqual(first, second)


class ResourceScript(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(path("dove_res.h"), encoding="ascii") as f:
            cls.ids = {name: int(value) for name, value in re.findall(r"#define (\w+) (\d+)", f.read())}
        with open(path("dove_res.rc"), encoding="ascii") as f:
            cls.lines = [line.split() for line in f if line.strip() and not line.startswith(("//", "#"))]

    def entries(self, kind):
        return {name: file.strip('"') for name, k, file in self.lines if k == kind}

    def test_every_line_names_an_existing_file(self):
        for name, kind, file in self.lines:
            self.assertIn(kind, ("BITMAP", "PNG", "ICON", "WAVE"), name)
            self.assertTrue(os.path.isfile(path(file.strip('"'))), file)

    def test_bitmap_ids(self):
        bitmaps = {self.ids.get(name, name): file for name, file in self.entries("BITMAP").items()}
        expected = dict(gen_dove.BITMAPS)
        expected.update({bid: file for bid, (file, _, _) in gen_dove.BUTTONS.items()})
        expected["GAME_LOGO"] = gen_dove.LOGO_FILE
        self.assertEqual(bitmaps, expected)
        self.assertEqual(sorted(gen_dove.BUTTONS), [179, 180, 181, 182, 183, 185, 186, 191, 192, 193, 203, 204, 205,
                                                    206, 207, 208, 223, 224, 225])

    def test_png_names_and_icon(self):
        self.assertEqual(self.entries("PNG"), gen_dove.PNGS)
        self.assertEqual({self.ids[name]: file for name, file in self.entries("ICON").items()}, {128: "dove.ico"})

    def test_every_generated_file_is_named(self):
        named = {file.strip('"') for _, _, file in self.lines}
        generated = {os.path.basename(p) for p in gen_dove.files()}
        self.assertEqual(generated - named, set())


class Bitmaps(unittest.TestCase):
    def test_sizes_and_depths(self):
        sizes = {
            "background.bmp": None,
            "table.bmp": (1024, 768),
            "bomb.bmp": (gen_dove.BOMB_W * 6, gen_dove.BOMB_H),
            "result.bmp": (gen_dove.RESULT_W, gen_dove.RESULT_H),
            "result_icons.bmp": (gen_dove.ICON_W * 3, gen_dove.ICON_H),
        }
        for name, size in sizes.items():
            self.assertEqual(bmp_depth(name), 8, name)
            if size:
                self.assertEqual(rgb(name).size, size, name)

    def test_background_tile_repeats_seamlessly(self):
        tile = rgb("background.bmp")
        # A pattern whose period divides the tile meets itself at every edge.
        self.assertEqual(ImageChops.offset(tile, 24, 24).tobytes(), tile.tobytes())
        self.assertGreater(len(tile.getcolors()), 2)

    def test_table_covers_the_view_without_key(self):
        table = rgb("table.bmp")
        self.assertNotIn(KEY, [c for _, c in table.getcolors(1 << 16)])

    def test_bomb_frames_keyed_and_all_different(self):
        strip = rgb("bomb.bmp")
        w, h = strip.size[0] // 6, strip.size[1]
        frames = [strip.crop((i * w, 0, (i + 1) * w, h)) for i in range(6)]
        for i, frame in enumerate(frames):
            self.assertEqual(frame.getpixel((0, 0)), KEY, i)
            self.assertEqual(frame.getpixel((w - 1, h - 1)), KEY, i)
            drawn = sum(1 for px in frame.getdata() if px != KEY)
            self.assertGreater(drawn, 400, i)
        self.assertEqual(len({f.tobytes() for f in frames}), 6)

    def test_result_window_shape_and_rows(self):
        back = rgb("result.bmp")
        w, h = back.size
        for corner in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            self.assertEqual(back.getpixel(corner), KEY, corner)
        # Inside the shape everywhere the window draws its rows: names, scores and icons.
        for row in range(3):
            y = gen_dove.RESULT_ROW_Y + row * gen_dove.RESULT_ROW_H + gen_dove.RESULT_ROW_H // 2
            for x in (26, 70, 117, 160, 206, 245, 289):
                self.assertNotEqual(back.getpixel((x, y)), KEY, (x, y))
                r, g, b = back.getpixel((x, y))
                self.assertLess(r + g + b, 3 * 140, "light text needs a dark row at %d,%d" % (x, y))
        keyed = sum(1 for px in back.getdata() if px == KEY)
        self.assertLess(keyed, w * h // 50, "only the rounded corners are cut away")

    def test_result_icons_three_cells(self):
        icons = rgb("result_icons.bmp")
        cells = [icons.crop((i * gen_dove.ICON_W, 0, (i + 1) * gen_dove.ICON_W, gen_dove.ICON_H)) for i in range(3)]
        self.assertEqual(len({c.tobytes() for c in cells}), 3)
        for cell in cells:
            self.assertEqual(cell.getpixel((0, 0)), KEY)
            self.assertNotEqual(cell.getpixel((gen_dove.ICON_W // 2, gen_dove.ICON_H // 2)), KEY)

    def test_buttons_five_states_of_one_size(self):
        for bid, (name, label, _) in gen_dove.BUTTONS.items():
            self.assertEqual(bmp_depth(name), 8, name)
            strip = rgb(name)
            self.assertEqual(strip.size, (gen_dove.BUTTON_W * 5, gen_dove.BUTTON_H), name)
            w, h = gen_dove.BUTTON_W, gen_dove.BUTTON_H
            states = [strip.crop((i * w, 0, (i + 1) * w, h)) for i in range(5)]
            self.assertEqual(len({s.tobytes() for s in states}), 5, name + ": every state differs")
            for i, state in enumerate(states):
                self.assertEqual(state.getpixel((0, 0)), KEY, (name, i))
                self.assertEqual(state.getpixel((w - 1, h - 1)), KEY, (name, i))
                self.assertNotEqual(state.getpixel((w // 2, 2)), KEY, (name, i))
            # The disabled face is grey: no channel far from the others.
            r, g, b = states[4].getpixel((4, h // 2))
            self.assertLess(max(r, g, b) - min(r, g, b), 12, name)
        labels = [label for _, label, _ in gen_dove.BUTTONS.values()]
        self.assertEqual(len(set(labels)), len(labels))


class Strips(unittest.TestCase):
    def cells(self, name, count):
        strip = rgba(name)
        w, h = strip.size
        self.assertEqual(w % count, 0, name)
        cw = w // count
        return [strip.crop((i * cw, 0, (i + 1) * cw, h)) for i in range(count)]

    def test_score_and_times_cells(self):
        for name, count in (("score.png", 11), ("land_times.png", 11)):
            cells = self.cells(name, count)
            self.assertEqual(len({c.tobytes() for c in cells}), count, name)
            for i, cell in enumerate(cells):
                alpha = cell.getchannel("A")
                self.assertEqual(alpha.getpixel((0, 0)), 0, (name, i))
                opaque = sum(1 for a in alpha.getdata() if a == 255)
                self.assertGreater(opaque, 40, (name, i))
                # Nothing touches the cell's sides, so neighbours never bleed into each other.
                w, h = cell.size
                for y in range(h):
                    self.assertEqual(alpha.getpixel((0, y)), 0, (name, i, y))
                    self.assertEqual(alpha.getpixel((w - 1, y)), 0, (name, i, y))

    def test_badges_are_clear_around(self):
        for name in ("banker.png", "user_trustee.png", "one_card_warning.png", "two_card_warning.png"):
            badge = rgba(name)
            w, h = badge.size
            self.assertEqual(badge.getpixel((0, 0))[3], 0, name)
            self.assertGreater(sum(1 for a in badge.getchannel("A").getdata() if a == 255), w * h // 5, name)
        self.assertNotEqual(rgba("one_card_warning.png").tobytes(), rgba("two_card_warning.png").tobytes())


class LogoAndIcon(unittest.TestCase):
    def test_logo_20_square_on_white(self):
        self.assertEqual(bmp_depth("game_logo.bmp"), 24)
        logo = rgb("game_logo.bmp")
        self.assertEqual(logo.size, (20, 20))
        for corner in ((0, 0), (19, 0), (0, 19), (19, 19)):
            self.assertEqual(logo.getpixel(corner), artlib.WHITE)
        self.assertGreater(sum(1 for px in logo.getdata() if px != artlib.WHITE), 200)

    def test_icon_holds_32_and_16_with_masks(self):
        with open(path("dove.ico"), "rb") as f:
            data = f.read()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 2))
        sizes = []
        for i in range(count):
            w, h, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
            self.assertEqual((planes, bits), (1, 32))
            self.assertLessEqual(offset + size, len(data))
            header = struct.unpack_from("<IiiHH", data, offset)
            self.assertEqual(header, (40, w, 2 * h, 1, 32))
            mask_stride = ((w + 31) // 32) * 4
            self.assertEqual(size, 40 + w * h * 4 + mask_stride * h)
            sizes.append(w)
        self.assertEqual(sorted(sizes), [16, 32])


class Sounds(unittest.TestCase):
    NAMES = ["GAME_START", "DISPATCH_CARD", "ONE_SCORE", "TWO_SCORE", "THREE_SCORE", "CALL_CARD", "GIVE_UP_SCORE",
             "SNATCH_LAND", "NOT_SNATCH_LAND", "BRIGHT_CARD", "OUT_CARD", "BOMB_CARD", "MOST_CARD", "PASS_CARD",
             "WARMING_CARD", "GAME_WARN", "GAME_WIN", "GAME_LOST", "GAME_END"]

    def read(self, name):
        with wave.open(path(gen_dove.sound_file(name)), "rb") as w:
            self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, 22050), name)
            frames = w.readframes(w.getnframes())
        return [v / 32768 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)]

    def test_every_sound_is_named_in_the_script(self):
        with open(path("dove_res.rc"), encoding="ascii") as f:
            waves = {line.split()[0]: line.split()[2].strip('"') for line in f if " WAVE " in line}
        self.assertEqual(waves, {name: gen_dove.sound_file(name) for name in self.NAMES})

    def test_sounds_are_heard_and_short(self):
        for name in self.NAMES:
            samples = self.read(name)
            seconds = len(samples) / 22050
            self.assertGreater(seconds, 0.03, name)
            self.assertLess(seconds, 3.0, name)
            peak = max(abs(v) for v in samples)
            self.assertGreater(peak, 0.5, name + ": loud enough")
            self.assertLess(peak, 0.99, name + ": not clipped")
            # No click: every sound starts and ends at rest.
            self.assertLess(abs(samples[0]), 0.02, name)
            self.assertLess(abs(samples[-1]), 0.02, name)

    def test_the_deal_sound_fits_one_deal_tick(self):
        self.assertLess(len(self.read("DISPATCH_CARD")) / 22050, 0.12)

    def test_the_phrases_differ(self):
        spoken = [tuple(self.read(name)) for name in gen_dove.PHRASES]
        self.assertEqual(len(set(spoken)), len(spoken))


if __name__ == "__main__":
    unittest.main()
