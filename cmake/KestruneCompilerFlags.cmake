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

if(KESTRUNE_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -g -O1)
    add_link_options(-fsanitize=thread)
elseif(KESTRUNE_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT KESTRUNE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "KESTRUNE_SANITIZER must be empty, thread or address")
endif()
