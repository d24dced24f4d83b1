#!/usr/bin/python3
"""Checks a recording of Dove's game against the harness's timeline.

    dove_sound_check.py RECORDING TIMELINE RECORD_START_MS RES_FOLDER

The timeline holds "UNIX_MS MOMENT SOUND" lines: from that moment until the next, SOUND (a WAVE
resource name, res/snd_<name>.wav) must start within the latency and its loudness over time must
follow the resource's; "-" means nothing is heard; "DEAL" is the deal: a card sound a tick, then
GAME_START. Lines starting with "#" are measured times, printed. Exit status 0 when every moment
holds, 1 when one does not, 2 when a file cannot be read.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools",
                                "art", "sound"))
import wav_window  # noqa: E402

LEVEL = 0.01
# From the harness's call to the first loud frame: Wine's mixer and the server's buffers.
LATENCY = 0.8
MATCH = 0.7


def correlation(a, b):
    n = min(len(a), len(b))
    if n < 3:
        return 0.0
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    if va == 0 or vb == 0:
        return 0.0
    return sum((x - ma) * (y - mb) for x, y in zip(a, b)) / (va * vb) ** 0.5


def fit(levels, onset, env, expected):
    """How well the recording from `onset` follows `env`: the best correlation over a shift of
    up to 20 ms, over the longer of `env` and the expected sound (`env` padded with silence), so
    that a sound shorter or longer than the one played matches worse."""
    n = max(len(env), len(expected))
    padded = list(env) + [0.0] * (n - len(env))
    best = 0.0
    for shift in range(-2, 3):
        start = max(0, onset + shift)
        got = levels[start:start + n]
        if len(got) == n:
            best = max(best, correlation(got, padded))
    return best


def loud_span(levels):
    """Index of the first and one past the last loud frame of an envelope."""
    loud = [i for i, v in enumerate(levels) if v >= LEVEL]
    return (loud[0], loud[-1] + 1) if loud else (0, 0)


def bursts(levels, start, end, gap=2):
    """Start indices of runs of loud frames in [start, end) separated by at least `gap` quiet ones."""
    found, quiet = [], gap
    for i in range(start, end):
        if levels[i] >= LEVEL:
            if quiet >= gap:
                found.append(i)
            quiet = 0
        else:
            quiet += 1
    return found


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    recording, timeline, record_start, res = argv[1], argv[2], int(argv[3]), argv[4]
    try:
        step, levels = wav_window.frame_levels(recording)
        with open(timeline) as f:
            lines = [line.split() for line in f if line.strip()]
    except (OSError, EOFError, ValueError) as e:
        print("cannot read: %s" % e, file=sys.stderr)
        return 2
    moments = []
    for fields in lines:
        if fields[0] == "#":
            print("measured: %s" % " ".join(fields[1:]))
        elif len(fields) == 3:
            moments.append(((int(fields[0]) - record_start) / 1000.0, fields[1], fields[2]))
    if not moments:
        print("FAIL: the timeline is empty")
        return 1
    length = len(levels) * step
    print("recording %.2f s; %d moments" % (length, len(moments)))
    envelopes = {}

    def envelope(name):
        if name not in envelopes:
            _, env = wav_window.frame_levels(os.path.join(res, "snd_%s.wav" % name.lower()))
            first, last = loud_span(env)
            envelopes[name] = env[first:last]
        return envelopes[name]

    failed = 0
    for i, (at, moment, sound) in enumerate(moments):
        until = moments[i + 1][0] if i + 1 < len(moments) else length
        if until > length + 0.05:
            print("FAIL %s: the recording ends at %.2f s, before %.2f s" % (moment, length, until))
            failed += 1
            continue
        lo, hi = max(0, int(round(at / step))), min(len(levels), int(round(until / step)))
        window = levels[lo:hi]
        loud = [lo + j for j, v in enumerate(window) if v >= LEVEL]
        top = max(window) if window else 0.0
        head = "%-14s %6.2f-%6.2f s %-16s" % (moment, at, until, sound)
        if sound == "-":
            ok = not loud
            print("%s %s: %d loud frames, loudest RMS %.4f" % ("ok  " if ok else "FAIL", head, len(loud), top))
            failed += not ok
            continue
        if not loud:
            print("FAIL %s: silent (loudest RMS %.4f)" % (head, top))
            failed += 1
            continue
        onset = loud[0] * step - at
        notes = ["onset +%.2f s" % onset, "%.2f s loud" % (len(loud) * step), "RMS %.3f" % top]
        ok = onset <= LATENCY
        if sound == "DEAL":
            # 17 card sounds 120 ms apart, the last cut short by GAME_START.
            ticks = bursts(levels, loud[0], min(hi, loud[0] + int(2.2 / step)))
            gaps = [(b - a) * step for a, b in zip(ticks, ticks[1:])]
            notes.append("%d card sounds" % len(ticks))
            if gaps:
                notes.append("%.3f s apart" % (sum(gaps) / len(gaps)))
            ok = ok and len(ticks) >= 12 and all(0.07 <= g <= 0.25 for g in gaps[:-1])
            expected = envelope("GAME_START")
            tail = levels[ticks[-1]:ticks[-1] + len(expected)] if ticks else []
            r = correlation(tail, expected)
            notes.append("GAME_START at +%.2f s matches %.2f" % ((ticks[-1] - lo) * step if ticks else 0, r))
            ok = ok and r >= MATCH
        else:
            expected = envelope(sound)
            r = fit(levels, loud[0], expected, expected)
            # The best of the program's other sounds, so that a wrong sound shows.
            others = []
            for name in os.listdir(res):
                if name.startswith("snd_") and name.endswith(".wav"):
                    other = name[4:-4].upper()
                    if other != sound:
                        others.append((fit(levels, loud[0], envelope(other), expected), other))
            best = max(others) if others else (0.0, "")
            notes.append("matches %.2f (best other %s %.2f)" % (r, best[1], best[0]))
            span = (loud[-1] + 1 - loud[0]) * step
            want = len(expected) * step
            notes.append("lasts %.2f s of %.2f s" % (span, want))
            ok = ok and r >= MATCH and r > best[0] and 0.7 * want <= span <= want + 0.15
        print("%s %s: %s" % ("ok  " if ok else "FAIL", head, ", ".join(notes)))
        failed += not ok
    print("%d of %d moments hold" % (len(moments) - failed, len(moments)))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
