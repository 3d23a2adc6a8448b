#!/usr/bin/env bash
# Cross-builds the engine, its tests and the renderer for 64-bit Arm Linux
# with Debian's aarch64 GCC (after scripts/install-deps.sh), in
# build-aarch64/ (Release), and runs them on this machine under QEMU's
# user-mode emulator:
#
#   1. the engine tests (engine_tests, through ctest);
#   2. tests/aarch64/compare-renders.sh: the aarch64 renderer's files must
#      equal, byte for byte, those of this machine's renderer on its plain
#      loops, which must already be built (the Release build, build/, or
#      KESTRUNE_X86_RENDERER).
#
# Only those targets are built: no plug-in format, no build-time tool.
# KESTRUNE_JOBS sets the number of compile and test jobs (default: all cores).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

out="$(kestrune_tree_folder aarch64)"
x86_renderer="${KESTRUNE_X86_RENDERER:-$(kestrune_tree_folder release)/tools/render/kestrune-render}"

if [ ! -x "$x86_renderer" ]; then
    echo "build-aarch64: no x86 renderer at $x86_renderer to compare with: build the target kestrune-render in build/ first" >&2
    exit 1
fi

start=$SECONDS
echo "== aarch64: configure and build (build-aarch64/)"
kestrune_configure aarch64
cmake --build "$out" -j "$jobs" --target kestrune_engine engine_tests kestrune-render
echo "== aarch64: built in $((SECONDS - start)) s"

start=$SECONDS
echo "== aarch64: engine tests under qemu-aarch64"
(cd "$out" && ctest --output-on-failure --no-tests=error -j "$jobs")
echo "== aarch64: engine tests passed in $((SECONDS - start)) s"

start=$SECONDS
echo "== aarch64: renders against the x86 renderer's plain loops"
bash "$root/tests/aarch64/compare-renders.sh" "$x86_renderer" "$out/tools/render/kestrune-render" "$out/compare-renders"
echo "== aarch64: renders compared in $((SECONDS - start)) s"
