"""What the pictures and the manual's numbers measure in an impulse response.

All functions take the response as an array of frames x channels and its
sample rate; the channels are combined by energy (left plus right power),
so a tail that moves between the speakers still decays as one sound.
"""

import numpy as np
import scipy.signal

# Below this the curves are silence, not sound: 10^-30 of the total energy.
_FLOOR_DB = -300.0


def energy_decay_db(samples):
    """Schroeder's backward integration: at each moment, the energy still to
    come, in dB relative to the whole response's energy.  It falls smoothly
    even when the response itself is a train of separate echoes, which is
    what makes the 60 dB decay time readable off it."""
    power = np.sum(np.square(samples), axis=1)
    remaining = np.cumsum(power[::-1])[::-1]
    total = remaining[0]
    if total <= 0.0:
        return np.full(len(power), _FLOOR_DB)
    with np.errstate(divide="ignore"):
        return np.maximum(10.0 * np.log10(remaining / total), _FLOOR_DB)


def decay_line(curve_db, sample_rate, top_db=-5.0, bottom_db=-35.0):
    """A straight line fitted to the decay curve between top_db and
    bottom_db (the usual T30 range), as (level at 0 s in dB, slope in dB/s).
    None when the curve does not fall far enough to fit.

    A render ends somewhere; the backward integral then misses the energy
    after the end and plunges in its last stretch.  The fit therefore stops
    at the level the curve has at 60 % of the render if that is higher than
    bottom_db."""
    bottom_db = max(bottom_db, curve_db[int(0.6 * len(curve_db))])
    inside = np.nonzero((curve_db <= top_db) & (curve_db >= bottom_db))[0]
    # Separate echoes make the curve a staircase; 10 dB hold enough steps
    # for the line to follow the slope and not one stair.
    if top_db - bottom_db < 10.0 or len(inside) < 0.02 * sample_rate:
        return None
    times = inside / sample_rate
    slope, level_at_zero = np.polyfit(times, curve_db[inside], 1)
    if slope >= 0.0:
        return None
    return level_at_zero, slope


def time_to_reach(line, level_db):
    """When the fitted decay line reaches level_db, in seconds."""
    level_at_zero, slope = line
    return (level_db - level_at_zero) / slope


def crossing_time(curve_db, sample_rate, level_db):
    """The first moment the decay curve is at or below level_db, in seconds;
    None if it never gets there."""
    below = np.nonzero(curve_db <= level_db)[0]
    return below[0] / sample_rate if len(below) else None


def echo_times_ms(samples, sample_rate, count=4, within_db=20.0, gap_ms=5.0):
    """The arrival times of the first echoes: peaks of the response no more
    than within_db below its loudest peak, at least gap_ms apart: the
    modulated lines smear a repeated echo over a few milliseconds, and one
    echo should count once."""
    envelope = np.max(np.abs(samples), axis=1)
    loudest = envelope.max()
    if loudest <= 0.0:
        return []
    peaks, _ = scipy.signal.find_peaks(
        envelope,
        height=loudest * 10.0 ** (-within_db / 20.0),
        distance=max(1, int(gap_ms * 1e-3 * sample_rate)))
    return [1000.0 * p / sample_rate for p in peaks[:count]]


def level_db(samples, sample_rate, bin_ms=1.0, floor_db=-60.0):
    """The peak level of each bin_ms slice in dB relative to the loudest
    sample: a view of the echo pattern in which quiet reflections show as
    well as loud ones.  Returns (bin start times in s, levels in dB)."""
    envelope = np.max(np.abs(samples), axis=1)
    width = max(1, int(bin_ms * 1e-3 * sample_rate))
    bins = len(envelope) // width
    peaks = envelope[:bins * width].reshape(bins, width).max(axis=1)
    loudest = envelope.max()
    with np.errstate(divide="ignore"):
        levels = 20.0 * np.log10(peaks / loudest) if loudest > 0 else np.full(bins, floor_db)
    return np.arange(bins) * width / sample_rate, np.maximum(levels, floor_db)


def tail_spectrogram(samples, sample_rate, seconds, time_bins=200, bands=96,
                     low_hz=50.0, high_hz=20000.0):
    """Power over time and frequency of the first `seconds` of the response,
    pooled into time_bins slices and `bands` log-spaced frequency bands (as
    the ear spaces pitch), in dB relative to the loudest cell.

    Returns (time edges in s, band edges in Hz, levels[bands, time_bins])."""
    frames = min(len(samples), int(seconds * sample_rate))
    window = 4096
    if frames < window:
        raise ValueError("the response is too short for a spectrogram")
    frequencies, times, power = scipy.signal.spectrogram(
        samples[:frames].T, fs=sample_rate, window="hann", nperseg=window,
        noverlap=window // 2, mode="psd")
    power = power.mean(axis=0)  # left and right together

    time_edges = np.linspace(0.0, frames / sample_rate, min(time_bins, power.shape[1]) + 1)
    slice_of_frame = np.clip(np.searchsorted(time_edges, times, side="right") - 1,
                             0, len(time_edges) - 2)
    pooled = np.zeros((power.shape[0], len(time_edges) - 1))
    np.add.at(pooled.T, slice_of_frame, power.T)
    counts = np.bincount(slice_of_frame, minlength=pooled.shape[1])
    pooled /= np.maximum(counts, 1)

    band_edges = np.geomspace(low_hz, high_hz, bands + 1)
    band_power = np.empty((bands, pooled.shape[1]))
    for band in range(bands):
        inside = (frequencies >= band_edges[band]) & (frequencies < band_edges[band + 1])
        if inside.any():
            band_power[band] = pooled[inside].mean(axis=0)
        else:  # a band narrower than the analysis resolution
            centre = np.sqrt(band_edges[band] * band_edges[band + 1])
            band_power[band] = pooled[np.argmin(np.abs(frequencies - centre))]

    loudest = band_power.max()
    with np.errstate(divide="ignore"):
        levels = 10.0 * np.log10(band_power / loudest) if loudest > 0 else band_power + _FLOOR_DB
    return time_edges, band_edges, np.maximum(levels, _FLOOR_DB)


# A render counts as complete once the energy still to come after its end is
# this far below the whole: the decay curve is then true to well under a dB
# down to -60 dB (the missing 10^-7.5 of the energy moves -60 dB by 0.14 dB).
COMPLETE_DB = -75.0


class DecayTimes:
    """The decay curve of one response and what is read off it."""

    def __init__(self, samples, sample_rate):
        self.curve_db = energy_decay_db(samples)
        self.sample_rate = sample_rate
        self.line = decay_line(self.curve_db, sample_rate)
        rendered = len(samples) / sample_rate
        # How long a render must be to hold the decay down to COMPLETE_DB,
        # judged from the straight stretch of the curve; None if it has not
        # started to fall yet.
        self.needed_seconds = (time_to_reach(self.line, COMPLETE_DB)
                               if self.line else None)
        self.complete = (self.needed_seconds is not None
                         and rendered >= self.needed_seconds)
        # T60, counted from the impulse: read off the curve where the render
        # holds it, else where the fitted line reaches -60 dB.
        self.extrapolated = not self.complete
        crossing = crossing_time(self.curve_db, sample_rate, -60.0)
        if self.complete and crossing is not None:
            self.t60 = crossing
        elif self.line:
            self.t60 = time_to_reach(self.line, -60.0)
            self.extrapolated = True
        else:
            self.t60 = None
