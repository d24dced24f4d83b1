#!/usr/bin/python3
"""Generates Dove's own pictures (the card faces come from tools/art/cards). Re-runnable: the
same bytes every time.

    gen_dove.py [--root FOLDER] [--check]

Bitmaps are 8-bit like Dove's cards; keyed pictures have RGB(255, 0, 255) outside their shape.
Buttons are five states side by side in the order the skin button reads them: normal, pressed,
hover, focused, disabled. PNG strips are cells of equal width side by side.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
from artlib import Image, ImageDraw  # noqa: E402

RES = "cards/dove/res"
KEY = artlib.KEY

# ---- buttons --------------------------------------------------------------------------------

BUTTON_W, BUTTON_H = 80, 32
# Face colours: what the button does decides the colour.
GO = (226, 142, 28)      # take part: start, play, bid, call, snatch, show
STOP = (48, 112, 196)    # decline: pass, no call, give up, no snatch, no double
TOOL = (40, 146, 84)     # help: hint, trustee, sort
RISK = (204, 52, 44)     # raise the stakes: bright start, double

# Bitmap id -> (file, label, colour).
BUTTONS = {
    180: ("btn_start.bmp", "开始", GO),
    181: ("btn_play.bmp", "出牌", GO),
    179: ("btn_pass.bmp", "不出", STOP),
    182: ("btn_one_score.bmp", "一分", GO),
    183: ("btn_two_score.bmp", "二分", GO),
    191: ("btn_call.bmp", "叫地主", GO),
    185: ("btn_no_call.bmp", "不叫", STOP),
    207: ("btn_give_up.bmp", "放弃", STOP),
    208: ("btn_no_snatch.bmp", "不抢", STOP),
    186: ("btn_hint.bmp", "提示", TOOL),
    193: ("btn_trustee.bmp", "托管", TOOL),
    192: ("btn_cancel_trustee.bmp", "取消托管", TOOL),
    204: ("btn_sort_count.bmp", "数目排序", TOOL),
    203: ("btn_sort_size.bmp", "大小排序", TOOL),
    205: ("btn_snatch.bmp", "抢地主", GO),
    206: ("btn_show.bmp", "明牌", GO),
    223: ("btn_bright_start.bmp", "明牌开始", RISK),
    224: ("btn_double.bmp", "加倍", RISK),
    225: ("btn_no_double.bmp", "不加倍", STOP),
}

STATE_NORMAL, STATE_PRESSED, STATE_HOVER, STATE_FOCUSED, STATE_DISABLED = range(5)


def lighter(colour, t):
    return artlib.mix(colour, artlib.WHITE, t)


def darker(colour, t):
    return artlib.mix(colour, artlib.BLACK, t)


def rounded_mask(size, radius, box=None):
    x0, y0, x1, y1 = box if box is not None else (0, 0, size[0] - 1, size[1] - 1)
    return artlib.shape_mask(size, lambda d: d.rounded_rectangle((x0, y0, x1, y1), radius, fill=255))


def button_face(label, base, state):
    w, h = BUTTON_W, BUTTON_H
    if state == STATE_DISABLED:
        top, bottom, edge, ink, ring = (214, 214, 214), (176, 176, 176), (136, 136, 136), (238, 238, 238), (120, 120, 120)
    else:
        top, bottom = lighter(base, 0.45), darker(base, 0.1)
        if state == STATE_PRESSED:
            top, bottom = darker(base, 0.2), lighter(base, 0.1)
        elif state == STATE_HOVER:
            top, bottom = lighter(base, 0.65), lighter(base, 0.15)
        edge, ink, ring = darker(base, 0.45), artlib.WHITE, darker(base, 0.6)
    face = artlib.vertical_gradient((w, h), top, bottom)
    d = ImageDraw.Draw(face)
    d.rounded_rectangle((0, 0, w - 1, h - 1), 7, outline=edge, width=1)
    if state == STATE_FOCUSED:
        d.rounded_rectangle((2, 2, w - 3, h - 3), 5, outline=(255, 246, 200), width=1)
    elif state != STATE_PRESSED:
        d.line((7, 1, w - 8, 1), fill=lighter(top, 0.5))  # a gleam along the top
    size = 17 if len(label) <= 3 else 15
    shift = 1 if state == STATE_PRESSED else 0
    artlib.draw_text(face, (w / 2 + shift, h / 2 + shift), label, artlib.cjk_font(size), ink, outline=ring)
    return artlib.keyed(face, rounded_mask((w, h), 7))


def button_strip(label, base):
    strip = Image.new("RGB", (BUTTON_W * 5, BUTTON_H), KEY)
    for state in range(5):
        strip.paste(button_face(label, base, state), (state * BUTTON_W, 0))
    return strip


# ---- the table ------------------------------------------------------------------------------

FELT = (26, 104, 62)


def background_tile():
    """96 x 96, repeating: dark felt with a woven diamond lattice that meets itself at the edges."""
    n = 96
    tile = Image.new("RGB", (n, n))
    base, light, dark = darker(FELT, 0.45), darker(FELT, 0.32), darker(FELT, 0.55)
    pixels = []
    for y in range(n):
        for x in range(n):
            u, v = (x + y) % 24, (x - y) % 24
            if u in (0, 1) or v in (0, 1):
                pixels.append(light)
            elif (x // 2 + y // 2) % 2 == 0 and u % 6 == 3:
                pixels.append(dark)
            else:
                pixels.append(base)
    tile.putdata(pixels)
    return tile


def table_picture():
    """1024 x 768: the felt, lighter in the middle, a stitched rim and a faint emblem."""
    w, h = 1024, 768
    felt = artlib.radial_gradient((w, h), lighter(FELT, 0.12), darker(FELT, 0.5))
    d = ImageDraw.Draw(felt)
    d.rounded_rectangle((14, 14, w - 15, h - 15), 36, outline=darker(FELT, 0.62), width=6)
    d.rounded_rectangle((22, 22, w - 23, h - 23), 30, outline=lighter(FELT, 0.18), width=1)
    for x in range(60, w - 60, 14):  # stitches along the long sides
        d.line((x, 30, x + 6, 30), fill=darker(FELT, 0.2))
        d.line((x, h - 31, x + 6, h - 31), fill=darker(FELT, 0.2))
    cx, cy = w // 2, h // 2 - 20
    ring = lighter(FELT, 0.16)
    d.ellipse((cx - 210, cy - 130, cx + 210, cy + 130), outline=ring, width=2)
    d.ellipse((cx - 200, cy - 120, cx + 200, cy + 120), outline=ring, width=1)
    emblem = artlib.text_mask(felt.size, (cx, cy), "斗地主", artlib.cjk_font(88))
    artlib.paint(felt, Image.eval(emblem, lambda v: v * 40 // 255), artlib.WHITE)  # a faint light print
    return felt


# ---- the bomb -------------------------------------------------------------------------------

BOMB_W, BOMB_H = 180, 150


def star(cx, cy, outer, inner, tips, turn=0.0):
    pts = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        a = turn - math.pi / 2 + math.pi * i / tips
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def bomb_frame(i):
    """Six frames: the lit bomb, the flash, the blast growing, the smoke, the last of it."""
    w, h = BOMB_W, BOMB_H
    cx, cy = w / 2, h / 2 + 6
    content = Image.new("RGB", (w, h), (0, 0, 0))
    mask = Image.new("L", (w, h), 0)
    dc, dm = ImageDraw.Draw(content), ImageDraw.Draw(mask)

    def shape(method, xy, colour, **kw):
        getattr(dc, method)(xy, fill=colour, **kw)
        getattr(dm, method)(xy, fill=255, **kw)

    if i == 0:
        shape("ellipse", (cx - 30, cy - 24, cx + 30, cy + 36), (36, 36, 44))
        shape("rectangle", (cx - 9, cy - 34, cx + 9, cy - 22), (96, 96, 104))
        dc.ellipse((cx - 18, cy - 12, cx - 6, cy), fill=(110, 110, 124))  # the shine
        shape("line", (cx, cy - 34, cx + 8, cy - 46, cx + 18, cy - 50), (170, 130, 70), width=3)
        shape("polygon", star(cx + 20, cy - 52, 10, 4, 6), (255, 220, 60))
        shape("polygon", star(cx + 20, cy - 52, 5, 2, 6), (255, 255, 210))
    elif i in (1, 2, 3):
        scale = (0.45, 0.75, 1.0)[i - 1]
        tips = (8, 12, 14)[i - 1]
        shape("polygon", star(cx, cy, 72 * scale, 44 * scale, tips), (206, 40, 24))
        shape("polygon", star(cx, cy, 58 * scale, 34 * scale, tips, math.pi / tips), (250, 128, 24))
        shape("polygon", star(cx, cy, 40 * scale, 24 * scale, tips), (255, 214, 48))
        shape("ellipse", (cx - 18 * scale, cy - 18 * scale, cx + 18 * scale, cy + 18 * scale), (255, 252, 216))
        if i == 3:
            artlib.draw_text(content, (cx, cy), "炸弹", artlib.cjk_font(30), (190, 20, 16), outline=(255, 240, 160),
                             outline_width=2)
    else:
        grey = (118, 112, 108) if i == 4 else (162, 158, 154)
        r = 22 if i == 4 else 16
        spread = 34 if i == 4 else 46
        for k in range(7):
            a = 2 * math.pi * k / 7 + (0.3 if i == 5 else 0)
            x, y = cx + spread * math.cos(a), cy + spread * 0.7 * math.sin(a)
            shape("ellipse", (x - r, y - r, x + r, y + r), grey)
        shape("ellipse", (cx - r - 6, cy - r - 6, cx + r + 6, cy + r + 6), lighter(grey, 0.15))
        if i == 4:
            for k in range(8):  # the last sparks
                a = 2 * math.pi * k / 8 + 0.2
                x, y = cx + 66 * math.cos(a), cy + 52 * math.sin(a)
                shape("polygon", star(x, y, 6, 2, 4), (255, 200, 60))
    return artlib.keyed(content, mask)


def bomb_strip():
    strip = Image.new("RGB", (BOMB_W * 6, BOMB_H), KEY)
    for i in range(6):
        strip.paste(bomb_frame(i), (i * BOMB_W, 0))
    return strip


# ---- the result window ----------------------------------------------------------------------

RESULT_W, RESULT_H = 310, 200
RESULT_NAME, RESULT_SCORE, RESULT_ICON = (26, 117), (117, 206), (200, 290)
RESULT_ROW_Y, RESULT_ROW_H = 87, 28
NIGHT = (30, 58, 104)


def result_background():
    """The end-of-game window: a rounded panel with a title and the column heads; the three
    rows (names x 26-117, scores 117-206, results in 200-290, 28 pixels from y = 87) are banded
    for the text the window draws over them."""
    w, h = RESULT_W, RESULT_H
    panel = artlib.vertical_gradient((w, h), lighter(NIGHT, 0.15), darker(NIGHT, 0.3))
    d = ImageDraw.Draw(panel)
    gold = (222, 182, 84)
    d.rounded_rectangle((0, 0, w - 1, h - 1), 16, outline=darker(gold, 0.35), width=2)
    d.rounded_rectangle((4, 4, w - 5, h - 5), 12, outline=gold, width=2)
    d.rectangle((40, 12, w - 41, 42), fill=darker(NIGHT, 0.25))
    d.line((40, 42, w - 41, 42), fill=gold)
    artlib.draw_text(panel, (w / 2, 27), "本局结算", artlib.cjk_font(20), (255, 232, 150), outline=darker(NIGHT, 0.6))
    head = artlib.cjk_font(13)
    for (x0, x1), label in ((RESULT_NAME, "玩家"), (RESULT_SCORE, "得分"), (RESULT_ICON, "结果")):
        artlib.draw_text(panel, ((x0 + x1) / 2, 70), label, head, (196, 210, 232))
    d.line((18, 82, w - 19, 82), fill=gold)
    for row in range(3):
        y = RESULT_ROW_Y + row * RESULT_ROW_H
        band = lighter(NIGHT, 0.1) if row % 2 == 0 else darker(NIGHT, 0.08)
        d.rectangle((18, y + 1, w - 19, y + RESULT_ROW_H - 2), fill=band)
    d.line((18, RESULT_ROW_Y + 3 * RESULT_ROW_H + 2, w - 19, RESULT_ROW_Y + 3 * RESULT_ROW_H + 2), fill=gold)
    return artlib.keyed(panel, rounded_mask((w, h), 16))


ICON_W, ICON_H = 40, 26
# Cell order of bitmap 200: win, lose, draw.
RESULT_ICONS = [("胜", (204, 44, 36)), ("负", (84, 96, 120)), ("平", (36, 140, 80))]


def result_icons():
    strip = Image.new("RGB", (ICON_W * 3, ICON_H), KEY)
    for i, (label, colour) in enumerate(RESULT_ICONS):
        cell = artlib.vertical_gradient((ICON_W, ICON_H), lighter(colour, 0.35), darker(colour, 0.15))
        ImageDraw.Draw(cell).rounded_rectangle((0, 0, ICON_W - 1, ICON_H - 1), 6, outline=darker(colour, 0.45))
        artlib.draw_text(cell, (ICON_W / 2, ICON_H / 2), label, artlib.cjk_font(18), artlib.WHITE,
                         outline=darker(colour, 0.5))
        strip.paste(artlib.keyed(cell, rounded_mask((ICON_W, ICON_H), 6)), (i * ICON_W, 0))
    return strip


# ---- translucent PNG strips -------------------------------------------------------------------

SCORE_W, SCORE_H = 84, 36
# Cell order of "SCORE".
SCORE_CELLS = ["一分", "二分", "三分", "不叫", "不出", "加倍", "不抢", "抢地主", "明牌", "叫地主", "不明"]
DECLINES = {"不叫", "不出", "不抢", "不明"}


def supersampled(size, draw, factor=4):
    """An "L" coverage mask drawn `factor` times larger and reduced: smooth edges for PNGs."""
    big = Image.new("L", (size[0] * factor, size[1] * factor), 0)
    draw(ImageDraw.Draw(big), factor)
    return big.resize(size, Image.Resampling.LANCZOS)


def score_strip():
    strip = Image.new("RGBA", (SCORE_W * len(SCORE_CELLS), SCORE_H), (0, 0, 0, 0))
    font = artlib.cjk_font(24)
    for i, label in enumerate(SCORE_CELLS):
        cell = Image.new("RGBA", (SCORE_W, SCORE_H), (0, 0, 0, 0))
        ink, ring = ((214, 236, 255), (20, 46, 96)) if label in DECLINES else ((255, 222, 64), (120, 40, 8))
        artlib.draw_text(cell, (SCORE_W / 2, SCORE_H / 2), label, font, ink, outline=ring, outline_width=2)
        strip.alpha_composite(cell, (i * SCORE_W, 0))
    return strip


def banker_badge():
    """44 x 44: a gold medal with 地主 on it."""
    n = 44
    badge = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    rim = supersampled((n, n), lambda d, f: d.ellipse((1 * f, 1 * f, (n - 1) * f - 1, (n - 1) * f - 1), fill=255))
    face = supersampled((n, n), lambda d, f: d.ellipse((4 * f, 4 * f, (n - 4) * f - 1, (n - 4) * f - 1), fill=255))
    artlib.paint(badge, rim, (150, 84, 20))
    gold = artlib.vertical_gradient((n, n), (255, 230, 120), (222, 150, 30)).convert("RGBA")
    gold.putalpha(face)
    badge.alpha_composite(gold)
    artlib.draw_text(badge, (n / 2, n / 2), "地主", artlib.cjk_font(15), (176, 24, 20))
    return badge


def trustee_badge():
    """56 x 24: a blue tag reading 托管."""
    w, h = 56, 24
    tag = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shape = supersampled((w, h), lambda d, f: d.rounded_rectangle((0, 0, w * f - 1, h * f - 1), 10 * f, fill=255))
    body = artlib.vertical_gradient((w, h), (96, 170, 240), (30, 92, 176)).convert("RGBA")
    body.putalpha(Image.eval(shape, lambda v: v * 235 // 255))
    tag.alpha_composite(body)
    artlib.draw_text(tag, (w / 2, h / 2), "托管", artlib.cjk_font(15), artlib.WHITE, outline=(16, 48, 104))
    return tag


def warning_badge(cards):
    """48 x 40: the last `cards` cards (one or two, fanned) with the count on the front one."""
    w, h = 48, 40
    badge = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    places = [(13, 3)] if cards == 1 else [(6, 5), (18, 2)]
    for k, (x, y) in enumerate(places):
        front = k == len(places) - 1
        outline = supersampled((w, h), lambda d, f, x=x, y=y: d.rounded_rectangle(
            (x * f, y * f, (x + 24) * f - 1, (y + 34) * f - 1), 4 * f, fill=255))
        inside = supersampled((w, h), lambda d, f, x=x, y=y: d.rounded_rectangle(
            ((x + 2) * f, (y + 2) * f, (x + 22) * f - 1, (y + 32) * f - 1), 3 * f, fill=255))
        artlib.paint(badge, outline, (200, 28, 28))
        artlib.paint(badge, inside, (255, 250, 236) if front else (250, 214, 200))
        if front:
            artlib.draw_text(badge, (x + 12, y + 17), str(cards), artlib.sans_font(20), (200, 28, 28))
    return badge


TIMES_W, TIMES_H = 30, 40
TIMES_CELLS = [str(d) for d in range(10)] + ["×"]


def land_times_strip():
    """Digits 0-9 and the multiplication sign, 11 cells: gold with a dark red rim."""
    strip = Image.new("RGBA", (TIMES_W * len(TIMES_CELLS), TIMES_H), (0, 0, 0, 0))
    font = artlib.sans_font(32)
    fill = artlib.vertical_gradient((TIMES_W, TIMES_H), (255, 246, 160), (240, 150, 24))
    for i, sign in enumerate(TIMES_CELLS):
        cell = Image.new("RGBA", (TIMES_W, TIMES_H), (0, 0, 0, 0))
        centre = (TIMES_W / 2, TIMES_H / 2)
        artlib.paint(cell, artlib.text_mask(cell.size, centre, sign, font, stroke=2), (130, 20, 12))
        layer = fill.convert("RGBA")
        layer.putalpha(artlib.text_mask(cell.size, centre, sign, font))
        cell.alpha_composite(layer)
        strip.alpha_composite(cell, (i * TIMES_W, 0))
    return strip


# ---- the program's logo and icon --------------------------------------------------------------


def logo_image(n):
    """Two fanned cards: a red back behind, a face with a spade in front; RGBA, clear outside."""
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    s = n / 20
    d.rectangle((round(1 * s), round(3 * s), round(11 * s) - 1, round(17 * s) - 1), fill=(176, 30, 30),
                outline=(96, 12, 12))
    d.rectangle((round(7 * s), round(2 * s), round(18 * s) - 1, round(18 * s) - 1), fill=(250, 248, 236),
                outline=(40, 40, 48))
    cx, cy, r = 12.5 * s, 9 * s, 3.2 * s
    d.polygon([(cx, cy - r * 1.3), (cx + r, cy + r * 0.2), (cx - r, cy + r * 0.2)], fill=(28, 28, 36))
    d.ellipse((cx - r, cy - r * 0.3, cx - 0.05 * s, cy + r * 0.8), fill=(28, 28, 36))
    d.ellipse((cx + 0.05 * s, cy - r * 0.3, cx + r, cy + r * 0.8), fill=(28, 28, 36))
    d.polygon([(cx, cy + 0.2 * s), (cx + r * 0.55, cy + r * 1.5), (cx - r * 0.55, cy + r * 1.5)], fill=(28, 28, 36))
    return image


def game_logo():
    """20 x 20 on white, the colour the lobby's image list leaves out."""
    logo = Image.new("RGB", (20, 20), artlib.WHITE)
    picture = logo_image(20)
    logo.paste(picture.convert("RGB"), (0, 0), picture.getchannel("A").point(lambda v: 255 if v >= 128 else 0))
    return logo


