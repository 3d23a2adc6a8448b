// Arbitrary text typed into a parameter's value field: for every parameter,
// getValueForText must give a value a host can hold, finite and from 0 to 1.

#include "FuzzExpect.h"
#include "ProcessorUnderFuzz.h"

using namespace kestrune;
using namespace kestrune::fuzzing;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static ProcessorUnderFuzz processor;

    // Hosts and the editor hand over a string, never malformed UTF-8.
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > (size_t) std::numeric_limits<int>::max() || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    for (int index = 0; index < numParameters; ++index)
    {
        const auto value = processor->getValueForText (index, text);

        if (! isNormalized (value))
            fail ("\"" + text + "\" typed into " + parameterTable[index].identifier + " gives " + describeValue (value));
    }

    return 0;
}
