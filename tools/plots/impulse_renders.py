"""Impulse responses of the real processor, rendered by kestrune-render.

A unit impulse (one sample at 1.0, then silence) played through a linear
effect returns its impulse response: every echo the delay network makes of
that single click, at its true time and level.  The renders run at Mix 100 %
so that the dry click itself stays out of the picture.
"""

import dataclasses
import os
import subprocess

import numpy as np
import soundfile

from response_measures import DecayTimes

SAMPLE_RATE = 48000

# The delay time the pictures are drawn at.  It is the plug-in's default, set
# explicitly so that the pictures stay true to their captions if the default
# ever moves.
DELAY_MS = 300


class RendererError(RuntimeError):
    """The renderer is missing, failed, or wrote something unexpected."""


@dataclasses.dataclass(frozen=True)
class Setting:
    """The controls a picture compares; all others stay at their defaults."""

    warp: float
    density: float
    feedback: float

    def label(self):
        return (f"Warp {self.warp:g} %, Density {self.density:g} %, "
                f"Feedback {self.feedback:g} %")


@dataclasses.dataclass
class Response:
    mode_number: int
    setting: Setting
    samples: np.ndarray  # frames x 2 (left, right), float64
    sample_rate: int

    @property
    def seconds(self):
        return len(self.samples) / self.sample_rate


def write_impulse(path):
    """A stereo unit impulse: a centred click, as on a send from a mono track."""
    impulse = np.zeros((48, 2), dtype=np.float32)
    impulse[0, :] = 1.0
    soundfile.write(path, impulse, SAMPLE_RATE, subtype="FLOAT")


def check_renderer(renderer):
    if not os.path.isfile(renderer):
        raise RendererError(
            f"kestrune-render not found at {renderer}; build it "
            "(cmake --build build --target kestrune-render) or pass --renderer PATH")
    if not os.access(renderer, os.X_OK):
        raise RendererError(f"{renderer} is not executable")


def run_renderer(command):
    """Runs kestrune-render (command[0]) and returns what it printed."""
    try:
        finished = subprocess.run(command, capture_output=True, text=True)
    except OSError as error:
        raise RendererError(f"cannot run {command[0]}: {error}") from error
    if finished.returncode != 0:
        raise RendererError(
            f"kestrune-render failed (exit status {finished.returncode}) on: "
            f"{' '.join(command)}\n{finished.stderr.strip()}")
    return finished.stdout


def list_modes(renderer):
    """The modes as the renderer's mode table lists them (--list-modes: choice
    number, host value, name and golden file per line, separated by tabs), as
    a dict from the choice number that --text Mode= takes to the name."""
    listing = run_renderer([renderer, "--list-modes"])
    modes = {}
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) != 4 or not fields[0].isdigit():
            raise RendererError(f"{renderer} --list-modes wrote an unexpected line: {line!r}")
        modes[int(fields[0])] = fields[2]
    if not modes:
        raise RendererError(f"{renderer} --list-modes listed no mode")
    return modes


def render(renderer, impulse_path, work_dir, mode_number, setting, tail_seconds):
    out_path = os.path.join(
        work_dir, f"mode{mode_number}-w{setting.warp:g}-d{setting.density:g}"
                  f"-f{setting.feedback:g}.wav")
    command = [
        renderer, impulse_path, out_path,
        "--text", f"Mode={mode_number}",
        "--text", "Mix=100",
        "--text", f"Delay_Ms={DELAY_MS}",
        "--text", f"DelayWarp={setting.warp:g}",
        "--text", f"Density={setting.density:g}",
        "--text", f"Feedback={setting.feedback:g}",
        "--tail", f"{tail_seconds:.3f}",
    ]
    run_renderer(command)

    try:
        samples, rate = soundfile.read(out_path, dtype="float64", always_2d=True)
    except RuntimeError as error:
        raise RendererError(f"cannot read the render {out_path}: {error}") from error
    finally:
        if os.path.exists(out_path):
            os.remove(out_path)
    if rate != SAMPLE_RATE or samples.shape[1] != 2:
        raise RendererError(
            f"kestrune-render wrote {samples.shape[1]} channels at {rate} Hz; "
            f"expected stereo at {SAMPLE_RATE} Hz")
    if not np.all(np.isfinite(samples)):
        raise RendererError(f"the render of mode {mode_number}, {setting.label()} "
                            "holds samples that are not finite")
    return Response(mode_number, setting, samples, rate)


def render_until_decayed(renderer, impulse_path, work_dir, mode_number, setting,
                         first_tail, longest_tail):
    """Renders with a tail long enough to hold the whole decay: a first render
    shows how fast the energy falls, and a longer one follows if the decay
    would run past its end (at Feedback 95 % a tail rings for tens of
    seconds).  Never longer than longest_tail; the decay times then say they
    are extrapolated.  Returns (Response, DecayTimes)."""
    tail = min(first_tail, longest_tail)
    while True:
        response = render(renderer, impulse_path, work_dir, mode_number, setting, tail)
        decay = DecayTimes(response.samples, response.sample_rate)
        if decay.complete or tail >= longest_tail:
            return response, decay
        wanted = decay.needed_seconds + 1.0 if decay.needed_seconds else 2.0 * tail
        tail = min(max(wanted, 1.5 * tail), longest_tail)
