#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need: those of
# scripts/install-build-deps.sh (building alone), then the tests' own.
# Runs as root; a normal user is asked for sudo.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

bash "$root/scripts/install-build-deps.sh"

packages=(
    git ca-certificates
    # lilv tools to inspect the LV2 bundle, sord_validate for lv2_validate
    lilv-utils sordi
    # The Debian package's checks (scripts/build-deb.sh, tests/package):
    # lintian, and man-db to find the installed manual page
    lintian man-db
    # A stock host for the session tests: Ardour 7, run headless by ardour7-lua
    ardour
    # The LV2 reference host for the LV2 tests: jalv (its GTK generic controls,
    # on the virtual display) on a JACK server of its own with the dummy
    # driver, so no sound card is needed
    jalv jackd2
    # Tests and benchmarks; lilv's headers for the LV2 benchmark host
    # (benchmarks/lv2-host), and the peers it measures the plug-in against
    # in scripts/compare-with-peers.sh: Debian's Dragonfly reverbs (Plate,
    # Hall, Room), Calf Reverb and Vintage Delay, and MDA Ambience
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    liblilv-dev dragonfly-reverb-lv2 calf-plugins mda-lv2
    # The fuzz targets (scripts/run-fuzzers.sh): clang with its libFuzzer,
    # AddressSanitizer and UBSan runtimes, and llvm-symbolizer for readable
    # stack traces in their reports
    clang libclang-rt-14-dev llvm
    # The formatting check (scripts/format-sources.sh --check, ctest -L format):
    # clang-format 14, whose settings .clang-format is measured against
    clang-format-14
    # An independent reader of the renderer's WAV output (tests/tools): sox
    sox
    # An independent XML reader for the preset files the tests save
    # (tests/presets): libxml2's xmllint
    libxml2-utils
    # groff typesets the renderer's manual page in its test (-ww: no warning)
    groff-base
    # A virtual display: the editor tests open real windows; xwininfo lists
    # the windows the standalone application opens
    xvfb xauth x11-utils
    # The font the editor's embedded typeface is made from (tools/typeface)
    fonts-league-spartan
    # Pictures of the impulse responses for the manual (tools/plots): Debian's
    # Python with its array maths, WAV reading (libsndfile's and SciPy's, which
    # the renderer's output tests also read it with) and plotting
    python3 python3-numpy python3-scipy python3-soundfile python3-matplotlib python3-pil
    # The Windows builds (scripts/build-windows.sh): MinGW-w64's GCC for 32-
    # and 64-bit Windows with zlib for both, dpkg-dev to unpack the Debian
    # sources of the two libraries Debian has not built for MinGW, NSIS for
    # the installer, and Wine (64- and 32-bit) to run what was built
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
    nsis wine wine64 wine32:i386
    # The aarch64 build (scripts/build-aarch64.sh): the cross GCC, QEMU's
    # user-mode emulator to run what it builds, GoogleTest for arm64, and
    # the arm64 libraries that the framework's modules name to pkg-config
    # (freetype, ALSA) or whose headers differ by architecture (libpng,
    # libjpeg)
    g++-aarch64-linux-gnu qemu-user
    libgtest-dev:arm64 libfreetype-dev:arm64 libasound2-dev:arm64 libpng-dev:arm64 libjpeg-dev:arm64
)

export DEBIAN_FRONTEND=noninteractive

# 32-bit Wine comes from the i386 side of the archive, the aarch64 build's
# libraries from the arm64 side; the sources of libpng and libjpeg from its
# source side, for the same Debian release.
dpkg --add-architecture i386
dpkg --add-architecture arm64
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
    cat > /etc/apt/sources.list.d/kestrune-debian-sources.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME") $(. /etc/os-release && echo "$VERSION_CODENAME")-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi

apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"

# A Windows VST 2 host of Debian's own for the 32-bit VST 2: LMMS, whose VST 2
# support exists for i386 only (a 32-bit LMMS and its 32-bit Wine server).
# Only where the kernel runs 32-bit programs: one built without its 32-bit
# personality refuses them all ("Exec format error"), and the tests of the
# 32-bit VST 2 say so and are skipped there.
if /usr/lib/wine/wine --version > /dev/null 2>&1; then
    apt-get install -y --no-install-recommends lmms:i386 lmms-vst-server:i386
else
    echo "install-deps: this kernel runs no 32-bit program: LMMS (32-bit only) is left out"
fi

bash "$root/scripts/install-windows-libraries.sh"
