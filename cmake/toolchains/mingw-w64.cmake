# Cross-building for Windows with Debian's MinGW-w64 GCC, the posix thread
# model (std::thread and std::mutex, which the framework uses).  Included by
# mingw-w64-x86_64.cmake and mingw-w64-i686.cmake, which set
# KESTRUNE_MINGW_ARCH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KESTRUNE_MINGW_ARCH})

set(kestrune_mingw_triple ${KESTRUNE_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${kestrune_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kestrune_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${kestrune_mingw_triple}-windres)

# Libraries and headers for the target come from the MinGW tree (Debian's
# packages and what scripts/install-deps.sh builds for it); programs run
# at build time come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${kestrune_mingw_triple} /usr/local/${kestrune_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
