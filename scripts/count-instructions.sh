#!/usr/bin/env bash
# Instructions that one second of audio costs in each mode (48 kHz, host
# blocks of 256, every line busy), counted by callgrind: the same count on
# every run of the same build, whatever else the machine does.  Columns: the
# plain reference engine, then the engine on each vector unit this processor
# has.  Needs a build (scripts/build-and-install.sh or run-tests.sh) and
# valgrind.
#
#   scripts/count-instructions.sh [RATE]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

program="$(kestrune_tree_folder release)/benchmarks/kestrune-one-second"
rate="${1:-48000}"

[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }

count()
{
    local log
    log="$(mktemp)"
    if ! valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*processOneSecond*' \
            "$program" "$@" > /dev/null 2> "$log"; then
        rm -f "$log"
        echo "n/a"
        return
    fi
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log"
    rm -f "$log"
}

units=(plain sse2 avx2 avx512)
printf '%-18s' "mode"
printf '%16s' "${units[@]}"
printf '\n'

for mode in 0 1 2 3 4 5 6 7; do
    name="$("$program" "$mode" "$rate" plain | sed 's/ on .*//')"
    printf '%-18s' "$name"
    for unit in "${units[@]}"; do
        printf '%16s' "$(count "$mode" "$rate" "$unit")"
    done
    printf '\n'
done
