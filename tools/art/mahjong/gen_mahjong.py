#!/usr/bin/python3
"""Generates the pictures and sounds of the mahjong table. Re-runnable: the same bytes every time.

    gen_mahjong.py [--root FOLDER] [--check]

--root   the repository root to write under (default: three folders above this script)
--check  write nothing; exit 1 when a file differs from what would be generated, or is missing

Writes mahjong/shared/res/ (the set of Kestova and Dremasol, the table's bitmaps and sounds, and
table_art.rc naming them) and mahjong/shared/res/bortelan/ (Bortelan's smaller tiles, with its
own table_art.rc). A face sheet holds 43 faces in one row: face 0 is a tile not seen, 1-9
characters, 10-18 bamboos, 19-27 dots, 28-31 winds, 32-34 dragons, 35-42 flowers. Uses Debian's
python3-pil and the WenQuanYi Zen Hei font for the characters on the tiles.
"""

import argparse
import io
import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"

MAGENTA = (255, 0, 255)
BLUE_KEY = (0, 0, 255)
IVORY = (250, 246, 230)
IVORY_EDGE = (176, 166, 140)
BACK = (28, 118, 78)
BACK_LIGHT = (70, 168, 116)
BACK_DARK = (16, 76, 50)
INK = (24, 30, 74)
RED = (196, 24, 32)
GREEN = (22, 128, 56)
BLUE = (32, 72, 176)
GOLD = (240, 196, 48)

FACES = 43
MASTER = (120, 168)  # face content is drawn once this size, then fitted to every sheet

_fonts = {}


def font(size):
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT_PATH, size)
    return _fonts[size]


def text_centred(draw, cx, cy, text, size, fill):
    f = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    draw.text((cx - (left + right) / 2, cy - (top + bottom) / 2), text, font=f, fill=fill)


# ---- face content -------------------------------------------------------------------------------

NUMERALS = "一二三四五六七八九"
HONOURS = ["東", "南", "西", "北", "中", "發", "白"]
FLOWERS = ["春", "夏", "秋", "冬", "梅", "蘭", "竹", "菊"]
FLOWER_COLOURS = [(206, 60, 120), (200, 100, 20), (170, 110, 20), (40, 90, 170),
                  (190, 40, 90), (120, 60, 160), (30, 130, 60), (190, 150, 20)]

LAYOUT = {
    1: [(0.5, 0.5)],
    2: [(0.5, 0.27), (0.5, 0.73)],
    3: [(0.24, 0.2), (0.5, 0.5), (0.76, 0.8)],
    4: [(0.3, 0.27), (0.7, 0.27), (0.3, 0.73), (0.7, 0.73)],
    5: [(0.27, 0.22), (0.73, 0.22), (0.5, 0.5), (0.27, 0.78), (0.73, 0.78)],
    6: [(0.3, 0.18), (0.7, 0.18), (0.3, 0.5), (0.7, 0.5), (0.3, 0.82), (0.7, 0.82)],
    7: [(0.2, 0.14), (0.5, 0.24), (0.8, 0.34), (0.3, 0.6), (0.7, 0.6), (0.3, 0.86), (0.7, 0.86)],
    8: [(0.3, 0.13), (0.7, 0.13), (0.3, 0.38), (0.7, 0.38), (0.3, 0.62), (0.7, 0.62),
        (0.3, 0.87), (0.7, 0.87)],
    9: [(x, y) for y in (0.17, 0.5, 0.83) for x in (0.2, 0.5, 0.8)],
}


