#!/usr/bin/python3
"""Generates Quivane's own pictures and sounds. Re-runnable: the same bytes every time.

    gen_quivane.py [--root FOLDER] [--check]

Bitmaps (24-bit) are read into the board window's surfaces; PNG pictures are its textures
(black or white outside the shape where the window keys them). Every tile kind has a disc of
its own colour at the centre of its face, the colours of tile_colors.h, so a test can read the
board from a screenshot.
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
from artlib import Image, ImageDraw  # noqa: E402

RES = "tiles/res"
TILE_W, TILE_H = 42, 47
KINDS = 25


def kind_colour(k):
    """25 colours far apart: five hues by five shades."""
    hue = (k * 5 + k // 5) % 25 / 25.0
    sat = (1.0, 0.85, 0.65)[k % 3]
    val = (0.95, 0.75, 0.55, 0.85, 0.65)[k // 5]
    i = int(hue * 6) % 6
    f = hue * 6 - int(hue * 6)
    p, q, t = val * (1 - sat), val * (1 - f * sat), val * (1 - (1 - f) * sat)
    r, g, b = [(val, t, p), (q, val, p), (p, val, t), (p, q, val), (t, p, val), (val, p, q)][i]
    return (int(r * 255), int(g * 255), int(b * 255))


SPECIAL_COLOURS = [(250, 250, 250), (20, 20, 20), (200, 0, 0), (255, 215, 0), (90, 90, 90)]
SPECIAL_LABELS = ["罗", "重", "炸", "鸭", "障"]


def tile_face(colour, label):
    img = Image.new("RGB", (TILE_W, TILE_H), (236, 226, 196))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, TILE_W - 1, TILE_H - 1], outline=(120, 96, 60))
    d.rectangle([1, 1, TILE_W - 2, TILE_H - 2], outline=(250, 244, 224))
    d.rectangle([0, TILE_H - 5, TILE_W - 1, TILE_H - 1], fill=(96, 150, 96))  # the tile's green back edge
    d.ellipse([9, 9, 33, 33], fill=colour, outline=(60, 40, 20))
    artlib.draw_text(img, (21, 40), label, artlib.sans_font(8), (70, 50, 30))
    return img


def tiles_strip():
    strip = Image.new("RGB", (1176, TILE_H), (0, 0, 0))
    for k in range(KINDS):
        strip.paste(tile_face(kind_colour(k), str(k + 1)), (k * TILE_W, 0))
    return strip


def specials_strip():
    strip = Image.new("RGB", (1176, TILE_H), (0, 0, 0))
    for v, (c, label) in enumerate(zip(SPECIAL_COLOURS, SPECIAL_LABELS)):
        face = tile_face(c, "")
        artlib.draw_text(face, (21, 21), label, artlib.cjk_font(14), (255, 255, 255) if v != 0 else (0, 0, 0))
        strip.paste(face, (v * TILE_W, 0))
    return strip


def mini_strip():
    strip = Image.new("RGB", (250, 11), (0, 0, 0))
    d = ImageDraw.Draw(strip)
    for k in range(KINDS):
        d.rectangle([k * 10, 0, k * 10 + 9, 10], fill=(236, 226, 196))
        d.rectangle([k * 10 + 1, 1, k * 10 + 8, 8], fill=kind_colour(k))
    return strip


def shadows():
    img = Image.new("RGB", (100, 53), (0, 0, 0))
    d = ImageDraw.Draw(img)
    for x0 in (0, 50):
        d.rectangle([x0 + 2, 4, x0 + 48, 52], fill=(28, 36, 28) if x0 == 0 else (22, 28, 22))
    return img


def scene():
    img = artlib.vertical_gradient((788, 768), (26, 72, 52), (12, 40, 30))
    d = ImageDraw.Draw(img)
    d.rectangle([5, 228, 782, 731], fill=(30, 92, 64), outline=(200, 180, 120))  # own board (rows 28..)
    artlib.draw_text(img, (60, 212), "连连看", artlib.cjk_font(18), (240, 220, 150))
    return img


def seat_panel():
    img = artlib.vertical_gradient((206, 180), (60, 50, 36), (34, 28, 20))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 205, 179], outline=(200, 170, 100))
    d.rectangle([5, 9, 200, 133], fill=(24, 60, 44))
    return img


def time_bar(fill):
    img = Image.new("RGB", (415, 21), (0, 0, 0))
    d = ImageDraw.Draw(img)
    if fill:
        for x in range(412):
            t = x / 411
            d.line([x, 3, x, 17], fill=artlib.mix((230, 60, 40), (80, 210, 60), t))
    else:
        d.rectangle([0, 0, 411, 20], outline=(220, 200, 140))
        d.rectangle([1, 1, 410, 19], outline=(90, 70, 40))
    return img


def rgba(size, draw):
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw(ImageDraw.Draw(img), img)
    return img


def line_piece(variant, vertical):
    def draw(d, img):
        rnd = random.Random(variant * 7 + vertical)
        for i in range(3):
            w = 2 + rnd.randint(0, 2)
            c = (255, 240 - 40 * i, 80 + 50 * variant % 175, 255)
            o = rnd.randint(-3, 3)
            if vertical:
                d.line([21 + o, 0, 21 - o, 46], fill=c, width=w)
            else:
                d.line([0, 23 + o, 41, 23 - o], fill=c, width=w)
    return rgba((TILE_W, TILE_H), draw)


def burst_frame(i):
    def draw(d, img):
        t = i / 45.0
        r = 4 + 26 * t
        alpha = int(255 * (1 - t))
        for k in range(12):
            a = k * math.pi / 6 + t * 2
            x, y = 30 + math.cos(a) * r, 30 + math.sin(a) * r
            d.ellipse([x - 3, y - 3, x + 3, y + 3], fill=(255, 220 - int(120 * t), 60, alpha))
        d.ellipse([30 - r / 3, 30 - r / 3, 30 + r / 3, 30 + r / 3], fill=(255, 255, 200, alpha // 2))
    return rgba((60, 61), draw)


def label_picture(size, text, colour, font=28):
    def draw(d, img):
        d.rounded_rectangle([1, 1, size[0] - 2, size[1] - 2], radius=10, fill=colour + (230,), outline=(255, 255, 255, 255))
        artlib.draw_text(img, (size[0] // 2, size[1] // 2), text, artlib.cjk_font(font), (255, 255, 255))
    return rgba(size, draw)


def duck(size, laughing, background):
    img = Image.new("RGB", size, background)
    d = ImageDraw.Draw(img)
    w, h = size
    d.ellipse([w * 0.1, h * 0.4, w * 0.9, h * 0.95], fill=(250, 210, 40))          # body
    d.ellipse([w * 0.25, h * 0.08, w * 0.75, h * 0.5], fill=(250, 220, 50))         # head
    d.polygon([(w * 0.45, h * 0.3), (w * 0.2, h * 0.36), (w * 0.45, h * 0.4)], fill=(240, 120, 20))  # beak
    for ex in (0.42, 0.6):
        d.ellipse([w * ex - 6, h * 0.2 - 6, w * ex + 6, h * 0.2 + 6], fill=(20, 20, 20))
    if laughing:
        d.arc([w * 0.35, h * 0.22, w * 0.65, h * 0.42], 20, 160, fill=(120, 40, 20), width=4)
    else:
        for ex in (0.42, 0.6):
            d.ellipse([w * ex - 4, h * 0.27, w * ex + 4, h * 0.34], fill=(80, 160, 255))
    return img


def duck_rgba(size, laughing, key):
    img = duck(size, laughing, key).convert("RGBA")
    px = img.load()
    for y in range(size[1]):
        for x in range(size[0]):
            if px[x, y][:3] == key:
                px[x, y] = (0, 0, 0, 0)
    return img


def selection_frame():
    def draw(d, img):
        d.rectangle([0, 0, 42, 46], outline=(255, 40, 40, 255), width=3)
    return rgba((43, 47), draw)


def rank_digits():
    def draw(d, img):
        for r in range(4):
            d.ellipse([r * 57 + 4, 4, r * 57 + 53, 61], fill=((230, 180, 30), (190, 190, 200), (190, 120, 60), (110, 110, 120))[r] + (255,))
            artlib.draw_text(img, (r * 57 + 28, 33), str(r + 1), artlib.sans_font(34), (255, 255, 255))
    return rgba((228, 65), draw)


def particle():
    def draw(d, img):
        for r in range(31, 0, -1):
            a = int(255 * (1 - r / 31) ** 2)
            d.ellipse([31 - r, 31 - r, 31 + r, 31 + r], fill=(a, a, a, 255))
    return rgba((63, 63), draw)


def button(size, text, colour):
    img = artlib.vertical_gradient(size, artlib.mix(colour, (255, 255, 255), 0.3), colour)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, size[0] - 1, size[1] - 1], outline=(40, 30, 20))
    artlib.draw_text(img, (size[0] // 2, size[1] // 2), text, artlib.cjk_font(min(14, size[1] - 4)), (255, 255, 255))
    return img


GO, STOP, TOOL = (200, 120, 30), (50, 100, 180), (40, 140, 80)
# Bitmap id -> (file, size, label, colour): the side panel's buttons.
BUTTONS = {
    509: ("btn_up.bmp", (22, 18), "▲", TOOL), 510: ("btn_down.bmp", (22, 18), "▼", TOOL),
    508: ("btn_chat_tab.bmp", (48, 18), "聊天", TOOL), 507: ("btn_user_tab.bmp", (48, 18), "用户", TOOL),
    324: ("btn_colour.bmp", (24, 18), "色", TOOL), 332: ("btn_send.bmp", (44, 24), "发送", GO),
    323: ("btn_clear.bmp", (24, 18), "清", TOOL), 325: ("btn_face.bmp", (24, 18), "表", TOOL),
    152: ("btn_start.bmp", (210, 46), "开始游戏", GO), 387: ("btn_practice.bmp", (100, 40), "练习", TOOL),
    386: ("btn_quit.bmp", (100, 40), "退出", STOP), 397: ("btn_options.bmp", (80, 30), "设置", TOOL),
    394: ("btn_close.bmp", (80, 30), "关闭", STOP),
    389: ("btn_compass.bmp", (22, 22), "罗", GO), 390: ("btn_rearrange.bmp", (22, 22), "重", GO),
    388: ("btn_bomb.bmp", (22, 22), "炸", STOP),
}


def side_panel():
    img = artlib.vertical_gradient((235, 796), (70, 54, 34), (36, 28, 18))
    d = ImageDraw.Draw(img)
    d.rectangle([8, 28 + 240, 226, 28 + 432], fill=(250, 244, 228), outline=(160, 130, 80))  # the lists
    d.rectangle([12, 28 + 476, 164, 28 + 497], fill=(255, 255, 255), outline=(160, 130, 80))  # chat input
    artlib.draw_text(img, (40, 28 + 115), "玩家：", artlib.cjk_font(12), (240, 220, 150))
    artlib.draw_text(img, (118, 28 + 150), "道具", artlib.cjk_font(12), (240, 220, 150))
    return img


def panel_picture():
    img = artlib.vertical_gradient((228, 150), (40, 80, 60), (20, 50, 36))
    artlib.draw_text(img, (114, 75), "连连看", artlib.cjk_font(30), (250, 230, 160))
    return img


def tip_frame():
    img = Image.new("RGB", (60, 20), (255, 250, 210))
    ImageDraw.Draw(img).rectangle([0, 0, 59, 19], outline=(120, 90, 40))
    return img


def logo():
    img = Image.new("RGB", (20, 20), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rectangle([2, 3, 9, 17], fill=kind_colour(0), outline=(60, 40, 20))
    d.rectangle([11, 3, 18, 17], fill=kind_colour(0), outline=(60, 40, 20))
    d.line([5, 10, 14, 10], fill=(220, 30, 30), width=2)
    return img


def icon(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    img.paste(tile_face(kind_colour(3), "").resize((size * 42 // 47, size)), (size // 16, 0))
    return img


# ---- sounds -----------------------------------------------------------------------------------

def chime(freqs, step, length, volume=0.45):
    parts = []
    for i, f in enumerate(freqs):
        parts.append((step * i, artlib.tone(f, length, volume, decay=6.0, harmonics=(1.0, 0.4, 0.2))))
    return artlib.normalise(artlib.mixdown(*parts))


SOUNDS = {
    "WAVE_START": lambda: chime([523, 659, 784, 1047], 0.08, 0.45),
    "WAVE_LINK": lambda: chime([880, 1319], 0.05, 0.25),
    "WAVE_BOMB": lambda: artlib.normalise(artlib.noise(0.35, 0.7, decay=9.0, seed=5, smooth=0.6)),
    "WAVE_FLYSTAR": lambda: artlib.normalise(artlib.tone(600, 0.5, 0.5, decay=3.0, glide=1200)),
    "WAVE_SELECT": lambda: artlib.normalise(artlib.tone(1200, 0.06, 0.4, decay=30.0)),
    "WAVE_END": lambda: chime([784, 659, 523, 392], 0.12, 0.6),
}


# ---- the chat's emoticons: Face\N.gif beside the program, 21 x 21, the top-left pixel's colour
# (magenta) keyed out -------------------------------------------------------------------------
FACE_KEY = (255, 0, 255)
FACE_FILL = (255, 208, 40)
FACES = 121


def emoticon(n):
    """Picture n (code /:n+1): a round face whose eyes, mouth and cheeks vary with n."""
    img = Image.new("RGB", (21, 21), FACE_KEY)
    d = ImageDraw.Draw(img)
    rim = tuple(int(c) for c in artlib.mix((150, 90, 0), kind_colour(n % KINDS), 0.35))
    d.ellipse((1, 1, 19, 19), fill=FACE_FILL, outline=rim)
    ink = (60, 30, 10)
    eyes, mouth = n % 5, (n // 5) % 5
    if eyes == 0:
        d.rectangle((6, 7, 7, 8), fill=ink); d.rectangle((13, 7, 14, 8), fill=ink)
    elif eyes == 1:
        d.line((5, 8, 8, 8), fill=ink); d.line((12, 8, 15, 8), fill=ink)
    elif eyes == 2:
        d.ellipse((5, 5, 9, 9), fill=(255, 255, 255), outline=ink); d.ellipse((11, 5, 15, 9), fill=(255, 255, 255), outline=ink)
    elif eyes == 3:
        d.line((5, 9, 7, 6), fill=ink); d.line((7, 6, 9, 9), fill=ink)
        d.line((11, 9, 13, 6), fill=ink); d.line((13, 6, 15, 9), fill=ink)
    else:
        d.line((5, 6, 8, 9), fill=ink); d.line((5, 9, 8, 6), fill=ink)
        d.line((12, 6, 15, 9), fill=ink); d.line((12, 9, 15, 6), fill=ink)
    if mouth == 0:
        d.arc((6, 9, 14, 16), 20, 160, fill=ink)
    elif mouth == 1:
        d.ellipse((8, 12, 12, 16), fill=(170, 30, 30))
    elif mouth == 2:
        d.line((7, 14, 13, 14), fill=ink)
    elif mouth == 3:
        d.arc((6, 13, 14, 19), 200, 340, fill=ink)
    else:
        d.rectangle((7, 12, 13, 15), fill=(255, 255, 255), outline=ink)
    # Cheeks or a mark in a colour of its own, so no two pictures are alike.
    mark = tuple(int(c) for c in artlib.mix((230, 80, 80), kind_colour((n // 25) * 7 % KINDS), 0.5))
    if (n // 25) % 2 == 0:
        d.point((4, 12), fill=mark); d.point((16, 12), fill=mark)
    else:
        d.rectangle((15, 2, 17, 4), fill=mark)
    return img


def gif_bytes(img):
    import io
    out = io.BytesIO()
    img.convert("P", palette=Image.ADAPTIVE, colors=32).save(out, "GIF")
    return out.getvalue()


def colours_header():
    lines = ["// Generated by tools/art/quivane/gen_quivane.py: the colour of the disc at the centre of each",
             "// tile kind's face (RGB), which a test reads the board from a screenshot by.",
             "#pragma once", "", "static const unsigned char kTileKindColours[25][3] = {"]
    for k in range(KINDS):
        lines.append("    {%d, %d, %d}," % kind_colour(k))
    lines += ["};", ""]
    return "\n".join(lines).encode()


def files():
    bmp = lambda make: (lambda: artlib.bmp_bytes(make(), bits=24))  # noqa: E731
    bmp8 = lambda make: (lambda: artlib.bmp_bytes(make(), bits=8))  # noqa: E731
    png = lambda make: (lambda: artlib.png_bytes(make()))  # noqa: E731
    out = {
        RES + "/scene.bmp": bmp8(scene),
        RES + "/seat_panel.bmp": bmp8(seat_panel),
        RES + "/shadows.bmp": bmp(shadows),
        RES + "/tiles.bmp": bmp(tiles_strip),
        RES + "/prop_tiles.bmp": bmp(specials_strip),
        RES + "/mini_tiles.bmp": bmp(mini_strip),
        RES + "/time_frame.bmp": bmp(lambda: time_bar(False)),
        RES + "/time_fill.bmp": bmp(lambda: time_bar(True)),
        RES + "/side_panel.bmp": bmp8(side_panel),
        RES + "/panel_picture.bmp": bmp8(panel_picture),
        RES + "/tip_frame.bmp": bmp(tip_frame),
        RES + "/logo.bmp": bmp(logo),
        RES + "/ready.png": png(lambda: label_picture((176, 50), "准备", (40, 150, 70))),
        RES + "/duck_laugh.png": png(lambda: duck((357, 420), True, (255, 255, 255))),
        RES + "/duck_cry.png": png(lambda: duck_rgba((318, 416), False, (0, 0, 0))),
        RES + "/duck_cry_small.png": png(lambda: duck_rgba((80, 105), False, (0, 0, 0))),
        RES + "/selection.png": png(selection_frame),
        RES + "/ranks.png": png(rank_digits),
        RES + "/lose.png": png(lambda: label_picture((204, 58), "失败", (90, 90, 110), 34)),
        RES + "/win.png": png(lambda: label_picture((165, 58), "胜利", (220, 60, 40), 34)),
        RES + "/score_frame.png": png(lambda: label_picture((159, 56), "", (60, 40, 20))),
        RES + "/particle.png": png(particle),
        RES + "/quivane.ico": lambda: artlib.ico_bytes([icon(32), icon(16)]),
        RES + "/tile_colors.h": colours_header,
    }
    for v in range(5):
        out[RES + "/line_h%d.png" % v] = png(lambda v=v: line_piece(v, 0))
        out[RES + "/line_v%d.png" % v] = png(lambda v=v: line_piece(v, 1))
    for i in range(46):
        out[RES + "/burst%02d.png" % i] = png(lambda i=i: burst_frame(i))
    for bid, (name, size, label, colour) in BUTTONS.items():
        out[RES + "/" + name] = bmp(lambda size=size, label=label, colour=colour: button(size, label, colour))
    for n in range(FACES):
        out[RES + "/face/%d.gif" % n] = (lambda n=n: gif_bytes(emoticon(n)))
    for name, make in SOUNDS.items():
        out[RES + "/" + name.lower() + ".wav"] = (lambda make=make: artlib.wav_bytes(make(), artlib.SOUND_RATE))
    return out


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
