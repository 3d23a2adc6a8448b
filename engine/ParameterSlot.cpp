#include "engine/ParameterSlot.h"

#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"

#include <cmath>

namespace kestrune
{
namespace
{
// The first half of the host range covers 0..300 ms, where delays are set
// most finely; the rest climbs to 2 s in coarser steps.
constexpr Breakpoints delayMsBreakpoints {
    { 300.0f, 600.0f, 900.0f, 1200.0f, 1500.0f },
    { 0.5f, 0.76f, 0.82f, 0.88f, 0.94f },
};

constexpr bool followsRate = true;
} // namespace

// ModRate puts 2 Hz at the middle of the host range; HighCut's middle is
// the middle of its range, so its curve is a straight line.
// The rows are aligned in columns under their heading.
// clang-format off
constexpr ParameterInfo parameterTable[numParameters] = {
    // identifier   minimum  maximum            default   mapping             display                        drives                    sample rate  middle    breakpoints
    { "Mix",       0.0f,    100.0f,            50.0f,    Mapping::linear,    DisplayStyle::percent,         Drives::mixGains },
    { "DelaySync", 0.0f,    syncChoiceRange,   1.0f,     Mapping::scaled,    DisplayStyle::syncChoice,      Drives::syncKind },
    { "DelayNote", 0.0f,    noteChoiceRange,   2.0f,     Mapping::linear,    DisplayStyle::noteChoice,      Drives::noteValue },
    { "Delay_Ms",  0.0f,    2000.0f,           300.0f,   Mapping::piecewise, DisplayStyle::milliseconds,    Drives::delayTime,        followsRate, 0.0f,     &delayMsBreakpoints },
    { "DelayWarp", 0.0f,    100.0f,            0.0f,     Mapping::linear,    DisplayStyle::percent,         Drives::warpRatio },
    { "Clear",     0.0f,    1.0f,              1.0f,     Mapping::scaled,    DisplayStyle::clearToggle,     Drives::clearRequest },
    { "Feedback",  0.0f,    100.0f,            50.0f,    Mapping::linear,    DisplayStyle::percent,         Drives::loopGains },
    { "Density",   0.0f,    100.0f,            0.0f,     Mapping::linear,    DisplayStyle::percent,         Drives::densityRotation },
    { "Width",     -100.0f, 100.0f,            100.0f,   Mapping::linear,    DisplayStyle::percent,         Drives::widthGains },
    { "LowCut",    10.0f,   2000.0f,           10.0f,    Mapping::linear,    DisplayStyle::hertzTens,       Drives::lowCut,           followsRate },
    { "HighCut",   200.0f,  20000.0f,          20000.0f, Mapping::power,     DisplayStyle::hertzTens,       Drives::highCut,          followsRate, 10100.0f },
    { "ModRate",   0.01f,   10.0f,             0.5f,     Mapping::power,     DisplayStyle::hertzHundredths, Drives::lfoRate,          followsRate, 2.0f },
    { "ModDepth",  0.0f,    100.0f,            50.0f,    Mapping::linear,    DisplayStyle::percent,         Drives::modulationDepth,  followsRate },
    { "Mode",      0.0f,    modeChoiceRange,   1.0f,     Mapping::scaled,    DisplayStyle::modeChoice,      Drives::mode },
    { "Reserved1", 0.0f,    1.0f,              0.0f,     Mapping::scaled,    DisplayStyle::plain,           Drives::nothing },
    { "Reserved2", 0.0f,    1.0f,              0.0f,     Mapping::scaled,    DisplayStyle::percent,         Drives::nothing },
    { "Reserved3", 0.0f,    1.0f,              0.0f,     Mapping::scaled,    DisplayStyle::plain,           Drives::nothing },
    { "Reserved4", 0.0f,    1.0f,              0.0f,     Mapping::scaled,    DisplayStyle::plain,           Drives::nothing },
};
// clang-format on

namespace
{
/** Whether a row holds what its mapping needs: a power mapping a middle
    inside the range, a piecewise one breakpoints climbing inside it. */
constexpr bool hasItsShape (const ParameterInfo& row)
{
    if (row.mapping == Mapping::power)
        return row.middle > row.minimum && row.middle < row.maximum;
    if (row.mapping != Mapping::piecewise)
        return true;
    if (row.breakpoints == nullptr)
        return false;

    float real = row.minimum, normalized = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        if (! (row.breakpoints->real[i] > real && row.breakpoints->normalized[i] > normalized))
            return false;
        real = row.breakpoints->real[i];
        normalized = row.breakpoints->normalized[i];
    }
    return real < row.maximum && normalized < 1.0f;
}

constexpr bool everyRowHasItsShape()
{
    for (const auto& row : parameterTable)
        if (! hasItsShape (row))
            return false;
    return true;
}

static_assert (everyRowHasItsShape(), "a power mapping needs its middle, a piecewise one its breakpoints");
} // namespace

void ParameterSlot::load (const ParameterInfo& info) noexcept
{
    minimum = info.minimum;
    maximum = info.maximum;
    defaultValue = info.defaultValue;
    mapping = info.mapping;
    value = -10000.0f;
    normalized = -1.0f;
    exponent = 1.0f;

    // The logarithms in single precision, as the exponent has always been
    // worked out: ModRate's is 0.4296056.
    if (mapping == Mapping::power)
        exponent = std::log (0.5f) / std::log ((info.middle - minimum) / (maximum - minimum));

    if (mapping == Mapping::piecewise)
    {
        for (int i = 0; i < 5; ++i)
        {
            x[i] = info.breakpoints->real[i];
            y[i] = info.breakpoints->normalized[i];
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
