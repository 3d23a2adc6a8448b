"""The manual's pictures of impulse responses, drawn with matplotlib.

Dark lines on a white page, axes labelled with their units, and PNGs kept
small: the spectrograms are pooled into coarse cells, and every picture is
stored with a 256-colour palette, which plots like these survive unchanged
to the eye at a third of the size.
"""

import io

import matplotlib

matplotlib.use("Agg")  # files only, no display

import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.ticker  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

import response_measures  # noqa: E402

# One colour per compared setting, the same in every panel of a picture.
SETTING_COLOURS = ["#1b4f8a", "#2a8a4a", "#c0561a", "#7a2f9a"]
# One colour and dash per mode, readable on a grey-scale print too.
MODE_STYLES = [
    ("#1b4f8a", "-"), ("#c0561a", "-"), ("#2a8a4a", "-"), ("#7a2f9a", "-"),
    ("#b0182a", "--"), ("#4a4a4a", "--"), ("#0f8f9a", "--"), ("#9a7a00", "--"),
]
# The decay curves are drawn down to here: far enough to see the -60 dB
# crossing, not so far that the end of the render bends them.
CURVE_FLOOR_DB = -70.0
WAVEFORM_SECONDS = 0.5

plt.rcParams.update({
    "font.size": 10,
    "axes.titlesize": 10.5,
    "axes.grid": True,
    "grid.color": "#d8d8d8",
    "grid.linewidth": 0.6,
    "figure.facecolor": "white",
    "axes.facecolor": "white",
    "savefig.facecolor": "white",
})


def save_png(figure, path, dpi):
    drawn = io.BytesIO()
    figure.savefig(drawn, format="png", dpi=dpi)
    plt.close(figure)
    drawn.seek(0)
    with Image.open(drawn) as image:
        image.convert("RGB").quantize(colors=256).save(path, format="PNG", optimize=True)


def _describe_t60(decay):
    if decay.t60 is None:
        return "T60 not reached"
    return f"T60 {'≈ ' if decay.extrapolated else ''}{decay.t60:.1f} s"


def _decay_axis_end(decays):
    """Seconds shown on a decay axis: past the latest -60 dB crossing."""
    ends = []
    for decay in decays:
        rendered = len(decay.curve_db) / decay.sample_rate
        ends.append(min(1.1 * decay.t60, rendered) if decay.t60 else rendered)
    return max(ends)


def _draw_decay(axes, decay, colour, label, linestyle="-"):
    shown = np.nonzero(decay.curve_db >= CURVE_FLOOR_DB)[0]
    end = shown[-1] + 1 if len(shown) else 1
    times = np.arange(end) / decay.sample_rate
    axes.plot(times, decay.curve_db[:end], color=colour, linestyle=linestyle,
              linewidth=1.4, label=label)
    if decay.t60 is not None and not decay.extrapolated:
        axes.plot([decay.t60], [-60.0], "o", color=colour, markersize=4)


def _finish_decay_axes(axes, decays, title):
    axes.axhline(-60.0, color="#222222", linewidth=0.9, linestyle=":")
    axes.text(0.005, -59.0, "−60 dB", transform=axes.get_yaxis_transform(),
              fontsize=8.5, color="#222222", va="bottom")
    axes.set_xlim(0.0, _decay_axis_end(decays))
    axes.set_ylim(CURVE_FLOOR_DB, 2.0)
    axes.set_xlabel("time after the impulse (s)")
    axes.set_ylabel("energy still to come (dB)")
    axes.set_title(title)