# ---- the files --------------------------------------------------------------------------------

_cache = {}


def once(name, make):
    if name not in _cache:
        _cache[name] = make()
    return _cache[name]


def bmp8(make, key=KEY):
    return lambda: artlib.bmp_bytes(make(), bits=8, key=key)


def png(make):
    return lambda: artlib.png_bytes(make())


# Bitmap id -> file of the pictures other than the buttons.
BITMAPS = {
    150: "background.bmp",
    187: "table.bmp",
    194: "bomb.bmp",
    156: "result.bmp",
    200: "result_icons.bmp",
}
PNGS = {
    "SCORE": "score.png",
    "BANKER": "banker.png",
    "USER_TRUSTEE": "user_trustee.png",
    "ONE_CARD_WARMING": "one_card_warning.png",
    "TWO_CARD_WARMING": "two_card_warning.png",
    "LAND_TIMES": "land_times.png",
}
ICON_ID, ICON_FILE, LOGO_FILE = 128, "dove.ico", "game_logo.bmp"


def picture_files():
    files = {
        RES + "/background.bmp": bmp8(background_tile, key=None),
        RES + "/table.bmp": bmp8(table_picture, key=None),
        RES + "/bomb.bmp": bmp8(bomb_strip),
        RES + "/result.bmp": bmp8(result_background),
        RES + "/result_icons.bmp": bmp8(result_icons),
        RES + "/score.png": png(score_strip),
        RES + "/banker.png": png(banker_badge),
        RES + "/user_trustee.png": png(trustee_badge),
        RES + "/one_card_warning.png": png(lambda: warning_badge(1)),
        RES + "/two_card_warning.png": png(lambda: warning_badge(2)),
        RES + "/land_times.png": png(land_times_strip),
        RES + "/" + LOGO_FILE: lambda: artlib.bmp_bytes(game_logo()),
        RES + "/" + ICON_FILE: lambda: artlib.ico_bytes([logo_image(32), logo_image(16)]),
    }
    for file, label, colour in BUTTONS.values():
        files[RES + "/" + file] = bmp8(lambda label=label, colour=colour: button_strip(label, colour))
    return files


