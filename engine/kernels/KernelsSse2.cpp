// The networks' arithmetic for SSE2; see Kernels.inl.  Built with this
// unit's compiler flags (engine/CMakeLists.txt).

#define KESTRUNE_VECTOR_NAMESPACE sse2
#define KESTRUNE_VECTOR_UNIT VectorUnit::sse2
#define KESTRUNE_VECTOR_NAME "SSE2"

#include "engine/kernels/Kernels.inl"
