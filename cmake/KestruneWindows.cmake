# What a Windows build of the plug-in needs beyond the Linux one (cross-built
# with MinGW-w64: cmake/toolchains, scripts/build-windows.sh).

# The C and C++ runtimes are linked in (libgcc, libstdc++, winpthread): a
# plug-in DLL is loaded into a host's process, where no MinGW DLL lies beside
# it, so the binaries may import only Windows' own libraries.
add_link_options(-static)

# Shipped without symbols: a tenth of the size.
add_link_options($<$<CONFIG:Release>:-s>)

# 32-bit x86: every float and double operation in SSE2 registers.  The x87
# unit would keep intermediate results at 80 bits and round them when it
# spills, so the samples would depend on the compiler's register choices and
# differ from every other build.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    add_compile_options(-msse2 -mfpmath=sse)
endif()

# GCC for Windows cannot align the stack beyond 16 bytes, yet spills 32- and
# 64-byte vectors with aligned moves in the AVX2 and AVX-512 kernels, which
# would fault.  The assembler writes every such move unaligned instead; on
# aligned data they run at the same speed.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# The framework's graphics module reads PNG and JPEG images and its core
# compresses with zlib: MinGW builds of them, zlib from Debian's package and
# the other two from scripts/install-windows-libraries.sh.
set(kestrune_windows_target "${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32")
foreach(library libpng16.a libjpeg.a)
    if(NOT EXISTS "/usr/local/${kestrune_windows_target}/lib/${library}")
        message(FATAL_ERROR "/usr/local/${kestrune_windows_target}/lib/${library} is missing: "
                            "run scripts/install-deps.sh (scripts/install-windows-libraries.sh)")
    endif()
endforeach()
add_library(kestrune_windows_libraries INTERFACE)
target_include_directories(kestrune_windows_libraries SYSTEM INTERFACE "/usr/local/${kestrune_windows_target}/include")
target_link_libraries(kestrune_windows_libraries INTERFACE
    "/usr/local/${kestrune_windows_target}/lib/libpng16.a"
    "/usr/local/${kestrune_windows_target}/lib/libjpeg.a"
    "/usr/${kestrune_windows_target}/lib/libz.a")
