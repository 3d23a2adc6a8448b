#!/usr/bin/env bash
# Runs every test: the whole suite against the Release build (build/), then
# the thread hand-over test under ThreadSanitizer in its own tree
# (build-tsan/). Exits non-zero on the first failure. Needs no display: the
# editor tests get a virtual one from xvfb-run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

echo "== Release build and all tests (build/)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j "$jobs"
# The editor tests open real windows: give them a virtual display, large
# enough for the editor at its largest size.
(cd "$root/build" && xvfb-run -a -s "-screen 0 2560x1440x24" \
    ctest --output-on-failure --no-tests=error -j "$jobs")

# ThreadSanitizer instruments everything, the framework included, so only the
# one program it is meant for is built in this tree.
echo "== ThreadSanitizer build and thread tests (build-tsan/)"
cmake -S "$root" -B "$root/build-tsan" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRUNE_SANITIZER=thread \
    -DKESTRUNE_BUILD_BENCHMARKS=OFF
cmake --build "$root/build-tsan" --target processor_threads_test -j "$jobs"

# Some kernels randomise the address space more widely than this compiler's
# ThreadSanitizer runtime can map ("unexpected memory mapping"); running with
# randomisation off sidesteps that and changes nothing else.
(cd "$root/build-tsan" &&
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    setarch "$(uname -m)" -R ctest -L threads --output-on-failure --no-tests=error)

echo "== All tests passed"
