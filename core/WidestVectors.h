#pragma once

/** Marks a function whose loop is worth compiling for every x86-64 vector
    unit: the compiler builds it for AVX-512, AVX2 and the SSE2 baseline, and
    the program picks the widest the processor has when it loads.  Only for
    loops whose result does not depend on how many samples a step takes
    (integer tests, or sums whose order the caller does not care about).
    Elsewhere it marks nothing, and the baseline build runs everywhere.

    The pick is made by a resolver the loader calls before the program
    starts.  Under ThreadSanitizer that resolver is instrumented too and
    crashes on the sanitizer's not yet initialised state, so a thread-checked
    build keeps the baseline. */
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define KESTRUNE_THREAD_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__)
 #define KESTRUNE_THREAD_SANITIZER 1
#endif

#if defined(__linux__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && ! defined(KESTRUNE_THREAD_SANITIZER)
 #define KESTRUNE_WIDEST_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define KESTRUNE_WIDEST_VECTORS
#endif
