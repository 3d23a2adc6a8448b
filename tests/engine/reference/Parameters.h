#pragma once

#include "reference/SharedWithTheEngine.h"

namespace kestrune::reference
{
/** The eighteen parameters as a host sets them: each holds the host's value
    (0..1) and the value in real units (percent, ms, Hz, choice numbers).

    Only each row's range, default and kind of mapping come from the table;
    the curves themselves are worked out here: the ModRate power curve
    that puts 2 Hz at the middle of the host range, and the Delay_Ms curve
    whose first half covers 0..300 ms. */
class Parameters
{
public:
    Parameters() noexcept;

    /** Stores a host value and its real value (no limiting: linear curves
        extrapolate). */
    void set (int index, float hostValue) noexcept;

    /** -1 and -10000 until first set. */
    float hostValue (int index) const noexcept { return hostValues[index]; }
    float realValue (int index) const noexcept { return realValues[index]; }

    /** Host value -> real value, unlimited. */
    float toReal (int index, float hostValue) const noexcept;

    /** Real value -> host value, the real value limited to the range first. */
    float toHost (int index, float realValue) const noexcept;

    /** The host value of the default (defaults lie inside their ranges). */
    float defaultHostValue (int index) const noexcept;

private:
    /** One parameter's curve.  A piecewise curve runs through the points
        (real[i], host[i]) from (minimum, 0) to (maximum, 1). */
    struct Curve
    {
        float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
        Mapping mapping = Mapping::linear;
        float exponent = 1.0f;
        float real[7] {}, host[7] {};
    };

    float hostWithinRange (const Curve&, float limited) const noexcept;

    Curve curves[numParameters];
    float hostValues[numParameters];
    float realValues[numParameters];
};
} // namespace kestrune::reference
