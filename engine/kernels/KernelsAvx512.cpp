// The networks' arithmetic for AVX-512: the shared kernels and the AVX-512
// line read.  Built with this unit's compiler flags, on x86 only
// (engine/CMakeLists.txt).

#define KESTRUNE_VECTOR_NAMESPACE avx512
#define KESTRUNE_VECTOR_UNIT VectorUnit::avx512
#define KESTRUNE_VECTOR_NAME "AVX-512"

#include "engine/kernels/SharedKernels.inl"
#include "engine/kernels/LineReadAvx512.inl"
