#include "editor/EditorTypeface.h"

#include "resources/EmbeddedTypeface.h"

namespace kestrune
{
juce::Typeface::Ptr loadEmbeddedTypeface()
{
    // The stream wraps the array without copying it; the typeface
    // decompresses the zlib data while it reads.
    juce::MemoryInputStream stream (resources::embeddedTypeface, (size_t) resources::embeddedTypefaceSize, false);
    return new juce::CustomTypeface (stream);
}
} // namespace kestrune
