#!/usr/bin/python3
"""Generates Ferrundo's own pictures and sounds (the card faces come from tools/art/cards), at the
sizes the view draws them. Re-runnable: the same bytes every time.

    gen_ferrundo.py [--root FOLDER] [--check]

Keyed pictures have RGB(255, 0, 255) outside their shape. Buttons are five states side by side
(normal, pressed, hover, focused, disabled), drawn as Dove's are; strips are cells of equal width
side by side. The table's felt is blue, so a screenshot tells it from Dove's green at a glance.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path.insert(0, ART)
sys.path.insert(0, os.path.join(ART, "dove"))
sys.path.insert(0, os.path.join(os.path.normpath(os.path.join(ART, "..", "..")), "lobby", "tables", "win", "res"))
import artlib  # noqa: E402
import gen_dove  # noqa: E402
import gen_table_skin  # noqa: E402
from artlib import Image, ImageDraw  # noqa: E402

RES = "cards/ferrundo/res"
KEY = artlib.KEY
lighter, darker = gen_dove.lighter, gen_dove.darker

GO, STOP, TOOL = gen_dove.GO, gen_dove.STOP, gen_dove.TOOL

# Bitmap id -> (file, label, colour).
BUTTONS = {
    140: ("btn_start.bmp", "开始", GO),
    138: ("btn_play.bmp", "出牌", GO),
    139: ("btn_pass.bmp", "不出", STOP),
    171: ("btn_trustee.bmp", "托管", TOOL),
    172: ("btn_cancel_trustee.bmp", "取消托管", TOOL),
    173: ("btn_last_round.bmp", "上一轮", TOOL),
    199: ("btn_sort.bmp", "排序", TOOL),
    197: ("btn_flush.bmp", "同花顺", TOOL),
    198: ("btn_point_trio.bmp", "五十K", TOOL),
    208: ("btn_front.bmp", "提到前面", TOOL),
}

FELT = (28, 70, 128)       # the table's blue
PANEL = (20, 36, 72)       # the points panel's night blue
GOLD = (236, 190, 72)


def background_tile():
    """107 x 107, repeating: dark blue felt with a fine cross-hatch that meets itself at the edges."""
    n = 107
    tile = Image.new("RGB", (n, n))
    base, light = darker(FELT, 0.45), darker(FELT, 0.3)
    tile.putdata([light if (x % 107) % 15 == 0 or (y % 107) % 15 == 0 else base
                  for y in range(n) for x in range(n)])
    return tile


def table_picture():
    """207 x 207, centred on the view: a round emblem of the three point cards' faces."""
    n = 207
    disc = artlib.radial_gradient((n, n), lighter(FELT, 0.2), darker(FELT, 0.3))
    d = ImageDraw.Draw(disc)
    base = darker(FELT, 0.45)
    corner = Image.new("RGB", (n, n), base)
    mask = artlib.circle_mask((n, n), n / 2, n / 2, n / 2 - 1)
    corner.paste(disc, (0, 0), mask)
    d = ImageDraw.Draw(corner)
    d.ellipse((8, 8, n - 9, n - 9), outline=lighter(FELT, 0.35), width=2)
    artlib.draw_text(corner, (n / 2, n / 2), "5 10 K", artlib.sans_font(30), lighter(FELT, 0.3))
    return corner


def points_panel():
    """162 x 70 at the view's top left: two lines, the points of each side (the view writes the
    numbers at x 100, y 23 and 46)."""
    w, h = 162, 70
    panel = artlib.vertical_gradient((w, h), lighter(PANEL, 0.2), PANEL)
    d = ImageDraw.Draw(panel)
    d.rectangle((0, 0, w - 1, h - 1), outline=GOLD)
    font = artlib.cjk_font(13)
    ink = (200, 214, 240)
    artlib.draw_text(panel, (w / 2, 10), "双方得分", font, (255, 226, 140), anchor="mm")
    artlib.draw_text(panel, (10, 30), "本方", font, ink, anchor="lm")
    artlib.draw_text(panel, (10, 53), "对方", font, ink, anchor="lm")
    d.line((6, 20, w - 7, 20), fill=darker(GOLD, 0.3))
    return panel