def face_master(index):
    w, h = MASTER
    img = Image.new("RGBA", MASTER, (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if 1 <= index <= 9:
        text_centred(d, w / 2, h * 0.28, NUMERALS[index - 1], 66, INK)
        text_centred(d, w / 2, h * 0.72, "万", 72, RED)
    elif 10 <= index <= 18:
        n = index - 9
        rows = len({y for _, y in LAYOUT[n]})
        sh = min(60, int(h * 0.8 / rows))
        for k, (x, y) in enumerate(LAYOUT[n]):
            cx, cy = 10 + x * (w - 20), 8 + y * (h - 16)
            colour = RED if (n == 1 or (n in (5, 9) and k == len(LAYOUT[n]) // 2)) else GREEN
            sw = 26 if n == 1 else 16
            length = 120 if n == 1 else sh
            d.rounded_rectangle((cx - sw / 2, cy - length / 2, cx + sw / 2, cy + length / 2), radius=sw / 2,
                                fill=colour)
            d.line((cx - sw / 2 + 2, cy, cx + sw / 2 - 2, cy), fill=IVORY, width=3)
    elif 19 <= index <= 27:
        n = index - 18
        r = {1: 44, 2: 28, 3: 22, 4: 24, 5: 21, 6: 20, 7: 16, 8: 16, 9: 16}[n]
        for k, (x, y) in enumerate(LAYOUT[n]):
            cx, cy = 10 + x * (w - 20), 8 + y * (h - 16)
            colour = (BLUE, GREEN, RED)[(k + n) % 3] if n > 1 else RED
            d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
            d.ellipse((cx - r * 0.62, cy - r * 0.62, cx + r * 0.62, cy + r * 0.62), fill=IVORY)
            d.ellipse((cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35), fill=colour)
    elif 28 <= index <= 34:
        k = index - 28
        if k == 6:  # the white dragon: a blue frame
            d.rectangle((18, 24, w - 18, h - 24), outline=BLUE, width=9)
        else:
            colour = RED if k == 4 else GREEN if k == 5 else INK
            text_centred(d, w / 2, h / 2, HONOURS[k], 96, colour)
    elif 35 <= index <= 42:
        k = index - 35
        text_centred(d, w / 2, h * 0.45, FLOWERS[k], 86, FLOWER_COLOURS[k])
        text_centred(d, w * 0.78, h * 0.86, str(k % 4 + 1), 30, RED)
    return img


_masters = {}


def master(index):
    if index not in _masters:
        _masters[index] = face_master(index)
    return _masters[index]


# ---- tiles --------------------------------------------------------------------------------------

def rounded(img, box, radius, fill, outline=None):
    ImageDraw.Draw(img).rounded_rectangle(box, radius=radius, fill=fill, outline=outline)


def face_tile(w, h, index, thickness, turn, grey=False):
    """One face: the tile's top in ivory over a band of its green back; `turn` is how the face
    content is turned (0, 90, 180 or 270 degrees anticlockwise)."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    radius = max(2, min(w, h) // 7)
    rounded(img, (0, 0, w - 1, h - 1), radius, BACK_DARK + (255,))
    top = (0, 0, w - 1, h - 1 - thickness)
    if index == 0:
        rounded(img, top, radius, BACK + (255,), BACK_DARK + (255,))
        rounded(img, (3, 3, w - 4, h - 4 - thickness), max(1, radius - 2), None, BACK_LIGHT + (255,))
    else:
        rounded(img, top, radius, IVORY + (255,), IVORY_EDGE + (255,))
        content = master(index).rotate(turn, expand=True)
        fw, fh = w - 6, h - thickness - 6
        cw, ch = content.size
        scale = min(fw / cw, fh / ch)
        size = (max(1, int(round(cw * scale))), max(1, int(round(ch * scale))))
        content = content.resize(size, Image.LANCZOS)
        img.alpha_composite(content, (3 + (fw - size[0]) // 2, 3 + (fh - size[1]) // 2))
    if grey:
        r, g, b, a = img.split()
        lum = Image.merge("RGB", (r, g, b)).convert("L").point(lambda v: 90 + v * 55 // 100)
        img = Image.merge("RGBA", (lum, lum, lum, a))
    return img


def face_sheet(w, h, thickness, turn, grey=False):
    sheet = Image.new("RGBA", (w * FACES, h), (0, 0, 0, 0))
    for i in range(FACES):
        sheet.alpha_composite(face_tile(w, h, i, thickness, turn, grey), (i * w, 0))
    return sheet


def shadow(w, h, inset=3, alpha=96):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle((inset, inset, w - 1, h - 1), radius=4, fill=alpha)
    mask = mask.filter(ImageFilter.BoxBlur(1))
    img.putalpha(mask)
    return img


def back_standing(w, h):
    """The back of a standing tile seen from across the table."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    rounded(img, (0, 0, w - 1, h - 1), 4, BACK + (255,), BACK_DARK + (255,))
    rounded(img, (3, 3, w - 4, h - 8), 3, None, BACK_LIGHT + (255,))
    ImageDraw.Draw(img).rectangle((1, h - 6, w - 2, h - 2), fill=IVORY + (255,))
    return img


def back_side(w, h, face_right):
    """A standing tile seen from its side: the back and, towards the player, the ivory face."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    rounded(img, (0, 0, w - 1, h - 1), 3, BACK + (255,), BACK_DARK + (255,))
    d = ImageDraw.Draw(img)
    band = (w - 7, 1, w - 2, h - 2) if face_right else (1, 1, 6, h - 2)
    d.rectangle(band, fill=IVORY + (255,))
    d.line((1, h - 5, w - 2, h - 5), fill=BACK_DARK + (255,))
    return img


def heap(w, h, lower_by, double, marked):
    """Face-down tiles of a wall column: one, or two with the lower showing `lower_by` pixels."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    single_h = h - lower_by if double else h

    def one(y):
        rounded(img, (0, y, w - 1, y + single_h - 1), 3, IVORY + (255,), IVORY_EDGE + (255,))
        rounded(img, (0, y, w - 1, y + single_h - 7), 3, BACK + (255,), BACK_DARK + (255,))
        ImageDraw.Draw(img).line((3, y + 2, w - 4, y + 2), fill=BACK_LIGHT + (255,))

    if double:
        one(lower_by)
    one(0)
    if marked:
        d = ImageDraw.Draw(img)
        cx, cy = w // 2, (single_h - 6) // 2
        d.ellipse((cx - 5, cy - 5, cx + 5, cy + 5), fill=GOLD + (255,), outline=(120, 80, 0, 255))
    return img


def discard_backdrop():
    img = Image.new("RGBA", (67, 95), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 66, 94), radius=10, fill=(255, 220, 60, 90), outline=GOLD + (255,), width=3)
    d.rounded_rectangle((5, 6, 61, 88), radius=7, fill=(255, 250, 210, 140))
    return img


def direction_arrows():
    img = Image.new("RGBA", (72, 18), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Pointing at the provider: up, right, down, left.
    shapes = [
        [(9, 1), (17, 10), (12, 10), (12, 17), (6, 17), (6, 10), (1, 10)],
        [(17, 9), (8, 17), (8, 12), (1, 12), (1, 6), (8, 6), (8, 1)],
        [(9, 17), (1, 8), (6, 8), (6, 1), (12, 1), (12, 8), (17, 8)],
        [(1, 9), (10, 1), (10, 6), (17, 6), (17, 12), (10, 12), (10, 17)],
    ]
    for i, points in enumerate(shapes):
        d.polygon([(x + 18 * i, y) for x, y in points], fill=(236, 112, 24, 255), outline=(120, 40, 0, 255))
    return img


# ---- the table's bitmaps (key colour magenta) ---------------------------------------------------

def button_strip(w, h, text, colour, size=None):
    """Five states side by side: normal, pressed, hover, focused, disabled."""
    strip = Image.new("RGB", (w * 5, h), MAGENTA)
    d = ImageDraw.Draw(strip)
    size = size or int(h * 0.55)

    def lighter(c, k):
        return tuple(min(255, int(v + (255 - v) * k)) for v in c)

    def darker(c, k):
        return tuple(int(v * (1 - k)) for v in c)

    states = [(colour, 0), (darker(colour, 0.3), 1), (lighter(colour, 0.3), 0), (colour, 0), ((150, 150, 150), 0)]
    for i, (fill, shift) in enumerate(states):
        x = i * w
        d.rounded_rectangle((x + 1, 1, x + w - 2, h - 2), radius=h // 3, fill=fill, outline=darker(fill, 0.5),
                            width=2)
        if i == 3:
            d.rounded_rectangle((x + 4, 4, x + w - 5, h - 5), radius=h // 4, outline=(255, 255, 255))
        ink = (255, 255, 240) if i != 4 else (210, 210, 210)
        text_centred(d, x + w / 2 + shift, h / 2 + shift, text, size, ink)
    return strip


def panel_background(w, h, fill, edge):
    img = Image.new("RGB", (w, h), MAGENTA)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, w - 1, h - 1), radius=18, fill=fill, outline=edge, width=3)
    return img


def dice_background():
    img = Image.new("RGB", (148, 147), (20, 96, 60))
    d = ImageDraw.Draw(img)
    d.ellipse((4, 4, 143, 142), fill=(120, 70, 30), outline=(70, 40, 10), width=3)
    d.ellipse((14, 14, 133, 132), fill=(34, 120, 76))
    return img


PIP_PLACES = {
    1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)], 4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)], 6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}


