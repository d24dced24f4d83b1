"""Helpers for the programs' own pictures and sounds: real fonts, keyed and translucent drawing on
Pillow images, 8-bit palettes, the files (BMP and PNG through Pillow's writers; ICO and WAVE
through small ones), synthesised and spoken sounds, and the one command line every generator
shares. The output is the same bytes on every run of the same packages, so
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


def to_palette(image, exact=()):
    """An 8-bit palette image of an RGB image: its own colours when there are at most 256;
    otherwise the colours in `exact` (a key colour, a suit's ink) kept as they are and the rest
    reduced by median cut, without dithering, to the entries left."""
    image = image.convert("RGB")
    colours = image.getcolors(256)
    if colours is not None:
        ordered = sorted(c for _, c in colours)
        index = {c: i for i, c in enumerate(ordered)}
        out = Image.new("P", image.size)
        out.putpalette([v for c in ordered for v in c])
        out.putdata([index[px] for px in image.getdata()])
        return out
    pixels = list(image.getdata())
    present = sorted({tuple(c) for c in exact} & set(pixels))
    kept = {c: 256 - len(present) + i for i, c in enumerate(present)}
    source = image
    if kept:
        # Kept pixels take another colour of the picture, so no reduced entry is spent on them.
        other = next(px for px in pixels if px not in kept)
        source = Image.new("RGB", image.size)
        source.putdata([other if px in kept else px for px in pixels])
    out = source.quantize(colors=256 - len(present), method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = (out.getpalette() or [])[:(256 - len(present)) * 3]
    palette += [0] * ((256 - len(present)) * 3 - len(palette))
    for c in present:
        palette += list(c)
    out.putpalette(palette)
    if kept:
        out.putdata([kept.get(px, q) for px, q in zip(pixels, out.getdata())])
    return out


def bmp_bytes(image, bits=24, key=None, exact=()):
    """A bottom-up BMP of 24 bits or, with bits=8, of a palette (see to_palette) that keeps the
    key colour and the `exact` colours."""
    if bits == 8:
        image = image if image.mode == "P" else to_palette(image, ((key,) if key else ()) + tuple(exact))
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


# ---- a canvas with the shortcuts the generators draw with ------------------------------------


def circle_mask(size, cx, cy, outer, inner=0.0, factor=8):
    """A hard-edged "L" mask of the pixels whose centres lie within `outer` of (cx, cy) and beyond
    `inner`: drawn `factor` times larger and reduced, so small circles stay round."""
    big = Image.new("L", (size[0] * factor, size[1] * factor), 0)
    d = ImageDraw.Draw(big)

    def box(r):
        # Pixel (x, y) of the picture covers big pixels x * factor .. (x + 1) * factor - 1; its
        # centre is at big coordinate (x + 0.5) * factor - 0.5.
        c = ((cx + 0.5) * factor - 0.5, (cy + 0.5) * factor - 0.5)
        return (c[0] - r * factor, c[1] - r * factor, c[0] + r * factor, c[1] + r * factor)

    d.ellipse(box(outer), fill=255)
    if inner > 0:
        d.ellipse(box(inner), fill=0)
    return big.resize(size, Image.Resampling.BOX).point(lambda v: 255 if v >= 128 else 0)


class Canvas:
    """An RGB Pillow image (`image`) with shortcuts in pixel coordinates: rectangles, outlines,
    gradients, discs, rings, lines and text. Drawing outside the canvas is clipped."""

    def __init__(self, width, height, background=WHITE):
        if width <= 0 or height <= 0:
            raise ValueError("canvas size must be positive")
        self.image = Image.new("RGB", (width, height), tuple(background))
        self.draw = ImageDraw.Draw(self.image)

    @property
    def width(self):
        return self.image.width

    @property
    def height(self):
        return self.image.height

    def get(self, x, y):
        return self.image.getpixel((x, y))

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.image.putpixel((x, y), tuple(colour))

    def fill_rect(self, x, y, w, h, colour):
        if w > 0 and h > 0:
            self.draw.rectangle((x, y, x + w - 1, y + h - 1), fill=tuple(colour))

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
        """Filled circle of `radius` around (cx, cy); centres may be halves."""
        self.image.paste(tuple(colour), (0, 0), circle_mask(self.image.size, cx, cy, radius))

    def ring(self, cx, cy, outer, inner, colour):
        """The band between two circles around (cx, cy)."""
        self.image.paste(tuple(colour), (0, 0), circle_mask(self.image.size, cx, cy, outer, inner))

    def line(self, x0, y0, x1, y1, colour, width=1):
        """A straight line, both end points included."""
        self.draw.line((x0, y0, x1, y1), fill=tuple(colour), width=width)

    def polygon(self, points, colour):
        if len(points) >= 3:
            self.draw.polygon([tuple(p) for p in points], fill=tuple(colour))

    def text(self, x, y, text, colour, size, font=None, anchor="la"):
        """Anti-aliased text at (x, y) (Pillow anchor, default the left of the ascender line) in
        `font` (default: DejaVu Sans Bold at `size` pixels); returns the width drawn."""
        font = font or sans_font(size)
        draw_text(self.image, (x, y), text, font, colour, anchor=anchor)
        return text_width(text, font)

    def bmp(self, bits=24, key=None, exact=()):
        return bmp_bytes(self.image, bits, key, exact)