# ---- sounds ---------------------------------------------------------------------------------

# WAVE name -> Mandarin phrase spoken by the synthesiser.
PHRASES = {
    "ONE_SCORE": "一分",
    "TWO_SCORE": "二分",
    "THREE_SCORE": "三分",
    "CALL_CARD": "叫地主",
    "GIVE_UP_SCORE": "不叫",
    "SNATCH_LAND": "抢地主",
    "NOT_SNATCH_LAND": "不抢",
    "BRIGHT_CARD": "明牌",
    "PASS_CARD": "不要",
    "MOST_CARD": "大你",
    "WARMING_CARD": "我只剩两张牌了",
}


def spoken(text):
    return artlib.fade(artlib.normalise(artlib.speak(text, speed=185, pitch=52)))


def chime(notes, step, length, volume=0.35):
    """Notes (Hz) struck one after another, each ringing on: a bell-like jingle."""
    parts = [(i * step, artlib.tone(f, length, volume, decay=4.0, harmonics=(1.0, 0.35, 0.12)))
             for i, f in enumerate(notes)]
    return artlib.fade(artlib.normalise(artlib.mixdown(*parts), 0.8), 0.004)


def deal_flick():
    """A card flicked onto the table: a bright rustle of 60 ms (the deal plays one every 120 ms)."""
    return artlib.fade(artlib.normalise(artlib.noise(0.06, 0.8, decay=70.0, seed=7, smooth=0.2), 0.7), 0.003)


