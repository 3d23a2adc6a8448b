# The build trees, each configured here and nowhere else (sourced after
# scripts/lib/common.sh):
#
#   kestrune_tree_folder TREE        where TREE is built
#   kestrune_configure TREE [FOLDER] configures TREE (in FOLDER instead, if given)
#
# release          build/                the whole suite in Release, the typeface tool
#                                        included so that its tests run
# install          build-install/        what is installed: plug-ins, renderer, preset
#                                        files; no tests or benchmarks
# windows-x86_64   build-windows/x86_64  64-bit Windows, with the Windows test host
# windows-i686     build-windows/i686    32-bit Windows, with the Windows test host
# aarch64          build-aarch64/        64-bit Arm Linux: the engine, its tests and
#                                        the renderer
# asan             build-asan/           the whole suite under AddressSanitizer and UBSan
# tsan             build-tsan/           the thread test under ThreadSanitizer
# fuzz             build-fuzz/           the libFuzzer targets, with clang

kestrune_tree_folder()
{
    case "$1" in
        release) echo "$root/build" ;;
        install) echo "$root/build-install" ;;
        windows-x86_64) echo "$root/build-windows/x86_64" ;;
        windows-i686) echo "$root/build-windows/i686" ;;
        aarch64) echo "$root/build-aarch64" ;;
        asan) echo "$root/build-asan" ;;
        tsan) echo "$root/build-tsan" ;;
        fuzz) echo "$root/build-fuzz" ;;
        *) kestrune_fail "there is no build tree called '$1'" ;;
    esac
}

kestrune_configure()
{
    local tree="$1" folder
    folder="${2:-$(kestrune_tree_folder "$tree")}"
    local options=()

    case "$tree" in
        release)
            options=(-DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TYPEFACE_TOOL=ON) ;;
        install)
            # Without tests and benchmarks, GoogleTest and Google Benchmark are
            # not needed (scripts/install-build-deps.sh installs neither).
            options=(-DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCHMARKS=OFF) ;;
        windows-x86_64 | windows-i686)
            options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-${tree#windows-}.cmake"
                     -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCHMARKS=OFF
                     -DKESTRUNE_BUILD_WINDOWS_TEST_HOST=ON) ;;
        aarch64)
            options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake"
                     -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=ON -DKESTRUNE_BUILD_BENCHMARKS=OFF) ;;
        asan)
            options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZER=address -DKESTRUNE_BUILD_BENCHMARKS=OFF
                     -DKESTRUNE_BUILD_TYPEFACE_TOOL=ON) ;;
        tsan)
            options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZER=thread -DKESTRUNE_BUILD_BENCHMARKS=OFF) ;;
        fuzz)
            # Only the processor library, the renderer's core and the fuzz
            # targets: no tests, benchmarks or plug-in formats.
            options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
                     -DKESTRUNE_SANITIZER=fuzzer -DKESTRUNE_BUILD_FUZZERS=ON -DKESTRUNE_BUILD_TESTS=OFF
                     -DKESTRUNE_BUILD_BENCHMARKS=OFF) ;;
        *) kestrune_fail "there is no build tree called '$tree'" ;;
    esac

    cmake -S "$root" -B "$folder" "${options[@]}"
}
