#!/usr/bin/python3
"""Generates Bortelan's own pictures and sounds (the tiles are Bortelan's smaller set, and the
operation panel, dice and score panel the mahjong table's, from gen_mahjong.py). Re-runnable:
the same bytes every time.

    gen_bortelan.py [--root FOLDER] [--check]

Writes mahjong/bortelan/res/: the felt and table picture, the start and trustee buttons (five
states in a row), the drawn-game mark, the seat marks, clock, tips and action flash as PNG, the
icon, and the WAVE sounds: every tile and claim spoken in Mandarin in a man's and a woman's voice
(BOY_ / GIRL_), and the effects. bortelan_res.rc names them all. Also the lobby's four-chair
table skin of a Bortelan room, lobby/tables/win/res/Bortelan.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cards"))

import artlib  # noqa: E402
import gen_kestova as k  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

RES = "mahjong/bortelan/res"
KEY = artlib.KEY
FELT = (30, 78, 120)
BLUE = (44, 70, 150)


def table_picture():
    """900 x 660: a blue felt with a rim, apart from Kestova's green."""
    w, h = 900, 660
    felt = artlib.radial_gradient((w, h), k.lighter(FELT, 0.18), k.darker(FELT, 0.35))
    d = ImageDraw.Draw(felt)
    d.rounded_rectangle((4, 4, w - 5, h - 5), 40, outline=k.darker(FELT, 0.6), width=6)
    d.rounded_rectangle((14, 14, w - 15, h - 15), 32, outline=k.lighter(FELT, 0.3), width=1)
    return felt