def card_slap():
    """Cards laid down: a dull thump under a short rustle."""
    thump = artlib.tone(150, 0.12, 0.7, decay=35.0, glide=-60)
    rustle = artlib.noise(0.09, 0.5, decay=45.0, seed=3, smooth=0.5)
    return artlib.fade(artlib.normalise(artlib.mixdown((0, thump), (0, rustle)), 0.8), 0.003)


def bomb_sound():
    """A low blast with a long rumble, then 炸弹 spoken over its tail."""
    blast = artlib.noise(0.9, 0.9, decay=5.0, seed=11, smooth=0.92)
    boom = artlib.tone(70, 0.8, 0.8, decay=5.0, glide=-35)
    voice = [v * 0.9 for v in artlib.normalise(artlib.speak("炸弹", speed=185, pitch=52))]
    return artlib.fade(artlib.normalise(artlib.mixdown((0, blast), (0, boom), (0.35, voice)), 0.85))


def warn_tick():
    """The clock's last seconds: two short high ticks."""
    tick = artlib.tone(1320, 0.035, 0.6, decay=60.0, harmonics=(1.0, 0.3))
    return artlib.fade(artlib.normalise(artlib.mixdown((0, tick), (0.09, tick)), 0.7), 0.002)


C5, E5, G5, C6, A4, F4, D4, E4 = 523.25, 659.26, 783.99, 1046.5, 440.0, 349.23, 293.66, 329.63

# WAVE name -> function making the samples. GAME_START, the deal, the play, the bomb, the warning
# tick and the three endings are synthesised; the rest are spoken.
EFFECTS = {
    "GAME_START": lambda: chime([C5, E5, G5], 0.09, 0.5),
    "DISPATCH_CARD": deal_flick,
    "OUT_CARD": card_slap,
    "BOMB_CARD": bomb_sound,
    "GAME_WARN": warn_tick,
    "GAME_WIN": lambda: chime([C5, E5, G5, C6], 0.12, 0.7),
    "GAME_LOST": lambda: chime([A4, F4, E4, D4], 0.16, 0.7, volume=0.3),
    "GAME_END": lambda: chime([G5, C5], 0.14, 0.6),
}
SOUNDS = dict({name: (lambda text=text: spoken(text)) for name, text in PHRASES.items()}, **EFFECTS)


def sound_file(name):
    return "snd_" + name.lower() + ".wav"


def sound_files():
    return {RES + "/" + sound_file(name): (lambda make=make: artlib.wav_bytes(make(), artlib.SOUND_RATE))
            for name, make in SOUNDS.items()}


def files():
    out = picture_files()
    out.update(sound_files())
    return out


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
