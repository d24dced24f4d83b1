"""Helpers for the programs' own pictures and sounds: fonts, keyed and translucent drawing on
Pillow images, 8-bit palettes, and the file writers (BMP, PNG, ICO, WAVE), plus the one command
line every generator shares. The output is the same bytes on every run of the same packages, so
generated files are committed and checked."""

import argparse
import io
import os
import struct
import sys
import wave

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # pragma: no cover - another python3 ahead of Debian's on PATH
    # Debian's python3-pil belongs to Debian's interpreter.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") \
            and sys.argv and sys.argv[0].endswith(".py"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
# Colour-key transparency of the programs' shaped windows and keyed pictures.
MAGENTA = (255, 0, 255)
KEY = MAGENTA

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# ---- fonts ---------------------------------------------------------------------------------

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
SANS_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SANS_BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
_fonts = {}


def _font(path, size, index=0):
    key = (path, size, index)
    if key not in _fonts:
        # The basic layout: no shaping library whose presence or version could move a glyph.
        _fonts[key] = ImageFont.truetype(path, size, index=index, layout_engine=ImageFont.Layout.BASIC)
    return _fonts[key]


def cjk_font(size):
    """WenQuanYi Zen Hei at `size` pixels: the Chinese texts."""
    return _font(CJK_FONT, size)


def sans_font(size, bold=True):
    """DejaVu Sans at `size` pixels: ranks, digits and signs."""
    return _font(SANS_BOLD_FONT if bold else SANS_FONT, size)


# ---- drawing -------------------------------------------------------------------------------


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    return tuple(max(0, min(255, int(round(a[i] + (b[i] - a[i]) * t)))) for i in range(len(a)))


def rgb(colour):
    return tuple(colour[:3])


def text_mask(size, xy, text, font, anchor="mm", stroke=0):
    """An "L" mask of `text` (anti-aliased) anchored at `xy`, widened by `stroke` pixels."""
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).text(xy, text, fill=255, font=font, anchor=anchor, stroke_width=stroke, stroke_fill=255)
    return mask


