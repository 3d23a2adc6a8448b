// Arbitrary text pasted as a preset: loadPresetFromText must never crash,
// never leave a value outside 0..1, leave Mix alone while the mix lock is
// on, and either apply one complete preset element or change nothing.

#include "CompleteElement.h"
#include "FuzzExpect.h"
#include "ProcessorUnderFuzz.h"

#include "core/StateElement.h"
#include "core/UntrustedXml.h"
#include "core/XmlCharacters.h"
#include "presets/PresetClipboard.h"

#include <cmath>

using namespace kestrune;
using namespace kestrune::fuzzing;

namespace
{
/** The value a complete preset gives parameter `index`: the attribute's
    number limited to 0..1, or the value from before for a missing attribute,
    one that is no finite number, and Mix under the lock. */
float expectedValue (const juce::XmlElement& element, const ParameterSnapshot& before, int index, bool mixLocked)
{
    const auto previous = before.values[(size_t) index];

    if (index == mixIndex && mixLocked)
        return previous;

    const auto value = element.hasAttribute (parameterTable[index].identifier)
                         ? (float) xml::numberOf (element.getStringAttribute (parameterTable[index].identifier))
                         : previous;
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : previous;
}

void expectCompletePreset (const juce::String& text, const ParameterSnapshot& before, const ParameterSnapshot& after,
                           bool mixLocked)
{
    const auto element = parseIfComplete (text);

    if (element == nullptr || ! stateElement::isOwnElement (*element))
        fail ("a text that is not one complete \"" + juce::String (stateElement::tag)
              + "\" element changed the settings to: " + after.describe());

    // A reference to a character XML does not allow is read (older texts
    // hold them), and the name keeps only the characters XML allows.
    const auto expectedName = xmltext::withOnlyXmlCharacters (element->getStringAttribute (stateElement::presetName));

    if (! holdsOnlyXmlCharacters (after.presetName))
        fail ("the pasted preset name \"" + after.presetName + "\" holds a character XML does not allow");

    if (after.presetName != expectedName)
        fail ("the pasted preset name is \"" + after.presetName + "\", the text says \"" + expectedName + "\"");

    for (int index = 0; index < numParameters; ++index)
    {
        // DelaySync and DelayNote, set after Delay_Ms, write the delay in use there.
        if (index == delayMsIndex)
            continue;

        const auto expected = expectedValue (*element, before, index, mixLocked);

        if (after.values[(size_t) index] != expected)
            fail (juce::String (parameterTable[index].identifier) + " was pasted as "
                  + describeValue (after.values[(size_t) index]) + ", expected " + describeValue (expected)
                  + (mixLocked ? " (mix locked)" : ""));
    }
}

void pasteAndCheck (ProcessorUnderFuzz& processor, const juce::String& text, bool mixLocked)
{
    processor.startFromBaseline (mixLocked);
    const auto before = ParameterSnapshot::of (*processor);

    loadPresetFromText (*processor, text);

    processor.expectValidSettings();

    const auto after = ParameterSnapshot::of (*processor);

    if (after != before)
        expectCompletePreset (text, before, after, mixLocked);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static ProcessorUnderFuzz processor;

    // Clipboard text reaches the processor as a string, which holds the very
    // bytes it was made from, UTF-8 or not: the reader must refuse those
    // that are not.
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    pasteAndCheck (processor, text, false);
    pasteAndCheck (processor, text, true);

    processor.expectFiniteOutput();
    return 0;
}
