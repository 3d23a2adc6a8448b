#include "engine/ParameterSlot.h"

#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"

#include <cmath>

namespace kestrune
{
const ParameterInfo parameterTable[numParameters] = {
    { "Mix",       0.0f,    100.0f,   50.0f,    Mapping::linear,    DisplayStyle::percent },
    { "DelaySync", 0.0f,    syncChoiceRange,   1.0f,     Mapping::scaled,    DisplayStyle::syncChoice },
    { "DelayNote", 0.0f,    noteChoiceRange,   2.0f,     Mapping::linear,    DisplayStyle::noteChoice },
    { "Delay_Ms",  0.0f,    2000.0f,  300.0f,   Mapping::piecewise, DisplayStyle::milliseconds },
    { "DelayWarp", 0.0f,    100.0f,   0.0f,     Mapping::linear,    DisplayStyle::percent },
    { "Clear",     0.0f,    1.0f,     1.0f,     Mapping::scaled,    DisplayStyle::clearToggle },
    { "Feedback",  0.0f,    100.0f,   50.0f,    Mapping::linear,    DisplayStyle::percent },
    { "Density",   0.0f,    100.0f,   0.0f,     Mapping::linear,    DisplayStyle::percent },
    { "Width",     -100.0f, 100.0f,   100.0f,   Mapping::linear,    DisplayStyle::percent },
    { "LowCut",    10.0f,   2000.0f,  10.0f,    Mapping::linear,    DisplayStyle::hertzTens },
    { "HighCut",   200.0f,  20000.0f, 20000.0f, Mapping::power,     DisplayStyle::hertzTens },
    { "ModRate",   0.01f,   10.0f,    0.5f,     Mapping::power,     DisplayStyle::hertzHundredths },
    { "ModDepth",  0.0f,    100.0f,   50.0f,    Mapping::linear,    DisplayStyle::percent },
    { "Mode",      0.0f,    modeChoiceRange,   1.0f,     Mapping::scaled,    DisplayStyle::modeChoice },
    { "Reserved1", 0.0f,    1.0f,     0.0f,     Mapping::scaled,    DisplayStyle::plain },
    { "Reserved2", 0.0f,    1.0f,     0.0f,     Mapping::scaled,    DisplayStyle::percent },
    { "Reserved3", 0.0f,    1.0f,     0.0f,     Mapping::scaled,    DisplayStyle::plain },
    { "Reserved4", 0.0f,    1.0f,     0.0f,     Mapping::scaled,    DisplayStyle::plain },
};

void ParameterSlot::load (const ParameterInfo& info) noexcept
{
    minimum = info.minimum;
    maximum = info.maximum;
    defaultValue = info.defaultValue;
    mapping = info.mapping;
    value = -10000.0f;
    normalized = -1.0f;
    exponent = 1.0f;

    if (info.display == DisplayStyle::hertzHundredths && maximum > 0.01f)
    {
        // The exponent that puts 2 Hz at the middle of the host range.
        exponent = std::log (0.5f) / std::log (1.99f / (maximum - 0.01f));
    }

    if (mapping == Mapping::piecewise)
    {
        // The first half of the host range covers 0..300 ms, where delays
        // are set most finely; the rest climbs to 2 s in coarser steps.
        const float realPoints[5] = { 300.0f, 600.0f, 900.0f, 1200.0f, 1500.0f };
        const float normalizedPoints[5] = { 0.5f, 0.76f, 0.82f, 0.88f, 0.94f };
        for (int i = 0; i < 5; ++i)
        {
            x[i] = realPoints[i];
            y[i] = normalizedPoints[i];
        }
    }
}

float ParameterSlot::toReal (float n) const noexcept
{
    const float range = maximum - minimum;

    switch (mapping)
    {
        case Mapping::power:
        {
            float shaped = n;
            if (n > 0.0f)
            {
                const auto logN = static_cast<float> (std::log (static_cast<double> (n)));
                shaped = static_cast<float> (std::exp (static_cast<double> (logN / exponent)));
            }
            return range * shaped + minimum;
        }

        case Mapping::scaled:
            return range * n;

        case Mapping::piecewise:
            if (n > y[4]) return x[4] + (maximum - x[4]) * (n - y[4]) / (1.0f - y[4]);
            if (n > y[3]) return x[3] + (x[4] - x[3]) * (n - y[3]) / (y[4] - y[3]);
            if (n > y[2]) return x[2] + (x[3] - x[2]) * (n - y[2]) / (y[3] - y[2]);
            if (n > y[1]) return x[1] + (x[2] - x[1]) * (n - y[1]) / (y[2] - y[1]);
            if (n > y[0]) return x[0] + (x[1] - x[0]) * (n - y[0]) / (y[1] - y[0]);
            return minimum + (x[0] - minimum) * n / y[0];

        case Mapping::linear:
        default:
            return range * n + minimum;
    }
}

float ParameterSlot::normalizeWithinRange (float b) const noexcept
{
    switch (mapping)
    {
        case Mapping::power:
            return std::pow ((b - minimum) / (maximum - minimum), exponent);

        case Mapping::piecewise:
            if (b > x[4]) return (b - x[4]) / (maximum - x[4]) * (1.0f - y[4]) + y[4];
            if (b > x[3]) return (b - x[3]) / (x[4] - x[3]) * (y[4] - y[3]) + y[3];
            if (b > x[2]) return (b - x[2]) / (x[3] - x[2]) * (y[3] - y[2]) + y[2];
            if (b > x[1]) return (b - x[1]) / (x[2] - x[1]) * (y[2] - y[1]) + y[1];
            if (b > x[0]) return (b - x[0]) / (x[1] - x[0]) * (y[1] - y[0]) + y[0];
            return (b - minimum) / (x[0] - minimum) * y[0];

        case Mapping::linear:
        case Mapping::scaled:
        default:
            return (b - minimum) / (maximum - minimum);
    }
}

float ParameterSlot::toNormalized (float realValue) const noexcept
{
    float b = realValue;
    if (realValue < minimum)
        b = minimum;
    else if (realValue > maximum)
        b = maximum;
    return normalizeWithinRange (b);
}

float ParameterSlot::defaultNormalized() const noexcept
{
    return normalizeWithinRange (defaultValue);
}
} // namespace kestrune