def _draw_waveform(axes, response, echo_times, colour):
    """The first half second, scaled to its own loudest sample so that the
    rhythm of the echoes shows even where they are quiet (a slow attack);
    how quiet is written in the corner, in dB relative to the impulse."""
    frames = int(WAVEFORM_SECONDS * response.sample_rate)
    times_ms = 1000.0 * np.arange(frames) / response.sample_rate
    left, right = response.samples[:frames, 0], response.samples[:frames, 1]
    axes.plot(times_ms, right, color="#9a9a9a", linewidth=0.7, label="right")
    axes.plot(times_ms, left, color=colour, linewidth=0.7, label="left")
    axes.set_xlim(0.0, 1000.0 * WAVEFORM_SECONDS)
    peak = np.abs(response.samples[:frames]).max()
    axes.set_ylim(-1.15 * max(peak, 1e-9), 1.15 * max(peak, 1e-9))
    axes.set_ylabel("amplitude (impulse = 1)")
    notes = ["first echoes " + ", ".join(f"{t:.0f}" for t in echo_times) + " ms"
             if echo_times else "no echo"]
    notes.append(f"loudest here {20 * np.log10(peak):.0f} dB" if peak > 0 else "silent here")
    axes.text(0.99, 0.94, "\n".join(notes), transform=axes.transAxes, ha="right", va="top",
              fontsize=8.5, bbox={"facecolor": "white", "edgecolor": "none", "alpha": 0.85})
    axes.set_title(response.setting.label(), loc="left")


def _draw_spectrogram(axes, response, decay, resolution):
    seconds = min(decay.t60 or response.seconds, response.seconds)
    time_edges, band_edges, levels = response_measures.tail_spectrogram(
        response.samples, response.sample_rate, max(seconds, 0.2), **resolution)
    mesh = axes.pcolormesh(time_edges, band_edges, levels, cmap="magma_r",
                           vmin=-70.0, vmax=0.0, shading="flat", rasterized=True)
    axes.set_yscale("log")
    axes.yaxis.set_major_formatter(matplotlib.ticker.FuncFormatter(
        lambda hz, _: f"{hz / 1000:g}k" if hz >= 1000 else f"{hz:g}"))
    axes.set_ylabel("frequency (Hz)")
    axes.grid(False)
    axes.set_title(f"tail until −60 dB ({seconds:.1f} s)", loc="left")
    return mesh


def draw_mode_figure(path, mode_name, renders, dpi, spectrogram_resolution):
    """One mode at several settings: the decay curves on top, then for each
    setting the first half second and the spectrogram of its tail.  The
    decay curves get one panel per Feedback value: a tail of a minute beside
    one of a few seconds would squash the short one into a corner.
    renders: list of (Response, DecayTimes, echo times in ms)."""
    rows = len(renders)
    figure = plt.figure(figsize=(12.8, 3.4 + 2.3 * rows), layout="constrained")
    grid = figure.add_gridspec(rows + 1, 2, height_ratios=[1.5] + [1.0] * rows,
                               width_ratios=[1.0, 1.0])
    feedbacks = sorted({response.setting.feedback for response, _, _ in renders})
    decay_row = grid[0, :].subgridspec(1, len(feedbacks))
    for column, feedback in enumerate(feedbacks):
        decay_axes = figure.add_subplot(decay_row[0, column])
        shown = [(index, decay, response.setting)
                 for index, (response, decay, _) in enumerate(renders)
                 if response.setting.feedback == feedback]
        for index, decay, setting in shown:
            _draw_decay(decay_axes, decay, SETTING_COLOURS[index],
                        f"Warp {setting.warp:g} %, Density {setting.density:g} %: "
                        f"{_describe_t60(decay)}")
        _finish_decay_axes(decay_axes, [decay for _, decay, _ in shown],
                           f"Energy decay at Feedback {feedback:g} %")
        decay_axes.legend(loc="upper right", fontsize=8.5, framealpha=0.9)

    mesh, spectrum_column = None, []
    for index, (response, decay, echoes) in enumerate(renders):
        wave_axes = figure.add_subplot(grid[index + 1, 0])
        _draw_waveform(wave_axes, response, echoes, SETTING_COLOURS[index])
        spectrum_axes = figure.add_subplot(grid[index + 1, 1])
        mesh = _draw_spectrogram(spectrum_axes, response, decay, spectrogram_resolution)
        spectrum_column.append(spectrum_axes)
        if index == 0:
            wave_axes.legend(loc="lower right", fontsize=8, ncol=2)
        if index == rows - 1:
            wave_axes.set_xlabel("time after the impulse (ms)")
            spectrum_axes.set_xlabel("time after the impulse (s)")
    colourbar = figure.colorbar(mesh, ax=spectrum_column, shrink=0.6,
                                aspect=30, pad=0.01)
    colourbar.set_label("level (dB re loudest)")
    figure.suptitle(f"{mode_name}: impulse response at Mix 100 % (wet only), "
                    f"Delay 300 ms", fontsize=13, fontweight="bold")
    save_png(figure, path, dpi)


