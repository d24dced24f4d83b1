#!/usr/bin/python3
"""Finds the notes of the table's game-start sound (440, 554 and 659 Hz, in that order) in what a
sound server played: find_notes.py output.raw (16-bit stereo at 44100 Hz). Exit 0 when found."""

import math
import struct
import sys

NOTES = [440.0, 554.0, 659.0]
WINDOW = 0.02  # seconds


def goertzel(samples, rate, freq):
    k = 2 * math.cos(2 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / max(1, len(samples))


def main(path):
    rate, channels = 44100, 2
    with open(path, "rb") as f:
        raw = f.read()
    raw = raw[:len(raw) // 4 * 4]
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    mono = [sum(values[i:i + channels]) / (channels * 32768.0) for i in range(0, len(values), channels)]
    step = int(rate * WINDOW)
    # The loudest note of each window, where anything sounds.
    sequence = []
    for start in range(0, len(mono) - step, step):
        chunk = mono[start:start + step]
        levels = [goertzel(chunk, rate, f) for f in NOTES]
        best = max(range(3), key=lambda i: levels[i])
        if levels[best] > 0.02 and levels[best] > 4 * sorted(levels)[1]:
            sequence.append(best)
    runs = []
    for note in sequence:
        if runs and runs[-1][0] == note:
            runs[-1][1] += 1
        else:
            runs.append([note, 1])
    long_runs = [note for note, count in runs if count * WINDOW >= 0.08]
    print("windows with a note:", len(sequence), "runs:", runs)
    return 0 if long_runs == [0, 1, 2] else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
