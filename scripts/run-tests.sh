#!/usr/bin/env bash
# Runs every test: the whole suite against the Release build (build/), the
# Debian package and the release archive made from it (build/packages/), the
# Windows build under Wine against it (build-windows/), the aarch64 build's
# engine tests and renders under QEMU (build-aarch64/), the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), the thread hand-over test under ThreadSanitizer
# (build-tsan/), and the fuzz targets for a minute each (build-fuzz/).
# Exits non-zero on the first failure. Needs no display: the editor tests get
# a virtual one from xvfb-run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

# The typeface tool is built in both full trees, so that its tests (which
# remake the committed typeface from the font file) run with the rest.
echo "== Release build and all tests (build/)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TYPEFACE_TOOL=ON
cmake --build "$root/build" -j "$jobs"
# The editor tests open real windows: give them a virtual display, large
# enough for the editor at its largest size.
(cd "$root/build" && xvfb-run -a -s "-screen 0 2560x1440x24" \
    ctest --output-on-failure --no-tests=error -j "$jobs")

# The Debian package and the release archive, made from the build above:
# lintian on the package, then, as root, the package installed with apt-get,
# the hosted tests run against the installed plug-in and the package removed
# and purged without a trace; the archive installed and uninstalled for a
# user in a scratch home and, as root, machine-wide.
echo "== Debian package and release archive (build/packages/), after $SECONDS s"
packages="$root/build/packages"
rm -rf "$packages"
bash "$root/scripts/build-deb.sh" --build-dir "$root/build" --output "$packages"
bash "$root/scripts/build-release-archive.sh" --build-dir "$root/build" --output "$packages"
bash "$root/tests/package/release-archive.sh" "$packages"/KestruneNebulastride-*-linux-*.tar.gz
if [ "$(id -u)" -eq 0 ]; then
    bash "$root/tests/package/installed-package.sh" "$packages"/kestrune-nebulastride_*.deb "$root/build"
else
    lintian --fail-on error --info "$packages"/kestrune-nebulastride_*.deb
    echo "Not root: the package was checked by lintian but not installed (run as root to test that)"
fi
echo "== Debian package and release archive done after $SECONDS s"

# The Windows build (scripts/build-windows.sh): cross-built with MinGW-w64,
# then run under 64-bit Wine on a virtual display and compared with the
# Linux build above (tests/windows/wine_tests.py).
echo "== Windows build and its tests under Wine (build-windows/), after $SECONDS s"
KESTRUNE_JOBS="$jobs" bash "$root/scripts/build-windows.sh"
echo "== Windows build done after $SECONDS s"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    /usr/bin/python3 "$root/tests/windows/wine_tests.py" --windows "$root/build-windows" --linux "$root/build"

# The aarch64 build (scripts/build-aarch64.sh): the engine, its tests and the
# renderer cross-built with Debian's aarch64 GCC, the engine tests run under
# QEMU, and the renderer's files compared byte for byte with those of the
# Release build's renderer on its plain loops.
echo "== aarch64 build and its tests under QEMU (build-aarch64/), after $SECONDS s"
KESTRUNE_JOBS="$jobs" KESTRUNE_X86_RENDERER="$root/build/tools/render/kestrune-render" \
    bash "$root/scripts/build-aarch64.sh"
echo "== aarch64 build and tests done after $SECONDS s"

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer:
# any report fails the run (leaks included; the few in system libraries are
# listed in tests/sanitizers/lsan.supp).  All but the Ardour sessions: Ardour
# is not built with the sanitizer, and with its runtime preloaded Ardour's
# plug-in scanner deadlocks in a system library's exit handler.  (The jalv
# tests, for the same kind of reason, are not even registered in this tree:
# tests/hosts/CMakeLists.txt.)  The same instrumented binaries are loaded
# here through the framework's hosting.
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and all tests (build-asan/), after $SECONDS s"
cmake -S "$root" -B "$root/build-asan" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKESTRUNE_SANITIZER=address \
    -DKESTRUNE_BUILD_BENCHMARKS=OFF \
    -DKESTRUNE_BUILD_TYPEFACE_TOOL=ON
cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" &&
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    setarch "$(uname -m)" -R xvfb-run -a -s "-screen 0 2560x1440x24" \
    ctest --output-on-failure --no-tests=error -LE ardour -j "$jobs")

# ThreadSanitizer instruments everything, the framework included, so only the
# one program it is meant for is built in this tree.
echo "== ThreadSanitizer build and thread tests (build-tsan/), after $SECONDS s"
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

# The fuzz targets (tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a bounded time on its seed corpus.
echo "== Fuzz targets, after $SECONDS s"
KESTRUNE_JOBS="$jobs" bash "$root/scripts/run-fuzzers.sh"

echo "== All tests passed ($SECONDS s)"
