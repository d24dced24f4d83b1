#!/usr/bin/env python3
"""Generates the skin pictures of the skinned controls and the lobby's login dialog, in one soft
blue look (the other two skins differ only in colour), and the fixtures of the skinned-control
tests. Re-runnable: the same bytes every time. Captions are drawn by the controls at run time,
so no picture carries text.

    gen_skins.py [--check]

Writes (relative to the repository root):
  platform/components/res/skin<N>_<record>_<entry>.bmp  and  skin_pictures.rc (Caskel's pictures)
  lobby/login/win/res/*.bmp                                 (the login dialog's own bitmaps)
  platform/vastrel/tests/res/*.bmp, *.png                   (test fixtures with exact colours)
--check writes nothing and exits 1 when a file differs from what would be generated.
"""

import argparse
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(HERE, ".."))
import artlib  # noqa: E402

MAGENTA = artlib.MAGENTA
WHITE = artlib.WHITE

# Must agree with platform/components/skin_ids.h.
SKIN_COUNT = 3
SKIN_STRIDE = 1000
RECORD_BASE = {"control": 600, "panel": 400}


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
        for entry, canvas in enumerate(control):
            out.append(("skin%d_control_%02d.bmp" % (skin, entry), skin_id(skin, "control", entry), canvas))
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
        for entry, canvas in enumerate(panel):
            out.append(("skin%d_panel_%02d.bmp" % (skin, entry), skin_id(skin, "panel", entry), canvas))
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


def png_rgba(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def fixture_png():
    """8 x 4: left half opaque red, right half blue at alpha 128."""
    return png_rgba(8, 4, lambda x, y: (255, 0, 0, 255) if x < 4 else (0, 0, 255, 128))


# ---- output -----------------------------------------------------------------------------------

def rc_text(entries, header):
    lines = ["// Generated by tools/art/skins/gen_skins.py; do not edit.", header, ""]
    for name, rid, _ in entries:
        lines.append("%d BITMAP \"%s\"" % (rid, name))
    return "\n".join(lines) + "\n"


def outputs():
    files = {}
    skins = skin_pictures()
    for name, _, canvas in skins:
        files[os.path.join("platform", "components", "res", name)] = artlib.bmp24_bytes(canvas)
    files[os.path.join("platform", "components", "res", "skin_pictures.rc")] = rc_text(
        skins, "// The skin pictures of Caskel, at the ids of platform/components/skin_ids.h.").encode()
    login = login_pictures()
    for name, _, canvas in login:
        files[os.path.join("lobby", "login", "win", "res", name)] = artlib.bmp24_bytes(canvas)
    files[os.path.join("lobby", "login", "win", "res", "login_pictures.rc")] = rc_text(
        login, "// The login dialog's bitmaps.").encode()
    fixtures = os.path.join("platform", "vastrel", "tests", "res")
    files[os.path.join(fixtures, "button_states.bmp")] = artlib.bmp24_bytes(fixture_button())
    files[os.path.join(fixtures, "dialog_frame.bmp")] = artlib.bmp24_bytes(fixture_frame())
    files[os.path.join(fixtures, "half_alpha.png")] = fixture_png()
    return files


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", default=ROOT)
    args = parser.parse_args(argv)
    stale = []
    for rel, data in sorted(outputs().items()):
        path = os.path.join(args.root, rel)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for path in stale:
        print("out of date: " + path + " (run gen_skins.py)", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
