#!/usr/bin/python3
"""Tells whether a recorded WAV file holds sound, or silence, in a window of time.

    wav_window.py FILE (--sound | --silent) [--from S] [--to S] [--level RMS] [--min-seconds S]
                  [--max-seconds S] [--min-length S]

The file is cut into 10 ms frames; a frame is loud when its RMS (over all channels, full scale 1)
reaches --level (default 0.01). --sound passes when the window holds at least --min-seconds
(default 0.05) of loud frames (and at most --max-seconds, when given), --silent when it holds none. It prints where the loud frames of
the window begin and end. --min-length fails a file shorter than S seconds (a recording that
missed its time). Exit status: 0 passed, 1 failed, 2 the file cannot be read.
Standard library only: 8-, 16- and 32-bit PCM.
"""

import argparse
import struct
import sys
import wave

FRAME_SECONDS = 0.01


def frame_levels(path):
    """(seconds per frame, RMS of each 10 ms frame) of a PCM WAV file."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = w.readframes(w.getnframes())
    if width == 1:
        values = [(b - 128) / 128 for b in data]
    elif width == 2:
        values = [v / 32768 for v in struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])]
    elif width == 4:
        values = [v / 2147483648 for v in struct.unpack("<%di" % (len(data) // 4), data[:len(data) // 4 * 4])]
    else:
        raise ValueError("unsupported sample width %d" % width)
    step = max(1, int(rate * FRAME_SECONDS)) * channels
    levels = []
    for start in range(0, len(values) - step + 1, step):
        chunk = values[start:start + step]
        levels.append((sum(v * v for v in chunk) / len(chunk)) ** 0.5)
    return FRAME_SECONDS, levels


def loud_frames(path, start=0.0, end=None, level=0.01):
    """Times (seconds) of the loud frames inside [start, end), and the loudest RMS there."""
    seconds, levels = frame_levels(path)
    times, top = [], 0.0
    for i, rms in enumerate(levels):
        t = i * seconds
        if t < start or (end is not None and t >= end):
            continue
        top = max(top, rms)
        if rms >= level:
            times.append(t)
    return times, top, len(levels) * seconds


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("file")
    kind = parser.add_mutually_exclusive_group(required=True)
    kind.add_argument("--sound", action="store_true")
    kind.add_argument("--silent", action="store_true")
    parser.add_argument("--from", dest="start", type=float, default=0.0)
    parser.add_argument("--to", dest="end", type=float, default=None)
    parser.add_argument("--level", type=float, default=0.01)
    parser.add_argument("--min-seconds", type=float, default=0.05)
    parser.add_argument("--max-seconds", type=float, default=None)
    parser.add_argument("--min-length", type=float, default=0.0)
    args = parser.parse_args(argv)
    try:
        times, top, length = loud_frames(args.file, args.start, args.end, args.level)
    except (OSError, EOFError, ValueError, wave.Error, struct.error) as e:
        print("%s: cannot read: %s" % (args.file, e), file=sys.stderr)
        return 2
    loud = len(times) * FRAME_SECONDS
    where = "loud from %.2f s to %.2f s" % (times[0], times[-1] + FRAME_SECONDS) if times else "no loud frame"
    print("%s: %.2f s long; window %.2f-%s s: %.2f s loud, %s, loudest RMS %.4f"
          % (args.file, length, args.start, "end" if args.end is None else "%.2f" % args.end, loud, where, top))
    if length < args.min_length:
        print("%s: shorter than %.2f s" % (args.file, args.min_length), file=sys.stderr)
        return 1
    if args.sound:
        return 0 if loud >= args.min_seconds and (args.max_seconds is None or loud <= args.max_seconds) else 1
    return 0 if not times else 1


if __name__ == "__main__":
    sys.exit(main())
