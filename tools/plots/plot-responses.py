#!/usr/bin/python3
# Draws the manual's pictures of KestruneNebulastride's impulse responses,
# rendered through the real processor by kestrune-render.  From the
# repository's root, after building:
#
#     tools/plots/plot-responses.py
#
# which reads build/tools/render/kestrune-render and writes docs/pictures/
# (response-<mode>.png, modes-decay.png, warp-and-density.png and the
# measured numbers in response-numbers.md).
#
# Debian's interpreter on purpose: the script uses Debian's python3-numpy,
# -scipy, -soundfile, -matplotlib and -pil (scripts/install-deps.sh).
"""Renders the impulse response of every mode at a few telling settings and
draws them: per mode, the echoes of the first half second, the energy decay
and a spectrogram of the tail; an overview of the modes' decays; and a
picture of how Warp and Density work together."""

import argparse
import os
import sys
import tempfile

# The modules beside this script are imported from the source tree, which a
# run (from a test, say) should leave as it found it.
sys.dont_write_bytecode = True

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument(
        "--renderer", default=os.path.join(REPOSITORY, "build/tools/render/kestrune-render"),
        help="the kestrune-render binary (default: the build tree's)")
    parser.add_argument(
        "--out", default=os.path.join(REPOSITORY, "docs/pictures"),
        help="folder for the pictures and numbers (default: docs/pictures)")
    parser.add_argument(
        "--quick", action="store_true",
        help="two modes, short tails, small pictures: a run of a few seconds for tests")
    return parser.parse_args()


def import_plotting():
    try:
        import impulse_renders
        import response_figures
        import response_numbers
    except ImportError as error:
        sys.exit(f"plot-responses: {error}; install Debian's python3-numpy, python3-scipy, "
                 "python3-soundfile, python3-matplotlib and python3-pil "
                 "(scripts/install-deps.sh)")
    return impulse_renders, response_figures, response_numbers


def file_name(mode_name):
    return "response-" + mode_name.lower().replace(" ", "-") + ".png"


def main():
    arguments = parse_arguments()
    impulse_renders, figures, numbers = import_plotting()
    from impulse_renders import Setting
    import response_measures

    # Each step from one setting to the next changes one control, so that the
    # pictures show what that control does: Warp spreads the line lengths
    # apart, Density then fuses the spread echoes, Feedback lengthens the tail.
    settings = [Setting(warp=0, density=0, feedback=50),
                Setting(warp=60, density=0, feedback=50),
                Setting(warp=60, density=100, feedback=50),
                Setting(warp=60, density=100, feedback=95)]
    # Density only fuses echoes of different lengths: at Warp 0 all sixteen
    # lines are alike and Density has nothing to blend.
    warp_density = [Setting(warp=0, density=0, feedback=50),
                    Setting(warp=60, density=0, feedback=50),
                    Setting(warp=0, density=100, feedback=50),
                    Setting(warp=60, density=100, feedback=50)]

    try:
        impulse_renders.check_renderer(arguments.renderer)
        # Mode choice number -> name, as the renderer's mode table has them.
        modes = impulse_renders.list_modes(arguments.renderer)
    except impulse_renders.RendererError as error:
        sys.exit(f"plot-responses: {error}")
    numbers_by_name = {name: number for number, name in modes.items()}
    # Centaurus: repeating echoes that become a reverb.
    warp_density_mode = numbers_by_name["Centaurus"]

    if arguments.quick:
        mode_numbers = [min(modes), warp_density_mode]
        first_tail, longest_tail, dpi = 4.0, 4.0, 40
        resolution = {"time_bins": 40, "bands": 32}
    else:
        mode_numbers = sorted(modes)
        first_tail, longest_tail, dpi = 8.0, 150.0, 100
        resolution = {"time_bins": 160, "bands": 80}

    os.makedirs(arguments.out, exist_ok=True)

    renders = {}
    with tempfile.TemporaryDirectory(prefix="kestrune-plots-") as work_dir:
        impulse = os.path.join(work_dir, "impulse.wav")
        impulse_renders.write_impulse(impulse)

        def rendered(mode_number, setting):
            key = (mode_number, setting)
            if key not in renders:
                response, decay = impulse_renders.render_until_decayed(
                    arguments.renderer, impulse, work_dir, mode_number, setting,
                    first_tail, longest_tail)
                echoes = response_measures.echo_times_ms(response.samples,
                                                         response.sample_rate)
                renders[key] = (response, decay, echoes)
            return renders[key]

        try:
            for mode_number in mode_numbers:
                for setting in settings:
                    rendered(mode_number, setting)
            for setting in warp_density:
                rendered(warp_density_mode, setting)
        except impulse_renders.RendererError as error:
            sys.exit(f"plot-responses: {error}")

    written = []

    def path_of(name):
        path = os.path.join(arguments.out, name)
        written.append(path)
        return path

    for mode_number in mode_numbers:
        name = modes[mode_number]
        figures.draw_mode_figure(path_of(file_name(name)), name,
                                 [renders[(mode_number, s)] for s in settings],
                                 dpi, resolution)
    figures.draw_modes_decay_figure(
        path_of("modes-decay.png"), [modes[m] for m in mode_numbers], settings,
        [[renders[(m, s)][1] for m in mode_numbers] for s in settings], dpi)
    figures.draw_warp_density_figure(
        path_of("warp-and-density.png"), modes[warp_density_mode],
        [renders[(warp_density_mode, s)][:2] for s in warp_density], dpi)

    rows = [(modes[mode_number], setting, decay, echoes)
            for (mode_number, setting), (_, decay, echoes) in sorted(
                renders.items(),
                key=lambda item: (item[0][0], item[0][1].feedback,
                                  item[0][1].density, item[0][1].warp))]
    numbers.write_numbers(path_of("response-numbers.md"), rows)

    for row in rows:
        print(numbers.table_row(*row))
    for path in written:
        print(f"wrote {os.path.relpath(path)} ({os.path.getsize(path) // 1024} KiB)")


if __name__ == "__main__":
    main()
