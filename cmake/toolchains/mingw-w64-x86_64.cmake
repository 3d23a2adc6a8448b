# 64-bit (x86_64) or 32-bit (i686) Windows: see mingw-w64.cmake.
set(KESTRUNE_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
