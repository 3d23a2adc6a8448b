#include "engine/kernels/NetworkKernels.h"

#include <initializer_list>

// The AVX2 and AVX-512 kernels exist on x86 only (engine/CMakeLists.txt
// compiles them there and says so); every other processor has the plain
// kernels alone, and asks the processor nothing.
#if defined(KESTRUNE_WIDER_VECTOR_UNITS) && ! (defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86))
 #error "the AVX2 and AVX-512 kernels are for x86 processors only"
#endif

namespace kestrune
{
namespace sse2
{
extern const NetworkKernels kernels;
}
#if defined(KESTRUNE_WIDER_VECTOR_UNITS)
namespace avx2
{
extern const NetworkKernels kernels;
}
namespace avx512
{
extern const NetworkKernels kernels;
}
#endif

bool isSupported (VectorUnit unit) noexcept
{
#if defined(KESTRUNE_WIDER_VECTOR_UNITS)
    __builtin_cpu_init();
    switch (unit)
    {
        // The AVX-512 kernels are compiled with the F, VL, DQ and BW subsets;
        // some early processors have F without the others.
        case VectorUnit::avx512:
            return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
                && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw");
        case VectorUnit::avx2: return __builtin_cpu_supports ("avx2") != 0;
        case VectorUnit::sse2: return true;
    }
    return false;
#else
    return unit == VectorUnit::sse2;
#endif
}

VectorUnit widestSupportedVectorUnit() noexcept
{
    for (auto unit : { VectorUnit::avx512, VectorUnit::avx2 })
        if (isSupported (unit))
            return unit;
    return VectorUnit::sse2;
}

const NetworkKernels& kernelsFor (VectorUnit unit) noexcept
{
#if defined(KESTRUNE_WIDER_VECTOR_UNITS)
    switch (unit)
    {
        case VectorUnit::avx512: return avx512::kernels;
        case VectorUnit::avx2: return avx2::kernels;
        case VectorUnit::sse2: break;
    }
#else
    (void) unit; // only the plain kernels were compiled
#endif
    return sse2::kernels;
}
} // namespace kestrune
