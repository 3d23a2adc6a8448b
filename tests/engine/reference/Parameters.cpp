#include "reference/Parameters.h"

#include <cmath>

namespace kestrune::reference
{
namespace
{
// Where Delay_Ms bends: half the host range for the first 300 ms, where
// delays are set most finely, then ever coarser steps up to 2 s.
constexpr float delayBendsAtMs[5] = { 300.0f, 600.0f, 900.0f, 1200.0f, 1500.0f };
constexpr float delayBendsAtHost[5] = { 0.5f, 0.76f, 0.82f, 0.88f, 0.94f };

// The segments of a piecewise curve: the five bends between the two ends.
constexpr int numPoints = 7;
} // namespace

Parameters::Parameters() noexcept
{
    for (int index = 0; index < numParameters; ++index)
    {
        const ParameterInfo& row = parameterTable[index];
        Curve& curve = curves[index];
        curve.minimum = row.minimum;
        curve.maximum = row.maximum;
        curve.defaultValue = row.defaultValue;
        curve.mapping = row.mapping;

        // The exponent that takes the host value 0.5 to 2 Hz:
        // ((2 - 0.01) / (max - 0.01))^(1 / e) = 0.5.
        if (index == modRateIndex && curve.maximum > 0.01f)
            curve.exponent = std::log (0.5f) / std::log (1.99f / (curve.maximum - 0.01f));

        if (index == delayMsIndex)
        {
            curve.real[0] = curve.minimum;
            curve.host[0] = 0.0f;
            for (int i = 0; i < 5; ++i)
            {
                curve.real[i + 1] = delayBendsAtMs[i];
                curve.host[i + 1] = delayBendsAtHost[i];
            }
            curve.real[6] = curve.maximum;
            curve.host[6] = 1.0f;
        }

        hostValues[index] = -1.0f;
        realValues[index] = -10000.0f;
    }
}

void Parameters::set (int index, float value) noexcept
{
    hostValues[index] = value;
    realValues[index] = toReal (index, value);
}

float Parameters::toReal (int index, float n) const noexcept
{
    const Curve& curve = curves[index];
    const float span = curve.maximum - curve.minimum;

    if (curve.mapping == Mapping::scaled)
        return span * n; // choices counted from 0: the minimum is not added

    if (curve.mapping == Mapping::power)
    {
        // n^(1/e) as exp(ln n / e): the logarithm rounded to float first, as
        // every function value here is, then the exponential in double.
        float shaped = n;
        if (n > 0.0f)
        {
            const float logarithm = static_cast<float> (std::log (static_cast<double> (n)));
            const float argument = logarithm / curve.exponent;
            shaped = static_cast<float> (std::exp (static_cast<double> (argument)));
        }
        return span * shaped + curve.minimum;
    }

    if (curve.mapping == Mapping::piecewise)
    {
        // The highest segment whose lower end the host value lies above;
        // below the first bend, the straight line from the minimum.
        int segment = numPoints - 2;
        while (segment > 0 && ! (n > curve.host[segment]))
            --segment;

        if (segment == 0)
            return curve.minimum + (curve.real[1] - curve.minimum) * n / curve.host[1];

        const float lowReal = curve.real[segment], highReal = curve.real[segment + 1];
        const float lowHost = curve.host[segment], highHost = curve.host[segment + 1];
        return lowReal + (highReal - lowReal) * (n - lowHost) / (highHost - lowHost);
    }

    return span * n + curve.minimum;
}

float Parameters::hostWithinRange (const Curve& curve, float b) const noexcept
{
    if (curve.mapping == Mapping::power)
        return std::pow ((b - curve.minimum) / (curve.maximum - curve.minimum), curve.exponent);

    if (curve.mapping == Mapping::piecewise)
    {
        int segment = numPoints - 2;
        while (segment > 0 && ! (b > curve.real[segment]))
            --segment;

        if (segment == 0)
            return (b - curve.minimum) / (curve.real[1] - curve.minimum) * curve.host[1];

        const float lowReal = curve.real[segment], highReal = curve.real[segment + 1];
        const float lowHost = curve.host[segment], highHost = curve.host[segment + 1];
        return (b - lowReal) / (highReal - lowReal) * (highHost - lowHost) + lowHost;
    }

    return (b - curve.minimum) / (curve.maximum - curve.minimum);
}

float Parameters::toHost (int index, float realValue) const noexcept
{
    const Curve& curve = curves[index];
    float limited = realValue;
    if (realValue < curve.minimum)
        limited = curve.minimum;
    else if (realValue > curve.maximum)
        limited = curve.maximum;
    return hostWithinRange (curve, limited);
}

float Parameters::defaultHostValue (int index) const noexcept
{
    return hostWithinRange (curves[index], curves[index].defaultValue);
}
} // namespace kestrune::reference
