#!/usr/bin/env bash
# Cross-builds the Windows plug-ins and tools from the same sources as the
# Linux build, with Debian's MinGW-w64 (after scripts/install-deps.sh):
#
#   build-windows/dist/VST2-x86/KestruneNebulastride.dll   32-bit VST 2
#   build-windows/dist/VST2-x64/KestruneNebulastride.dll   64-bit VST 2
#   build-windows/dist/VST3/KestruneNebulastride.vst3      64-bit VST3 bundle
#   build-windows/dist/kestrune-render.exe                 64-bit renderer
#   build-windows/dist/KestruneNebulastride-VERSION-setup.exe the installer
#                                                        (VERSION: the file VERSION)
#
# and, for the tests that run them under Wine (tests/windows), the test host
# for each: build-windows/kestrune-windows-host.exe (64-bit) and
# build-windows/kestrune-windows-host-x86.exe (32-bit).
#
# The trees are build-windows/x86_64 and build-windows/i686 (Release).
# KESTRUNE_JOBS sets the number of compile jobs (default: all cores).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$root/scripts/lib/build-trees.sh"
kestrune_answer_help "$@"

out="$root/build-windows"
dist="$out/dist"

build_tree() {
    local arch="$1"
    shift
    kestrune_configure "windows-$arch"
    cmake --build "$out/$arch" -j "$jobs" --target "$@"
}

echo "== 64-bit Windows (build-windows/x86_64)"
build_tree x86_64 KestruneNebulastride_VST3 KestruneNebulastride_VST kestrune-render kestrune_windows_host

echo "== 32-bit Windows (build-windows/i686)"
build_tree i686 KestruneNebulastride_VST kestrune_windows_host

rm -rf "$dist"
mkdir -p "$dist/VST2-x86" "$dist/VST2-x64" "$dist/VST3"
artefacts() { echo "$out/$1/KestruneNebulastride_artefacts/Release"; }
cp "$(artefacts i686)/VST/KestruneNebulastride.dll" "$dist/VST2-x86/"
cp "$(artefacts x86_64)/VST/KestruneNebulastride.dll" "$dist/VST2-x64/"
cp -r "$(artefacts x86_64)/VST3/KestruneNebulastride.vst3" "$dist/VST3/"
cp "$out/x86_64/tools/render/kestrune-render.exe" "$dist/"
host() { echo "$out/$1/tests/windows/kestrune_windows_host_artefacts/Release/kestrune-windows-host.exe"; }
cp "$(host x86_64)" "$out/kestrune-windows-host.exe"
cp "$(host i686)" "$out/kestrune-windows-host-x86.exe"

echo "== Installer"
"$root/scripts/installer/build-installer.sh" "$dist" "$dist/KestruneNebulastride-$(kestrune_version)-setup.exe"

echo "== Windows binaries in $dist"
(cd "$dist" && find . -type f | sort)
