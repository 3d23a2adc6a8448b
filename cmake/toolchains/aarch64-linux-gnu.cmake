# Cross-building for 64-bit Arm Linux with Debian's GCC for aarch64
# (g++-aarch64-linux-gnu), against the arm64 side of Debian's multiarch
# archive: the few arm64 libraries the build links are installed beside the
# build machine's own (scripts/install-deps.sh), in /usr/lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(kestrune_arm_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${kestrune_arm_triple}-gcc)
set(CMAKE_CXX_COMPILER ${kestrune_arm_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${kestrune_arm_triple})

# Programs built here run on this machine under QEMU's user-mode emulator,
# which takes the arm64 C library and loader from the cross toolchain's
# folder: test discovery at build time and ctest both go through it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${kestrune_arm_triple})

# pkg-config must describe the arm64 libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${kestrune_arm_triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The framework's CMake package is the build machine's: its code generator
# (juceaide) runs here at build time, and its modules are sources.
set(JUCE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake/JUCE-7.0.5)
