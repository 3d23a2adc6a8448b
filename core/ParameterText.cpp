#include "core/ParameterText.h"

#include "engine/modes/ModeTable.h"

#include <cmath>
#include <initializer_list>

namespace kestrune::text
{
/** floor() as an int, saturating for values far outside any range. */
static int floorToInt (float value)
{
    const double f = std::floor (static_cast<double> (value));
    if (! (f > -1.0e9))
        return -1000000000;
    return f < 1.0e9 ? static_cast<int> (f) : 1000000000;
}

juce::String withDecimals (float value, int decimals)
{
    return juce::String (static_cast<double> (value), decimals);
}

juce::String hertzToTens (float value)
{
    const float tens = std::nearbyint (value * 0.1f);
    return juce::String (static_cast<juce::int64> (tens * 10.0f)) + " Hz";
}

static int syncChoiceIndex (float value)
{
    const auto k = floorToInt (value) - 1;
    return k < 0 ? 0 : k;
}

juce::String syncChoice (float value)
{
    switch (syncChoiceIndex (value))
    {
        case 0: return "Msec";
        case 1: return "Note";
        case 2: return "Dotted";
        default: return "Triplet";
    }
}

bool syncFollowsTempo (float delaySyncValue)
{
    return syncChoiceIndex (delaySyncValue) > 0;
}

int syncSuffixKind (float delaySyncValue)
{
    const int k = syncChoiceIndex (delaySyncValue);
    return k >= 3 ? 2 : (k == 2 ? 1 : 0);
}

juce::String noteChoice (float value)
{
    const auto j = floorToInt (value);
    if (j <= 0) return "1/64";
    if (j == 1) return "1/32";
    if (j == 2) return "1/16";
    if (j == 3) return "1/8";
    if (j == 4) return "1/4";
    if (j == 5) return "2/4";
    return "4/4";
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
