#include "ProcessorUnderFuzz.h"

#include "FuzzExpect.h"

#include "core/EditorSizeLimits.h"

#include <cmath>
#include <cstring>

namespace kestrune::fuzzing
{
juce::String describeValue (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return juce::String (value, 9) + " (0x" + juce::String::toHexString ((int) bits) + ")";
}

ParameterSnapshot ParameterSnapshot::of (KestruneNebulastride& processor)
{
    ParameterSnapshot snapshot;

    for (int index = 0; index < numParameters; ++index)
        snapshot.values[(size_t) index] = processor.getParameter (index);

    snapshot.presetName = processor.getPresetName();
    return snapshot;
}

bool ParameterSnapshot::operator== (const ParameterSnapshot& other) const
{
    return std::memcmp (values.data(), other.values.data(), sizeof (values)) == 0
        && presetName == other.presetName;
}

juce::String ParameterSnapshot::describe() const
{
    juce::String text ("presetName \"" + presetName + "\"");

    for (int index = 0; index < numParameters; ++index)
        text << ", " << parameterTable[index].identifier << " " << describeValue (values[(size_t) index]);

    return text;
}

//==============================================================================
ProcessorUnderFuzz::ProcessorUnderFuzz()
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void ProcessorUnderFuzz::startFromBaseline (bool mixLocked)
{
    for (int index = 0; index < numParameters; ++index)
        processor.setParameter (index, processor.getParameterDefaultValue (index));

    processor.setPresetName (juce::String::fromUTF8 (baselinePresetName));
    processor.setMixLock (mixLocked);
    processor.setEditorSize (editorSize::designWidth, editorSize::designHeight);

    // The clear happens before the next block; the smoothed delay, warp and
    // depth start at their targets, as in a freshly constructed processor.
    processor.reset();
    processor.getEngine().snapSmoothedToTargets();
}

void ProcessorUnderFuzz::expectValidSettings()
{
    for (int index = 0; index < numParameters; ++index)
    {
        const auto value = processor.getParameter (index);

        if (! isNormalized (value))
            fail (juce::String (parameterTable[index].identifier) + " holds " + describeValue (value)
                  + ", not a value from 0 to 1");
    }

    if (! editorSize::isWithinLimits (processor.getEditorWidth(), processor.getEditorHeight()))
        fail ("the editor size is " + juce::String (processor.getEditorWidth()) + " x "
              + juce::String (processor.getEditorHeight()) + ", outside its limits");
}

void ProcessorUnderFuzz::expectFiniteOutput()
{
    // A full-scale impulse, then a loud, slightly detuned pair of sines: the
    // lines fill at once and the filters see every band.
    for (int i = 0; i < blockSize; ++i)
    {
        const auto t = (float) i / (float) sampleRate;
        block.setSample (0, i, i == 0 ? 1.0f : 0.9f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * t));
        block.setSample (1, i, i == 0 ? -1.0f : 0.9f * std::sin (2.0f * juce::MathConstants<float>::pi * 443.0f * t));
    }

    processor.processBlock (block, midi);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (block.getSample (channel, i)))
                fail ("output sample " + juce::String (i) + " of channel " + juce::String (channel) + " is "
                      + describeValue (block.getSample (channel, i)));
}
} // namespace kestrune::fuzzing