def die(value, size, angle):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 5, fill=(252, 252, 246, 255),
                        outline=(90, 90, 90, 255), width=2)
    r, step = size // 10, size // 4
    c = size // 2
    for px, py in PIP_PLACES[value]:
        colour = RED if value in (1, 4) else INK
        x, y = c + px * step, c + py * step
        d.ellipse((x - r, y - r, x + r, y + r), fill=colour + (255,))
    return img.rotate(angle, resample=Image.BICUBIC, expand=True)


def dice_strip(value, second):
    """Nine cells of 106 x 99 on the blue key: the die tumbles, the last cell shows `value`. The
    two dice of a throw are drawn over each other, so the first sits left and the second right."""
    strip = Image.new("RGB", (106 * 9, 99), BLUE_KEY)
    for k in range(9):
        shown = value if k == 8 else (value + k * 2 + (3 if second else 0)) % 6 + 1
        angle = 0 if k == 8 else (k * 37 + (20 if second else 0)) % 90 - 45
        face = die(shown, 40, angle)
        bounce = 0 if k == 8 else int(18 * abs(math.sin(k * 0.9)))
        x = 106 * k + (58 if second else 4) + (44 - face.size[0]) // 2
        y = 30 - bounce + (44 - face.size[1]) // 2
        # Binary alpha: the key colour must stay exact around the die.
        mask = face.split()[3].point(lambda a: 255 if a >= 128 else 0)
        strip.paste(face.convert("RGB"), (x, y), mask)
    return strip


