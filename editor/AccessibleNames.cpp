/*
 * Maps a parameter index to its spoken name through a table kept in parameter order.
 */
#include "editor/AccessibleNames.h"

namespace kestrune::accessibleNames
{
juce::String knob (int parameterIndex)
{
    static const char* const names[] = { "Mix",       "Delay sync", "Delay note", "Delay time",  "Delay warp",
                                         "Clear",     "Feedback",   "Density",    "Stereo width", "Low cut",
                                         "High cut",  "Modulation rate", "Modulation depth", "Reverb mode",
                                         "Reserved 1", "Reserved 2", "Reserved 3", "Reserved 4" };

    // Both bounds are tested before the lookup, so -1 or 18 (the table ends at 17) gives an empty
    // string.
    return juce::isPositiveAndBelow (parameterIndex, (int) std::size (names)) ? names[parameterIndex] : "";
}
} // namespace kestrune::accessibleNames
