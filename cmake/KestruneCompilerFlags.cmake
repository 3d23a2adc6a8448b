# Numerical hygiene: the engine's results are defined bit for bit by the order
# of its single-precision operations, so the compiler may neither fuse a
# multiply and an add (which skips one rounding) nor reorder anything.
# These options apply to every target, the framework's sources included.
add_compile_options(-ffp-contract=off -fno-fast-math)

# One interface target carries the warnings for our own sources.
add_library(kestrune_warnings INTERFACE)
target_compile_options(kestrune_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
    -Wno-deprecated-declarations)

# The sanitizers' reports need only line tables (-g1) for their stack traces;
# full debug information for the framework's sources would only slow the
# build (the last -g option wins over the build type's -g).
if(KESTRUNE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -g1 -O1)
    add_link_options(-fsanitize=thread)
elseif(KESTRUNE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=address,undefined)
elseif(KESTRUNE_SANITIZER STREQUAL "fuzzer")
    # For the fuzz targets (tests/fuzz): every object, the framework's
    # included, carries libFuzzer's coverage hooks and AddressSanitizer and
    # UBSan, and any UBSan report aborts rather than scrolling past.  Only the
    # fuzz targets link libFuzzer itself, which brings its own main().
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KESTRUNE_SANITIZER=fuzzer needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT KESTRUNE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "KESTRUNE_SANITIZER must be empty, thread, address or fuzzer")
endif()
