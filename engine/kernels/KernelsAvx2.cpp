// The networks' arithmetic for AVX2; see Kernels.inl.  Built with this
// unit's compiler flags (engine/CMakeLists.txt).

#define KESTRUNE_VECTOR_NAMESPACE avx2
#define KESTRUNE_VECTOR_UNIT VectorUnit::avx2
#define KESTRUNE_VECTOR_NAME "AVX2"

#include "engine/kernels/Kernels.inl"
