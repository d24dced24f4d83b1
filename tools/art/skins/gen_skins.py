#!/usr/bin/python3
"""Generates the skin pictures of the skinned controls and of the lobby's windows (hall page, main
frame, room page, user list, chat and whisper pictures, own user panel) and the lobby's login
dialog, in one soft blue look (the other two skins differ only in colour), and the fixtures of the
skinned-control tests. The entries of each record are read from skin_ids.h. Re-runnable: the same bytes every time. Captions are drawn by the controls at run time,
so no picture carries text.

    gen_skins.py [--check]

Writes (relative to the repository root):
  platform/components/res/skin<N>_<record>_<entry>.bmp  and  skin_pictures.rc (Caskel's pictures)
  lobby/login/win/res/*.bmp                                 (the login dialog's own bitmaps)
  platform/vastrel/tests/res/*.bmp, *.png                   (test fixtures with exact colours)
--check writes nothing and exits 1 when a file differs from what would be generated.
"""

import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(HERE, ".."))
import artlib  # noqa: E402

MAGENTA = artlib.MAGENTA
WHITE = artlib.WHITE


def read_skin_ids(path=os.path.join(ROOT, "platform", "components", "skin_ids.h")):
    """The constants and entry names of skin_ids.h, so the pictures land where the library looks."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    values = {}
    for name, value in re.findall(r"\b(SKIN_[A-Z0-9_]+)\s*=\s*(\d+)\s*[,;]", text):
        values[name] = int(value)
    return values


SKIN_IDS = read_skin_ids()
SKIN_COUNT = SKIN_IDS["SKIN_COUNT"]
SKIN_STRIDE = SKIN_IDS["SKIN_STRIDE"]
RECORD_BASE = {record: SKIN_IDS["SKIN_%s_BASE" % record.upper()]
               for record in ("hall", "room", "frame", "list", "panel", "chat", "control")}


def entry(record, name):
    return SKIN_IDS["SKIN_%s_%s" % (record.upper(), name)]


def skin_id(skin, record, entry):
    return SKIN_STRIDE * (skin + 1) + RECORD_BASE[record] + entry


def from_colorref(value):
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


# Per skin: the frame colour and the back colour of skin_ids.h's SkinColour (indices 4 and 1).
SKIN_FRAME = [from_colorref(0x00B07830), from_colorref(0x003070B0), from_colorref(0x00308C30)]
SKIN_BACK = [from_colorref(0x00FFF9E6), from_colorref(0x00E6F5FF), from_colorref(0x00EAFFEA)]


def lighter(colour, t):
    return artlib.mix(colour, WHITE, t)


def darker(colour, t):
    return artlib.mix(colour, (0, 0, 0), t)


def round_corners(c, x, y, w, h, colour, radius=2):
    """Paints the corner pixels outside a small radius in `colour` (the key colour for shaped
    pictures, the back colour otherwise)."""
    for dy in range(radius):
        for dx in range(radius - dy):
            for px, py in ((x + dx, y + dy), (x + w - 1 - dx, y + dy), (x + dx, y + h - 1 - dy),
                           (x + w - 1 - dx, y + h - 1 - dy)):
                c.put(px, py, colour)


# ---- the five states of a button: normal, pressed, hover, focused, disabled -------------------

def state_face(base, state):
    if state == 0:
        return lighter(base, 0.55), lighter(base, 0.15)
    if state == 1:
        return lighter(base, 0.05), lighter(base, 0.35)
    if state == 2:
        return lighter(base, 0.75), lighter(base, 0.3)
    if state == 3:
        return lighter(base, 0.6), lighter(base, 0.2)
    return (226, 226, 226), (200, 200, 200)


def button_strip(w, h, base, corner, mark=None):
    """Five frames side by side; `corner` fills the rounded corners; `mark(c, x0, colour)` adds a
    drawn sign to each frame."""
    c = artlib.Canvas(w * 5, h, corner)
    for state in range(5):
        x0 = state * w
        top, bottom = state_face(base, state)
        c.gradient(x0, 0, w, h, top, bottom)
        edge = (160, 160, 160) if state == 4 else darker(base, 0.2)
        c.border(x0, 0, w, h, edge)
        if state == 3:
            c.border(x0 + 1, 1, w - 2, h - 2, lighter(base, 0.9))
        round_corners(c, x0, 0, w, h, corner)
        if mark is not None:
            mark(c, x0, (150, 150, 150) if state == 4 else WHITE)
    return c


def close_mark(size):
    def draw(c, x0, colour):
        for i in range(5, size - 5):
            c.put(x0 + i, i, colour)
            c.put(x0 + i + 1, i, colour)
            c.put(x0 + size - 1 - i, i, colour)
            c.put(x0 + size - 2 - i, i, colour)
    return draw


def arrow_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2 - 2
        for row in range(4):
            for dx in range(-3 + row, 4 - row):
                c.put(cx + dx, cy + row, colour)
    return draw


# ---- skin pictures ----------------------------------------------------------------------------

def dialog_frame(skin):
    """64 x 64: a 28-pixel caption, 3-pixel sides and bottom, the inside in the key colour."""
    frame, back = SKIN_FRAME[skin], SKIN_BACK[skin]
    size, top, side = 64, 28, 3
    c = artlib.Canvas(size, size, darker(frame, 0.1))
    c.gradient(0, 0, size, top, lighter(frame, 0.35), frame)
    c.fill_rect(0, top - 1, size, 1, darker(frame, 0.25))
    c.fill_rect(side, top, size - 2 * side, size - top - side, MAGENTA)
    c.fill_rect(1, top, side - 1, size - top - 1, lighter(frame, 0.5))
    c.fill_rect(size - side, top, side - 1, size - top - 1, lighter(frame, 0.5))
    c.fill_rect(side, size - side, size - 2 * side, side - 1, lighter(frame, 0.5))
    del back
    return c


def splitter_bar(skin):
    c = artlib.Canvas(6, 32, SKIN_BACK[skin])
    c.gradient(0, 0, 6, 32, lighter(SKIN_FRAME[skin], 0.7), lighter(SKIN_FRAME[skin], 0.45), vertical=False)
    return c


def user_panel_part(skin, which):
    frame = SKIN_FRAME[skin]
    widths = {"left": 60, "middle": 8, "right": 20}
    w, h = widths[which], 78
    c = artlib.Canvas(w, h, frame)
    c.gradient(0, 0, w, h, lighter(frame, 0.25), darker(frame, 0.1))
    c.fill_rect(0, 26, w, 1, lighter(frame, 0.5))
    if which == "left":
        c.border(4, 4, 38, 38, lighter(frame, 0.7))
    if which == "right":
        c.fill_rect(w - 1, 0, 1, h, darker(frame, 0.3))
    return c


def default_face(skin):
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(36, 36, lighter(frame, 0.85))
    c.disc(17.5, 13, 7, lighter(frame, 0.2))
    c.disc(17.5, 36, 14, lighter(frame, 0.2))
    c.border(0, 0, 36, 36, frame)
    return c


def option_row(skin, state):
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(117, 23, (86, 197, 243))
    if state == "normal":
        c.gradient(0, 0, 117, 23, lighter(frame, 0.9), lighter(frame, 0.7))
    elif state == "hover":
        c.gradient(0, 0, 117, 23, (255, 250, 225), (250, 226, 160))
    else:
        c.gradient(0, 0, 117, 23, (255, 236, 170), (244, 190, 80))
    c.border(0, 0, 117, 23, lighter(frame, 0.3))
    round_corners(c, 0, 0, 117, 23, (86, 197, 243))
    return c


def option_bottom(skin):
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(117, 60, (86, 197, 243))
    for i in range(5):
        c.ring(58, 70, 60 - i * 9, 57 - i * 9, lighter(frame, 0.4 + i * 0.1))
    return c


# ---- marks drawn on buttons: plain shapes, never text ------------------------------------------

def triangle_mark(w, h, direction, size=4):
    """A filled arrow head pointing left, right, up or down."""
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        for i in range(size):
            for j in range(-(size - 1 - i), size - i):
                # Column (or row) i is narrower the nearer it lies to the tip.
                if direction == "left":
                    c.put(cx + size // 2 - i, cy + j, colour)
                elif direction == "right":
                    c.put(cx - size // 2 + i, cy + j, colour)
                elif direction == "up":
                    c.put(cx + j, cy + size // 2 - i, colour)
                else:
                    c.put(cx + j, cy - size // 2 + i, colour)
    return draw


def cross_mark(w, h, half=4):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        for i in range(-half, half + 1):
            for dx in (0, 1):
                c.put(cx + i + dx, cy + i, colour)
                c.put(cx + i + dx, cy - i, colour)
    return draw


def minimize_mark(w, h):
    def draw(c, x0, colour):
        c.fill_rect(x0 + w // 2 - 5, h // 2 + 3, 10, 2, colour)
    return draw


def maximize_mark(w, h):
    def draw(c, x0, colour):
        c.border(x0 + w // 2 - 5, h // 2 - 5, 10, 9, colour)
        c.fill_rect(x0 + w // 2 - 5, h // 2 - 4, 10, 1, colour)
    return draw


def restore_mark(w, h):
    def draw(c, x0, colour):
        c.border(x0 + w // 2 - 3, h // 2 - 6, 8, 7, colour)
        c.border(x0 + w // 2 - 6, h // 2 - 3, 8, 7, colour)
    return draw


def person_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w / 2 - 0.5, h / 2
        c.disc(cx, cy - 4, 3, colour)
        for dy in range(4):
            c.fill_rect(int(cx) - 2 - dy, int(cy) + 1 + dy, 5 + 2 * dy, 1, colour)
    return draw


def gear_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.ring(cx, cy, 5, 2.5, colour)
        for dx, dy in ((0, -6), (0, 6), (-6, 0), (6, 0), (-4, -4), (4, 4), (-4, 4), (4, -4)):
            c.put(cx + dx, cy + dy, colour)
    return draw


def swap_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.fill_rect(cx - 5, cy - 3, 9, 1, colour)
        c.fill_rect(cx - 4, cy + 3, 9, 1, colour)
        for i in range(3):
            c.fill_rect(cx + 4 - i, cy - 3 - i, 1, 2 * i + 1, colour)
            c.fill_rect(cx - 4 + i, cy + 3 - i, 1, 2 * i + 1, colour)
    return draw


def house_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        for i in range(5):
            c.fill_rect(cx - i, cy - 5 + i, 2 * i + 1, 1, colour)
        c.fill_rect(cx - 4, cy, 9, 5, colour)
    return draw


def refresh_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.ring(cx, cy, 5.5, 3.5, colour)
        c.fill_rect(cx, cy - 6, 3, 3, colour)
        c.fill_rect(cx + 3, cy - 4, 2, 2, colour)
    return draw


def stop_mark(w, h):
    def draw(c, x0, colour):
        c.fill_rect(x0 + w // 2 - 4, h // 2 - 4, 8, 8, colour)
    return draw


def magnifier_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2 - 2, h // 2 - 2
        c.ring(cx, cy, 4.5, 2.5, colour)
        for i in range(4):
            c.fill_rect(cx + 3 + i, cy + 3 + i, 2, 2, colour)
    return draw


def seat_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.fill_rect(cx - 4, cy - 6, 2, 9, colour)   # back
        c.fill_rect(cx - 4, cy + 1, 9, 2, colour)   # seat
        c.fill_rect(cx - 4, cy + 3, 2, 4, colour)   # legs
        c.fill_rect(cx + 3, cy + 3, 2, 4, colour)
    return draw


def leave_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.border(cx - 6, cy - 6, 7, 13, colour)
        c.fill_rect(cx - 1, cy, 6, 1, colour)
        for i in range(3):
            c.fill_rect(cx + 5 - i, cy - i, 1, 2 * i + 1, colour)
    return draw


def send_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.fill_rect(cx - 7, cy, 9, 2, colour)
        for i in range(5):
            c.fill_rect(cx + 6 - i, cy - i, 1, 2 * i + 2, colour)
    return draw


def smile_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w / 2 - 0.5, h / 2 - 0.5
        c.ring(cx, cy, 6.5, 5, colour)
        c.put(int(cx) - 2, int(cy) - 2, colour)
        c.put(int(cx) + 3, int(cy) - 2, colour)
        c.fill_rect(int(cx) - 2, int(cy) + 3, 6, 1, colour)
        c.put(int(cx) - 3, int(cy) + 2, colour)
        c.put(int(cx) + 4, int(cy) + 2, colour)
    return draw


def palette_mark(w, h):
    """A palette with four paint dots; the dots turn grey on the disabled face."""
    def draw(c, x0, colour):
        cx, cy = int(x0 + w / 2 - 0.5), int(h / 2 - 0.5)
        c.disc(cx + 0.5, cy + 0.5, 6, colour)
        dots = [(200, 40, 40), (40, 160, 40), (40, 80, 220), (230, 190, 30)]
        for (dx, dy), dot in zip(((-3, -2), (1, -4), (3, 0), (-1, 2)), dots):
            c.fill_rect(cx + dx, cy + dy, 2, 2, dot if colour == WHITE else (120, 120, 120))
    return draw


def eraser_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        for i in range(7):
            c.fill_rect(cx - 5 + i, cy + 2 - i, 5, 2, colour)
        c.fill_rect(cx - 7, cy + 5, 14, 1, colour)
    return draw


def horn_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        c.fill_rect(cx - 6, cy - 1, 4, 3, colour)
        for i in range(8):
            c.fill_rect(cx - 2 + i, cy - 1 - i // 2, 1, 3 + i // 2 * 2, colour)
    return draw


def dots_mark(w, h):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        for dx in (-4, 0, 4):
            c.fill_rect(cx + dx - 1, cy - 1, 2, 2, colour)
    return draw


def grip_mark(w, h, vertical):
    def draw(c, x0, colour):
        cx, cy = x0 + w // 2, h // 2
        for d in (-2, 0, 2):
            if vertical:
                c.fill_rect(cx - 3, cy + d, 6, 1, colour)
            else:
                c.fill_rect(cx + d, cy - 3, 1, 6, colour)
    return draw


def icon_button(skin, w, h, mark):
    return button_strip(w, h, SKIN_FRAME[skin], SKIN_BACK[skin], mark(w, h))


def caption_button(skin, mark):
    """The caption's small buttons: the frame colour on the caption, key-coloured corners."""
    w, h = 28, 20
    return button_strip(w, h, darker(SKIN_FRAME[skin], 0.05), MAGENTA, mark(w, h))