def digits_strip():
    """140 x 15: the digits 0-9 in cells of 14, gold on the key colour."""
    strip = Image.new("RGB", (140, 15), KEY)
    font = artlib.sans_font(14)
    for i in range(10):
        cell = Image.new("RGB", (14, 15), (0, 0, 0))
        mask = artlib.text_mask((14, 15), (7, 7.5), str(i), font)
        mask = mask.point(lambda v: 255 if v >= 110 else 0)
        cell.paste(Image.new("RGB", (14, 15), (255, 214, 64)), (0, 0), mask)
        strip.paste(artlib.keyed(cell, mask), (i * 14, 0))
    return strip


def desk_badge():
    """111 x 28: the desk-score badge ("桌面分"); its digits follow it on the right."""
    w, h = 111, 28
    face = artlib.vertical_gradient((w, h), (204, 60, 44), (140, 28, 20))
    artlib.draw_text(face, (w / 2, h / 2), "桌面分", artlib.cjk_font(17), artlib.WHITE, outline=(90, 10, 8))
    return artlib.keyed(face, gen_dove.rounded_mask((w, h), 9))


def pass_mark():
    """60 x 31: 不出 on a blue tag."""
    w, h = 60, 31
    face = artlib.vertical_gradient((w, h), (96, 150, 230), (30, 80, 170))
    artlib.draw_text(face, (w / 2, h / 2), "不出", artlib.cjk_font(18), artlib.WHITE, outline=(10, 30, 90))
    return artlib.keyed(face, gen_dove.rounded_mask((w, h), 8))


def last_round_banner():
    """88 x 31: 上一轮 on an amber tag."""
    w, h = 88, 31
    face = artlib.vertical_gradient((w, h), (255, 214, 96), (214, 140, 20))
    artlib.draw_text(face, (w / 2, h / 2), "上一轮", artlib.cjk_font(18), (90, 40, 0))
    return artlib.keyed(face, gen_dove.rounded_mask((w, h), 8))


BOMB_W, BOMB_H = 220, 517


def bomb_strip():
    """1320 x 517: six frames of 220, Dove's blast drawn larger in the upper part of each."""
    strip = Image.new("RGB", (BOMB_W * 6, BOMB_H), KEY)
    for i in range(6):
        frame = gen_dove.bomb_frame(i)
        frame = frame.resize((220, 183), Image.Resampling.NEAREST)
        strip.paste(frame, (i * BOMB_W, 120))
    return strip


RESULT_W, RESULT_H = 326, 243


def result_panel():
    """326 x 243: the end-of-game panel; rows k = 0-3 of names (x 30-128), scores (128-203) and
    the result picture at x 225, from y = 70 + 30k."""
    w, h = RESULT_W, RESULT_H
    night = (36, 30, 70)
    panel = artlib.vertical_gradient((w, h), lighter(night, 0.15), darker(night, 0.3))
    d = ImageDraw.Draw(panel)
    d.rounded_rectangle((0, 0, w - 1, h - 1), 16, outline=darker(GOLD, 0.35), width=2)
    d.rounded_rectangle((4, 4, w - 5, h - 5), 12, outline=GOLD, width=2)
    artlib.draw_text(panel, (w / 2, 26), "本局结算", artlib.cjk_font(20), (255, 232, 150), outline=darker(night, 0.6))
    head = artlib.cjk_font(13)
    for (x0, x1), label in (((30, 128), "玩家"), ((128, 203), "得分"), ((225, 264), "结果")):
        artlib.draw_text(panel, ((x0 + x1) / 2, 56), label, head, (210, 200, 240))
    d.line((18, 66, w - 19, 66), fill=GOLD)
    # The rows' texts are centred at y = 97 + 27k, their pictures at 80 + 30k: a band covers both.
    for k in range(4):
        top = 80 + 29 * k
        band = lighter(night, 0.1) if k % 2 == 0 else darker(night, 0.08)
        d.rectangle((18, top, w - 19, top + 27), fill=band)
    return artlib.keyed(panel, gen_dove.rounded_mask((w, h), 16))


