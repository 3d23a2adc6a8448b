// The networks' arithmetic for AVX-512; see Kernels.inl.  Built with this
// unit's compiler flags (engine/CMakeLists.txt).

#define KESTRUNE_VECTOR_NAMESPACE avx512
#define KESTRUNE_VECTOR_UNIT VectorUnit::avx512
#define KESTRUNE_VECTOR_NAME "AVX-512"

#include "engine/kernels/Kernels.inl"
