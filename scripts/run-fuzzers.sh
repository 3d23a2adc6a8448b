#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang in their own tree
# (build-fuzz/) and runs each for a bounded time on a fresh copy of its seed
# corpus; the committed corpus is never written to. Exits non-zero if any
# target crashes, leaks, hangs, runs out of memory, trips a sanitizer or
# breaks one of its checks; the input that did it is kept in
# build-fuzz/fuzz-artifacts/.
#
#   scripts/run-fuzzers.sh [TARGET...]     (default: every target)
#
# KESTRUNE_FUZZ_SECONDS: how long each target runs (default 60).
# KESTRUNE_JOBS: parallel compile jobs, and targets run side by side, one
# core each (default: all cores).  KESTRUNE_FUZZ_PARALLEL: targets side by
# side, if that should differ.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

seconds="${KESTRUNE_FUZZ_SECONDS:-60}"
build="$(kestrune_tree_folder fuzz)"
seeds="$root/tests/fuzz/corpus"

# Every seed folder names one target.
if [ "$#" -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for folder in "$seeds"/*/; do
        targets+=("$(basename "$folder")")
    done
fi

echo "== Fuzz targets with clang, ASan and UBSan (build-fuzz/)"
kestrune_configure fuzz
cmake --build "$build" --target kestrune-fuzzers -j "$jobs"

# A leak, and any UBSan report, ends the run like a crash.
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"
mkdir -p "$artifacts" "$logs"
failed=()
summary=()

# One target for its time on a fresh copy of its seeds; its exit status goes
# into LOGS/TARGET.status, its output into LOGS/TARGET.log.
fuzz_one()
{
    local target="$1" binary="$build/tests/fuzz/$1" corpus="$build/fuzz-corpus/$1" status=0

    # New inputs go into the copy, never into the committed seeds.
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp -R "$seeds/$target/." "$corpus/"

    # Some kernels randomise the address space more widely than this
    # compiler's sanitizer runtimes can map; running with randomisation off
    # sidesteps that and changes nothing else.
    setarch "$(uname -m)" -R "$binary" "$corpus" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -rss_limit_mb=2048 \
        -detect_leaks=1 \
        -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" \
        >"$logs/$target.log" 2>&1 || status=$?
    echo "$status" > "$logs/$target.status"
}

# Each target runs on one core (libFuzzer's default of one job), so as many
# run side by side as there are compile jobs: every target still has its
# full time on a core of its own, and the stage takes a fraction of it.
parallel="${KESTRUNE_FUZZ_PARALLEL:-$jobs}"
started=()
running=0

for target in "${targets[@]}"; do
    if [ ! -d "$seeds/$target" ] || [ ! -x "$build/tests/fuzz/$target" ]; then
        echo "$target: no such fuzz target (seeds: $seeds/$target, binary: $build/tests/fuzz/$target)" >&2
        failed+=("$target")
        summary+=("$target: no such target")
        continue
    fi

    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
    echo "== $target: ${seconds} s"
    rm -f "$logs/$target.status"
    fuzz_one "$target" &
    started+=("$target")
    running=$((running + 1))
done
wait

for target in "${started[@]}"; do
    log="$logs/$target.log"
    status="$(cat "$logs/$target.status" 2>/dev/null || echo "unknown")"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"

    if [ "$status" != 0 ]; then
        # The report: what broke, the stack, and where the input was saved.
        tail -n 80 "$log"
        echo "$target: FAILED (exit status $status) after ${runs:-an unknown number of} runs; log: $log" >&2
        failed+=("$target")
        summary+=("$target: FAILED after ${runs:-?} runs")
    else
        echo "$target: ${runs:-?} runs, no findings"
        summary+=("$target: ${runs:-?} runs, no findings")
    fi
done

echo "== Fuzzing summary (${seconds} s per target)"
printf '%s\n' "${summary[@]}"

if [ "${#failed[@]}" -gt 0 ]; then
    echo "== Fuzzing failed: ${failed[*]}" >&2
    exit 1
fi

echo "== All fuzz targets ran clean"
