"""Checks of the recording check: sound and silence found at their times in 8- and 16-bit,
mono and stereo files; broken files refused."""

import io
import math
import os
import struct
import sys
import tempfile
import unittest
import wave
from contextlib import redirect_stdout, redirect_stderr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wav_window  # noqa: E402


def write(path, rate, channels, width, seconds, tone_from, tone_to, volume=0.5):
    frames = []
    for i in range(int(seconds * rate)):
        t = i / rate
        v = volume * math.sin(2 * math.pi * 440 * t) if tone_from <= t < tone_to else 0.0
        if width == 2:
            frames.append(struct.pack("<h", int(v * 32767)) * channels)
        else:
            frames.append(bytes([int(128 + v * 127)]) * channels)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(b"".join(frames))


def run(*args):
    with redirect_stdout(io.StringIO()), redirect_stderr(io.StringIO()):
        return wav_window.main(list(args))


class WavWindow(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def file(self, name, **kw):
        path = os.path.join(self.tmp.name, name)
        write(path, **kw)
        return path

    def test_tone_found_in_its_window_only(self):
        for rate, channels, width in ((44100, 2, 2), (22050, 1, 2), (11025, 1, 1)):
            path = self.file("t.wav", rate=rate, channels=channels, width=width, seconds=2.0, tone_from=0.5,
                             tone_to=1.0)
            times, top, length = wav_window.loud_frames(path)
            self.assertAlmostEqual(times[0], 0.5, delta=0.011)
            self.assertAlmostEqual(times[-1] + 0.01, 1.0, delta=0.011)
            self.assertAlmostEqual(length, 2.0, delta=0.011)
            self.assertGreater(top, 0.3)
            self.assertEqual(run(path, "--sound", "--from", "0.4", "--to", "1.1", "--min-seconds", "0.45"), 0)
            self.assertEqual(run(path, "--silent", "--to", "0.49"), 0)
            self.assertEqual(run(path, "--silent", "--from", "1.01"), 0)
            self.assertEqual(run(path, "--silent"), 1)
            self.assertEqual(run(path, "--sound", "--to", "0.49"), 1)

    def test_too_little_or_too_much_sound_fails(self):
        path = self.file("t.wav", rate=22050, channels=1, width=2, seconds=1.0, tone_from=0.2, tone_to=0.3)
        self.assertEqual(run(path, "--sound", "--min-seconds", "0.2"), 1)
        self.assertEqual(run(path, "--sound", "--max-seconds", "0.05"), 1)
        self.assertEqual(run(path, "--sound", "--min-seconds", "0.08", "--max-seconds", "0.12"), 0)

    def test_quiet_sound_is_under_the_level(self):
        path = self.file("q.wav", rate=22050, channels=1, width=2, seconds=1.0, tone_from=0.0, tone_to=1.0,
                         volume=0.005)
        self.assertEqual(run(path, "--silent"), 0)
        self.assertEqual(run(path, "--sound", "--level", "0.001"), 0)

    def test_short_recording_fails_its_length(self):
        path = self.file("s.wav", rate=44100, channels=2, width=2, seconds=0.3, tone_from=9, tone_to=9)
        self.assertEqual(run(path, "--silent"), 0)
        self.assertEqual(run(path, "--silent", "--min-length", "0.5"), 1)

    def test_unreadable_files(self):
        broken = os.path.join(self.tmp.name, "broken.wav")
        with open(broken, "wb") as f:
            f.write(b"RIFF\x10\x00\x00\x00WAVEjunk")
        self.assertEqual(run(broken, "--sound"), 2)
        self.assertEqual(run(os.path.join(self.tmp.name, "missing.wav"), "--silent"), 2)


if __name__ == "__main__":
    unittest.main()