def picture_page(page):
    """The picture picker's page: four cells of 142 x 28 from (5, 24), each a face and its name."""
    img = panel_background(152, 162, (250, 244, 224), (170, 130, 60))
    d = ImageDraw.Draw(img)
    text_centred(d, 76, 12, "表情 %d/7" % page, 12, (90, 60, 20))
    for k in range(4):
        n = (page - 1) * 4 + k + 1
        top = 24 + 28 * k
        d.rectangle((5, top, 146, top + 27), fill=(255, 252, 240) if k % 2 == 0 else (246, 238, 214))
        cx, cy = 22, top + 14
        d.ellipse((cx - 11, cy - 11, cx + 11, cy + 11), fill=(250, 210, 60), outline=(150, 100, 0))
        d.ellipse((cx - 6, cy - 5, cx - 3, cy - 2), fill=INK)
        d.ellipse((cx + 3, cy - 5, cx + 6, cy - 2), fill=INK)
        mood = n % 3
        if mood == 0:
            d.arc((cx - 6, cy - 4, cx + 6, cy + 7), 20, 160, fill=INK, width=2)
        elif mood == 1:
            d.arc((cx - 6, cy + 2, cx + 6, cy + 10), 200, 340, fill=INK, width=2)
        else:
            d.ellipse((cx - 3, cy + 2, cx + 3, cy + 7), fill=RED)
        text_centred(d, 90, cy, "表情%d" % n, 13, (80, 50, 20))
    return img