def plain_button(skin, w, h, base=None):
    return button_strip(w, h, SKIN_FRAME[skin] if base is None else base, MAGENTA)


# ---- bands, borders and panes ----------------------------------------------------------------

def band(skin, w, h, top_t, bottom_t, vertical=True):
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(w, h, frame)
    c.gradient(0, 0, w, h, lighter(frame, top_t), lighter(frame, bottom_t), vertical)
    return c


def encircle(skin, w, h, top, bottom, left, right, light=0.55, dark=0.2):
    """A border picture whose inside is the key colour: the widths are where the key starts along
    the middle row and column, as the skinned windows read them."""
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(w, h, lighter(frame, light))
    c.gradient(0, 0, w, max(top, 1), lighter(frame, light + 0.2), lighter(frame, light))
    c.border(0, 0, w, h, darker(frame, dark))
    if top > 2:
        c.fill_rect(1, top - 1, w - 2, 1, lighter(frame, 0.3))
    c.fill_rect(left, top, w - left - right, h - top - bottom, MAGENTA)
    return inside_at_centre(c)


def inside_at_centre(c):
    """The windows measure a border from the centre pixel outwards, so it must be inside."""
    if c.get(c.width // 2, c.height // 2) != MAGENTA:
        raise ValueError("border picture %d x %d: its centre is not the inside" % (c.width, c.height))
    return c


def frame_border(skin):
    """The main frame: a caption band, the page-tab row below it, slim sides and bottom. The
    widths (top 100, bottom 8, sides 6) agree with the frame's layout."""
    frame = SKIN_FRAME[skin]
    w, h, top, bottom, side = 64, 220, 100, 8, 6
    c = artlib.Canvas(w, h, lighter(frame, 0.55))
    c.gradient(0, 0, w, 76, lighter(frame, 0.3), darker(frame, 0.05))
    c.fill_rect(0, 1, w, 1, lighter(frame, 0.6))
    c.gradient(0, 76, w, 24, lighter(frame, 0.75), lighter(frame, 0.55))
    c.fill_rect(0, 99, w, 1, lighter(frame, 0.2))
    c.gradient(0, top, side, h - top, lighter(frame, 0.55), lighter(frame, 0.35), vertical=False)
    c.gradient(w - side, top, side, h - top, lighter(frame, 0.35), lighter(frame, 0.55), vertical=False)
    c.gradient(0, h - bottom, w, bottom, lighter(frame, 0.45), lighter(frame, 0.25))
    c.border(0, 0, w, h, darker(frame, 0.3))
    c.fill_rect(side, top, w - 2 * side, h - top - bottom, MAGENTA)
    return inside_at_centre(c)


def pane(skin, w=16, h=16):
    """A plain pane of the skin: its back colour inside a frame line."""
    c = artlib.Canvas(w, h, SKIN_BACK[skin])
    c.border(0, 0, w, h, lighter(SKIN_FRAME[skin], 0.4))
    return c


def emblem(skin):
    """The service's mark: two rings and a dot, on the key colour."""
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(64, 48, MAGENTA)
    c.disc(31.5, 23.5, 21, lighter(frame, 0.85))
    c.ring(31.5, 23.5, 21, 17, WHITE)
    c.ring(31.5, 23.5, 13, 9.5, lighter(frame, 0.4))
    c.disc(31.5, 23.5, 5, darker(frame, 0.1))
    return c


def corner_cap(skin, right):
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(12, 12, MAGENTA)
    for y in range(12):
        for x in range(12):
            xx = 11 - x if right else x
            if (11 - xx) ** 2 + (11 - y) ** 2 <= 121:
                c.put(x, y, lighter(frame, 0.2 + 0.04 * y))
    return c


def splitter_button(skin, direction, h=48):
    """A slim button on a splitter: a rounded strip with an arrow, key-coloured around."""
    frame = SKIN_FRAME[skin]
    w = 6
    c = artlib.Canvas(w, h, MAGENTA)
    c.gradient(0, 1, w, h - 2, lighter(frame, 0.35), frame, vertical=False)
    round_corners(c, 0, 0, w, h, MAGENTA, 2)
    cy = h // 2
    for i in range(3):
        x = (1 + i) if direction == "right" else (4 - i)
        c.fill_rect(x, cy - 2 + i, 1, 5 - 2 * i, WHITE)
    return c


def busy_sign(skin):
    frame = SKIN_FRAME[skin]
    c = artlib.Canvas(32, 32, SKIN_BACK[skin])
    for k in range(8):
        a = k * math.pi / 4
        c.disc(15.5 + 10 * math.cos(a), 15.5 + 10 * math.sin(a), 2.5, lighter(frame, k / 9))
    return c


def sort_arrow(skin, up):
    c = artlib.Canvas(9, 5, MAGENTA)
    for i in range(5):
        row = i if up else 4 - i
        c.fill_rect(4 - i, row, 2 * i + 1, 1, darker(SKIN_FRAME[skin], 0.1))
    return c


# ---- gift and bugle pictures: 24 x 24 on the chat's white, a shadow in the skin's colour -----

def gift_canvas(skin):
    c = artlib.Canvas(24, 24, WHITE)
    shade = lighter(SKIN_FRAME[skin], 0.7)
    for x in range(4, 20):
        c.put(x, 22, shade)
    for x in range(7, 17):
        c.put(x, 23, shade)
    return c


def gift_picture(skin, index):
    c = gift_canvas(skin)
    red, gold, green, brown = (220, 40, 50), (235, 180, 30), (40, 150, 60), (150, 80, 40)
    if index == 0:  # applause: two open hands
        for cx in (8, 15):
            c.disc(cx, 12, 5, (245, 200, 160))
            for f in range(4):
                c.fill_rect(cx - 4 + f * 2 + (cx > 10), 3, 1, 5, (245, 200, 160))
        c.fill_rect(11, 6, 2, 3, gold)
    elif index == 1:  # a kiss
        c.disc(8.5, 11, 4.5, red)
        c.disc(15.5, 11, 4.5, red)
        for i in range(7):
            c.fill_rect(5 + i, 13 + i // 2, 14 - 2 * i, 1, red)
        c.fill_rect(6, 12, 12, 1, (150, 20, 30))
    elif index == 2:  # a flower
        c.fill_rect(11, 11, 2, 11, green)
        c.disc(7.5, 16, 2.5, green)
        for dx, dy in ((0, -4), (4, 0), (0, 4), (-4, 0)):
            c.disc(11.5 + dx, 8 + dy, 3.2, red)
        c.disc(11.5, 8, 2.2, gold)
    elif index == 3:  # a glass of beer
        c.fill_rect(6, 7, 10, 14, gold)
        c.fill_rect(5, 3, 12, 5, WHITE)
        c.border(5, 3, 12, 18, (120, 120, 120))
        c.border(16, 9, 4, 8, (120, 120, 120))
    elif index == 4:  # a packet of cigarettes
        c.fill_rect(5, 6, 14, 15, red)
        c.fill_rect(5, 6, 14, 4, WHITE)
        for x in (7, 10, 13):
            c.fill_rect(x, 2, 2, 5, (250, 245, 230))
            c.put(x, 2, (230, 140, 60))
        c.border(5, 6, 14, 15, (130, 20, 20))
    elif index == 5:  # a diamond ring
        c.ring(11.5, 15, 6, 4.2, gold)
        for i in range(4):
            c.fill_rect(9 + i // 2 - i + 2, 3 + i, 2 * (i + 1) - 1 + 1, 1, (140, 200, 250))
        c.fill_rect(10, 7, 4, 2, (90, 160, 240))
    elif index == 6:  # a car
        c.fill_rect(2, 11, 20, 6, red)
        c.fill_rect(6, 6, 11, 6, red)
        c.fill_rect(8, 7, 3, 4, (190, 225, 250))
        c.fill_rect(12, 7, 3, 4, (190, 225, 250))
        c.disc(7, 17, 2.6, (40, 40, 40))
        c.disc(17, 17, 2.6, (40, 40, 40))
    elif index == 7:  # a villa
        for i in range(7):
            c.fill_rect(11 - i - 2, 3 + i, 2 * i + 6, 1, red)
        c.fill_rect(5, 10, 14, 11, (245, 235, 210))
        c.fill_rect(10, 14, 4, 7, brown)
        c.fill_rect(6, 12, 3, 3, (150, 200, 240))
        c.fill_rect(15, 12, 3, 3, (150, 200, 240))
        c.border(5, 10, 14, 11, brown)
    elif index == 8:  # a rotten egg
        for y in range(4, 21):
            t = (y - 12.5) / 8.5
            half = int(7 * (1 - t * t) ** 0.5) if abs(t) < 1 else 0
            c.fill_rect(12 - half, y, 2 * half, 1, (236, 232, 200))
        for x, y in ((9, 9), (14, 12), (10, 16), (15, 17)):
            c.fill_rect(x, y, 2, 2, (120, 150, 60))
    elif index == 9:  # a brick
        c.fill_rect(2, 8, 20, 11, (180, 70, 40))
        c.fill_rect(2, 13, 20, 1, (210, 200, 190))
        c.fill_rect(9, 8, 1, 5, (210, 200, 190))
        c.fill_rect(15, 14, 1, 5, (210, 200, 190))
        c.border(2, 8, 20, 11, (110, 40, 20))
    else:  # a bomb
        c.disc(10.5, 14, 7, (40, 40, 50))
        c.disc(8, 11, 2, (120, 120, 130))
        c.line(15, 8, 18, 4, brown)
        c.disc(19, 3, 1.8, (250, 150, 30))
        c.put(19, 3, (255, 240, 120))
    return c


def bugle_picture(skin):
    c = gift_canvas(skin)
    gold, dark = (235, 180, 30), (170, 110, 20)
    c.fill_rect(3, 10, 6, 5, gold)
    for i in range(12):
        half = 2 + i // 2
        c.fill_rect(9 + i, 12 - half, 1, 2 * half + 1, gold)
    c.fill_rect(20, 4, 1, 17, dark)
    c.fill_rect(5, 15, 2, 5, dark)
    return c


# ---- the records ------------------------------------------------------------------------------

def hall_record(skin):
    return {
        "TOOLBAR_BAND": band(skin, 8, 26, 0.8, 0.55),
        "TOOLBAR_LEFT": band(skin, 4, 26, 0.65, 0.4),
        "BORDER": encircle(skin, 48, 64, 26, 4, 4, 4),
        "TOOLBAR_RIGHT": band(skin, 4, 26, 0.4, 0.65),
        "WEB_FRAME": encircle(skin, 16, 16, 1, 1, 1, 1, 0.4),
        "BUSY": busy_sign(skin),
        "STATUS_BAND": band(skin, 8, 20, 0.7, 0.5),
        "BACK_TILE": pane(skin),
        "BUTTON_BACK": icon_button(skin, 24, 22, lambda w, h: triangle_mark(w, h, "left")),
        "BUTTON_FORWARD": icon_button(skin, 24, 22, lambda w, h: triangle_mark(w, h, "right")),
        "BUTTON_STOP": icon_button(skin, 24, 22, stop_mark),
        "BUTTON_HOME": icon_button(skin, 24, 22, house_mark),
        "BUTTON_REFRESH": icon_button(skin, 24, 22, refresh_mark),
    }


def frame_record(skin):
    frame = SKIN_FRAME[skin]
    tab_on, tab_off = lighter(frame, 0.05), lighter(frame, 0.45)
    return {
        "CAPTION_BAND": band(skin, 8, 76, 0.3, -0.05),
        "TAB_BAND": band(skin, 8, 24, 0.75, 0.55),
        "BORDER": frame_border(skin),
        "CAPTION_AD_FRAME": encircle(skin, 16, 16, 2, 2, 2, 2, 0.5),
        "HALL_AD_FRAME": encircle(skin, 16, 16, 2, 2, 2, 2, 0.5),
        "LEFT_TAB_BAND": band(skin, 8, 24, 0.8, 0.6),
        "TREE_BACK": pane(skin),
        "STATUS_BAND": band(skin, 8, 20, 0.6, 0.4),
        "EMBLEM": emblem(skin),
        "TOOLBAR_BAND": band(skin, 8, 32, 0.35, 0.15),
        "PANEL_BORDER": encircle(skin, 48, 48, 4, 4, 2, 2, 0.6),
        "PANEL_TOP": band(skin, 8, 4, 0.8, 0.6),
        "PANEL_BOTTOM": band(skin, 8, 4, 0.6, 0.8),
        "CORNER_LEFT": corner_cap(skin, False),
        "CORNER_RIGHT": corner_cap(skin, True),
        "SPLITTER_BAR": band(skin, 6, 32, 0.7, 0.45, vertical=False),
        "BUTTON_MINIMIZE": caption_button(skin, minimize_mark),
        "BUTTON_CLOSE": caption_button(skin, cross_mark),
        "BUTTON_MAXIMIZE": caption_button(skin, maximize_mark),
        "BUTTON_RESTORE": caption_button(skin, restore_mark),
        "BUTTON_SWITCH": icon_button(skin, 24, 22, swap_mark),
        "BUTTON_PERSONAL": icon_button(skin, 24, 22, person_mark),
        "BUTTON_OPTIONS": icon_button(skin, 24, 22, gear_mark),
        "TAB1_ACTIVE": plain_button(skin, 70, 24, tab_on),
        "TAB1_INACTIVE": plain_button(skin, 70, 24, tab_off),
        "TAB2_ACTIVE": plain_button(skin, 70, 24, tab_on),
        "TAB2_INACTIVE": plain_button(skin, 70, 24, tab_off),
        "TAB3_ACTIVE": plain_button(skin, 70, 24, tab_on),
        "TAB3_INACTIVE": plain_button(skin, 70, 24, tab_off),
        "SPLITTER_COLLAPSED": splitter_button(skin, "right"),
        "SPLITTER_EXPANDED": splitter_button(skin, "left"),
        "PAGE_TAB": plain_button(skin, 80, 24, tab_off),
        "PAGE_TAB_ACTIVE": plain_button(skin, 80, 24, tab_on),
        "BUTTON_WEB1": plain_button(skin, 64, 28, darker(frame, 0.05)),
        "BUTTON_FACE": plain_button(skin, 64, 28, darker(frame, 0.05)),
        "BUTTON_WEB3": plain_button(skin, 64, 28, darker(frame, 0.05)),
        "BUTTON_WEB4": plain_button(skin, 64, 28, darker(frame, 0.05)),
        "BUTTON_WEB5": plain_button(skin, 64, 28, darker(frame, 0.05)),
        "BUTTON_WEB6": plain_button(skin, 64, 28, darker(frame, 0.05)),
    }


def room_record(skin):
    return {
        "TABLE_BORDER": encircle(skin, 48, 64, 28, 4, 4, 4),
        "LIST_BORDER": encircle(skin, 24, 24, 4, 4, 4, 4),
        "CHAT_BORDER": encircle(skin, 24, 24, 4, 4, 4, 4),
        "SPLITTER_NORMAL": splitter_button(skin, "right"),
        "SPLITTER_TABLE_ONLY": splitter_button(skin, "left"),
        "VSPLITTER_BAR": band(skin, 6, 32, 0.7, 0.45, vertical=False),
        "HSPLITTER_BAR": band(skin, 32, 6, 0.7, 0.45),
        "TITLE_BAND": band(skin, 8, 28, 0.75, 0.55),
        "INPUT_FRAME": encircle(skin, 16, 16, 1, 1, 1, 1, 0.4),
        "PROP_BAR_BACK": band(skin, 8, 71, 0.85, 0.65),
        "BUTTON_AUTO_SEAT": icon_button(skin, 26, 22, seat_mark),
        "BUTTON_SEND": icon_button(skin, 40, 24, send_mark),
        "BUTTON_EMOTICON": icon_button(skin, 22, 20, smile_mark),
        "BUTTON_COLOUR": icon_button(skin, 22, 20, palette_mark),
        "BUTTON_CLEAR": icon_button(skin, 22, 20, eraser_mark),
        "BUTTON_FIND": icon_button(skin, 26, 22, magnifier_mark),
        "BUTTON_LEAVE": icon_button(skin, 26, 22, leave_mark),
        "BUTTON_BUGLE": icon_button(skin, 22, 20, horn_mark),
        "BUTTON_SPARE": icon_button(skin, 22, 20, dots_mark),
    }


def list_record(skin):
    frame = SKIN_FRAME[skin]
    return {
        "HEADER_BACK": band(skin, 8, 22, 0.9, 0.65),
        "HEADER_HOVER": band(skin, 8, 22, 0.95, 0.75),
        "HEADER_PRESSED": band(skin, 8, 22, 0.55, 0.75),
        "HEADER_DIVIDER": band(skin, 2, 22, 0.3, 0.9, vertical=False),
        "SORT_UP": sort_arrow(skin, True),
        "SORT_DOWN": sort_arrow(skin, False),
        "VSCROLL_UP": icon_button(skin, 17, 17, lambda w, h: triangle_mark(w, h, "up", 3)),
        "VSCROLL_DOWN": icon_button(skin, 17, 17, lambda w, h: triangle_mark(w, h, "down", 3)),
        "VSCROLL_TRACK": band(skin, 17, 16, 0.85, 0.95, vertical=False),
        "VSCROLL_THUMB": button_strip(17, 32, lighter(frame, 0.1), SKIN_BACK[skin]),
        "VSCROLL_GRIP": grip_icon(skin, True),
        "HSCROLL_LEFT": icon_button(skin, 17, 17, lambda w, h: triangle_mark(w, h, "left", 3)),
        "HSCROLL_RIGHT": icon_button(skin, 17, 17, lambda w, h: triangle_mark(w, h, "right", 3)),
        "HSCROLL_TRACK": band(skin, 16, 17, 0.85, 0.95),
        "HSCROLL_THUMB": button_strip(32, 17, lighter(frame, 0.1), SKIN_BACK[skin]),
        "HSCROLL_GRIP": grip_icon(skin, False),
        "SIZE_BOX": pane(skin, 17, 17),
        "BORDER": encircle(skin, 16, 16, 1, 1, 1, 1, 0.4),
        "ROW_SELECTED": band(skin, 8, 20, 0.2, 0.0),
        "ROW_HOVER": band(skin, 8, 20, 0.9, 0.8),
        "ROW_ALTERNATE": band(skin, 8, 20, 0.95, 0.95),
    }


def grip_icon(skin, vertical):
    c = artlib.Canvas(9, 9, MAGENTA)
    grip_mark(9, 9, vertical)(c, 0, lighter(SKIN_FRAME[skin], 0.8))
    return c


def chat_record(skin):
    record = {"BUGLE": bugle_picture(skin), "WHISPER_EMOTICON": icon_button(skin, 22, 20, smile_mark)}
    for index in range(SKIN_IDS["SKIN_GIFT_COUNT"]):
        record["GIFT_%d" % index] = gift_picture(skin, index)
    return record


RECORDS = [("hall", hall_record), ("frame", frame_record), ("room", room_record), ("list", list_record),
           ("chat", chat_record)]


def record_entries(record, pictures, skin):
    """(entry, canvas) for every entry of the record; reserved entries get a plain pane."""
    count = SKIN_IDS["SKIN_%s_ENTRY_COUNT" % record.upper()]
    reserved = SKIN_IDS.get("SKIN_%s_RESERVED_FIRST" % record.upper(), count)
    by_entry = {}
    for name, canvas in pictures.items():
        if name.startswith("GIFT_"):
            index = entry(record, "GIFT_FIRST") + int(name[5:])
        else:
            index = entry(record, name)
        if index in by_entry or not 0 <= index < reserved:
            raise ValueError("%s entry %s is taken twice or out of range" % (record, name))
        by_entry[index] = canvas
    missing = [i for i in range(reserved) if i not in by_entry]
    if missing:
        raise ValueError("%s entries without a picture: %s" % (record, missing))
    for i in range(reserved, count):
        by_entry[i] = pane(skin)
    return sorted(by_entry.items())


def skin_pictures():
    """(file name, resource id, canvas) of every skin picture in Caskel."""
    out = []
    for skin in range(SKIN_COUNT):
        frame = SKIN_FRAME[skin]
        control = [
            dialog_frame(skin),
            button_strip(18, 18, frame, MAGENTA, close_mark(18)),
            button_strip(72, 24, frame, SKIN_BACK[skin]),
            splitter_bar(skin),
        ]
        for index, canvas in enumerate(control):
            out.append(("skin%d_control_%02d.bmp" % (skin, index), skin_id(skin, "control", index), canvas))
        panel = [
            user_panel_part(skin, "left"),
            user_panel_part(skin, "middle"),
            user_panel_part(skin, "right"),
            default_face(skin),
            option_row(skin, "normal"),
            option_row(skin, "hover"),
            option_row(skin, "selected"),
            option_bottom(skin),
        ]
        for index, canvas in enumerate(panel):
            out.append(("skin%d_panel_%02d.bmp" % (skin, index), skin_id(skin, "panel", index), canvas))
        for record, make in RECORDS:
            for index, canvas in record_entries(record, make(skin), skin):
                out.append(("skin%d_%s_%02d.bmp" % (skin, record, index), skin_id(skin, record, index), canvas))
    return out


# ---- the login dialog's own bitmaps -----------------------------------------------------------

LOGIN_BLUE = (40, 130, 200)
LOGIN_WIDTH, LOGIN_HEIGHT = 354, 248


def login_background():
    """354 x 248: title band, the advertisement slot (1, 29, 352 x 70), the form on a pale field.
    The corners are the key colour; the window's round region cuts them."""
    c = artlib.Canvas(LOGIN_WIDTH, LOGIN_HEIGHT, (232, 246, 255))
    c.gradient(0, 0, LOGIN_WIDTH, 29, (98, 180, 236), LOGIN_BLUE)
    c.fill_rect(1, 29, 352, 70, (250, 252, 255))
    c.gradient(0, 99, LOGIN_WIDTH, LOGIN_HEIGHT - 99, (214, 238, 252), (176, 220, 246))
    c.fill_rect(0, 99, LOGIN_WIDTH, 1, (120, 180, 220))
    c.border(0, 0, LOGIN_WIDTH, LOGIN_HEIGHT, (30, 100, 160))
    # A light swirl behind the form, the service's mark.
    c.ring(40, 230, 46, 42, (196, 230, 250))
    c.ring(40, 230, 34, 31, (196, 230, 250))
    round_corners(c, 0, 0, LOGIN_WIDTH, LOGIN_HEIGHT, MAGENTA, 3)
    return c


def login_pictures():
    blue, teal, grey = LOGIN_BLUE, (40, 160, 170), (90, 140, 190)
    field = (200, 232, 250)

    def tab(on):
        return button_strip(58, 22, blue if on else grey, field)

    return [
        ("login_back_337.bmp", 337, login_background()),
        ("login_ok_338.bmp", 338, button_strip(90, 30, (230, 140, 30), field)),
        ("login_button3_339.bmp", 339, button_strip(80, 22, teal, field)),
        ("login_register_340.bmp", 340, button_strip(80, 22, teal, field)),
        ("login_cancel_341.bmp", 341, button_strip(18, 18, blue, MAGENTA, close_mark(18))),
        ("login_delete_320.bmp", 320, button_strip(40, 20, grey, field)),
        ("login_link1_321.bmp", 321, button_strip(56, 20, grey, field)),
        ("login_link2_326.bmp", 326, button_strip(56, 20, grey, field)),
        ("login_link3_324.bmp", 324, button_strip(56, 20, grey, field)),
        ("login_proxy_328.bmp", 328, button_strip(56, 20, teal, field)),
        ("login_tab_on_333.bmp", 333, tab(True)),
        ("login_tab_off_334.bmp", 334, tab(False)),
        ("login_tab_off_329.bmp", 329, tab(False)),
        ("login_tab_on_330.bmp", 330, tab(True)),
        ("login_tab_on_331.bmp", 331, tab(True)),
        ("login_tab_off_332.bmp", 332, tab(False)),
        ("combo_arrow_345.bmp", 345, combo_end(True)),
        ("combo_middle_346.bmp", 346, combo_middle()),
        ("combo_left_347.bmp", 347, combo_left()),
        ("combo_arrow_348.bmp", 348, combo_end(False)),
    ]


def combo_left():
    c = artlib.Canvas(4, 22, WHITE)
    c.fill_rect(0, 0, 1, 22, (90, 150, 200))
    c.fill_rect(0, 0, 4, 1, (90, 150, 200))
    c.fill_rect(0, 21, 4, 1, (90, 150, 200))
    return c


def combo_middle():
    c = artlib.Canvas(1, 22, WHITE)
    c.put(0, 0, (90, 150, 200))
    c.put(0, 21, (90, 150, 200))
    return c


def combo_end(account):
    c = artlib.Canvas(18, 22, (90, 150, 200))
    c.gradient(1, 1, 16, 20, (150, 205, 245) if account else (130, 200, 230), (60, 140, 210))
    artlib_arrow = arrow_mark(18, 22)
    artlib_arrow(c, 0, WHITE)
    return c


# ---- fixtures of the skinned-control tests: exact colours -------------------------------------

FIXTURE_STATE_COLOURS = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0), (90, 90, 90)]


def fixture_button():
    """Five solid 20 x 10 states; the top-left pixel of each is the key colour (a shaped button)."""
    c = artlib.Canvas(100, 10, WHITE)
    for state, colour in enumerate(FIXTURE_STATE_COLOURS):
        c.fill_rect(state * 20, 0, 20, 10, colour)
        c.put(state * 20, 0, MAGENTA)
    return c


def fixture_frame():
    """40 x 40 frame: caption 12 in (0, 0, 120), sides 2 and bottom 3 in (0, 120, 0)."""
    c = artlib.Canvas(40, 40, (0, 120, 0))
    c.fill_rect(0, 0, 40, 12, (0, 0, 120))
    c.fill_rect(2, 12, 36, 25, MAGENTA)
    return c


def fixture_png():
    """8 x 4: left half opaque red, right half blue at alpha 128."""
    image = artlib.Image.new("RGBA", (8, 4), (255, 0, 0, 255))
    image.paste((0, 0, 255, 128), (4, 0, 8, 4))
    return artlib.png_bytes(image)


# ---- output -----------------------------------------------------------------------------------

def rc_text(entries, header):
    lines = ["// Generated by tools/art/skins/gen_skins.py; do not edit.", header, ""]
    for name, rid, _ in entries:
        lines.append("%d BITMAP \"%s\"" % (rid, name))
    return "\n".join(lines) + "\n"


def files():
    """Path under the root -> function giving the file's bytes."""
    out = {}
    skins = skin_pictures()
    for name, _, canvas in skins:
        out["platform/components/res/" + name] = canvas.bmp
    out["platform/components/res/skin_pictures.rc"] = lambda: rc_text(
        skins, "// The skin pictures of Caskel, at the ids of platform/components/skin_ids.h.").encode()
    login = login_pictures()
    for name, _, canvas in login:
        out["lobby/login/win/res/" + name] = canvas.bmp
    out["lobby/login/win/res/login_pictures.rc"] = lambda: rc_text(login, "// The login dialog's bitmaps.").encode()
    fixtures = "platform/vastrel/tests/res/"
    out[fixtures + "button_states.bmp"] = fixture_button().bmp
    out[fixtures + "dialog_frame.bmp"] = fixture_frame().bmp
    out[fixtures + "half_alpha.png"] = fixture_png
    return out


def main(argv=None):
    return artlib.main(files(), argv, __doc__, name="gen_skins.py")


if __name__ == "__main__":
    sys.exit(main())
