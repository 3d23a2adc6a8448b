"""tools/plots/plot-responses.py run as the manual's author runs it, in its
quick setting, on the real kestrune-render: the pictures it promises are
there and are whole PNGs of a sensible size, its numbers are measured, and a
missing or failing renderer stops it with the reason.

Usage: plot-responses-test.py --script PLOT_SCRIPT --renderer KESTRUNE_RENDER
"""

import argparse
import os
import re
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

QUICK_MODES = ["gemini", "centaurus"]
PICTURES = [f"response-{mode}.png" for mode in QUICK_MODES] + [
    "modes-decay.png", "warp-and-density.png"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"\x00\x00\x00\x00IEND\xaeB`\x82"

arguments = None  # set from the command line before the tests run


def run_script(renderer, out_dir):
    return subprocess.run(
        [sys.executable, arguments.script, "--quick", "--renderer", renderer, "--out", out_dir],
        capture_output=True, text=True, timeout=300)


def png_problem(path):
    """What is wrong with the PNG at path, or None: the signature, a header
    chunk first, the end chunk last (a cut-off file lacks it) and a picture
    size a page can show."""
    with open(path, "rb") as picture:
        data = picture.read()
    if not data.startswith(PNG_SIGNATURE):
        return "no PNG signature"
    if data[12:16] != b"IHDR":
        return "no header chunk"
    if not data.endswith(PNG_END):
        return "no end chunk: the file is cut off"
    width, height = struct.unpack(">II", data[16:24])
    if not (300 <= width <= 2000 and 200 <= height <= 2000):
        return f"implausible size {width} x {height} px"
    return None


def numbers_rows(path):
    """The table rows of response-numbers.md as lists of cells."""
    with open(path, encoding="utf-8") as table:
        lines = [line.strip() for line in table if line.startswith("| ")]
    return [[cell.strip() for cell in line.strip("|").split("|")] for line in lines[1:]]


class QuickRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="plot-responses-test-")
        cls.out = os.path.join(cls.folder.name, "pictures")
        cls.result = run_script(arguments.renderer, cls.out)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_succeeds(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)

    def test_writes_every_picture_as_a_whole_png(self):
        for name in PICTURES:
            with self.subTest(picture=name):
                path = os.path.join(self.out, name)
                self.assertTrue(os.path.isfile(path), f"{name} was not written")
                self.assertIsNone(png_problem(path))
                self.assertIn(name, self.result.stdout, "the run does not say it wrote it")

    def test_measures_every_render(self):
        rows = numbers_rows(os.path.join(self.out, "response-numbers.md"))
        # Two modes at four settings, and Centaurus at Warp 0, Density 100 %
        # for the Warp-and-Density picture.
        self.assertEqual(len(rows), 9, rows)
        for mode, warp, density, feedback, t60, echoes in rows:
            with self.subTest(mode=mode, warp=warp, density=density, feedback=feedback):
                # The quick run's 4 s tails hold enough of a Feedback 50 %
                # decay to fit it; a Feedback 95 % one has barely started.
                if feedback == "50 %":
                    self.assertRegex(t60, r"^(≈ )?\d+\.\d\d$", "no decay time")
                    self.assertGreater(float(t60.lstrip("≈ ")), 1.0)
                times = [float(t) for t in echoes.split(", ")]
                self.assertEqual(times, sorted(times))
                if warp == "0 %" and density == "0 %":
                    # At Warp 0 all sixteen lines are the Delay long, 300 ms:
                    # the first echo arrives then, a sample or a modulation
                    # swing away.
                    self.assertAlmostEqual(times[0], 300.0, delta=3.0)


class RendererFailureTest(unittest.TestCase):
    """A run without a working renderer stops, says why, and draws nothing."""

    def test_stops_with_the_reason(self):
        with tempfile.TemporaryDirectory(prefix="plot-responses-test-") as folder:
            failing = os.path.join(folder, "failing-render")
            with open(failing, "w") as script:
                script.write("#!/bin/sh\necho 'cannot open the audio file' >&2\nexit 1\n")
            os.chmod(failing, stat.S_IRWXU)
            missing = os.path.join(folder, "no-such-render")
            cases = [
                ("missing renderer", missing, re.escape(missing)),
                ("failing renderer", failing,
                 r"exit status 1.*\n.*cannot open the audio file"),
            ]
            for case, renderer, reason in cases:
                with self.subTest(case):
                    out = os.path.join(folder, case.replace(" ", "-"))
                    run = run_script(renderer, out)
                    self.assertNotEqual(run.returncode, 0)
                    self.assertRegex(run.stderr, reason)
                    self.assertNotIn("Traceback", run.stderr)
                    pictures = os.listdir(out) if os.path.isdir(out) else []
                    self.assertEqual(pictures, [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--renderer", required=True)
    arguments, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
