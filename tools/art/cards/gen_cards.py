#!/usr/bin/env python3
"""Generates the card pictures of the card programs. Re-runnable: the same bytes every time.

    gen_cards.py [--root FOLDER] [--check]

--root   the repository root to write under (default: three folders above this script)
--check  write nothing; exit 1 when a file differs from what would be generated

Every card bitmap is 13 columns by 5 rows of equal cells: the suits diamonds, clubs, hearts and
spades in rows 0-3 (ace to king), then the small joker, the big joker, the back in use and ten
further back designs. Outside the rounded corners lies the key colour RGB(255, 0, 255).
"""

import argparse
import math
import os
import struct
import sys
import zlib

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
    """Fills the pixels whose centres lie inside the closed polygon (even-odd rule)."""
    if len(points) < 3:
        return
    ys = [p[1] for p in points]
    top = max(0, int(math.floor(min(ys))))
    bottom = min(canvas.height - 1, int(math.ceil(max(ys))))
    edges = list(zip(points, points[1:] + points[:1]))
    for y in range(top, bottom + 1):
        sy = y + 0.5
        xs = []
        for (x0, y0), (x1, y1) in edges:
            if (y0 <= sy < y1) or (y1 <= sy < y0):
                xs.append(x0 + (sy - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            start = max(0, int(math.ceil(a - 0.5)))
            end = min(canvas.width - 1, int(math.ceil(b - 0.5)) - 1)
            for x in range(start, end + 1):
                canvas.pixels[y][x] = colour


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


def draw_big_sign(canvas, cx, cy, s, colour):
    """大 (big) in strokes, about 2s square."""
    w = max(2, s / 4)
    stroke(canvas, cx - s, cy - 0.35 * s, cx + s, cy - 0.35 * s, w, colour)
    stroke(canvas, cx, cy - s, cx, cy - 0.1 * s, w, colour)
    stroke(canvas, cx, cy - 0.2 * s, cx - 0.95 * s, cy + s, w, colour)
    stroke(canvas, cx, cy - 0.2 * s, cx + 0.95 * s, cy + s, w, colour)


def draw_small_sign(canvas, cx, cy, s, colour):
    """小 (small) in strokes, about 2s square."""
    w = max(2, s / 4)
    stroke(canvas, cx, cy - s, cx, cy + 0.85 * s, w, colour)
    stroke(canvas, cx, cy + 0.85 * s, cx - 0.3 * s, cy + 0.6 * s, w, colour)
    stroke(canvas, cx - 0.45 * s, cy - 0.3 * s, cx - 0.85 * s, cy + 0.5 * s, w, colour)
    stroke(canvas, cx + 0.45 * s, cy - 0.3 * s, cx + 0.85 * s, cy + 0.5 * s, w, colour)


def rounded_card(w, h, fill, edge):
    """A cell of the key colour holding a card outline with rounded corners."""
    c = artlib.Canvas(w, h, KEY)
    r = max(3, w // 10)
    for y in range(h):
        for x in range(w):
            # Distance outside the inner rectangle whose corners are the arcs' centres.
            dx = max(r - 0.5 - x, x + 0.5 - (w - r), 0)
            dy = max(r - 0.5 - y, y + 0.5 - (h - r), 0)
            d = math.hypot(dx, dy)
            if d <= r:
                c.pixels[y][x] = edge if d > r - 1.2 or x in (0, w - 1) or y in (0, h - 1) else fill
    return c


def glyph_scale(w):
    return max(1, w // 32 + (1 if w >= 56 else 0))


# ---------------------------------------------------------------------------------------------
# Cells


def corner_index(c, rank, suit, colour):
    """Rank and a small suit in the top-left corner; the same turned round in the bottom-right."""
    w, h = c.width, c.height
    sc = glyph_scale(w)
    margin = max(3, w // 20)
    if rank == "10":
        # Set tight (the 1's stem is in its glyph's middle), so it reads in a 20-pixel strip.
        c.glyph(margin - sc, margin, "1", colour, scale=sc)
        c.glyph(margin + 3 * sc, margin, "0", colour, scale=sc)
        text_w = 8 * sc
    else:
        text_w = c.text(margin, margin, rank, colour, scale=sc)
    s = 2.5 * sc
    box_w = max(text_w, int(2 * s) + 1)
    draw_suit(c, suit, margin + box_w / 2, margin + 7 * sc + 2 + s, s, colour)
    box_h = int(7 * sc + 3 + 2 * s) + 1
    turn_round(c, margin, margin, box_w + 1, box_h)


def turn_round(c, x, y, w, h):
    """Copies the box at (x, y) turned by half a circle into the opposite corner."""
    W, H = c.width, c.height
    for yy in range(h):
        for xx in range(w):
            px = c.pixels[y + yy][x + xx]
            if px != PAPER:
                c.pixels[H - 1 - (y + yy)][W - 1 - (x + xx)] = px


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
        sc = max(2, w // 18)
        c.glyph(int(w / 2 - 2.5 * sc), int(h / 2 - 3.5 * sc), rank, colour, scale=sc)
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
    s = 3.5 * glyph_scale(w)
    fill_polygon(c, star_points(margin + s, margin + s, s, s * 0.45), ink)
    turn_round(c, margin, margin, int(2 * s) + 2, int(2 * s) + 2)
    cx, cy = w / 2, h * 0.4
    outer = w * 0.26
    fill_polygon(c, star_points(cx, cy, outer, outer * 0.45), ink)
    fill_polygon(c, star_points(cx, cy, outer - 3, (outer - 3) * 0.45), fill)
    sign = draw_big_sign if big else draw_small_sign
    sign(c, w / 2, h * 0.72, w * 0.12, ink)
    return c


def back_cell(w, h, design):
    field, pattern = BACKS[design]
    c = rounded_card(w, h, PAPER, EDGE)
    m = max(4, w // 12)
    x0, y0, x1, y1 = m, m, w - m, h - m
    kind = design % 5
    step = max(6, w // 8)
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
            c.pixels[y][x] = pattern if on else field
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
        for y in range(cell_h):
            sheet.pixels[row * cell_h + y][col * cell_w:(col + 1) * cell_w] = cell.pixels[y]
    return sheet


# ---------------------------------------------------------------------------------------------
# Files


def bmp8_bytes(canvas):
    """The canvas as a bottom-up 8-bit BMP with a palette of exactly the colours it uses."""
    colours = sorted({px for row in canvas.pixels for px in row})
    if len(colours) > 256:
        raise ValueError("%d colours do not fit an 8-bit palette" % len(colours))
    index = {colour: i for i, colour in enumerate(colours)}
    row_size = (canvas.width + 3) & ~3
    pad = bytes(row_size - canvas.width)
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colours)
    offset = 14 + 40 + len(palette)
    image_size = row_size * canvas.height
    header = struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, image_size, 2835, 2835,
                       len(colours), 0)
    rows = [bytes(index[px] for px in canvas.pixels[y]) + pad for y in range(canvas.height - 1, -1, -1)]
    return header + info + palette + b"".join(rows)


def png_rgba_bytes(width, height, rgba_rows):
    """An 8-bit RGBA PNG. The image data is deflate stored blocks (zlib only for the checksums),
    so the bytes never depend on the compressor's version."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rgba_rows)
    blocks = []
    for start in range(0, len(raw), 65535):
        piece = raw[start:start + 65535]
        last = 1 if start + 65535 >= len(raw) else 0
        blocks.append(struct.pack("<BHH", last, len(piece), len(piece) ^ 0xFFFF) + piece)
    stream = b"\x78\x01" + b"".join(blocks) + struct.pack(">I", zlib.adler32(raw))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", stream) + chunk(b"IEND", b"")


def card_select_png(w, h):
    """The selection overlay: a translucent blue over one card's shape, clear outside it."""
    shape = rounded_card(w, h, PAPER, EDGE)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            px = shape.pixels[y][x]
            if px == KEY:
                row.append((0, 0, 0, 0))
            elif px == EDGE:
                row.append((24, 64, 200, 176))
            else:
                row.append((40, 96, 232, 96))
        rows.append(row)
    return png_rgba_bytes(w, h, rows)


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


def generate(kind, arg, sheets):
    if kind in ("bmp8", "bmp24"):
        if arg not in sheets:
            sheets[arg] = card_sheet(*arg)
        return bmp8_bytes(sheets[arg]) if kind == "bmp8" else artlib.bmp24_bytes(sheets[arg])
    if kind == "png":
        return card_select_png(*arg)
    return hand_cursor_bytes()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..", "..")))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)

    sheets = {}
    stale = []
    for name, (kind, arg) in sorted(FILES.items()):
        data = generate(kind, arg, sheets)
        path = os.path.join(args.root, name)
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
        print("out of date: " + path + " (run gen_cards.py)", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
