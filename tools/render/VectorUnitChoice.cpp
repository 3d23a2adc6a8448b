#include "VectorUnitChoice.h"

#include "engine/kernels/NetworkKernels.h"

#include <cstdlib>

namespace VectorUnitChoice
{
juce::Result apply (KestruneNebulastride& processor)
{
    const char* const chosen = std::getenv (variableName);

    if (chosen == nullptr || *chosen == '\0')
        return juce::Result::ok();

    juce::StringArray names;

    for (auto unit : { kestrune::VectorUnit::sse2, kestrune::VectorUnit::avx2, kestrune::VectorUnit::avx512 })
    {
        if (! kestrune::isSupported (unit))
            continue;

        const juce::String name (kestrune::kernelsFor (unit).name);

        if (name.equalsIgnoreCase (chosen))
        {
            processor.getEngine().useVectorUnit (unit);
            return juce::Result::ok();
        }

        names.add (name);
    }

    return juce::Result::fail (juce::String (variableName) + "=\"" + chosen + "\" names no vector unit this processor runs; it runs "
                               + names.joinIntoString (", "));
}
} // namespace VectorUnitChoice
