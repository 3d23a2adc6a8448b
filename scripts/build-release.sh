#!/usr/bin/env bash
# Builds what is installed, in Release, in BUILD_DIR (default build-install/):
# the plug-in formats, the renderer and the host formats' preset files, with
# the tests and benchmarks left out, so GoogleTest and Google Benchmark are
# not needed.
#
#   scripts/build-release.sh [BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-install}"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs"
