"""The measured numbers behind the pictures, as a Markdown table for the manual."""

import impulse_renders

HEADER = f"""# Measured impulse responses

Measured by `tools/plots/plot-responses.py` on renders of a unit impulse
through `kestrune-render` at 48 kHz: Mix 100 % (wet only), Delay
{impulse_renders.DELAY_MS} ms, every other control at its default.

- **T60**: the time from the impulse until the energy still to come (the
  backward-integrated impulse response) has fallen by 60 dB. A "≈" marks a
  time extrapolated along the straight stretch of the decay because the render
  ended first.
- **First echoes**: arrival times of the first peaks of the response that
  are within 20 dB of its loudest peak.

| Mode | Warp | Density | Feedback | T60 (s) | First echoes (ms) |
|---|---:|---:|---:|---:|---|
"""


def format_t60(decay):
    if decay.t60 is None:
        return "–"
    return f"{'≈ ' if decay.extrapolated else ''}{decay.t60:.2f}"


def table_row(mode_name, setting, decay, echo_times):
    echoes = ", ".join(f"{t:.1f}" for t in echo_times) or "–"
    return (f"| {mode_name} | {setting.warp:g} % | {setting.density:g} % | "
            f"{setting.feedback:g} % | {format_t60(decay)} | {echoes} |")


def write_numbers(path, rows):
    """rows: (mode name, Setting, DecayTimes, echo times in ms), in the
    order they are to appear."""
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEADER)
        for row in rows:
            out.write(table_row(*row) + "\n")