def background_tile():
    n = 64
    tile = Image.new("RGB", (n, n))
    base, light = k.darker(FELT, 0.55), k.darker(FELT, 0.42)
    tile.putdata([light if (x // 8 + y // 8) % 2 == 0 else base for y in range(n) for x in range(n)])
    return tile


def drawn_game():
    """The drawn-game mark on the key: 流局 in a blue seal."""
    w, h = 200, 110
    img = Image.new("RGB", (w, h), KEY)
    mask = artlib.shape_mask((w, h), lambda d: d.rounded_rectangle((0, 0, w - 1, h - 1), 18, fill=255))
    seal = Image.new("RGB", (w, h), BLUE)
    ImageDraw.Draw(seal).rounded_rectangle((6, 6, w - 7, h - 7), 14, outline=k.GOLD, width=3)
    artlib.draw_text(seal, (w / 2, h / 2), "流局", artlib.cjk_font(56), k.GOLD, outline=k.darker(BLUE, 0.5))
    img.paste(seal, (0, 0), mask)
    return img


def action_frames():
    """12 columns, 7 rows of 108 x 84: 0 chow, 1 pung, 2 kong, 3 listen, 4 win, 6 replacement."""
    words = ["吃", "碰", "杠", "听", "胡", "", "补"]
    w, h = 108, 84
    out = k.rgba(w * 12, h * 7)
    for row, word in enumerate(words):
        if not word:
            continue
        for col in range(12):
            f = k.rgba(w, h)
            scale = 0.6 + 0.4 * min(1.0, col / 5)
            alpha = 255 if col < 10 else 255 - (col - 9) * 70
            artlib.draw_text(f, (w / 2, h / 2), word, artlib.cjk_font(int(56 * scale)), k.GOLD, outline=k.RED)
            if alpha < 255:
                f.putalpha(f.getchannel("A").point(lambda a, t=alpha: a * t // 255))
            out.paste(f, (col * w, row * h))
    return out


def action_back():
    """The large discarded tile's backdrop: 108 x 84, the tile at (15, 13)."""
    img = k.rgba(108, 84)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, 107, 83), 12, fill=(10, 20, 50, 200), outline=k.GOLD + (255,), width=2)
    return img


def icon_images():
    out = []
    for n in (32, 16):
        img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle((n // 8, 0, n - 1 - n // 8, n - 1), n // 6, fill=(246, 246, 236, 255),
                            outline=BLUE + (255,), width=max(1, n // 16))
        artlib.draw_text(img, (n / 2, n / 2), "麻", artlib.cjk_font(n * 5 // 8), BLUE)
        out.append(img)
    return out


def game_logo():
    # The lobby's game tree shows this beside the game's name.
    img = Image.new("RGB", (20, 20), artlib.WHITE)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((3, 1, 16, 18), 3, fill=(246, 246, 236), outline=BLUE)
    artlib.draw_text(img, (10, 10), "麻", artlib.cjk_font(12), BLUE)
    return img


BUTTONS = {
    164: ("btn_start.bmp", "开始", k.GREEN_BTN, (80, 30)),
    209: ("btn_trustee.bmp", "托管", k.GREEN_BTN, (56, 24)),
    210: ("btn_untrustee.bmp", "取消", k.ORANGE_BTN, (56, 24)),
}

PNGS = {
    "WAIT_TIP": ("wait_tip.png", lambda: k.label("等待其他玩家出牌……", 240, 32)),
    "USER_FLAG": ("user_flag.png", lambda: k.strip([k.badge(t, (40, 70, 150)) for t in "东南西北"])),
    "OUT_CARD_TIP": ("out_card_tip.png", lambda: k.label("请您出牌", 160, 32)),
    "ACTION_BACK": ("action_back.png", action_back),
    "TRUSTEE": ("trustee.png", lambda: k.badge("托", (40, 120, 60), 32, 18)),
    "ActionAni": ("action_ani.png", action_frames),
    "DISC": ("disc.png", k.disc_frames),
    "ARROW": ("arrow.png", k.arrow_frames),
    "DRAW_WIND": ("draw_wind.png", lambda: k.label("定风", 64, 24, size=14)),
    "LISTEN_FLAG": ("listen_flag.png", lambda: k.badge("听", (150, 40, 40))),
    "TIME_BACK": ("time_back.png", k.clock_back),
    "TIME_NUMBER": ("time_number.png", lambda: k.digits(14, 22, k.GOLD, 18)),
    "USER_READY": ("user_ready.png", lambda: k.label("准备", 48, 24, size=14, back=(20, 120, 60, 220))),
}

BITMAPS = {
    147: ("background.bmp", background_tile, None),
    196: ("table.bmp", table_picture, None),
    168: ("drawn_game.bmp", drawn_game, KEY),
}

WORDS = dict(k.TILE_WORDS)
WORDS.update({"TING": "听牌", "REPLACE": "补花"})

SOUNDS = {}
for _voice in k.VOICES:
    for _key, _text in WORDS.items():
        SOUNDS["%s_%s" % (_voice, _key)] = ("%s_%s.wav" % (_voice.lower(), _key.lower()),
                                           (lambda t=_text, v=_voice: k.spoken(t, v)))
SOUNDS["GAME_END"] = ("game_end.wav", lambda: k.chime([659.25, 523.25, 392.0], 0.12, 0.6))
SOUNDS["GAME_WARN"] = ("game_warn.wav", k.warn_tick)
SOUNDS["DRAW_SICE"] = ("draw_sice.wav", k.dice_rattle)


def rc_text():
    lines = ["// Bortelan's own pictures and sounds.", "// Generated by tools/art/mahjong/gen_bortelan.py; do not edit.", ""]
    for rid, (name, _, _) in sorted(BITMAPS.items()):
        lines.append('%d BITMAP "%s"' % (rid, name))
    for rid, (name, _, _, _) in sorted(BUTTONS.items()):
        lines.append('%d BITMAP "%s"' % (rid, name))
    for key, (name, _) in PNGS.items():
        lines.append('%s PNG "%s"' % (key, name))
    for key, (name, _) in SOUNDS.items():
        lines.append('%s WAVE "%s"' % (key, name))
    lines.append('GAME_LOGO BITMAP "game_logo.bmp"')
    lines.append('128 ICON "bortelan.ico"')
    return ("\n".join(lines) + "\n").encode("utf-8")


SKIN = "lobby/tables/win/res/Bortelan"


def table_skin_files():
    sys.path.insert(0, os.path.join(artlib.ROOT, "lobby", "tables", "win", "res"))
    import gen_table_skin as skin
    felt, busy, rim = (40, 90, 150), (176, 120, 40), (40, 40, 90)
    return {
        SKIN + "/TableFrame.DAT": skin.layout,
        SKIN + "/TableNormal.BMP": lambda: skin.table(felt, rim).bmp(),
        SKIN + "/TablePlaying.BMP": lambda: skin.table(busy, rim).bmp(),
        SKIN + "/UserReady.BMP": lambda: skin.ready_mark().bmp(),
        SKIN + "/Locker.BMP": lambda: skin.locker().bmp(),
    }


def files():
    out = {}
    for rid, (name, make, key) in BITMAPS.items():
        out[RES + "/" + name] = (lambda m=make, kk=key: artlib.bmp_bytes(m(), bits=8, key=kk))
    for rid, (name, text, colour, size) in BUTTONS.items():
        out[RES + "/" + name] = (lambda t=text, c=colour, s=size: artlib.bmp_bytes(k.button_strip(t, c, *s), bits=8, key=KEY))
    for key, (name, make) in PNGS.items():
        out[RES + "/" + name] = (lambda m=make: artlib.png_bytes(m()))
    for key, (name, make) in SOUNDS.items():
        out[RES + "/" + name] = (lambda m=make: k.wav8(m()))
    out[RES + "/bortelan.ico"] = lambda: artlib.ico_bytes(icon_images())
    out[RES + "/game_logo.bmp"] = lambda: artlib.bmp_bytes(game_logo(), bits=24)
    out[RES + "/bortelan_res.rc"] = rc_text
    out.update(table_skin_files())
    return out


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
