"""Checks of Ferrundo's pictures and sounds: the committed files are current, read back they have
the sizes and cells the view draws by, and the resource script names every file."""

import os
import re
import sys
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
import gen_ferrundo  # noqa: E402
from artlib import Image  # noqa: E402

RES = os.path.join(artlib.ROOT, gen_ferrundo.RES)


class CommittedFiles(unittest.TestCase):
    def test_files_are_current(self):
        self.assertEqual(artlib.main(gen_ferrundo.files(), ["--check"]), 0, "run tools/art/ferrundo/gen_ferrundo.py")

    def test_every_file_is_in_the_resource_script(self):
        with open(os.path.join(RES, "ferrundo_res.rc"), encoding="utf-8") as f:
            script = f.read()
        named = set(re.findall(r'"([^"]+\.(?:bmp|png|wav|ico))"', script))
        made = {os.path.basename(p) for p in gen_ferrundo.files() if p.startswith(gen_ferrundo.RES + "/")}
        self.assertEqual(made - named, set())


class Sizes(unittest.TestCase):
    def test_pictures_have_the_sizes_the_view_draws_by(self):
        sizes = {
            "background.bmp": (107, 107), "table.bmp": (207, 207), "points_panel.bmp": (162, 70),
            "digits.bmp": (140, 15), "desk_badge.bmp": (111, 28), "pass_mark.bmp": (60, 31),
            "last_round.bmp": (88, 31), "bomb.bmp": (1320, 517), "result.bmp": (326, 243),
            "result_icons.bmp": (117, 27), "trustee.png": (33, 35), "win_order.png": (360, 30),
            "game_logo.bmp": (20, 20),
        }
        for name, size in sizes.items():
            self.assertEqual(Image.open(os.path.join(RES, name)).size, size, name)

    def test_buttons_are_five_states(self):
        for file, _, _ in gen_ferrundo.BUTTONS.values():
            w, h = Image.open(os.path.join(RES, file)).size
            self.assertEqual(w % 5, 0, file)
            self.assertGreater(h, 0)

    def test_result_panel_is_keyed_outside_its_rounded_corners(self):
        panel = Image.open(os.path.join(RES, "result.bmp")).convert("RGB")
        self.assertEqual(panel.getpixel((0, 0)), artlib.KEY)
        self.assertNotEqual(panel.getpixel((163, 121)), artlib.KEY)

    def test_sounds_are_mono_pcm_of_some_length(self):
        for name in gen_ferrundo.SOUNDS:
            with wave.open(os.path.join(RES, gen_ferrundo.sound_file(name))) as w:
                self.assertEqual(w.getnchannels(), 1, name)
                self.assertGreater(w.getnframes(), w.getframerate() // 50, name)


if __name__ == "__main__":
    unittest.main()
