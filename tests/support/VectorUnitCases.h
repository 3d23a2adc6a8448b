#pragma once

#include "engine/kernels/NetworkKernels.h"

#include <string>
#include <vector>

namespace kestrune::testing
{
/** Every vector unit this processor can run: each one is tested. */
inline std::vector<VectorUnit> supportedVectorUnits()
{
    std::vector<VectorUnit> units;
    for (auto unit : { VectorUnit::sse2, VectorUnit::avx2, VectorUnit::avx512 })
        if (isSupported (unit))
            units.push_back (unit);
    return units;
}

/** A name for a unit that a test name may carry. */
inline std::string testNameOf (VectorUnit unit)
{
    switch (unit)
    {
        case VectorUnit::avx512: return "Avx512";
        case VectorUnit::avx2: return "Avx2";
        case VectorUnit::sse2: break;
    }
    return "Sse2";
}
} // namespace kestrune::testing
