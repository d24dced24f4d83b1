#!/usr/bin/python3
"""Generates Kestova's own pictures and sounds (the tiles, claim buttons, dice and score panel
are the mahjong table's, from gen_mahjong.py). Re-runnable: the same bytes every time.

    gen_kestova.py [--root FOLDER] [--check]

Writes mahjong/kestova/res/: the felt and the table picture, the side buttons (five states in a
row), the start options and exit panel backgrounds (magenta outside their shape), the seat marks,
clock digits and tips as PNG, the picture expressions ID_QB1-28 (36 frames of 64 x 64 in a row),
the hand cursor, icon and logo, and the WAVE sounds: every tile and claim spoken in Mandarin in a
man's and a woman's voice (BOY_ / GIRL_), the voice phrases 1551-1561, and the effects
synthesised. kestova_res.rc names them all. Also the lobby's four-chair table skin of a Kestova
room, lobby/tables/win/res/Kestova.
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cards"))

import artlib  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

RES = "mahjong/kestova/res"
KEY = artlib.KEY
FELT = (24, 96, 70)
GOLD = (244, 204, 72)
RED = (196, 36, 40)
INK = (255, 255, 255)

_cache = {}


def once(name, make):
    if name not in _cache:
        _cache[name] = make()
    return _cache[name]


def lighter(c, t):
    return artlib.mix(c, artlib.WHITE, t)


def darker(c, t):
    return artlib.mix(c, artlib.BLACK, t)


# ---- the table ------------------------------------------------------------------------------


def background_tile():
    n = 64
    tile = Image.new("RGB", (n, n))
    base, light = darker(FELT, 0.5), darker(FELT, 0.38)
    tile.putdata([light if (x + y) % 16 in (0, 1) or (x - y) % 16 in (0, 1) else base
                  for y in range(n) for x in range(n)])
    return tile


def table_picture():
    """900 x 660: the felt, lighter in the middle, with a rim."""
    w, h = 900, 660
    felt = artlib.radial_gradient((w, h), lighter(FELT, 0.15), darker(FELT, 0.35))
    d = ImageDraw.Draw(felt)
    d.rounded_rectangle((4, 4, w - 5, h - 5), 40, outline=darker(FELT, 0.6), width=6)
    d.rounded_rectangle((14, 14, w - 15, h - 15), 32, outline=lighter(FELT, 0.3), width=1)
    return felt


def drawn_game():
    """The drawn-game mark on the key: 荒庄 in a red seal."""
    w, h = 200, 110
    img = Image.new("RGB", (w, h), KEY)
    mask = artlib.shape_mask((w, h), lambda d: d.rounded_rectangle((0, 0, w - 1, h - 1), 18, fill=255))
    seal = Image.new("RGB", (w, h), RED)
    ImageDraw.Draw(seal).rounded_rectangle((6, 6, w - 7, h - 7), 14, outline=GOLD, width=3)
    artlib.draw_text(seal, (w / 2, h / 2), "荒庄", artlib.cjk_font(56), GOLD, outline=darker(RED, 0.5))
    img.paste(seal, (0, 0), mask)
    return img


def button_face(label, base, state, w, h):
    if state == 4:
        top, bottom, edge, ink = (210, 210, 210), (170, 170, 170), (130, 130, 130), (236, 236, 236)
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
    artlib.draw_text(face, (w / 2 + shift, h / 2 + shift), label, artlib.cjk_font(14 if h < 30 else 17), ink,
                     outline=darker(base, 0.6))
    mask = artlib.shape_mask((w, h), lambda dd: dd.rounded_rectangle((0, 0, w - 1, h - 1), 6, fill=255))
    return artlib.keyed(face, mask)


def button_strip(label, base, w=56, h=24):
    strip = Image.new("RGB", (w * 5, h), KEY)
    for state in range(5):
        strip.paste(button_face(label, base, state, w, h), (state * w, 0))
    return strip


BLUE_BTN, GREEN_BTN, RED_BTN, ORANGE_BTN = (48, 96, 184), (40, 140, 80), (180, 50, 50), (210, 130, 30)

# Bitmap id -> (file, label, colour, size) of the skin buttons.
BUTTONS = {
    170: ("btn_challenge.bmp", "顶庄", RED_BTN, (80, 32)),
    176: ("btn_snapshot.bmp", "牌局", BLUE_BTN, (56, 24)),
    177: ("btn_unfold.bmp", "展开", BLUE_BTN, (56, 24)),
    178: ("btn_fold.bmp", "收起", BLUE_BTN, (56, 24)),
    209: ("btn_trustee.bmp", "托管", GREEN_BTN, (56, 24)),
    210: ("btn_untrustee.bmp", "取消", ORANGE_BTN, (56, 24)),
    280: ("btn_phrase.bmp", "语音", BLUE_BTN, (56, 24)),
    317: ("btn_picture.bmp", "表情", BLUE_BTN, (56, 24)),
    318: ("btn_exit.bmp", "强退", RED_BTN, (56, 24)),
    287: ("btn_start.bmp", "开始", GREEN_BTN, (80, 30)),
    333: ("btn_exit_ok.bmp", "确定", GREEN_BTN, (64, 26)),
    334: ("btn_exit_cancel.bmp", "取消", BLUE_BTN, (64, 26)),
    336: ("btn_exit_agree.bmp", "同意", GREEN_BTN, (64, 26)),
    337: ("btn_exit_refuse.bmp", "不同意", RED_BTN, (64, 26)),
}


def panel(w, h, fill, edge, title=None):
    img = Image.new("RGB", (w, h), KEY)
    mask = artlib.shape_mask((w, h), lambda d: d.rounded_rectangle((0, 0, w - 1, h - 1), 16, fill=255))
    body = artlib.vertical_gradient((w, h), lighter(fill, 0.2), darker(fill, 0.2))
    d = ImageDraw.Draw(body)
    d.rounded_rectangle((1, 1, w - 2, h - 2), 15, outline=edge, width=2)
    if title:
        artlib.draw_text(body, (w / 2, 18), title, artlib.cjk_font(16), GOLD, outline=darker(fill, 0.6))
    img.paste(body, (0, 0), mask)
    return img


def start_background():
    return panel(300, 270, (30, 60, 110), GOLD, "开局选项")


def exit_background():
    return panel(230, 180, (232, 222, 196), (120, 90, 40), None)


# ---- PNG pictures ---------------------------------------------------------------------------


def rgba(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def badge(text, colour, size=28, font=16):
    img = rgba(size, size)
    d = ImageDraw.Draw(img)
    d.ellipse((1, 1, size - 2, size - 2), fill=colour + (255,), outline=GOLD + (255,), width=2)
    artlib.draw_text(img, (size / 2, size / 2), text, artlib.cjk_font(font), artlib.WHITE)
    return img


def strip(frames):
    w, h = frames[0].size
    out = rgba(w * len(frames), h)
    for i, f in enumerate(frames):
        out.paste(f, (i * w, 0))
    return out


def label(text, w, h, colour=GOLD, size=20, back=(0, 0, 0, 150)):
    img = rgba(w, h)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, w - 1, h - 1), h // 2, fill=back)
    artlib.draw_text(img, (w / 2, h / 2), text, artlib.cjk_font(size), colour, outline=artlib.BLACK)
    return img


def digits(w, h, colour, size):
    frames = []
    for n in range(10):
        f = rgba(w, h)
        artlib.draw_text(f, (w / 2, h / 2), str(n), artlib.sans_font(size), colour, outline=artlib.BLACK)
        frames.append(f)
    return strip(frames)


def disc_frames():
    frames = []
    for i in range(8):
        f = rgba(16, 20)
        dy = int(3 * math.sin(i * math.pi / 4))
        ImageDraw.Draw(f).polygon([(2, 4 + dy), (14, 4 + dy), (8, 14 + dy)], fill=(255, 80, 40, 255),
                                  outline=(255, 255, 255, 255))
        frames.append(f)
    return strip(frames)


def arrow_frames():
    frames = []
    shapes = [[(12, 2), (22, 20), (2, 20)], [(22, 12), (4, 2), (4, 22)], [(12, 22), (2, 4), (22, 4)],
              [(2, 12), (20, 2), (20, 22)]]
    for pts in shapes:
        f = rgba(24, 24)
        ImageDraw.Draw(f).polygon(pts, fill=GOLD + (255,), outline=(120, 60, 0, 255))
        frames.append(f)
    return strip(frames)


def clock_back():
    img = rgba(56, 56)
    d = ImageDraw.Draw(img)
    d.ellipse((1, 1, 54, 54), fill=(20, 30, 60, 230), outline=GOLD + (255,), width=3)
    return img


def action_frames():
    """12 columns, 7 rows of 108 x 84: row 1 pung, 2 kong, 3 listen, 4 win, 0 anything else."""
    words = ["出", "碰", "杠", "听", "胡", "呲", "过"]
    w, h = 108, 84
    out = rgba(w * 12, h * 7)
    for row, word in enumerate(words):
        for col in range(12):
            f = rgba(w, h)
            scale = 0.6 + 0.4 * min(1.0, col / 5)
            alpha = 255 if col < 10 else 255 - (col - 9) * 70
            artlib.draw_text(f, (w / 2, h / 2), word, artlib.cjk_font(int(56 * scale)), GOLD,
                             outline=RED)
            if alpha < 255:
                f.putalpha(f.getchannel("A").point(lambda a, k=alpha: a * k // 255))
            out.paste(f, (col * w, row * h))
    return out


def ci_frames():
    w, h = 160, 120
    frames = []
    for i in range(24):
        f = rgba(w, h)
        d = ImageDraw.Draw(f)
        r = 30 + (i % 12) * 3
        d.ellipse((w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r), outline=GOLD + (200,), width=4)
        artlib.draw_text(f, (w / 2, h / 2), "呲", artlib.cjk_font(60), RED, outline=GOLD)
        frames.append(f)
    return strip(frames)


def info_panel():
    img = rgba(200, 90)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 199, 89), 10, fill=(10, 30, 40, 190), outline=GOLD + (255,), width=2)
    f = artlib.cjk_font(13)
    artlib.draw_text(img, (40, 20), "呲牌", f, artlib.WHITE, anchor="lm")
    artlib.draw_text(img, (10, 44), "局数", f, artlib.WHITE, anchor="lm")
    artlib.draw_text(img, (10, 72), "限时", f, artlib.WHITE, anchor="lm")
    artlib.draw_text(img, (150, 72), "秒", f, artlib.WHITE, anchor="lm")
    return img


def halves(a, b, w, h, size=14):
    return strip([label(a, w, h, size=size), label(b, w, h, colour=(200, 200, 200), size=size)])


def marquee():
    out = []
    for filled in (False, True):
        f = rgba(16, 16)
        d = ImageDraw.Draw(f)
        d.ellipse((1, 1, 14, 14), outline=GOLD + (255,), width=2)
        if filled:
            d.ellipse((5, 5, 10, 10), fill=GOLD + (255,))
        out.append(f)
    return strip(out)


def task_icon():
    """Four frames of 100 x 100: the task god, normal, hovered, with a task done, done and hovered."""
    frames = []
    for i in range(4):
        f = rgba(100, 100)
        d = ImageDraw.Draw(f)
        glow = (255, 230, 120, 255) if i % 2 == 1 else GOLD + (255,)
        d.ellipse((14, 14, 86, 86), fill=(150, 30, 30, 235) if i < 2 else (40, 120, 60, 235), outline=glow, width=4)
        artlib.draw_text(f, (50, 50), "任务", artlib.cjk_font(24), artlib.WHITE, outline=artlib.BLACK)
        frames.append(f)
    return strip(frames)


def task_top():
    return strip([label("今日随机任务", 200, 36, size=16), label("今日随机任务", 200, 36, colour=artlib.WHITE, size=16)])


def task_background():
    img = panel(240, 170, (60, 40, 20), GOLD, None)
    artlib.draw_text(img, (120, 100), "完成随机任务可得奖励", artlib.cjk_font(14), artlib.WHITE)
    return img


def new_tile_frames():
    """Six frames: "生张" (a tile nobody has shown yet) pulsing."""
    frames = []
    for i in range(6):
        f = rgba(140, 44)
        k = 0.5 + 0.5 * math.sin(i * math.pi / 3)
        ImageDraw.Draw(f).rounded_rectangle((0, 0, 139, 43), 20, fill=(0, 0, 0, 120 + int(80 * k)))
        artlib.draw_text(f, (70, 22), "生张", artlib.cjk_font(22 + int(4 * k)), GOLD, outline=RED)
        frames.append(f)
    return strip(frames)


def equal_frames(word, woman, tearful):
    """Twelve frames of 160 x 120: a man's or a woman's face, piping or crying, and the word."""
    skin, hair = ((250, 210, 180), (60, 30, 20)) if woman else ((236, 190, 150), (30, 30, 30))
    frames = []
    for i in range(12):
        f = rgba(160, 120)
        d = ImageDraw.Draw(f)
        bob = int(4 * math.sin(i * math.pi / 6))
        d.ellipse((50, 10 + bob, 110, 70 + bob), fill=skin + (255,), outline=hair + (255,), width=3)
        if woman:
            d.arc((44, 4 + bob, 116, 76 + bob), 180, 360, fill=hair + (255,), width=8)
        d.ellipse((64, 32 + bob, 70, 38 + bob), fill=(30, 20, 10, 255))
        d.ellipse((90, 32 + bob, 96, 38 + bob), fill=(30, 20, 10, 255))
        if tearful:
            d.line((67, 40 + bob, 67, 48 + bob + i % 4 * 2), fill=(90, 160, 255, 255), width=3)
            d.arc((68, 52 + bob, 92, 64 + bob), 200, 340, fill=(120, 20, 20, 255), width=3)
        else:
            d.line((80, 56 + bob, 124, 48 + bob), fill=(120, 80, 30, 255), width=5)
            for n in range(i % 3 + 1):
                d.ellipse((128 + n * 8, 36 - n * 6 + bob, 134 + n * 8, 42 - n * 6 + bob), fill=GOLD + (255,))
        artlib.draw_text(f, (80, 100), word, artlib.cjk_font(20), GOLD, outline=artlib.BLACK)
        frames.append(f)
    return strip(frames)


EXPRESSION_COLOURS = [(250, 200, 60), (240, 120, 90), (120, 200, 240), (160, 230, 120)]


def expression(n):
    """36 frames of 64 x 64: a face whose mouth and eyes move, its colour and mark by number."""
    colour = EXPRESSION_COLOURS[n % 4]
    frames = []
    for i in range(36):
        f = rgba(64, 64)
        d = ImageDraw.Draw(f)
        bob = int(3 * math.sin(i * math.pi / 9))
        d.ellipse((6, 6 + bob, 58, 58 + bob), fill=colour + (255,), outline=(90, 50, 10, 255), width=2)
        eye = 2 if (i // 6) % 3 == 2 else 6
        d.ellipse((20, 22 + bob, 26, 22 + eye + bob), fill=(40, 20, 10, 255))
        d.ellipse((38, 22 + bob, 44, 22 + eye + bob), fill=(40, 20, 10, 255))
        mouth = 4 + (n % 7) + (i % 12) // 3
        d.arc((20, 30 + bob, 44, 34 + mouth + bob), 0, 180, fill=(120, 20, 20, 255), width=3)
        artlib.draw_text(f, (54, 10), str(n), artlib.sans_font(10), artlib.WHITE, outline=artlib.BLACK)
        frames.append(f)
    return strip(frames)


def game_logo():
    img = Image.new("RGB", (20, 20), artlib.WHITE)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((3, 1, 16, 18), 3, fill=(250, 246, 230), outline=(24, 96, 70))
    artlib.draw_text(img, (10, 10), "呲", artlib.cjk_font(12), RED)
    return img


def icon_images():
    out = []
    for n in (32, 16):
        img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle((n // 8, 0, n - 1 - n // 8, n - 1), n // 6, fill=(250, 246, 230, 255),
                            outline=(24, 96, 70, 255), width=max(1, n // 16))
        artlib.draw_text(img, (n / 2, n / 2), "呲", artlib.cjk_font(n * 5 // 8), RED)
        out.append(img)
    return out


PNGS = {
    "USER_FLAG": ("user_flag.png", lambda: strip([badge(t, (150, 40, 40)) for t in "东南西北"])),
    "TRUSTEE": ("trustee.png", lambda: badge("托", (40, 120, 60), 32, 18)),
    "DING_ZHUANG_SHOW": ("ding_zhuang_show.png", lambda: badge("顶", (180, 90, 20))),
    "WAIT_TIP": ("wait_tip.png", lambda: label("等待其他玩家出牌……", 240, 32)),
    "OUT_CARD_TIP": ("out_card_tip.png", lambda: label("请您出牌", 160, 32)),
    "DINGZHUANG_TEXT": ("dingzhuang_text.png", lambda: label("可以选择顶庄", 180, 32)),
    "TRUSTEE_TEXT": ("trustee_text.png", lambda: label("系统托管中", 180, 32)),
    "DISC": ("disc.png", disc_frames),
    "ARROW": ("arrow.png", arrow_frames),
    "TIME_BACK": ("time_back.png", clock_back),
    "TIME_NUMBER": ("time_number.png", lambda: digits(14, 22, GOLD, 18)),
    "USER_READY": ("user_ready.png", lambda: label("准备", 48, 24, size=14, back=(20, 120, 60, 220))),
    "LEFT_SHOW": ("left_show.png", info_panel),
    "HUANGZHUANG_NUB": ("huangzhuang_nub.png", lambda: digits(10, 16, artlib.WHITE, 12)),
    "LIMIT_NUB": ("limit_nub.png", lambda: strip([label(str(i), 12, 16, size=11, back=(0, 0, 0, 0)) for i in range(5)])),
    "LIMIT_TEXT": ("limit_text.png", lambda: halves("不限", "限局", 36, 16, 11)),
    "276": ("status_choice.png", lambda: halves("正常", "休闲", 36, 16, 11)),
    "278": ("ci_flash.png", ci_frames),
    "ActionAni": ("action_ani.png", action_frames),
    "START_STATUS": ("start_status.png", lambda: halves("正常", "休闲", 64, 24)),
    "START_LIMIT": ("start_limit.png", lambda: halves("限局", "不限", 64, 24)),
    "START_TIME": ("start_time.png", lambda: strip([label(t, 56, 24, size=14) for t in ("8秒", "10秒", "15秒")])),
    "START_STATUS_TITLE": ("start_status_title.png", lambda: halves("状态", "状态", 44, 20)),
    "START_LIMIT_TITLE": ("start_limit_title.png", lambda: halves("局数", "局数", 44, 20)),
    "START_TIME_TITLE": ("start_time_title.png", lambda: halves("时间", "时间", 44, 20)),
    "START_MARQUEE": ("start_marquee.png", marquee),
    "SHENG_ZHANG": ("sheng_zhang.png", new_tile_frames),
    "MAN_CHUIDI": ("man_chuidi.png", lambda: equal_frames("四连吹", False, False)),
    "WOMAN_CHUIDI": ("woman_chuidi.png", lambda: equal_frames("四连吹", True, False)),
    "MAN_CRY": ("man_cry.png", lambda: equal_frames("三连哭", False, True)),
    "WOMAN_CRY": ("woman_cry.png", lambda: equal_frames("三连哭", True, True)),
    "TASK_CIGOD": ("task_cigod.png", task_icon),
    "TASK_OVER": ("task_over.png", lambda: label("完成", 60, 24, colour=(120, 255, 120), size=15)),
    "TASK_LINK": ("task_link.png", lambda: halves("领取", "领取", 44, 20, 12)),
    "TASK_TOP": ("task_top.png", task_top),
    "HUANG_ZHUANG_TEXT": ("huang_zhuang_text.png", lambda: label("荒庄", 120, 40, colour=RED, size=28)),
}
for _n in range(1, 29):
    PNGS["ID_QB%d" % _n] = ("qb_%02d.png" % _n, (lambda n=_n: expression(n)))

BITMAPS = {
    147: ("background.bmp", background_tile, None),
    196: ("table.bmp", table_picture, None),
    169: ("drawn_game.bmp", drawn_game, KEY),
    286: ("start_back.bmp", start_background, KEY),
    335: ("exit_back.bmp", exit_background, KEY),
    331: ("task_back.bmp", task_background, KEY),
}

# ---- sounds ---------------------------------------------------------------------------------

RATE = 11025
VOICES = {"BOY": ("cmn", 48), "GIRL": ("cmn+f3", 62)}
NUMBERS = "一二三四五六七八九"
TILE_WORDS = {}
for _i, _n in enumerate(NUMBERS, 1):
    TILE_WORDS["W_%d" % _i] = _n + "万"
    TILE_WORDS["S_%d" % _i] = _n + "条"
    TILE_WORDS["T_%d" % _i] = _n + "筒"
for _i, _w in enumerate(["东风", "南风", "西风", "北风", "红中", "发财", "白板"], 1):
    TILE_WORDS["F_%d" % _i] = _w
TILE_WORDS.update({"BU_HUA": "补花", "CHI": "吃", "PENG": "碰", "GANG": "杠", "CHI_HU": "胡了"})
PHRASES = ["碰！碰！", "郁闷阿!", "吃，吃撑了!", "我胡阿胡!", "等到花儿也谢了!", "测试6", "测试7", "声音8!",
           "声音9!", "声音10", "声音11"]


def half_rate(samples):
    return samples[::2]


def spoken(text, voice="BOY"):
    name, pitch = VOICES[voice]
    return half_rate(artlib.fade(artlib.normalise(artlib.speak(text, voice=name, speed=175, pitch=pitch))))


def chime(notes, step, length, volume=0.35):
    parts = [(i * step, artlib.tone(f, length, volume, decay=4.0, harmonics=(1.0, 0.35, 0.12)))
             for i, f in enumerate(notes)]
    return half_rate(artlib.fade(artlib.normalise(artlib.mixdown(*parts), 0.8), 0.004))


def warn_tick():
    tick = artlib.tone(1320, 0.035, 0.6, decay=60.0, harmonics=(1.0, 0.3))
    return half_rate(artlib.fade(artlib.normalise(artlib.mixdown((0, tick), (0.09, tick)), 0.7), 0.002))


def dice_rattle():
    """Dice shaken and thrown: a run of short clicks."""
    parts = [(0.05 * i + 0.013 * (i % 3), artlib.noise(0.03, 0.7, decay=90.0, seed=5 + i, smooth=0.3)) for i in range(12)]
    return half_rate(artlib.fade(artlib.normalise(artlib.mixdown(*parts), 0.75), 0.003))


SOUNDS = {}
for _voice in VOICES:
    for _key, _text in TILE_WORDS.items():
        SOUNDS["%s_%s" % (_voice, _key)] = ("%s_%s.wav" % (_voice.lower(), _key.lower()),
                                           (lambda t=_text, v=_voice: spoken(t, v)))
for _i, _text in enumerate(PHRASES):
    SOUNDS["%d" % (1551 + _i)] = ("phrase_%d.wav" % (1551 + _i), (lambda t=_text, v="GIRL" if _i % 2 else "BOY": spoken(t, v)))
SOUNDS["GAME_END"] = ("game_end.wav", lambda: chime([784.0, 523.25], 0.14, 0.6))
SOUNDS["GAME_WARN"] = ("game_warn.wav", warn_tick)
SOUNDS["DRAW_SICE"] = ("draw_sice.wav", dice_rattle)


def wav8(samples):
    return artlib.wav_bytes(samples, RATE, bits=8)


def rc_text():
    lines = ["// Kestova's own pictures and sounds.", "// Generated by tools/art/mahjong/gen_kestova.py; do not edit.", ""]
    for rid, (name, _, _) in sorted(BITMAPS.items()):
        lines.append('%d BITMAP "%s"' % (rid, name))
    for rid, (name, _, _, _) in sorted(BUTTONS.items()):
        lines.append('%d BITMAP "%s"' % (rid, name))
    for key, (name, _) in PNGS.items():
        lines.append('%s PNG "%s"' % (key, name))
    for key, (name, _) in SOUNDS.items():
        lines.append('%s WAVE "%s"' % (key, name))
    lines.append('147 CURSOR "hand.cur"')
    lines.append('128 ICON "kestova.ico"')
    lines.append('GAME_LOGO BITMAP "game_logo.bmp"')
    return ("\n".join(lines) + "\n").encode("utf-8")


def files():
    import gen_cards
    out = {}
    for rid, (name, make, key) in BITMAPS.items():
        out[RES + "/" + name] = (lambda m=make, k=key: artlib.bmp_bytes(m(), bits=8, key=k))
    for rid, (name, text, colour, size) in BUTTONS.items():
        out[RES + "/" + name] = (lambda t=text, c=colour, s=size: artlib.bmp_bytes(button_strip(t, c, *s), bits=8, key=KEY))
    for key, (name, make) in PNGS.items():
        out[RES + "/" + name] = (lambda m=make: artlib.png_bytes(m()))
    for key, (name, make) in SOUNDS.items():
        out[RES + "/" + name] = (lambda m=make: wav8(m()))
    out[RES + "/hand.cur"] = gen_cards.hand_cursor_bytes
    out[RES + "/kestova.ico"] = lambda: artlib.ico_bytes(icon_images())
    out[RES + "/game_logo.bmp"] = lambda: artlib.bmp_bytes(game_logo(), bits=24)
    out[RES + "/kestova_res.rc"] = rc_text
    out.update(table_skin_files())
    return out


# The lobby's table of a Kestova room: four chairs, in the folder named after the program.
SKIN = "lobby/tables/win/res/Kestova"


def table_skin_files():
    sys.path.insert(0, os.path.join(artlib.ROOT, "lobby", "tables", "win", "res"))
    import gen_table_skin as skin
    felt, busy, rim = (30, 120, 90), (176, 120, 40), (96, 60, 24)
    return {
        SKIN + "/TableFrame.DAT": skin.layout,
        SKIN + "/TableNormal.BMP": lambda: skin.table(felt, rim).bmp(),
        SKIN + "/TablePlaying.BMP": lambda: skin.table(busy, rim).bmp(),
        SKIN + "/UserReady.BMP": lambda: skin.ready_mark().bmp(),
        SKIN + "/Locker.BMP": lambda: skin.locker().bmp(),
    }


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
