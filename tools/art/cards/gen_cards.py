#!/usr/bin/python3
"""Generates the card pictures of the card programs. Re-runnable: the same bytes every time.

    gen_cards.py [--root FOLDER] [--check]

--root   the repository root to write under (default: the repository root)
--check  write nothing; exit 1 when a file differs from what would be generated

Every card bitmap is 13 columns by 5 rows of equal cells: the suits diamonds, clubs, hearts and
spades in rows 0-3 (ace to king), then the small joker, the big joker, the back in use and ten
further back designs. Outside the rounded corners lies the key colour RGB(255, 0, 255).
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402

COLUMNS = 13
ROWS = 5
KEY = artlib.MAGENTA

RED = (196, 18, 36)
INK = (20, 20, 24)
EDGE = (112, 112, 120)
PAPER = artlib.WHITE
GOLD = (236, 184, 40)
SILVER = (168, 172, 184)
COURT_TINT = {False: (226, 234, 252), True: (254, 230, 222)}  # by red suit

RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]
SUITS = ["diamond", "club", "heart", "spade"]  # row order of the bitmap

# Pip places of the number cards inside the pip field: (column 0..1, row 0..1).
PIPS = {
    2: [(0.5, 0), (0.5, 1)],
    3: [(0.5, 0), (0.5, 0.5), (0.5, 1)],
    4: [(0, 0), (1, 0), (0, 1), (1, 1)],
    5: [(0, 0), (1, 0), (0.5, 0.5), (0, 1), (1, 1)],
    6: [(0, 0), (1, 0), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    7: [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    8: [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0.5, 0.75), (0, 1), (1, 1)],
    9: [(0, 0), (1, 0), (0, 1 / 3), (1, 1 / 3), (0.5, 0.5), (0, 2 / 3), (1, 2 / 3), (0, 1), (1, 1)],
    10: [(0, 0), (1, 0), (0.5, 1 / 6), (0, 1 / 3), (1, 1 / 3), (0, 2 / 3), (1, 2 / 3), (0.5, 5 / 6),
         (0, 1), (1, 1)],
}

# Colours of the back designs: (field, pattern). Design 0 is the back every row draws.
BACKS = [
    ((28, 60, 150), (78, 116, 206)),
    ((150, 28, 36), (208, 84, 84)),
    ((24, 112, 64), (88, 176, 120)),
    ((96, 40, 136), (160, 104, 200)),
    ((176, 104, 16), (232, 168, 64)),
    ((24, 104, 128), (80, 168, 192)),
    ((64, 64, 72), (140, 140, 152)),
    ((120, 24, 88), (196, 88, 152)),
    ((40, 80, 40), (176, 160, 64)),
    ((20, 40, 96), (216, 176, 72)),
    ((136, 56, 32), (232, 200, 152)),
]


# ---------------------------------------------------------------------------------------------
# Shapes


def fill_polygon(canvas, points, colour):
    """Fills the closed polygon (Pillow's even-odd fill of pixel centres), clipped to the canvas."""
    canvas.polygon(points, colour)


def circle_points(cx, cy, r, steps=28):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def heart_points(cx, cy, s, flip=False):
    """A heart about 2s wide and tall, point down (up when flipped)."""
    pts = []
    for i in range(48):
        t = 2 * math.pi * i / 48
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        y += 2.5  # centre the outline on its box
        pts.append((cx + x * s / 16, cy + (-y if flip else y) * s / 15))
    return pts


def suit_polygons(suit, cx, cy, s, flip=False):
    """The suit symbol centred at (cx, cy), about 2s across, as a list of polygons."""
    d = -1 if flip else 1
    if suit == "diamond":
        return [[(cx, cy - s), (cx + 0.72 * s, cy), (cx, cy + s), (cx - 0.72 * s, cy)]]
    if suit == "heart":
        return [heart_points(cx, cy, s, flip)]
    stem = [(cx - 0.08 * s, cy + d * 0.2 * s), (cx + 0.08 * s, cy + d * 0.2 * s),
            (cx + 0.42 * s, cy + d * 1.0 * s), (cx - 0.42 * s, cy + d * 1.0 * s)]
    if suit == "spade":
        return [heart_points(cx, cy - d * 0.22 * s, 0.86 * s, not flip), stem]
    r = 0.4 * s
    return [circle_points(cx, cy - d * 0.5 * s, r), circle_points(cx - 0.5 * s, cy + d * 0.12 * s, r),
            circle_points(cx + 0.5 * s, cy + d * 0.12 * s, r),
            [(cx - 0.2 * s, cy - d * 0.2 * s), (cx + 0.2 * s, cy - d * 0.2 * s),
             (cx + 0.2 * s, cy + d * 0.2 * s), (cx - 0.2 * s, cy + d * 0.2 * s)], stem]


def draw_suit(canvas, suit, cx, cy, s, colour, flip=False):
    for polygon in suit_polygons(suit, cx, cy, s, flip):
        fill_polygon(canvas, polygon, colour)


def star_points(cx, cy, outer, inner, tips=5):
    pts = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + math.pi * i / tips
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stroke(canvas, x0, y0, x1, y1, width, colour):
    """A straight stroke `width` pixels thick between two points."""
    length = math.hypot(x1 - x0, y1 - y0) or 1
    nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
    fill_polygon(canvas, [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)


def draw_sign(canvas, text, cx, cy, size, colour):
    """A Chinese character (大 or 小 on the jokers) in the CJK font, centred at (cx, cy)."""
    canvas.text(cx, cy, text, colour, size, font=artlib.cjk_font(size), anchor="mm")


def rounded_card(w, h, fill, edge):
    """A cell of the key colour holding a card outline with rounded corners (hard edges: the
    key colour must meet the card exactly)."""
    c = artlib.Canvas(w, h, KEY)
    r = max(3, w // 10)
    c.draw.rounded_rectangle((0, 0, w - 1, h - 1), r, fill=edge)
    c.draw.rounded_rectangle((1, 1, w - 2, h - 2), r - 1, fill=fill)
    return c


def rank_size(w):
    """Pixel size of the corner ranks for a card `w` pixels wide."""
    return max(10, round(w * 0.21))


# ---------------------------------------------------------------------------------------------
# Cells


def draw_rank(c, x, y, rank, colour, size):
    """The rank with its top-left at (x, y); 10 is set tight so it fits a narrow corner. Returns
    the width drawn and the height of the figures."""
    font = artlib.sans_font(size)
    height = font.getbbox("8", anchor="ls")[3] - font.getbbox("8", anchor="ls")[1]
    baseline = y + height
    if rank == "10":
        one = artlib.text_width("1", font)
        c.text(x - size * 0.12, baseline, "1", colour, size, anchor="ls")
        c.text(x + one * 0.62, baseline, "0", colour, size, anchor="ls")
        return int(one * 0.62 + artlib.text_width("0", font)), height
    left = font.getbbox(rank, anchor="ls")[0]
    c.text(x - left, baseline, rank, colour, size, anchor="ls")
    return artlib.text_width(rank, font), height


def corner_index(c, rank, suit, colour):
    """Rank and a small suit in the top-left corner; the same turned round in the bottom-right."""
    w = c.width
    margin = max(3, w // 20)
    size = rank_size(w)
    text_w, text_h = draw_rank(c, margin, margin, rank, colour, size)
    s = size * 0.3
    box_w = max(text_w, int(2 * s) + 1)
    draw_suit(c, suit, margin + box_w / 2, margin + text_h + 3 + s, s, colour)
    box_h = int(text_h + 4 + 2 * s) + 1
    turn_round(c, margin, margin, box_w + 1, box_h)


def turn_round(c, x, y, w, h):
    """Copies what is drawn in the box at (x, y) turned by half a circle into the opposite corner."""
    box = c.image.crop((x, y, x + w, y + h)).rotate(180)
    mask = artlib.Image.new("L", box.size, 0)
    mask.putdata([0 if px == PAPER else 255 for px in box.getdata()])
    c.image.paste(box, (c.width - x - w, c.height - y - h), mask)


def face_cell(w, h, suit_index, rank_index):
    suit = SUITS[suit_index]
    red = suit in ("diamond", "heart")
    colour = RED if red else INK
    c = rounded_card(w, h, PAPER, EDGE)
    rank = RANKS[rank_index]
    corner_index(c, rank, suit, colour)
    left, right = w * 0.34, w * 0.66
    top, bottom = h * 0.19, h * 0.81
    if rank_index == 0:
        draw_suit(c, suit, w / 2, h / 2, w * 0.2, colour)
    elif rank_index <= 9:
        s = w * (0.085 if rank_index < 8 else 0.075)
        for col, row in PIPS[rank_index + 1]:
            x = left + (right - left) * col
            y = top + (bottom - top) * row
            draw_suit(c, suit, x, y, s, colour, flip=row > 0.5)
    else:
        # Court cards: a tinted panel framed in the suit's colour, the letter large, a pip above
        # and one turned below.
        fx, fy = int(w * 0.26), int(h * 0.17)
        fw, fh = w - 2 * fx, h - 2 * fy
        c.fill_rect(fx, fy, fw, fh, COURT_TINT[red])
        c.border(fx, fy, fw, fh, colour, max(1, w // 40))
        c.border(fx + 3, fy + 3, fw - 6, fh - 6, GOLD, 1)
        c.text(w / 2, h / 2, rank, colour, round(w * 0.36), anchor="mm")
        s = w * 0.07
        draw_suit(c, suit, w / 2, fy + 5 + s, s, colour)
        draw_suit(c, suit, w / 2, fy + fh - 5 - s, s, colour, flip=True)
    return c


def joker_cell(w, h, big):
    """Jokers: a star in each corner and a large one in the middle over 大 or 小."""
    c = rounded_card(w, h, PAPER, EDGE)
    ink = RED if big else INK
    fill = GOLD if big else SILVER
    margin = max(3, w // 16)
    s = rank_size(w) * 0.45
    fill_polygon(c, star_points(margin + s, margin + s, s, s * 0.45), ink)
    turn_round(c, margin, margin, int(2 * s) + 2, int(2 * s) + 2)
    cx, cy = w / 2, h * 0.4
    outer = w * 0.26
    fill_polygon(c, star_points(cx, cy, outer, outer * 0.45), ink)
    fill_polygon(c, star_points(cx, cy, outer - 3, (outer - 3) * 0.45), fill)
    draw_sign(c, "大" if big else "小", w / 2, h * 0.74, round(w * 0.3), ink)
    return c


def back_cell(w, h, design):
    field, pattern = BACKS[design]
    c = rounded_card(w, h, PAPER, EDGE)
    m = max(4, w // 12)
    x0, y0, x1, y1 = m, m, w - m, h - m
    kind = design % 5
    step = max(6, w // 8)
    pattern_pixels = []
    for y in range(y0, y1):
        for x in range(x0, x1):
            u, v = x - x0, y - y0
            if kind == 0:    # lattice of diamonds
                on = (abs((u % step) - step / 2) + abs((v % step) - step / 2)) < step / 3
            elif kind == 1:  # diagonal stripes
                on = ((u + v) // (step // 2)) % 2 == 0
            elif kind == 2:  # checks
                on = ((u // (step // 2)) + (v // (step // 2))) % 2 == 0
            elif kind == 3:  # dots
                on = ((u % step) - step / 2) ** 2 + ((v % step) - step / 2) ** 2 < (step / 4) ** 2
            else:            # frames inside frames
                on = (min(u, v, x1 - 1 - x, y1 - 1 - y) // 3) % 2 == 0
            pattern_pixels.append(pattern if on else field)
    field_image = artlib.Image.new("RGB", (x1 - x0, y1 - y0))
    field_image.putdata(pattern_pixels)
    c.image.paste(field_image, (x0, y0))
    c.border(x0, y0, x1 - x0, y1 - y0, pattern, 1)
    return c


def card_sheet(cell_w, cell_h):
    """The whole 13 x 5 bitmap for one cell size."""
    sheet = artlib.Canvas(cell_w * COLUMNS, cell_h * ROWS, KEY)
    cells = {}
    for row in range(4):
        for col in range(COLUMNS):
            cells[(row, col)] = face_cell(cell_w, cell_h, row, col)
    cells[(4, 0)] = joker_cell(cell_w, cell_h, big=False)
    cells[(4, 1)] = joker_cell(cell_w, cell_h, big=True)
    for col in range(2, COLUMNS):
        cells[(4, col)] = back_cell(cell_w, cell_h, col - 2)
    for (row, col), cell in cells.items():
        sheet.image.paste(cell.image, (col * cell_w, row * cell_h))
    return sheet


# ---------------------------------------------------------------------------------------------
# Files

# Colours an 8-bit sheet keeps exactly: the key, the suits' inks, the paper and the edge.
EXACT = (KEY, RED, INK, PAPER, EDGE)


def card_select_png(w, h):
    """The selection overlay: a translucent blue over one card's shape, clear outside it."""
    shape = rounded_card(w, h, PAPER, EDGE).image
    tints = {KEY: (0, 0, 0, 0), EDGE: (24, 64, 200, 176)}
    overlay = artlib.Image.new("RGBA", (w, h))
    overlay.putdata([tints.get(px, (40, 96, 232, 96)) for px in shape.getdata()])
    return artlib.png_bytes(overlay)


# The hand cursor: '#' outline, '.' white, anything else clear; the fingertip is the hot spot.
HAND = [
    "      ##                ",
    "     #..#               ",
    "     #..#               ",
    "     #..#               ",
    "     #..#               ",
    "     #..###             ",
    "     #..#..###          ",
    "     #..#..#..##        ",
    "     #..#..#..#.#       ",
    " ### #..#..#..#..#      ",
    " #..##........#..#      ",
    " #...#...........#      ",
    "  #..#...........#      ",
    "   #.............#      ",
    "   #.............#      ",
    "    #............#      ",
    "    #...........#       ",
    "     #..........#       ",
    "     #.........#        ",
    "      #........#        ",
    "      #........#        ",
    "      ##########        ",
]
HAND_HOTSPOT = (6, 0)


def hand_cursor_bytes():
    """A 32 x 32 monochrome cursor file: XOR mask (white = 1) over an AND mask (clear = 1)."""
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):
        line = HAND[y] if y < len(HAND) else ""
        xor_bits = and_bits = 0
        for x in range(size):
            ch = line[x] if x < len(line) else " "
            xor_bits = (xor_bits << 1) | (1 if ch == "." else 0)
            and_bits = (and_bits << 1) | (0 if ch in "#." else 1)
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + b"".join(xor_rows) + b"".join(and_rows)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, HAND_HOTSPOT[0], HAND_HOTSPOT[1], len(image), 6 + 16)
    return head + entry + image


# Cell sizes of the bitmaps: (cell width, cell height).
CELL_80 = (80, 105)
CELL_70 = (70, 95)
CELL_63 = (63, 85)
CELL_57 = (57, 77)

# Path under the root -> (kind, argument). Kinds: bmp8 / bmp24 (a card sheet of the cell size),
# png (the overlay of the cell size), cur (the hand cursor).
FILES = {
    "cards/dove/res/cards.bmp": ("bmp8", CELL_80),           # 148: 1040 x 525
    "cards/dove/res/cards_small.bmp": ("bmp8", CELL_63),     # 149: 819 x 425
    "cards/dove/res/card_select.png": ("png", CELL_80),
    "cards/dove/res/hand.cur": ("cur", None),
    "cards/ferrundo/res/cards.bmp": ("bmp24", CELL_70),      # 132: 910 x 475
    "cards/ferrundo/res/cards_small.bmp": ("bmp24", CELL_57),  # 193: 741 x 385
    "cards/ferrundo/res/card_select.png": ("png", CELL_70),
    "cards/ferrundo/res/hand.cur": ("cur", None),
    "cards/shengji/res/halvista_cards.bmp": ("bmp24", CELL_70),  # 200: 910 x 475
    "cards/shengji/res/ravedor_cards.bmp": ("bmp8", CELL_80),    # 200: 1040 x 525
}


_sheets = {}


def sheet(cell):
    if cell not in _sheets:
        _sheets[cell] = card_sheet(*cell)
    return _sheets[cell]


def files():
    makers = {
        "bmp8": lambda cell: lambda: sheet(cell).bmp(8, exact=EXACT),
        "bmp24": lambda cell: lambda: sheet(cell).bmp(24),
        "png": lambda cell: lambda: card_select_png(*cell),
        "cur": lambda cell: hand_cursor_bytes,
    }
    return {path: makers[kind](arg) for path, (kind, arg) in FILES.items()}


def main(argv=None):
    return artlib.main(files(), argv, __doc__, name="gen_cards.py")


if __name__ == "__main__":
    sys.exit(main())
