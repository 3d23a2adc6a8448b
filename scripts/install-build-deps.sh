#!/usr/bin/env bash
# Installs the Debian 12 packages that building the plug-in needs, and no
# more: what scripts/build-and-install.sh and scripts/build-deb.sh use.
# scripts/install-deps.sh adds what the tests need on top.
# Runs as root; a normal user is asked for sudo.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

packages=(
    # Toolchain
    cmake g++ make pkg-config
    # JUCE 7.0.5 (its module sources, CMake functions and code generator)
    # with the development packages it depends on, and the system libraries
    # its modules use: ALSA and JACK for the standalone application's audio,
    # FreeType and the image libraries for drawing, the X11 extensions for
    # windows
    juce-modules-source
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libpng-dev libjpeg-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    # LV2 headers for the plug-in wrapper
    lv2-dev
    # The Debian package (scripts/build-deb.sh): dpkg-deb and dpkg-shlibdeps
    dpkg-dev
)

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
