"""Drawing helpers for the programs' own bitmaps: an RGB canvas, shapes, gradients, a small
pixel font, and a 24-bit BMP writer. Python standard library only; the output is the same bytes
on every run, so generated files can be committed and checked."""

import struct

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
# Colour-key transparency of the programs' shaped windows.
MAGENTA = (255, 0, 255)


def _clamp(value):
    return max(0, min(255, int(round(value))))


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    return tuple(_clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    """Pixels in rows top-down; drawing outside the canvas is clipped."""

    def __init__(self, width, height, background=WHITE):
        if width <= 0 or height <= 0:
            raise ValueError("canvas size must be positive")
        self.width = width
        self.height = height
        self.pixels = [[tuple(background) for _ in range(width)] for _ in range(height)]

    def get(self, x, y):
        return self.pixels[y][x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = tuple(colour)

    def fill_rect(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                self.pixels[yy][xx] = tuple(colour)

    def border(self, x, y, w, h, colour, thickness=1):
        """Outline of the rectangle, `thickness` pixels wide, drawn inside it."""
        t = min(thickness, (w + 1) // 2, (h + 1) // 2)
        self.fill_rect(x, y, w, t, colour)
        self.fill_rect(x, y + h - t, w, t, colour)
        self.fill_rect(x, y, t, h, colour)
        self.fill_rect(x + w - t, y, t, h, colour)

    def gradient(self, x, y, w, h, start, end, vertical=True):
        """Linear blend from `start` (top or left) to `end` (bottom or right), both ends exact."""
        steps = (h if vertical else w) - 1
        for i in range(h if vertical else w):
            colour = mix(start, end, i / steps if steps > 0 else 0)
            if vertical:
                self.fill_rect(x, y + i, w, 1, colour)
            else:
                self.fill_rect(x + i, y, 1, h, colour)

    def disc(self, cx, cy, radius, colour):
        """Filled circle of pixel centres within `radius` of (cx, cy); centres may be halves."""
        r2 = radius * radius
        for yy in range(self.height):
            for xx in range(self.width):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= r2:
                    self.pixels[yy][xx] = tuple(colour)

    def ring(self, cx, cy, outer, inner, colour):
        r_out, r_in = outer * outer, inner * inner
        for yy in range(self.height):
            for xx in range(self.width):
                d = (xx - cx) ** 2 + (yy - cy) ** 2
                if r_in < d <= r_out:
                    self.pixels[yy][xx] = tuple(colour)

    def line(self, x0, y0, x1, y1, colour):
        """Integer line, both end points included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def glyph(self, x, y, char, colour, scale=1):
        """One character of the 5 x 7 font at (x, y); unknown characters draw a box."""
        rows = FONT_5X7.get(char, FONT_5X7["?"])
        for gy, bits in enumerate(rows):
            for gx in range(5):
                if bits & (0x10 >> gx):
                    self.fill_rect(x + gx * scale, y + gy * scale, scale, scale, colour)

    def text(self, x, y, text, colour, scale=1, spacing=1):
        """Characters left to right, `spacing` font pixels apart; returns the width drawn."""
        advance = (5 + spacing) * scale
        for i, ch in enumerate(text):
            self.glyph(x + i * advance, y, ch, colour, scale)
        return len(text) * advance - spacing * scale if text else 0


# 5 x 7 pixel font: one int a row, bit 4 the leftmost pixel.
FONT_5X7 = {
    "0": [0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E],
    "1": [0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E],
    "2": [0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F],
    "3": [0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E],
    "4": [0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02],
    "5": [0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E],
    "6": [0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E],
    "7": [0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08],
    "8": [0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E],
    "9": [0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C],
    "A": [0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11],
    "B": [0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E],
    "C": [0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E],
    "D": [0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C],
    "E": [0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F],
    "G": [0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F],
    "J": [0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C],
    "K": [0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11],
    "M": [0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11],
    "P": [0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10],
    "Q": [0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D],
    "S": [0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E],
    "+": [0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00],
    "-": [0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00],
    ":": [0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00],
    " ": [0x00] * 7,
    "?": [0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F],
}


def bmp24_bytes(canvas):
    """The canvas as a bottom-up 24-bit BMP (BITMAPFILEHEADER + BITMAPINFOHEADER), rows padded
    to four bytes with zeros."""
    row_size = (canvas.width * 3 + 3) & ~3
    pad = bytes(row_size - canvas.width * 3)
    image_size = row_size * canvas.height
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, image_size, 2835, 2835, 0, 0)
    rows = []
    for y in range(canvas.height - 1, -1, -1):
        rows.append(b"".join(bytes((b, g, r)) for (r, g, b) in canvas.pixels[y]) + pad)
    return header + info + b"".join(rows)


def write_bmp24(canvas, path):
    with open(path, "wb") as f:
        f.write(bmp24_bytes(canvas))
