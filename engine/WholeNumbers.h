#pragma once

namespace kestrune
{
/** Truncation toward zero that saturates instead of overflowing: values a
    host pushed far outside their range (or infinities) land on the nearest
    int, and not-a-number reads as 0.  A plain cast of such a value would be
    undefined behaviour. */
int truncateSaturating (double x) noexcept;

/** The choice number of a real parameter value: its floor, less the number
    of the first choice, never below 0.  Values above the last choice come
    out as they are (saturated at the int range); each table decides what
    those run. */
int choiceIndexOf (float realValue, int firstChoice) noexcept;
} // namespace kestrune
