#pragma once

/** Marks a function whose loop is worth compiling for every x86-64 vector
    unit: the compiler builds it for AVX-512, AVX2 and the SSE2 baseline, and
    the program picks the widest the processor has when it loads.  Only for
    loops whose result does not depend on how many samples a step takes
    (integer tests, or sums whose order the caller does not care about).
    Elsewhere it marks nothing, and the baseline build runs everywhere. */
#if defined(__linux__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define KESTRUNE_WIDEST_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define KESTRUNE_WIDEST_VECTORS
#endif