RESULT_ICONS = [("胜", (204, 44, 36)), ("负", (84, 96, 120)), ("平", (36, 140, 80))]


def result_icons():
    """117 x 27: three cells of 39 (win, loss, draw)."""
    strip = Image.new("RGB", (117, 27), KEY)
    for i, (label, colour) in enumerate(RESULT_ICONS):
        cell = artlib.vertical_gradient((39, 27), lighter(colour, 0.35), darker(colour, 0.15))
        artlib.draw_text(cell, (19.5, 13.5), label, artlib.cjk_font(17), artlib.WHITE, outline=darker(colour, 0.5))
        strip.paste(artlib.keyed(cell, gen_dove.rounded_mask((39, 27), 6)), (i * 39, 0))
    return strip


def trustee_mark():
    """33 x 35 PNG: a robot's head on a blue disc."""
    w, h = 33, 35
    mark = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    disc = gen_dove.supersampled((w, h), lambda d, f: d.ellipse((0, 1 * f, w * f - 1, (h - 1) * f - 1), fill=255))
    artlib.paint(mark, disc, (40, 100, 200))
    artlib.draw_text(mark, (w / 2, h / 2), "托", artlib.cjk_font(20), artlib.WHITE, outline=(10, 40, 100))
    return mark


def win_order_strip():
    """360 x 30 PNG: the finishing places 1-4 (头游, 二游, 三游, 末游), cells of 90."""
    strip = Image.new("RGBA", (360, 30), (0, 0, 0, 0))
    colours = [(220, 60, 30), (230, 140, 30), (60, 150, 80), (110, 110, 130)]
    for i, label in enumerate(["头游", "二游", "三游", "末游"]):
        cell = Image.new("RGBA", (90, 30), (0, 0, 0, 0))
        shape = gen_dove.supersampled((90, 30), lambda d, f: d.rounded_rectangle((0, 0, 90 * f - 1, 30 * f - 1), 10 * f,
                                                                               fill=255))
        body = artlib.vertical_gradient((90, 30), lighter(colours[i], 0.3), colours[i]).convert("RGBA")
        body.putalpha(shape)
        cell.alpha_composite(body)
        artlib.draw_text(cell, (45, 15), label, artlib.cjk_font(18), artlib.WHITE, outline=darker(colours[i], 0.5))
        strip.alpha_composite(cell, (i * 90, 0))
    return strip


def logo_image(n):
    """A five, a ten and a king fanned: RGBA, clear outside."""
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    s = n / 20
    for k, colour in enumerate([(250, 248, 236), (250, 248, 236), (250, 248, 236)]):
        x = (1 + 4 * k) * s
        d.rectangle((round(x), round((4 - k) * s), round(x + 9 * s) - 1, round((17 - k) * s) - 1), fill=colour,
                    outline=(40, 40, 48))
    d.rectangle((round(10 * s), round(3 * s), round(18 * s) - 1, round(16 * s) - 1), fill=(200, 30, 30),
                outline=(96, 12, 12))
    return image


def game_logo():
    logo = Image.new("RGB", (20, 20), artlib.WHITE)
    picture = logo_image(20)
    logo.paste(picture.convert("RGB"), (0, 0), picture.getchannel("A").point(lambda v: 255 if v >= 128 else 0))
    return logo


def bmp8(make, key=KEY):
    return lambda: artlib.bmp_bytes(make(), bits=8, key=key)


def bmp24(make):
    return lambda: artlib.bmp_bytes(make())


def png(make):
    return lambda: artlib.png_bytes(make())


# Bitmap id -> file of the pictures other than the buttons.
BITMAPS = {
    131: "background.bmp",
    187: "table.bmp",
    194: "points_panel.bmp",
    195: "digits.bmp",
    209: "desk_badge.bmp",
    145: "pass_mark.bmp",
    175: "last_round.bmp",
    185: "bomb.bmp",
    143: "result.bmp",
    151: "result_icons.bmp",
}
PNGS = {"TRUSTEE": "trustee.png", "WIN_ORDER": "win_order.png"}
ICON_ID, ICON_FILE, LOGO_FILE = 128, "ferrundo.ico", "game_logo.bmp"


