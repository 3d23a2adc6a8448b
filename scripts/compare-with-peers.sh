#!/usr/bin/env bash
# How fast the built LV2 plug-in runs in every mode, against open-source
# reverbs and delays from Debian, measured side by side in one run of the
# repository's own LV2 host (benchmarks/lv2-host, kestrune-lv2bench), and
# printed as the README's table. Absolute speeds drift by up to 2x between
# runs and machines; the ratios from one run are what count.
#
#   scripts/compare-with-peers.sh [SECONDS_PER_RUN [RUNS]]
#
# Builds what it measures in build/ (Release): the LV2 plug-in, the renderer
# (whose --list-modes gives the modes) and the host. The peers are Debian's
# dragonfly-reverb-lv2, calf-plugins and mda-lv2, which scripts/install-deps.sh
# installs with lilv's headers (liblilv-dev) that the host needs.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

seconds="${1:-20}"
runs="${2:-5}"
build="$(kestrune_tree_folder release)"
bundles="$build/KestruneNebulastride_artefacts/Release/LV2"
renderer="$build/tools/render/kestrune-render"
bench="$build/benchmarks/lv2-host/kestrune-lv2bench"
work="$build/peers"
uri="https://kestrune-dsp.example/plugins/nebulastride"

# The peers, Dragonfly Plate first: every ratio is taken to the first entry.
peers=(
    urn:dragonfly:plate                                 # Dragonfly Plate
    https://github.com/michaelwillis/dragonfly-reverb   # Dragonfly Hall
    urn:dragonfly:room                                  # Dragonfly Room
    http://calf.sourceforge.net/plugins/Reverb          # Calf Reverb
    http://calf.sourceforge.net/plugins/VintageDelay    # Calf Vintage Delay
    http://drobilla.net/plugins/mda/Ambience            # MDA Ambience
)
rate=48000
block=256

kestrune_configure release > /dev/null
cmake --build "$build" -j "$jobs" --target KestruneNebulastride_LV2 KestruneNebulastride_LV2_Description \
    kestrune-render kestrune-lv2bench > /dev/null \
    || { echo "compare-with-peers: the build failed (is liblilv-dev installed? scripts/install-deps.sh)" >&2; exit 1; }

# One line per mode: choice number, Mode host value, name, golden file.
entries=("${peers[@]}")
names=()
while IFS=$'\t' read -r _ host_value name _; do
    names+=("$name")
    entries+=("$uri@Mode=$host_value")
done < <("$renderer" --list-modes)

mkdir -p "$work"
LV2_PATH="$bundles:/usr/lib/lv2" "$bench" --rate "$rate" --block "$block" --seconds "$seconds" --runs "$runs" \
    --tsv "$work/peers.tsv" "${entries[@]}" \
    || { echo "compare-with-peers: the measurement failed (the peers come from Debian's dragonfly-reverb-lv2," \
              "calf-plugins and mda-lv2: scripts/install-deps.sh)" >&2; exit 1; }

# The processor as the kernel names it; on x86 its family and model too,
# since a virtual machine's name may be only the maker's line.
cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
family="$(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
model="$(sed -n 's/^model[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
[ -n "$family" ] && cpu="$cpu, family $family model $model"

echo
echo "Measured on $(date -u +%Y-%m-%d) on ${cpu:-an unknown processor} ($(nproc) cores), $((rate / 1000)) kHz,"
echo "blocks of $block, stereo noise, default settings: scripts/compare-with-peers.sh $seconds $runs"
echo
# x Dragonfly Plate: how many times less CPU than Dragonfly Plate, from the
# median of the per-run ratios (cpu_ratio_to_first); x Dragonfly Hall the
# same against Hall, from the two medians. Our modes first, then the peers.
awk -F '\t' -v peers="${#peers[@]}" -v names="$(IFS=$'\n'; echo "${names[*]}")" '
    function row(i) {
        printf "| %s | %.0f | %.1f | %.2f | %.2f |\n", label[i], realtime[i], ns[i], 1 / ratio[i], ratio[2] / ratio[i]
    }
    BEGIN {
        split (names, mode, "\n")
        print "| plug-in | x real time | ns per stereo frame | x Dragonfly Plate | x Dragonfly Hall |"
        print "|---|---|---|---|---|"
    }
    NR == 1 { next }
    {
        label[$1] = $1 > peers ? "Nebulastride " mode[$1 - peers] : $4
        ns[$1] = $5
        realtime[$1] = $6
        ratio[$1] = $7
        count = $1
    }
    END {
        for (i = peers + 1; i <= count; ++i) row(i)
        for (i = 1; i <= peers; ++i) row(i)
    }' "$work/peers.tsv"
