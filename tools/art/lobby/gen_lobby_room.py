#!/usr/bin/python3
"""Generates the room page's own pictures and sounds. Re-runnable: the same bytes every time.

    gen_lobby_room.py [--root FOLDER] [--check]

user_status.bmp: the user list's status pictures, one strip of 10 x 6 pictures 27 pixels wide
(a row of six per kind of user: plain, friend, detested, members 1 to 4, unused, masters 1 and
2), one per status (in the room, seated, ready, looking on, playing, dropped); RGB(255, 0, 255)
is see-through. bugle.wav: the short horn call a bugle line plays.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import artlib  # noqa: E402
from artlib import Image, ImageDraw  # noqa: E402

RES = "lobby/rooms/win/res"
KEY = artlib.KEY
ICON_W, ICON_H = 27, 18
ROWS, STATUSES = 10, 6

# The person's colour by kind of user.
KINDS = [
    (96, 110, 130),   # plain
    (40, 150, 70),    # friend
    (120, 120, 120),  # detested
    (220, 150, 30),   # member 1
    (230, 120, 20),   # member 2
    (210, 80, 40),    # member 3
    (190, 40, 60),    # member 4
    (96, 110, 130),   # unused
    (40, 90, 200),    # master 1
    (130, 50, 190),   # master 2, and the marked right
]
# The status mark beside the person.
MARKS = [None, (70, 70, 70), (40, 170, 40), (40, 120, 220), (220, 40, 40), (150, 150, 150)]


def icon(kind, status):
    image = Image.new("RGB", (ICON_W, ICON_H), KEY)
    d = ImageDraw.Draw(image)
    colour = KINDS[kind]
    # A head and shoulders on the left.
    d.ellipse((3, 1, 10, 8), fill=colour)
    d.pieslice((1, 8, 13, 22), 180, 360, fill=colour)
    if kind == 2:  # detested: struck through
        d.line((1, 16, 13, 2), fill=(200, 30, 30), width=2)
    mark = MARKS[status]
    if mark is not None:
        if status == 1:    # seated: a chair
            d.rectangle((16, 8, 24, 10), fill=mark)
            d.rectangle((16, 2, 18, 10), fill=mark)
            d.rectangle((16, 11, 17, 15), fill=mark)
            d.rectangle((23, 11, 24, 15), fill=mark)
        elif status == 2:  # ready: a tick
            d.line((16, 9, 19, 13), fill=mark, width=2)
            d.line((19, 13, 25, 4), fill=mark, width=2)
        elif status == 3:  # looking on: an eye
            d.ellipse((15, 5, 25, 12), outline=mark, width=1)
            d.ellipse((18, 6, 22, 11), fill=mark)
        elif status == 4:  # playing: a dot
            d.ellipse((16, 4, 24, 12), fill=mark)
        else:              # dropped: a cross
            d.line((16, 4, 24, 12), fill=mark, width=2)
            d.line((16, 12, 24, 4), fill=mark, width=2)
    return image


def status_strip():
    strip = Image.new("RGB", (ICON_W * ROWS * STATUSES, ICON_H), KEY)
    for kind in range(ROWS):
        for status in range(STATUSES):
            strip.paste(icon(kind, status), ((kind * STATUSES + status) * ICON_W, 0))
    return artlib.bmp_bytes(strip, bits=24)


def bugle():
    # Two rising horn notes with brassy overtones.
    brass = (1.0, 0.6, 0.4, 0.25, 0.12)
    first = artlib.tone(523.25, 0.16, volume=0.3, decay=2.0, harmonics=brass, attack=0.02)
    second = artlib.tone(783.99, 0.34, volume=0.3, decay=3.0, harmonics=brass, attack=0.02)
    samples = artlib.fade(first + artlib.silence(0.03) + second, 0.02)
    return artlib.wav_bytes(artlib.normalise(samples, 0.7), artlib.SOUND_RATE)


def files():
    return {
        os.path.join(RES, "user_status.bmp"): status_strip,
        os.path.join(RES, "bugle.wav"): bugle,
    }


if __name__ == "__main__":
    sys.exit(artlib.main(files(), description=__doc__))