def draw_modes_decay_figure(path, mode_names, settings, decays_by_setting, dpi):
    """The modes side by side: one panel per setting, one decay curve
    per mode.  decays_by_setting[s][m] is the DecayTimes of mode m."""
    columns = 2
    rows = (len(settings) + columns - 1) // columns
    figure, axes_grid = plt.subplots(rows, columns, figsize=(12.8, 1.0 + 3.6 * rows),
                                     layout="constrained", squeeze=False)
    for index, setting in enumerate(settings):
        axes = axes_grid[index // columns][index % columns]
        decays = decays_by_setting[index]
        for mode_index, (name, decay) in enumerate(zip(mode_names, decays)):
            colour, dash = MODE_STYLES[mode_index % len(MODE_STYLES)]
            _draw_decay(axes, decay, colour, f"{name} ({_describe_t60(decay)})", dash)
        _finish_decay_axes(axes, decays, setting.label())
        axes.legend(loc="upper right", fontsize=7.5, framealpha=0.9)
    for index in range(len(settings), rows * columns):
        axes_grid[index // columns][index % columns].set_visible(False)
    figure.suptitle("Energy decay of the modes at Mix 100 %, Delay 300 ms",
                    fontsize=13, fontweight="bold")
    save_png(figure, path, dpi)


def draw_warp_density_figure(path, mode_name, renders, dpi, seconds=1.5):
    """Warp and Density together for one mode: a 2 x 2 grid of echo patterns
    (Warp across, Density down) in dB, so that the quiet reflections Density
    adds show beside the loud echoes, and their decay curves below.
    renders: list of (Response, DecayTimes) ordered Warp low/high within
    Density low/high."""
    figure = plt.figure(figsize=(12.8, 9.6), layout="constrained")
    grid = figure.add_gridspec(3, 2, height_ratios=[1.0, 1.0, 1.2])
    for index, (response, _) in enumerate(renders):
        axes = figure.add_subplot(grid[index // 2, index % 2])
        frames = int(seconds * response.sample_rate)
        times, levels = response_measures.level_db(response.samples[:frames],
                                                   response.sample_rate)
        axes.fill_between(1000.0 * times, -60.0, levels, color=SETTING_COLOURS[index],
                          linewidth=0.0, step="post")
        axes.set_xlim(0.0, 1000.0 * seconds)
        axes.set_ylim(-60.0, 2.0)
        axes.set_xlabel("time after the impulse (ms)")
        axes.set_ylabel("peak level (dB re loudest)")
        setting = response.setting
        axes.set_title(f"Warp {setting.warp:g} %, Density {setting.density:g} %")
    decay_axes = figure.add_subplot(grid[2, :])
    for index, (response, decay) in enumerate(renders):
        setting = response.setting
        _draw_decay(decay_axes, decay, SETTING_COLOURS[index],
                    f"Warp {setting.warp:g} %, Density {setting.density:g} %: "
                    f"{_describe_t60(decay)}")
    _finish_decay_axes(decay_axes, [d for _, d in renders], "Energy decay")
    decay_axes.legend(loc="upper right", fontsize=8.5, framealpha=0.9)
    feedback = renders[0][0].setting.feedback
    figure.suptitle(f"{mode_name}: how Warp and Density work together "
                    f"(Feedback {feedback:g} %, Mix 100 %, Delay 300 ms)",
                    fontsize=13, fontweight="bold")
    save_png(figure, path, dpi)
