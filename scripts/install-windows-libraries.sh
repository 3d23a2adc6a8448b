#!/usr/bin/env bash
# Builds the two libraries the framework's graphics module needs on Windows
# and Debian has not built for MinGW, libpng and libjpeg(-turbo), from
# Debian's own source packages, as static libraries for 32-bit and 64-bit
# Windows, and installs them into /usr/local/<target>/ (include/, lib/), where
# the Windows builds' toolchain files look.  zlib comes ready-made from
# Debian (libz-mingw-w64-dev).  Run by scripts/install-deps.sh, as root;
# does nothing for a target that already has both.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
kestrune_answer_help "$@"

targets=()
for target in x86_64-w64-mingw32 i686-w64-mingw32; do
    if [ ! -f "/usr/local/$target/lib/libpng16.a" ] || [ ! -f "/usr/local/$target/lib/libjpeg.a" ]; then
        targets+=("$target")
    fi
done
[ "${#targets[@]}" -eq 0 ] && exit 0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Debian's sources of the versions Debian 12 ships, with Debian's patches.
(cd "$work" && apt-get source --quiet libpng1.6 libjpeg-turbo > /dev/null)
png_source="$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
jpeg_source="$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
[ -d "$png_source" ] && [ -d "$jpeg_source" ] || { echo "apt-get source did not unpack libpng1.6 and libjpeg-turbo" >&2; exit 1; }

for target in "${targets[@]}"; do
    arch="${target%%-*}"
    toolchain="$root/cmake/toolchains/mingw-w64-$arch.cmake"
    prefix="/usr/local/$target"
    mkdir -p "$prefix/include" "$prefix/lib"

    # 32-bit code keeps to SSE2 arithmetic, as the plug-in does.
    flags=""
    [ "$arch" = i686 ] && flags="-msse2 -mfpmath=sse"

    cmake -S "$png_source" -B "$work/png-$arch" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="/usr/$target/include" -DZLIB_LIBRARY="/usr/$target/lib/libz.a" > /dev/null
    cmake --build "$work/png-$arch" -j "$jobs" > /dev/null
    cmake --install "$work/png-$arch" > /dev/null

    # No SIMD: its assembly needs nasm, and the framework decodes few JPEGs.
    cmake -S "$jpeg_source" -B "$work/jpeg-$arch" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF > /dev/null
    cmake --build "$work/jpeg-$arch" --target jpeg-static -j "$jobs" > /dev/null
    # Its install step wants the shared library too: copy what the framework
    # includes by hand, the internal header among them (the framework reads
    # libjpeg's internals).
    cp "$work/jpeg-$arch/libjpeg.a" "$prefix/lib/libjpeg.a"
    cp "$jpeg_source/jpeglib.h" "$jpeg_source/jerror.h" "$jpeg_source/jmorecfg.h" "$jpeg_source/jpegint.h" \
        "$work/jpeg-$arch/jconfig.h" "$prefix/include/"
    # Windows' headers may have typedef'd "boolean" already (rpcndr.h), and
    # then jconfig.h leaves its own out; the framework includes jpeglib.h
    # inside a namespace of its own, where the type must exist all the same
    # (C++ takes a second typedef of the same type).
    sed -i 's/^#ifndef __RPCNDR_H__/#if !defined(__RPCNDR_H__) || defined(__cplusplus)/' "$prefix/include/jconfig.h"
    grep -q 'defined(__cplusplus)' "$prefix/include/jconfig.h" || { echo "jconfig.h: the boolean guard was not found" >&2; exit 1; }
    echo "libpng and libjpeg for $target: $prefix"
done
