#!/usr/bin/python3
"""Generates the Shengji programs' own pictures and sounds, for Halvista (cards/shengji/res,
halvista_*) and RaVedor (ravedor_*), their shared hand cursor, and each program's four-chair lobby
table skin (lobby/tables/win/res/<Program>); the card faces and the hand come from tools/art/cards.
Re-runnable: the same bytes every time.

    gen_shengji.py [--root FOLDER] [--check]

Keyed pictures have RGB(255, 0, 255) outside their shape (the point-card miniatures 0x574211).
Buttons are five states side by side: normal, pressed, hover, focused, disabled.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cards"))
import artlib  # noqa: E402
import gen_cards  # noqa: E402
from artlib import Image, ImageDraw  # noqa: E402

RES = "cards/shengji/res"
KEY = artlib.KEY
MINI_KEY = (0x57, 0x42, 0x11)
FELT = (24, 92, 64)
GO, TOOL, STOP = (226, 142, 28), (40, 146, 84), (48, 112, 196)
SUITS = [("♦", (196, 28, 36)), ("♣", (24, 24, 32)), ("♥", (196, 28, 36)), ("♠", (24, 24, 32))]


def lighter(c, t):
    return artlib.mix(c, artlib.WHITE, t)


def darker(c, t):
    return artlib.mix(c, artlib.BLACK, t)


def rounded_mask(size, radius):
    return artlib.shape_mask(size, lambda d: d.rounded_rectangle((0, 0, size[0] - 1, size[1] - 1), radius, fill=255))


def button_face(label, base, state, w, h):
    if state == 4:
        top, bottom, edge, ink = (214, 214, 214), (176, 176, 176), (136, 136, 136), (238, 238, 238)
    else:
        top, bottom = lighter(base, 0.45), darker(base, 0.1)
        if state == 1:
            top, bottom = darker(base, 0.2), lighter(base, 0.1)
        elif state == 2:
            top, bottom = lighter(base, 0.65), lighter(base, 0.15)
        edge, ink = darker(base, 0.45), artlib.WHITE
    face = artlib.vertical_gradient((w, h), top, bottom)
    d = ImageDraw.Draw(face)
    d.rounded_rectangle((0, 0, w - 1, h - 1), 6, outline=edge, width=1)
    if state == 3:
        d.rounded_rectangle((2, 2, w - 3, h - 3), 4, outline=(255, 246, 200), width=1)
    shift = 1 if state == 1 else 0
    size = 16 if len(label) <= 2 else 13
    artlib.draw_text(face, (w / 2 + shift, h / 2 + shift), label, artlib.cjk_font(size), ink, outline=darker(base, 0.6))
    return artlib.keyed(face, rounded_mask((w, h), 6))


def button_strip(label, base, w=72, h=30):
    strip = Image.new("RGB", (w * 5, h), KEY)
    for state in range(5):
        strip.paste(button_face(label, base, state, w, h), (state * w, 0))
    return strip


# Bitmap id -> (file part, label, colour, width, height).
BUTTONS = {
    180: ("btn_start", "开始", GO, 72, 30),
    181: ("btn_play", "出牌", GO, 72, 30),
    193: ("btn_prompt", "提示", TOOL, 72, 30),
    159: ("btn_bury", "埋底", GO, 72, 30),
    167: ("btn_show_bottom", "底牌", TOOL, 44, 28),
    166: ("btn_leave", "离开", STOP, 44, 28),
    165: ("btn_last_trick", "上轮", TOOL, 44, 28),
    163: ("btn_trustee", "托管", TOOL, 44, 28),
    164: ("btn_trustee_off", "取消", STOP, 44, 28),
    157: ("btn_call_jokers", "无主", GO, 48, 28),
    153: ("btn_call_spades", "♠", TOOL, 48, 28),
    154: ("btn_call_hearts", "♥", STOP, 48, 28),
    155: ("btn_call_clubs", "♣", TOOL, 48, 28),
    152: ("btn_call_diamonds", "♦", STOP, 48, 28),
}


def background_tile():
    n = 64
    tile = Image.new("RGB", (n, n))
    base, light = darker(FELT, 0.35), darker(FELT, 0.25)
    tile.putdata([light if (x + y) % 16 in (0, 1) or (x - y) % 16 in (0, 1) else base
                  for y in range(n) for x in range(n)])
    return tile


def table_picture(w, h):
    felt = artlib.radial_gradient((w, h), lighter(FELT, 0.14), darker(FELT, 0.4))
    d = ImageDraw.Draw(felt)
    d.rounded_rectangle((8, 8, w - 9, h - 9), 28, outline=darker(FELT, 0.6), width=5)
    emblem = artlib.text_mask(felt.size, (w // 2, h // 2), "升级", artlib.cjk_font(min(w, h) // 6))
    artlib.paint(felt, Image.eval(emblem, lambda v: v * 40 // 255), artlib.WHITE)
    return felt


def panel(w, h, title=None, radius=10):
    face = artlib.vertical_gradient((w, h), darker(FELT, 0.25), darker(FELT, 0.55))
    d = ImageDraw.Draw(face)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius, outline=(212, 184, 96), width=2)
    if title:
        artlib.draw_text(face, (w / 2, 16), title, artlib.cjk_font(15), (250, 230, 160), outline=darker(FELT, 0.7))
    return artlib.keyed(face, rounded_mask((w, h), radius))


def info_panel():
    face = panel(234, 150, radius=8)
    d = ImageDraw.Draw(face)
    for y, word in ((81, "级别"), (104, "叫主"), (127, "得分")):
        artlib.draw_text(face, (32, y + 8), word, artlib.cjk_font(13), (230, 220, 170))
        d.line((60, y + 17, 226, y + 17), fill=darker(FELT, 0.7))
    return face


def point_miniatures():
    """81 x 152: 5, 10 and K by column, the suits by row, 27 x 38 cells."""
    image = Image.new("RGB", (81, 152), MINI_KEY)
    d = ImageDraw.Draw(image)
    for row, (sym, colour) in enumerate(SUITS):
        for col, face in enumerate(("5", "10", "K")):
            x, y = col * 27, row * 38
            d.rounded_rectangle((x + 1, y + 1, x + 25, y + 36), 3, fill=(250, 250, 244), outline=(90, 90, 90))
            artlib.draw_text(image, (x + 13, y + 12), face, artlib.sans_font(11), colour)
            artlib.draw_text(image, (x + 13, y + 27), sym, artlib.cjk_font(13), colour)
    return image


def suit_icons():
    image = Image.new("RGB", (100, 15), KEY)
    for i, (sym, colour) in enumerate(SUITS + [("王", (176, 30, 30))]):
        artlib.draw_text(image, (i * 20 + 10, 7), sym, artlib.cjk_font(13), colour)
    return image


def badge(text, size, colour):
    w, h = size
    face = Image.new("RGB", (w, h), colour)
    artlib.draw_text(face, (w / 2, h / 2), text, artlib.cjk_font(min(w, h) * 2 // 3), artlib.WHITE,
                     outline=darker(colour, 0.5))
    return artlib.keyed(face, artlib.circle_mask((w, h), w / 2, h / 2, min(w, h) / 2 - 1))


def banner(text, colour=(250, 226, 120)):
    w, h = 220, 44
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    back = Image.new("RGBA", (w, h), (20, 40, 30, 190))
    image.paste(back, (0, 0), rounded_mask((w, h), 12))
    artlib.draw_text(image, (w / 2, h / 2), text, artlib.cjk_font(24), colour, outline=(20, 20, 20))
    return image


def keyed_banner(text):
    w, h = 220, 44
    face = artlib.vertical_gradient((w, h), darker(FELT, 0.3), darker(FELT, 0.6))
    artlib.draw_text(face, (w / 2, h / 2), text, artlib.cjk_font(24), (250, 226, 120), outline=(20, 20, 20))
    return artlib.keyed(face, rounded_mask((w, h), 12))


def result_icons():
    image = Image.new("RGB", (117, 27), KEY)
    for i, (word, colour) in enumerate((("胜", (210, 60, 40)), ("负", (60, 90, 170)), ("平", (120, 120, 120)))):
        image.paste(badge(word, (27, 27), colour), (i * 39 + 6, 0))
    return image


def trustee_mark():
    image = Image.new("RGBA", (36, 36), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    d.ellipse((1, 1, 34, 34), fill=(40, 120, 200, 255), outline=(255, 255, 255, 255), width=2)
    artlib.draw_text(image, (18, 18), "托", artlib.cjk_font(20), artlib.WHITE)
    return image


def logo_image(n):
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    s = n / 20
    d.rectangle((round(1 * s), round(3 * s), round(11 * s) - 1, round(17 * s) - 1), fill=(30, 90, 176), outline=(12, 40, 96))
    d.rectangle((round(7 * s), round(2 * s), round(18 * s) - 1, round(18 * s) - 1), fill=(250, 248, 236), outline=(40, 40, 48))
    d.polygon([(12.5 * s, 5 * s), (16 * s, 10 * s), (12.5 * s, 15 * s), (9 * s, 10 * s)], fill=(196, 28, 36))
    return image


def game_logo():
    logo = Image.new("RGB", (20, 20), artlib.WHITE)
    picture = logo_image(20)
    logo.paste(picture.convert("RGB"), (0, 0), picture.getchannel("A").point(lambda v: 255 if v >= 128 else 0))
    return logo


def bmp(make, bits=24, key=KEY):
    return lambda: artlib.bmp_bytes(make(), bits=bits, key=key)


def png(make):
    return lambda: artlib.png_bytes(make())


# The pictures by program: (file part, maker); the table differs in size, the background in depth.
def program_pictures(prefix, table_size, back_bits):
    p = RES + "/" + prefix + "_"
    files = {
        p + "background.bmp": bmp(background_tile, bits=back_bits, key=None),
        p + "table.bmp": bmp(lambda: table_picture(*table_size), bits=8, key=None),
        p + "info_panel.bmp": bmp(info_panel, key=None),
        p + "point_cards.bmp": bmp(point_miniatures, key=MINI_KEY),
        p + "suit_icons.bmp": bmp(suit_icons),
        p + "banker.bmp": bmp(lambda: badge("庄", (39, 39), (200, 60, 30))),
        p + "bury_wait.bmp": bmp(lambda: keyed_banner("等待庄家埋底")),
        p + "last_trick.bmp": bmp(lambda: keyed_banner("上一轮出牌")),
        p + "bottom_back.bmp": bmp(lambda: panel(291, 140, "底牌")),
        p + "score_back.bmp": bmp(lambda: panel(340, 358, "本局结算")),
        p + "result_icons.bmp": bmp(result_icons),
        p + "trustee.png": png(trustee_mark),
        p + "game_logo.bmp": lambda: artlib.bmp_bytes(game_logo()),
        p + "game.ico": lambda: artlib.ico_bytes([logo_image(32), logo_image(16)]),
    }
    for part, label, colour, w, h in BUTTONS.values():
        files[p + part + ".bmp"] = bmp(lambda label=label, colour=colour, w=w, h=h: button_strip(label, colour, w, h))
    if prefix == "halvista":
        files[p + "chooser_back.bmp"] = bmp(lambda: panel(228, 140, "反主"))
        files[p + "wait_call.png"] = png(lambda: banner("等待叫主"))
        files[p + "wait_counter.png"] = png(lambda: banner("等待反主"))
        files[p + "bottom_turned.png"] = png(lambda: banner("翻底定主"))
    return files


# ---- sounds ---------------------------------------------------------------------------------

def spoken(text):
    return artlib.fade(artlib.normalise(artlib.speak(text, speed=185, pitch=52)))


def chime(notes, step, length, volume=0.35):
    parts = [(i * step, artlib.tone(f, length, volume, decay=4.0, harmonics=(1.0, 0.35, 0.12)))
             for i, f in enumerate(notes)]
    return artlib.fade(artlib.normalise(artlib.mixdown(*parts), 0.8), 0.004)


def deal_flick():
    return artlib.fade(artlib.normalise(artlib.noise(0.06, 0.8, decay=70.0, seed=5, smooth=0.2), 0.7), 0.003)


def card_slap():
    thump = artlib.tone(160, 0.12, 0.7, decay=35.0, glide=-60)
    rustle = artlib.noise(0.09, 0.5, decay=45.0, seed=9, smooth=0.5)
    return artlib.fade(artlib.normalise(artlib.mixdown((0, thump), (0, rustle)), 0.8), 0.003)


def warn_tick():
    tick = artlib.tone(1320, 0.035, 0.6, decay=60.0, harmonics=(1.0, 0.3))
    return artlib.fade(artlib.normalise(artlib.mixdown((0, tick), (0.09, tick)), 0.7), 0.002)


C5, E5, G5, C6, A4, F4, D4, E4 = 523.25, 659.26, 783.99, 1046.5, 440.0, 349.23, 293.66, 329.63
SOUNDS = {
    "GAME_START": lambda: chime([C5, E5, G5], 0.09, 0.5),
    "DISPATCH_CARD": deal_flick,
    "OUT_CARD": card_slap,
    "CALL_CARD": lambda: spoken("亮主"),
    "THROW_RESULT": lambda: spoken("甩牌失败"),
    "GAME_WARN": warn_tick,
    "GAME_WIN": lambda: chime([C5, E5, G5, C6], 0.12, 0.7),
    "GAME_LOST": lambda: chime([A4, F4, E4, D4], 0.16, 0.7, volume=0.3),
    "GAME_END": lambda: chime([G5, C5], 0.14, 0.6),
}
_sound_cache = {}


def sound_bytes(name):
    if name not in _sound_cache:
        _sound_cache[name] = artlib.wav_bytes(SOUNDS[name](), artlib.SOUND_RATE)
    return _sound_cache[name]


# The lobby's table of each program's rooms: four chairs, in the folder named after the program.
SKINS = {"Halvista": ((34, 112, 70), (190, 70, 40), (110, 64, 28)),
         "RaVedor": ((40, 96, 140), (150, 60, 130), (70, 56, 40))}


def table_skin_files():
    sys.path.insert(0, os.path.join(artlib.ROOT, "lobby", "tables", "win", "res"))
    import gen_table_skin as skin
    out = {}
    for program, (felt, busy, rim) in SKINS.items():
        folder = "lobby/tables/win/res/" + program
        out[folder + "/TableFrame.DAT"] = skin.layout
        out[folder + "/TableNormal.BMP"] = lambda felt=felt, rim=rim: skin.table(felt, rim).bmp()
        out[folder + "/TablePlaying.BMP"] = lambda busy=busy, rim=rim: skin.table(busy, rim).bmp()
        out[folder + "/UserReady.BMP"] = lambda: skin.ready_mark().bmp()
        out[folder + "/Locker.BMP"] = lambda: skin.locker().bmp()
    return out


def files():
    out = {}
    out.update(program_pictures("halvista", (458, 458), 8))
    out.update(program_pictures("ravedor", (800, 768), 24))
    for prefix in ("halvista", "ravedor"):
        for name in SOUNDS:
            out[RES + "/" + prefix + "_snd_" + name.lower() + ".wav"] = lambda name=name: sound_bytes(name)
    # The hand over a pickable card row or the chooser's cards, the same in both programs.
    out[RES + "/hand.cur"] = gen_cards.hand_cursor_bytes
    out.update(table_skin_files())
    return out


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
