// Arbitrary bytes as a saved state, the way a host hands back whatever its
// project file holds: setStateInformation must never crash, never leave a
// value outside 0..1, and either restore a complete state or change nothing.

#include "CompleteElement.h"
#include "FuzzExpect.h"
#include "ProcessorUnderFuzz.h"

#include "core/StateElement.h"
#include "core/UntrustedXml.h"
#include "core/XmlCharacters.h"

#include <cmath>
#include <optional>

using namespace kestrune;
using namespace kestrune::fuzzing;

namespace
{
/** The value a complete state gives parameter `index`, as the restore
    reads it: the attribute's number, limited to 0..1; a missing attribute
    or one that is no finite number keeps the value from before.  None for a
    Delay_Ms that is no number: DelaySync and DelayNote, set before it, have
    written the delay in use there.  None for Delay_Ms either when the state
    is only a preset (no mix lock, no window size): it applies as a preset
    file does, Delay_Ms first and then the delay in use written over it. */
std::optional<float> expectedValue (const juce::XmlElement& element, const ParameterSnapshot& before, int index)
{
    const auto identifier = parameterTable[index].identifier;
    const auto previous = before.values[(size_t) index];

    if (index == delayMsIndex && stateElement::isPresetOnly (element))
        return std::nullopt;

    if (! element.hasAttribute (identifier))
        return previous;

    const auto value = (float) xml::numberOf (element.getStringAttribute (identifier));

    if (std::isfinite (value))
        return juce::jlimit (0.0f, 1.0f, value);

    if (index == delayMsIndex)
        return std::nullopt;

    return previous;
}

/** A restore changed something: the block must have held one complete
    element of ours, and every value must be the one it says. */
void expectCompleteRestore (const uint8_t* data, size_t size, const ParameterSnapshot& before,
                            const ParameterSnapshot& after)
{
    const auto element = parseIfComplete (textOfStateBlock (data, size));

    if (element == nullptr || ! stateElement::isOwnElement (*element))
        fail ("a state that is not one complete \"" + juce::String (stateElement::tag)
              + "\" element changed the settings to: " + after.describe());

    // A name that 1.0.0 saved with characters XML does not allow restores
    // without them.
    const auto expectedName = xmltext::withOnlyXmlCharacters (element->getStringAttribute (stateElement::presetName));

    if (! holdsOnlyXmlCharacters (after.presetName))
        fail ("the restored preset name \"" + after.presetName + "\" holds a character XML does not allow");

    if (after.presetName != expectedName)
        fail ("the restored preset name is \"" + after.presetName + "\", the state says \"" + expectedName + "\"");

    for (int index = 0; index < numParameters; ++index)
    {
        const auto expected = expectedValue (*element, before, index);

        if (expected && after.values[(size_t) index] != *expected)
            fail (juce::String (parameterTable[index].identifier) + " was restored as "
                  + describeValue (after.values[(size_t) index]) + ", the state gives " + describeValue (*expected));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static ProcessorUnderFuzz processor;

    processor.startFromBaseline (false);
    const auto before = ParameterSnapshot::of (*processor);

    processor->setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    processor.expectValidSettings();

    const auto after = ParameterSnapshot::of (*processor);

    if (after != before)
        expectCompleteRestore (data, size, before, after);

    processor.expectFiniteOutput();
    return 0;
}
