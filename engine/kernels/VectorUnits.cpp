#include "engine/kernels/NetworkKernels.h"

#include <initializer_list>

namespace kestrune
{
namespace sse2 { extern const NetworkKernels kernels; }
namespace avx2 { extern const NetworkKernels kernels; }
namespace avx512 { extern const NetworkKernels kernels; }

bool isSupported (VectorUnit unit) noexcept
{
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
    switch (unit)
    {
        case VectorUnit::avx512: return avx512::kernels;
        case VectorUnit::avx2: return avx2::kernels;
        case VectorUnit::sse2: break;
    }
    return sse2::kernels;
}
} // namespace kestrune
