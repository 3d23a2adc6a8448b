#!/usr/bin/env bash
# Builds what is installed, in Release, in BUILD_DIR (default build-install/):
# the plug-in formats, the renderer and the host formats' preset files, with
# the tests and benchmarks left out, so GoogleTest and Google Benchmark are
# not needed.
#
#   scripts/build-release.sh [BUILD_DIR]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

build="${1:-$(kestrune_tree_folder install)}"

kestrune_configure install "$build"
cmake --build "$build" -j "$jobs"