def paint(image, mask, colour):
    """Lays `colour` over `image` (RGB or RGBA) through the coverage `mask`."""
    if image.mode == "RGBA":
        layer = Image.new("RGBA", image.size, rgb(colour) + (255,))
        alpha = mask if len(colour) < 4 else Image.eval(mask, lambda v: v * colour[3] // 255)
        layer.putalpha(alpha)
        image.alpha_composite(layer)
    else:
        image.paste(Image.new("RGB", image.size, rgb(colour)), (0, 0), mask)


def draw_text(image, xy, text, font, colour, anchor="mm", outline=None, outline_width=1):
    """Anti-aliased text, optionally ringed by an outline colour."""
    if outline is not None:
        paint(image, text_mask(image.size, xy, text, font, anchor, outline_width), outline)
    paint(image, text_mask(image.size, xy, text, font, anchor), colour)


def text_width(text, font):
    left, _, right, _ = font.getbbox(text, anchor="ls")
    return right - left


def shape_mask(size, draw_shape):
    """A hard-edged "1"-like "L" mask (0 or 255): `draw_shape(ImageDraw)` fills it with 255."""
    mask = Image.new("L", size, 0)
    draw_shape(ImageDraw.Draw(mask))
    return mask


def vertical_gradient(size, top, bottom):
    """An RGB image blending from `top` (first row) to `bottom` (last row), both ends exact."""
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        column.putpixel((0, y), mix(top, bottom, y / (h - 1) if h > 1 else 0))
    return column.resize((w, h), Image.Resampling.NEAREST)


def radial_gradient(size, inner, outer, centre=None, radius=None):
    """An RGB image from `inner` at the centre to `outer` at `radius` (default: the corner)."""
    w, h = size
    cx, cy = centre if centre is not None else ((w - 1) / 2, (h - 1) / 2)
    r = radius if radius is not None else (cx * cx + cy * cy) ** 0.5
    # Distances on a coarse grid, smoothed by resizing: fast without array libraries.
    step = 4
    gw, gh = (w + step - 1) // step + 1, (h + step - 1) // step + 1
    grid = Image.new("L", (gw, gh))
    grid.putdata([min(255, int(255 * (((x * step - cx) ** 2 + (y * step - cy) ** 2) ** 0.5) / r))
                  for y in range(gh) for x in range(gw)])
    t = grid.resize((gw * step, gh * step), Image.Resampling.BILINEAR).crop((0, 0, w, h))
    lut = [mix(inner, outer, i / 255) for i in range(256)]
    return Image.merge("RGB", [t.point([c[k] for c in lut]) for k in range(3)])


def keyed(content, mask, key=KEY):
    """`content` where `mask` is set, the key colour elsewhere (the mask's edges stay hard)."""
    out = Image.new("RGB", content.size, key)
    out.paste(content.convert("RGB"), (0, 0), mask.point(lambda v: 255 if v >= 128 else 0))
    return out


# ---- files ---------------------------------------------------------------------------------


def to_palette(image, key=None):
    """An 8-bit palette image of an RGB image: its exact colours when there are at most 256;
    otherwise 255 colours by median cut, without dithering, and the key colour (when given and
    present) kept exact in the last entry."""
    image = image.convert("RGB")
    colours = image.getcolors(256)
    if colours is not None:
        ordered = sorted(c for _, c in colours)
        index = {c: i for i, c in enumerate(ordered)}
        out = Image.new("P", image.size)
        out.putpalette([v for c in ordered for v in c])
        out.putdata([index[px] for px in image.getdata()])
        return out
    key_mask = None
    if key is not None:
        key_mask = image.point(lambda v: 0).convert("L")
        key_mask.putdata([255 if px == tuple(key) else 0 for px in image.getdata()])
        if key_mask.getbbox() is None:
            key_mask = None
    source = image
    if key_mask is not None:
        # Key pixels take the first other colour, so no palette entry is spent near the key.
        other = next(px for px in image.getdata() if px != tuple(key))
        source = image.copy()
        source.paste(other, (0, 0), key_mask)
    out = source.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = (out.getpalette() or [])[:255 * 3]
    palette += [0] * (255 * 3 - len(palette))
    palette += list(key) if key is not None else [0, 0, 0]
    out.putpalette(palette)
    if key_mask is not None:
        out.paste(255, (0, 0), key_mask)
    return out


def bmp_bytes(image, bits=24, key=None):
    """A bottom-up BMP of 24 bits or, with bits=8, of a palette (see to_palette)."""
    if bits == 8:
        image = image if image.mode == "P" else to_palette(image, key)
    elif bits == 24:
        image = image.convert("RGB")
    else:
        raise ValueError("8 or 24 bits")
    out = io.BytesIO()
    image.save(out, "BMP")
    return out.getvalue()


def png_bytes(image):
    """A PNG of an RGBA (or RGB) image; no time stamps or text chunks."""
    out = io.BytesIO()
    image.save(out, "PNG", compress_level=9, optimize=False)
    return out.getvalue()


def ico_bytes(images):
    """An icon file of 32-bit entries (colour with alpha, then the AND mask) of RGBA images."""
    entries = []
    for image in images:
        w, h = image.size
        dib = io.BytesIO()
        image.convert("RGBA").save(dib, "DIB")
        data = dib.getvalue()
        data = data[:8] + struct.pack("<i", h * 2) + data[12:]  # colour and mask rows
        stride = ((w + 31) // 32) * 4
        alpha = image.convert("RGBA").getchannel("A")
        mask = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(stride)
            for x in range(w):
                if alpha.getpixel((x, y)) == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        entries.append((w, h, data + bytes(mask)))
    head = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    table, blobs = b"", b""
    for w, h, blob in entries:
        table += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset + len(blobs))
        blobs += blob
    return head + table + blobs


def wav_bytes(samples, rate, bits=16):
    """A mono PCM WAVE file of samples in -1..1 (clipped), 8 or 16 bits."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        if bits == 16:
            w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))
        else:
            w.writeframes(bytes(max(0, min(255, int(round(128 + s * 127)))) for s in samples))
    return out.getvalue()


# ---- sounds --------------------------------------------------------------------------------

SOUND_RATE = 22050


def speak(text, voice="cmn", speed=150, pitch=50):
    """`text` spoken by espeak-ng, as samples in -1..1 at SOUND_RATE (the synthesiser's own
    rate), silence at both ends cut off."""
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "speech.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", out, text],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(out, "rb") as w:
            if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, SOUND_RATE):
                raise ValueError("espeak-ng gave an unexpected format")
            frames = w.readframes(w.getnframes())
    samples = [v / 32768 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)]
    return trim(samples)


def trim(samples, threshold=0.01, margin=0.02):
    """Cuts the quiet ends, keeping `margin` seconds before the first and after the last sound."""
    loud = [i for i, v in enumerate(samples) if abs(v) > threshold]
    if not loud:
        return []
    keep = int(margin * SOUND_RATE)
    return samples[max(0, loud[0] - keep):loud[-1] + keep + 1]


def normalise(samples, peak=0.85):
    top = max((abs(v) for v in samples), default=0)
    return [v * peak / top for v in samples] if top > 0 else list(samples)


def fade(samples, seconds=0.01):
    """Short ramps at both ends, so no sound starts or stops with a click."""
    n = min(len(samples) // 2, int(seconds * SOUND_RATE))
    out = list(samples)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


def silence(seconds):
    return [0.0] * int(seconds * SOUND_RATE)


def tone(freq, seconds, volume=0.5, decay=0.0, harmonics=(1.0,), attack=0.005, glide=0.0):
    """A tone of `freq` Hz (sliding by `glide` Hz over its length) with the given overtone
    weights, a short attack and an exponential decay (`decay` per second)."""
    import math
    n = int(seconds * SOUND_RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / SOUND_RATE
        f = freq + glide * t / seconds if seconds > 0 else freq
        phase += 2 * math.pi * f / SOUND_RATE
        v = sum(w * math.sin(phase * (k + 1)) for k, w in enumerate(harmonics))
        env = min(1.0, t / attack) if attack > 0 else 1.0
        out.append(volume * v * env * math.exp(-decay * t))
    return out


def noise(seconds, volume=0.5, decay=30.0, seed=1, smooth=0.0):
    """Decaying noise from a fixed linear congruential sequence; `smooth` (0..1) darkens it."""
    import math
    n = int(seconds * SOUND_RATE)
    state, last, out = seed, 0.0, []
    for i in range(n):
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        v = state / 0x3FFFFFFF - 1.0
        last = smooth * last + (1 - smooth) * v
        out.append(volume * last * math.exp(-decay * i / SOUND_RATE))
    return out


def mixdown(*parts):
    """Sums sound parts given as (start seconds, samples)."""
    length = max((int(start * SOUND_RATE) + len(s) for start, s in parts), default=0)
    out = [0.0] * length
    for start, s in parts:
        offset = int(start * SOUND_RATE)
        for i, v in enumerate(s):
            out[offset + i] += v
    return out


# ---- the command line every generator shares ---------------------------------------------


def main(files, argv=None, description=None, root=ROOT, name=None):
    """Writes or checks generated files. `files` maps a path under the root to a function that
    returns the file's bytes (called once per run; shared work is the generator's to cache).

        --root FOLDER  where the paths start (default: the repository root)
        --check        write nothing; exit 1 when a file differs from what would be generated
    """
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=root)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    script = name or os.path.basename(sys.argv[0] or "the generator")
    stale = []
    for path in sorted(files):
        data = files[path]()
        full = os.path.join(args.root, path)
        if args.check:
            try:
                with open(full, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(full)
        else:
            os.makedirs(os.path.dirname(full) or ".", exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
    for full in stale:
        print("out of date: %s (run %s)" % (full, script), file=sys.stderr)
    return 1 if stale else 0


# ---- the hand-drawn canvas of the older generators -----------------------------------------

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
