// The networks' arithmetic without a wider vector unit: SSE2 on x86-64 (its
// baseline), and the same plain code on every other processor.  Built with
// the library's own flags (engine/CMakeLists.txt).

#define KESTRUNE_VECTOR_NAMESPACE sse2
#define KESTRUNE_VECTOR_UNIT VectorUnit::sse2
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
 #define KESTRUNE_VECTOR_NAME "SSE2"
#else
 #define KESTRUNE_VECTOR_NAME "plain"
#endif

#include "engine/kernels/SharedKernels.inl"
#include "engine/kernels/LineReadPlain.inl"