def phrase_shape():
    """The phrase buttons' shape: black is left out."""
    img = Image.new("RGB", (140, 16), (0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((0, 0, 139, 15), radius=7, fill=(236, 226, 196), outline=(150, 120, 60))
    return img


def word_image(text, colour, w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    f = font(int(h * 0.8))
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    x, y = (w - (left + right)) / 2, (h - (top + bottom)) / 2
    d.text((x, y), text, font=f, fill=colour + (255,), stroke_width=2, stroke_fill=(60, 20, 0, 255))
    return img


# ---- sounds -------------------------------------------------------------------------------------

RATE = 22050


def wave_bytes(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(freq, seconds, volume=0.5, decay=0.0):
    n = int(RATE * seconds)
    return [volume * 32767 * math.sin(2 * math.pi * freq * i / RATE) * math.exp(-decay * i / RATE) *
            min(1.0, (n - i) / 200.0) for i in range(n)]


# ---- output -------------------------------------------------------------------------------------

def png_bytes(img):
    out = io.BytesIO()
    img.save(out, "PNG", optimize=False, compress_level=9)
    return out.getvalue()


def bmp_bytes(img, key):
    """An 8-bit bitmap whose key-coloured pixels, and only those, stay exactly the key colour."""
    rgb = img.convert("RGB")
    q = rgb.quantize(colors=254, dither=Image.Dither.NONE)
    palette = q.getpalette()[:254 * 3]
    palette += [0, 0, 0] * (256 - len(palette) // 3)
    for i in range(254):
        if tuple(palette[3 * i:3 * i + 3]) == key:
            palette[3 * i:3 * i + 3] = [max(0, v - 1) if v else 1 for v in key]
    palette[255 * 3:256 * 3] = list(key)
    q.putpalette(palette)
    r, g, b = rgb.split()
    is_key = Image.eval(r, lambda v: 255 if v == key[0] else 0)
    is_key = Image.composite(is_key, Image.new("L", rgb.size, 0), Image.eval(g, lambda v: 255 if v == key[1] else 0))
    is_key = Image.composite(is_key, Image.new("L", rgb.size, 0), Image.eval(b, lambda v: 255 if v == key[2] else 0))
    q.paste(255, (0, 0) + rgb.size, is_key)
    out = io.BytesIO()
    q.save(out, "BMP")
    return out.getvalue()


# Sizes of the two sets: (face widths and heights of the sheets, wall stacks), and the lowering
# of the lower tile in a double stack.
SETS = {
    "main": dict(own=(49, 76), table=(28, 40), side=(38, 34), heap_h=(28, 39), heap_v=(38, 34), lower=(12, 12)),
    "bortelan": dict(own=(47, 74), table=(25, 37), side=(35, 31), heap_h=(25, 37), heap_v=(35, 31), lower=(13, 12)),
}


def tile_set(kind):
    s = SETS[kind]
    files = []  # (resource name, type, file name, bytes)

    def png(name, img):
        files.append((name, "PNG", name.lower() + ".png", png_bytes(img)))

    ow, oh = s["own"]
    tw, th = s["table"]
    sw, sh = s["side"]
    png("CARD_USER_BOTTOM", face_sheet(ow, oh, 9, 0))
    png("CARD_USER_BOTTOM_GRAYED", face_sheet(47, 74, 9, 0, grey=True))
    png("USER_BOTTOM_SHADOW", shadow(ow + 3, oh + 3))
    png("CARD_TABLE_TOP", face_sheet(tw, th, 5, 180))
    png("CARD_TABLE_BOTTOM", face_sheet(tw, th, 5, 0))
    png("CARD_TABLE_LEFT", face_sheet(sw, sh, 5, 270))
    png("CARD_TABLE_RIGHT", face_sheet(sw, sh, 5, 90))
    for name in ("TABLE_TOP_SHADOW", "TABLE_BOTTOM_SHADOW"):
        png(name, shadow(tw + 3, th + 3))
    for name in ("TABLE_LEFT_SHADOW", "TABLE_RIGHT_SHADOW"):
        png(name, shadow(sw + 3, sh + 3))
    png("CARD_USER_TOP", back_standing(26, 40))
    png("CARD_USER_LEFT", back_side(17, 43, True))
    png("CARD_USER_RIGHT", back_side(17, 43, False))
    png("USER_TOP_SHADOW", shadow(38, 41, 5))
    png("USER_LEFT_SHADOW", shadow(24, 44, 5))
    png("USER_RIGHT_SHADOW", shadow(24, 44, 5))
    hw, hh = s["heap_h"]
    vw, vh = s["heap_v"]
    lh, lv = s["lower"]
    marked = [False] if kind == "bortelan" else [False, True]
    for m in marked:
        suffix = "8" if m else ""
        png("CARD_HEAP_SINGLE_H" + suffix, heap(hw, hh, 0, False, m))
        png("CARD_HEAP_DOUBLE_H" + suffix, heap(hw, hh + lh, lh, True, m))
        png("CARD_HEAP_SINGLE_V" + suffix, heap(vw, vh, 0, False, m))
        png("CARD_HEAP_DOUBLE_V" + suffix, heap(vw, vh + lv, lv, True, m))
    png("HEAP_SINGLE_V_SHADOW", shadow(41, 31, 4))
    png("HEAP_SINGLE_H_SHADOW", shadow(31, 38, 4))
    png("HEAP_DOUBLE_V_SHADOW", shadow(44, 43, 4))
    png("HEAP_DOUBLE_H_SHADOW", shadow(34, 50, 4))
    png("DIRECTION_OPERATE", direction_arrows())
    if kind != "bortelan":
        png("ACTION_BACK_DISCARD", discard_backdrop())
    return files


def table_files():
    files = []

    def bmp(number, img, label, key=MAGENTA):
        files.append((str(number), "BITMAP", "%s_%d.bmp" % (label, number), bmp_bytes(img, key)))

    buttons = [(246, "碰", (200, 120, 20)), (247, "杠", (40, 120, 180)), (166, "胡", (200, 40, 40)),
               (174, "过", (100, 100, 110)), (245, "吃", (40, 150, 80)), (219, "听", (150, 60, 170)),
               (172, "放弃", (110, 110, 120))]
    for number, text, colour in buttons:
        bmp(number, button_strip(70, 44, text, colour), "button")
    bmp(277, button_strip(70, 67, "呲", (210, 80, 20), 34), "button")
    bmp(193, button_strip(80, 32, "确定", (40, 110, 170), 18), "button")
    bmp(259, button_strip(70, 24, "下一家", (60, 130, 90), 13), "button")
    for page in range(1, 8):
        bmp(321 + page, picture_page(page), "picker")
    bmp(282, panel_background(154, 218, (250, 244, 224), (170, 130, 60)), "picker")
    bmp(283, phrase_shape(), "picker", (0, 0, 0))
    bmp(284, button_strip(50, 20, "上页", (150, 110, 50), 12), "button")
    bmp(285, button_strip(50, 20, "下页", (150, 110, 50), 12), "button")
    bmp(329, button_strip(16, 16, "×", (170, 60, 40), 12), "button")
    bmp(243, panel_background(450, 134, (40, 52, 70), (200, 170, 90)), "panel")
    bmp(180, panel_background(520, 400, (24, 40, 60), (210, 180, 90)), "score")
    bmp(211, dice_background(), "dice")
    for v in range(1, 7):
        bmp(196 + v, dice_strip(v, False), "dice", BLUE_KEY)
        bmp(202 + v, dice_strip(v, True), "dice", BLUE_KEY)
    files.append(("ZI_MO", "PNG", "zi_mo.png", png_bytes(word_image("自摸", GOLD, 90, 44))))
    files.append(("FANG_PAO", "PNG", "fang_pao.png", png_bytes(word_image("放炮", (250, 120, 60), 90, 44))))
    files.append(("ZHUANG", "PNG", "zhuang.png", png_bytes(word_image("庄", (250, 80, 60), 20, 18))))
    sounds = [
        ("OUT_CARD", tone(880, 0.12, 0.6, 30)),
        ("SEND_CARD", tone(660, 0.10, 0.6, 30)),
        ("GAME_START", tone(440, 0.15) + tone(554, 0.15) + tone(659, 0.25)),
    ]
    for name, samples in sounds:
        files.append((name, "WAVE", name.lower() + ".wav", wave_bytes(samples)))
    return files


def rc_bytes(files, comment):
    lines = ["// " + comment, "// Generated by tools/art/mahjong/gen_mahjong.py; do not edit.", ""]
    for name, kind, file_name, _ in files:
        lines.append('%s %s "%s"' % (name, kind, file_name))
    return ("\n".join(lines) + "\n").encode("ascii")


def outputs(root):
    res = os.path.join(root, "mahjong", "shared", "res")
    main = tile_set("main") + table_files()
    bortelan = tile_set("bortelan")
    result = [(os.path.join(res, f), data) for _, _, f, data in main]
    result.append((os.path.join(res, "table_art.rc"), rc_bytes(main, "The mahjong table's pictures and sounds.")))
    result += [(os.path.join(res, "bortelan", f), data) for _, _, f, data in bortelan]
    result.append((os.path.join(res, "bortelan", "table_art.rc"), rc_bytes(bortelan, "Bortelan's tile pictures.")))
    return result


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=DEFAULT_ROOT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    stale = []
    for path, data in outputs(args.root):
        current = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                current = f.read()
        if current == data:
            continue
        if args.check:
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        for path in stale:
            print("out of date: " + os.path.relpath(path, args.root), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
