#!/usr/bin/python3
"""Checks of the mahjong picture generator: sizes and layouts the programs rely on, exact key
colours, distinct faces, and that --check finds a stale file."""

import os
import shutil
import sys
import tempfile
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_mahjong  # noqa: E402

ROOT = gen_mahjong.DEFAULT_ROOT
RES = os.path.join(ROOT, "mahjong", "shared", "res")

# (file, width, height) of each set.
MAIN_SIZES = [
    ("card_user_top.png", 26, 40), ("card_user_left.png", 17, 43), ("card_user_right.png", 17, 43),
    ("user_top_shadow.png", 38, 41), ("user_left_shadow.png", 24, 44), ("user_right_shadow.png", 24, 44),
    ("card_user_bottom.png", 49 * 43, 76), ("card_user_bottom_grayed.png", 47 * 43, 74),
    ("card_table_top.png", 28 * 43, 40), ("card_table_bottom.png", 28 * 43, 40),
    ("card_table_left.png", 38 * 43, 34), ("card_table_right.png", 38 * 43, 34),
    ("card_heap_single_v.png", 38, 34), ("card_heap_single_h.png", 28, 39),
    ("card_heap_double_v.png", 38, 46), ("card_heap_double_h.png", 28, 51),
    ("card_heap_double_h8.png", 28, 51), ("card_heap_single_v8.png", 38, 34),
    ("heap_single_v_shadow.png", 41, 31), ("heap_single_h_shadow.png", 31, 38),
    ("heap_double_v_shadow.png", 44, 43), ("heap_double_h_shadow.png", 34, 50),
    ("action_back_discard.png", 67, 95), ("direction_operate.png", 72, 18),
    ("button_246.bmp", 350, 44), ("button_277.bmp", 350, 67), ("dice_211.bmp", 148, 147),
    ("dice_197.bmp", 954, 99), ("dice_208.bmp", 954, 99),
]
BORTELAN_SIZES = [
    ("card_user_bottom.png", 47 * 43, 74), ("card_table_top.png", 25 * 43, 37), ("card_table_left.png", 35 * 43, 31),
    ("card_heap_single_v.png", 35, 31), ("card_heap_single_h.png", 25, 37), ("card_heap_double_v.png", 35, 43),
    ("card_heap_double_h.png", 25, 50),
]


class Sizes(unittest.TestCase):
    def test_every_picture_has_its_size(self):
        for folder, sizes in ((RES, MAIN_SIZES), (os.path.join(RES, "bortelan"), BORTELAN_SIZES)):
            for name, w, h in sizes:
                with Image.open(os.path.join(folder, name)) as im:
                    self.assertEqual(im.size, (w, h), name)

    def test_bortelan_has_no_marked_stacks(self):
        self.assertFalse(os.path.exists(os.path.join(RES, "bortelan", "card_heap_double_h8.png")))
        self.assertFalse(os.path.exists(os.path.join(RES, "bortelan", "action_back_discard.png")))


class Faces(unittest.TestCase):
    def test_faces_of_a_sheet_differ_and_are_opaque_in_the_middle(self):
        for name, w in (("card_user_bottom.png", 49), ("card_table_left.png", 38)):
            with Image.open(os.path.join(RES, name)) as im:
                sheet = im.convert("RGBA")
            cells = [sheet.crop((i * w, 0, (i + 1) * w, sheet.size[1])).tobytes() for i in range(43)]
            self.assertEqual(len(set(cells)), 43, name)
            for i in range(43):
                self.assertEqual(sheet.getpixel((i * w + w // 2, 3))[3], 255, (name, i))
            # Rounded corners are left out.
            self.assertEqual(sheet.getpixel((0, 0))[3], 0, name)


class KeyColours(unittest.TestCase):
    def test_bitmaps_keep_the_key_exact(self):
        for name, key, inside in (("button_246.bmp", (255, 0, 255), (35, 22)), ("panel_243.bmp", (255, 0, 255), (200, 60)),
                                  ("dice_199.bmp", (0, 0, 255), (106 * 8 + 24, 50))):
            with Image.open(os.path.join(RES, name)) as im:
                rgb = im.convert("RGB")
            self.assertEqual(rgb.getpixel((0, 0)), key, name)
            self.assertNotEqual(rgb.getpixel(inside), key, name)

    def test_second_die_sits_right_of_the_first(self):
        with Image.open(os.path.join(RES, "dice_197.bmp")) as a, Image.open(os.path.join(RES, "dice_203.bmp")) as b:
            first, second = a.convert("RGB"), b.convert("RGB")
        cell = 106 * 8
        self.assertNotEqual(first.getpixel((cell + 24, 52)), (0, 0, 255))
        self.assertEqual(first.getpixel((cell + 80, 52)), (0, 0, 255))
        self.assertEqual(second.getpixel((cell + 24, 52)), (0, 0, 255))
        self.assertNotEqual(second.getpixel((cell + 80, 52)), (0, 0, 255))


class Check(unittest.TestCase):
    def test_check_finds_a_changed_or_missing_file(self):
        root = tempfile.mkdtemp()
        try:
            self.assertEqual(gen_mahjong.main(["--root", root]), 0)
            self.assertEqual(gen_mahjong.main(["--root", root, "--check"]), 0)
            path = os.path.join(root, "mahjong", "shared", "res", "card_table_top.png")
            with open(path, "ab") as f:
                f.write(b"x")
            self.assertEqual(gen_mahjong.main(["--root", root, "--check"]), 1)
            os.remove(path)
            self.assertEqual(gen_mahjong.main(["--root", root, "--check"]), 1)
        finally:
            shutil.rmtree(root)


if __name__ == "__main__":
    unittest.main()
