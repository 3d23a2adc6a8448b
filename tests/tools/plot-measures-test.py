"""The measurements behind the manual's numbers (tools/plots/response_measures.py),
on made-up responses whose answers are known: an exponentially decaying
noise of a given T60, and a train of clicks at given times."""

import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/plots"))

import response_measures  # noqa: E402

RATE = 48000


def decaying_noise(t60, seconds, onset=0.0):
    """Stereo noise whose energy falls 60 dB in t60 seconds after `onset`
    seconds of silence: a reverb tail in its simplest form."""
    noise = np.random.default_rng(7).standard_normal((int(seconds * RATE), 2))
    times = np.arange(len(noise)) / RATE - onset
    envelope = np.where(times >= 0.0, 10.0 ** (-3.0 * times / t60), 0.0)
    return noise * envelope[:, None]


class DecayTimeTest(unittest.TestCase):
    def test_t60_of_a_known_decay(self):
        # (case, T60, rendered seconds, pre-delay, T60 expected from the impulse,
        #  extrapolated, tolerance)
        cases = [
            ("whole decay", 1.5, 3.0, 0.0, 1.5, False, 0.03),
            ("after a pre-delay", 1.5, 3.5, 0.4, 1.9, False, 0.03),
            ("cut off at -30 dB", 2.0, 1.0, 0.0, 2.0, True, 0.10),
        ]
        for case, t60, seconds, onset, expected, extrapolated, tolerance in cases:
            with self.subTest(case):
                decay = response_measures.DecayTimes(decaying_noise(t60, seconds, onset), RATE)
                self.assertAlmostEqual(decay.t60, expected, delta=tolerance * expected)
                self.assertEqual(decay.extrapolated, extrapolated)
                self.assertEqual(decay.complete, not extrapolated)

    def test_a_render_too_short_to_fall_10_dB_has_no_t60(self):
        decay = response_measures.DecayTimes(decaying_noise(20.0, 1.0), RATE)
        self.assertIsNone(decay.t60)
        self.assertIsNone(decay.needed_seconds)

    def test_silence_has_no_t60(self):
        decay = response_measures.DecayTimes(np.zeros((RATE, 2)), RATE)
        self.assertIsNone(decay.t60)


class EchoTimesTest(unittest.TestCase):
    def test_first_echoes_of_a_click_train(self):
        response = np.zeros((RATE, 2))
        for ms, level in [(92, 0.5), (180, -0.3), (181, 0.2), (260, 0.004),
                          (300, 0.25), (410, 0.1), (500, 0.3)]:
            response[int(ms * RATE / 1000), 1 if ms == 300 else 0] = level
        # The click at 181 ms is the same smeared echo as 180 ms, the one at
        # 260 ms is 42 dB down, the echo at 300 ms is on the right only.
        self.assertEqual(
            [round(t) for t in response_measures.echo_times_ms(response, RATE)],
            [92, 180, 300, 410])

    def test_silence_has_no_echoes(self):
        self.assertEqual(response_measures.echo_times_ms(np.zeros((RATE, 2)), RATE), [])


if __name__ == "__main__":
    unittest.main()
