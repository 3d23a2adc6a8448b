#!/usr/bin/env bash
# Runs the tests, stage by stage, and exits non-zero at the first failure:
#
#   scripts/run-tests.sh [STAGE...]    the stages named (default: all of them)
#   scripts/run-tests.sh --list        the stages, one per line, in their order
#
# release  build/: the Release build and the whole suite (ctest), the Ardour
#          and jalv sessions included
# package  build/packages/: the Debian package and the release archive made
#          from build/, checked, installed and removed (the package only as
#          root)                                                  needs release
# windows  build-windows/: the Windows plug-ins, renderer, test hosts and
#          installer, cross-built with MinGW-w64 (scripts/build-windows.sh)
# wine     the Windows build under Wine, against build/
#          (tests/windows/wine_tests.py)                 needs windows, release
# aarch64  build-aarch64/: the engine, its tests and the renderer for 64-bit
#          Arm, run under QEMU against build/'s renderer
#          (scripts/build-aarch64.sh)                             needs release
# asan     build-asan/: the whole suite but the Ardour sessions under
#          AddressSanitizer and UndefinedBehaviorSanitizer
# tsan     build-tsan/: the thread hand-over test under ThreadSanitizer
# fuzz     build-fuzz/: every fuzz target for KESTRUNE_FUZZ_SECONDS (60) each,
#          one core each, side by side (scripts/run-fuzzers.sh)
#
# The stages run in this order (CI's), whatever the order they are named in.
# A stage that needs another's tree does not build it: where that tree is
# missing, it stops at once and names the stage to run first
# (scripts/run-tests.sh release wine).  Each stage prints its time, and the
# run ends with all of them.  No display is needed: the tests that open
# windows get a virtual one from xvfb-run.  KESTRUNE_JOBS sets the number of
# compile and test jobs (default: all cores).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

stages=(release package windows wine aarch64 asan tsan fuzz)

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${stages[@]}"
    exit 0
fi

release="$(kestrune_tree_folder release)"

# Stops the stage when a tree it needs is missing, naming the stage that makes it.
needs()
{
    local stage="$1" path="$2"
    [ -e "$path" ] || kestrune_fail "$current needs $path, which the $stage stage makes: run scripts/run-tests.sh $stage $current"
}

# The editor tests open real windows: a virtual display large enough for the
# editor at its largest size.
on_a_virtual_display()
{
    xvfb-run -a -s "-screen 0 2560x1440x24" "$@"
}

stage_release()
{
    kestrune_configure release
    cmake --build "$release" -j "$jobs"
    # Every test of the tree, the formatting check (label format) among them.
    (cd "$release" && on_a_virtual_display ctest --output-on-failure --no-tests=error -j "$jobs")
}

# lintian on the package, then, as root, the package installed with apt-get,
# the hosted tests run against the installed plug-in and the package removed
# and purged without a trace; the archive installed and uninstalled for a
# user in a scratch home and, as root, machine-wide.
stage_package()
{
    needs release "$release/tools/render/kestrune-render"
    local packages="$release/packages"
    rm -rf "$packages"
    "$root/scripts/build-deb.sh" --build-dir "$release" --output "$packages"
    "$root/scripts/build-release-archive.sh" --build-dir "$release" --output "$packages"
    "$root/tests/package/release-archive.sh" "$packages"/KestruneNebulastride-*-linux-*.tar.gz
    if [ "$(id -u)" -eq 0 ]; then
        "$root/tests/package/installed-package.sh" "$packages"/kestrune-nebulastride_*.deb "$release"
    else
        lintian --fail-on error --info "$packages"/kestrune-nebulastride_*.deb
        echo "Not root: the package was checked by lintian but not installed (run as root to test that)"
    fi
}

stage_windows()
{
    KESTRUNE_JOBS="$jobs" "$root/scripts/build-windows.sh"
}

stage_wine()
{
    needs windows "$root/build-windows/dist"
    needs release "$release/tools/render/kestrune-render"
    xvfb-run -a -s "-screen 0 1920x1080x24" \
        /usr/bin/python3 "$root/tests/windows/wine_tests.py" --windows "$root/build-windows" --linux "$release"
}

stage_aarch64()
{
    needs release "$release/tools/render/kestrune-render"
    KESTRUNE_JOBS="$jobs" KESTRUNE_X86_RENDERER="$release/tools/render/kestrune-render" \
        "$root/scripts/build-aarch64.sh"
}

# Any report fails the run (leaks included; the few in system libraries are
# listed in tests/sanitizers/lsan.supp).  All but the Ardour sessions: Ardour
# is not built with the sanitizer, and with its runtime preloaded Ardour's
# plug-in scanner deadlocks in a system library's exit handler.  (The jalv
# tests, for the same kind of reason, are not even registered in this tree:
# tests/hosts/CMakeLists.txt.)  The same instrumented binaries are loaded
# here through the framework's hosting.  Some kernels randomise the address
# space more widely than this compiler's sanitizer runtimes can map; running
# with randomisation off sidesteps that and changes nothing else.
stage_asan()
{
    local asan
    asan="$(kestrune_tree_folder asan)"
    kestrune_configure asan
    cmake --build "$asan" -j "$jobs"
    (cd "$asan" &&
        ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
        LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        setarch "$(uname -m)" -R xvfb-run -a -s "-screen 0 2560x1440x24" \
        ctest --output-on-failure --no-tests=error -LE 'ardour|format' -j "$jobs")
}

# ThreadSanitizer instruments everything, the framework included, so only the
# one program it is meant for is built in this tree.
stage_tsan()
{
    local tsan
    tsan="$(kestrune_tree_folder tsan)"
    kestrune_configure tsan
    cmake --build "$tsan" --target processor_threads_test -j "$jobs"
    (cd "$tsan" &&
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        setarch "$(uname -m)" -R ctest -L threads --output-on-failure --no-tests=error)
}

stage_fuzz()
{
    KESTRUNE_JOBS="$jobs" "$root/scripts/run-fuzzers.sh"
}

chosen=()
for stage in "$@"; do
    [[ " ${stages[*]} " == *" $stage "* ]] || kestrune_fail "there is no stage '$stage'; the stages are: ${stages[*]}"
done
for stage in "${stages[@]}"; do
    if [ "$#" -eq 0 ] || [[ " $* " == *" $stage "* ]]; then
        chosen+=("$stage")
    fi
done

times=()
for current in "${chosen[@]}"; do
    echo "== $current: started after $SECONDS s"
    start=$SECONDS
    "stage_$current"
    times+=("$(printf '%-8s %5d s' "$current" $((SECONDS - start)))")
    echo "== $current: passed in $((SECONDS - start)) s"
done

echo "== Stage times"
printf '%s\n' "${times[@]}"
echo "== All stages passed ($SECONDS s)"
