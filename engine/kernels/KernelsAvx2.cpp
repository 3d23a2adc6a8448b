// The networks' arithmetic for AVX2: the shared kernels and the AVX2 line
// read.  Built with this unit's compiler flags, on x86 only
// (engine/CMakeLists.txt).

#define KESTRUNE_VECTOR_NAMESPACE avx2
#define KESTRUNE_VECTOR_UNIT VectorUnit::avx2
#define KESTRUNE_VECTOR_NAME "AVX2"

#include "engine/kernels/SharedKernels.inl"
#include "engine/kernels/LineReadAvx2.inl"
