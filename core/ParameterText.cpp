#include "core/ParameterText.h"

#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"

#include <cmath>
#include <initializer_list>

namespace kestrune::text
{
juce::String withDecimals (float value, int decimals)
{
    return juce::String (static_cast<double> (value), decimals);
}

juce::String hertzToTens (float value)
{
    const float tens = std::nearbyint (value * 0.1f);
    return juce::String (static_cast<juce::int64> (tens * 10.0f)) + " Hz";
}

juce::String syncChoice (float value)
{
    return syncKindOf (value).name;
}

const char* noteSuffix (float delaySyncValue)
{
    return syncKindOf (delaySyncValue).noteSuffix;
}

juce::String noteChoice (float value)
{
    return noteValueOf (value).name;
}

juce::String modeChoice (float value)
{
    // The text names the first mode for every value outside the table (the
    // engine runs its fallback for values above it).
    const int index = kestrune::modeIndexForValue (value);
    return kestrune::modeTable[index < kestrune::numModes ? index : 0].name;
}

static double typedNumber (const juce::String& text)
{
    return text.retainCharacters ("0123456789.,-").getDoubleValue();
}

/** The letters typed with the number, lower case: "5 kHz" -> "khz". */
static juce::String typedUnit (const juce::String& text)
{
    return text.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toLowerCase();
}

static bool isOneOf (const juce::String& unit, std::initializer_list<const char*> spellings)
{
    for (const char* spelling : spellings)
        if (unit == spelling)
            return true;
    return false;
}

float realValueFromTypedText (DisplayStyle style, const juce::String& text)
{
    const juce::String unit = typedUnit (text);
    double scale = 1.0;

    switch (style)
    {
        case DisplayStyle::hertzTens:
        case DisplayStyle::hertzHundredths:
            if (isOneOf (unit, { "k", "khz" }))
                scale = 1000.0;
            break;
        case DisplayStyle::milliseconds:
            if (isOneOf (unit, { "s", "sec", "secs", "second", "seconds" }))
                scale = 1000.0;
            break;
        default:
            break;
    }

    // Scaled in double and rounded once: "0.3 s" is exactly 300 ms.
    return static_cast<float> (typedNumber (text) * scale);
}
} // namespace kestrune::text
