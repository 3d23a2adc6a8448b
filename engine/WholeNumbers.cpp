#include "engine/WholeNumbers.h"

#include <algorithm>
#include <cmath>

namespace kestrune
{
int truncateSaturating (double x) noexcept
{
    if (! (x > -2147483648.0))
        return x != x ? 0 : -2147483647 - 1;
    if (x >= 2147483647.0)
        return 2147483647;
    return static_cast<int> (x);
}

int choiceIndexOf (float realValue, int firstChoice) noexcept
{
    // In double, so that the floor and the offset are exact for every float.
    const double choice = std::floor (static_cast<double> (realValue)) - firstChoice;
    return std::max (0, truncateSaturating (choice));
}
} // namespace kestrune
