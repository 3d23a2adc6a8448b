#!/usr/bin/env bash
# The renderer built for aarch64, run under QEMU's user-mode emulator, must
# write the very files this machine's renderer writes on its plain loops
# (KESTRUNE_VECTOR_UNIT=SSE2), byte for byte: the demo (the dry phrase and
# every mode ringing out in full), and every mode again at settings that
# reach the rest of the engine: density, negative width, both filters, deep
# fast modulation, a synced and warped delay, a mono input at 44.1 kHz and
# odd block sizes.  The number of modes is the demo's: one file per mode.
#
#   compare-renders.sh X86_RENDERER AARCH64_RENDERER WORK_FOLDER
#
# Exits non-zero on the first difference, naming the file.
set -euo pipefail

x86_renderer="$1"
arm_renderer="$2"
work="$3"

plain() { KESTRUNE_VECTOR_UNIT=SSE2 "$x86_renderer" "$@"; }
emulated() { qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm_renderer" "$@"; }

rm -rf "$work"
mkdir -p "$work/x86" "$work/aarch64"

# Both sides at once: the emulated one takes far longer.
render_both() {
    local name="$1"
    shift
    plain "${@/#OUT/$work/x86/$name}" > /dev/null &
    local x86_job=$!
    emulated "${@/#OUT/$work/aarch64/$name}" > /dev/null
    wait "$x86_job"
}

# The same files in both folders, and each pair identical.
compare_folders() {
    local names
    names="$(cd "$work/x86" && ls)"
    if [ "$names" != "$(cd "$work/aarch64" && ls)" ]; then
        echo "compare-renders: the two renderers wrote different files:" >&2
        diff <(cd "$work/x86" && ls) <(cd "$work/aarch64" && ls) >&2 || true
        exit 1
    fi
    local name
    for name in $names; do
        if ! cmp "$work/x86/$name" "$work/aarch64/$name"; then
            echo "compare-renders: $name differs between x86 (plain loops) and aarch64" >&2
            exit 1
        fi
    done
}

echo "compare-renders: the demo"
plain --demo "$work/x86" > /dev/null &
x86_demo=$!
emulated --demo "$work/aarch64" > /dev/null
wait "$x86_demo"
compare_folders
modes=$(($(ls "$work/x86" | wc -l) - 1))
if [ "$modes" -lt 1 ] || [ ! -f "$work/x86/dry.wav" ]; then
    echo "compare-renders: the demo wrote no dry phrase or no mode" >&2
    exit 1
fi
demo_files=$((modes + 1))

# Three seconds of the dry phrase, stereo at the demo's rate and mono at
# 44.1 kHz (sox, the same input files for both renderers).
inputs="$work/inputs"
mkdir -p "$inputs"
sox "$work/x86/dry.wav" "$inputs/stereo.wav" trim 0 3
sox "$work/x86/dry.wav" -c 1 -r 44100 "$inputs/mono-44k.wav" trim 0 3
rm -rf "$work/x86" "$work/aarch64"
mkdir -p "$work/x86" "$work/aarch64"

echo "compare-renders: $modes modes at two more settings each"
for mode in $(seq 1 "$modes"); do
    render_both "mode$mode-dense.wav" "$inputs/stereo.wav" OUT --text "Mode=$mode" \
        --text Density=85 --text Width=-60 --text LowCut=250 --text HighCut=4k \
        --text Feedback=90 --text ModRate=7 --text ModDepth=100 --text Mix=70 \
        --block 100 --tail 2
    render_both "mode$mode-synced.wav" "$inputs/mono-44k.wav" OUT --text "Mode=$mode" \
        --text DelaySync=3 --text DelayNote=3 --bpm 97 --text DelayWarp=60 \
        --text Clear=0 --text Density=30 --text Width=25 --text ModRate=0.05 \
        --block 37 --tail 2
done
compare_folders

echo "compare-renders: $((demo_files + 2 * modes)) files identical"