def picture_files():
    files = {
        RES + "/background.bmp": bmp24(background_tile),
        RES + "/table.bmp": bmp24(table_picture),
        RES + "/points_panel.bmp": bmp24(points_panel),
        RES + "/digits.bmp": bmp8(digits_strip),
        RES + "/desk_badge.bmp": bmp8(desk_badge),
        RES + "/pass_mark.bmp": bmp8(pass_mark),
        RES + "/last_round.bmp": bmp8(last_round_banner),
        RES + "/bomb.bmp": bmp8(bomb_strip),
        RES + "/result.bmp": bmp8(result_panel),
        RES + "/result_icons.bmp": bmp8(result_icons),
        RES + "/trustee.png": png(trustee_mark),
        RES + "/win_order.png": png(win_order_strip),
        RES + "/" + LOGO_FILE: lambda: artlib.bmp_bytes(game_logo()),
        RES + "/" + ICON_FILE: lambda: artlib.ico_bytes([logo_image(32), logo_image(16)]),
    }
    for file, label, colour in BUTTONS.values():
        files[RES + "/" + file] = bmp8(lambda label=label, colour=colour: gen_dove.button_strip(label, colour))
    return files


# ---- sounds ---------------------------------------------------------------------------------

C5, E5, G5, C6, A4, F4, D4, E4 = 523.25, 659.26, 783.99, 1046.5, 440.0, 349.23, 293.66, 329.63


def bomb_sound():
    blast = artlib.noise(0.9, 0.9, decay=5.0, seed=13, smooth=0.92)
    boom = artlib.tone(64, 0.8, 0.8, decay=5.0, glide=-30)
    voice = [v * 0.9 for v in artlib.normalise(artlib.speak("炸弹", speed=185, pitch=48))]
    return artlib.fade(artlib.normalise(artlib.mixdown((0, blast), (0, boom), (0.35, voice)), 0.85))


SOUNDS = {
    "GAME_START": lambda: gen_dove.chime([C5, G5, E5], 0.09, 0.5),
    "OUT_CARD": gen_dove.card_slap,
    "BOMB": bomb_sound,
    "PASS_CARD": lambda: gen_dove.spoken("过"),
    "MOST_CARD": lambda: gen_dove.spoken("这轮是我的"),
    "GAME_WARN": gen_dove.warn_tick,
    "GAME_WIN": lambda: gen_dove.chime([C5, E5, G5, C6], 0.12, 0.7),
    "GAME_LOSE": lambda: gen_dove.chime([A4, F4, E4, D4], 0.16, 0.7, volume=0.3),
    "GAME_END": lambda: gen_dove.chime([G5, C5], 0.14, 0.6),
}


def sound_file(name):
    return "snd_" + name.lower() + ".wav"


def sound_files():
    return {RES + "/" + sound_file(name): (lambda make=make: artlib.wav_bytes(make(), artlib.SOUND_RATE))
            for name, make in SOUNDS.items()}


# The lobby's table skin for Ferrundo's rooms: the four chairs where the lobby's test table has
# them (top, right, bottom, left), on blue felt.
SKIN = "lobby/tables/win/res/Ferrundo"


def table_skin_files():
    t = gen_table_skin
    return {
        SKIN + "/TableFrame.DAT": t.layout,
        SKIN + "/TableNormal.BMP": lambda: t.table((40, 90, 160), (120, 72, 32)).bmp(),
        SKIN + "/TablePlaying.BMP": lambda: t.table((168, 56, 48), (120, 72, 32)).bmp(),
        SKIN + "/UserReady.BMP": lambda: t.ready_mark().bmp(),
        SKIN + "/Locker.BMP": lambda: t.locker().bmp(),
    }


def files():
    out = picture_files()
    out.update(sound_files())
    out.update(table_skin_files())
    return out


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
