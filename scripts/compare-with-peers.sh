#!/usr/bin/env bash
# How fast the built LV2 plug-in runs in every mode, against Debian's
# Dragonfly Plate and Hall reverbs, measured in one run of lv2bench (the
# same-run CPU comparison host in ../shared/tools/lv2bench, built here).
# Absolute speeds drift by up to 2x between runs and machines; the ratios
# from one run are what count.
#
#   scripts/compare-with-peers.sh [SECONDS_PER_RUN [RUNS]]
#
# Needs a Release build (scripts/build-and-install.sh; the modes are read from
# its renderer, kestrune-render --list-modes), and Debian's
# dragonfly-reverb-lv2 and liblilv-dev (scripts/install-deps.sh installs them).
# KESTRUNE_LV2BENCH_SOURCE names lv2bench.c if it is somewhere else.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
runs="${2:-3}"
source_file="${KESTRUNE_LV2BENCH_SOURCE:-$root/../shared/tools/lv2bench/lv2bench.c}"
bundles="$root/build/KestruneNebulastride_artefacts/Release/LV2"
renderer="$root/build/tools/render/kestrune-render"
work="$root/build/peers"
uri="https://kestrune-dsp.example/plugins/nebulastride"

[ -f "$source_file" ] || { echo "lv2bench.c not found at $source_file (set KESTRUNE_LV2BENCH_SOURCE)" >&2; exit 1; }
[ -d "$bundles/KestruneNebulastride.lv2" ] || { echo "build the plug-in first: $bundles is missing" >&2; exit 1; }
[ -x "$renderer" ] || { echo "build the renderer first: $renderer is missing" >&2; exit 1; }

# One line per mode: choice number, Mode host value, name, golden file.
modes="$("$renderer" --list-modes)"

mkdir -p "$work"
cc -O2 -std=c11 -o "$work/lv2bench" "$source_file" $(pkg-config --cflags --libs lilv-0) -ldl -lm

# Entry 1 is the reference of lv2bench's "rel" column: Dragonfly Plate.
entries=("urn:dragonfly:plate" "https://github.com/michaelwillis/dragonfly-reverb")
names=()
while IFS=$'\t' read -r _ host_value name _; do
    names+=("$name")
    entries+=("$uri@Mode=$host_value")
done <<< "$modes"

LV2_PATH="$bundles:/usr/lib/lv2" "$work/lv2bench" --seconds "$seconds" --runs "$runs" \
    --tsv "$work/peers.tsv" "${entries[@]}"

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo
echo "$(date -u +%Y-%m-%d), $cpu, $(nproc) cores: ratios from one run"
awk -F '\t' -v names="$(IFS=,; echo "${names[*]}")" '
    BEGIN { split (names, mode, ",") }
    NR == 1 { next }
    $1 == 1 { plate = $8; next }
    $1 == 2 { hall = $8; next }
    {
        m = $1 - 2
        printf "%-18s %9.1f x realtime  %6.2f ns/frame  %5.2fx Dragonfly Plate  %5.2fx Dragonfly Hall\n",
               mode[m], $5, $8, plate / $8, hall / $8
    }' "$work/peers.tsv"
