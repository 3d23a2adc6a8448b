#include "engine/modes/ModeTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kestrune
{
void geminiBlockStep (Network&) noexcept;
void hydraBlockStep (Network&) noexcept;
void centaurusBlockStep (Network&) noexcept;
void sagittariusBlockStep (Network&) noexcept;
void greatAnnihilatorBlockStep (Network&) noexcept;
void andromedaBlockStep (Network&) noexcept;
void lyraBlockStep (Network&) noexcept;
void capricornBlockStep (Network&) noexcept;

const ModeDefinition modeTable[] = {
    { "Gemini", "Gemini: single echoes, high density", 16, 16, geminiBlockStep },
    { "Hydra", "Hydra: double echoes/long decay", 16, 16, hydraBlockStep },
    { "Centaurus", "Centaurus: repeating echoes that can become a longer reverb", 16, 16, centaurusBlockStep },
    { "Sagittarius", "Sagittarius: long reverb/repeating echoes/slow attack", 16, 16, sagittariusBlockStep },
    { "Great Annihilator", "Great Annihilator: repeating echoes, with HUGE reverb", 16, 16, greatAnnihilatorBlockStep },
    { "Andromeda", "Andromeda: long reverb/repeating echoes/long decay/slow attack", 16, 16, andromedaBlockStep },
    { "Lyra", "Lyra: single echoes, low density", 4, 4, lyraBlockStep },
    { "Capricorn", "Capricorn: single echoes, medium density", 8, 8, capricornBlockStep },
};

const int numModes = static_cast<int> (std::size (modeTable));

const char* const fallbackModeDescription = "Sagittarius: long reverb/repeating echoes";

const ModeDefinition& modeForIndex (int modeIndex) noexcept
{
    return modeIndex >= 0 && modeIndex < numModes ? modeTable[modeIndex] : modeTable[fallbackModeIndex];
}

int modeChoiceOfHostValue (float hostValue) noexcept
{
    return static_cast<int> (std::floor (hostValue * static_cast<float> (modeChoiceRange)));
}

int modeIndexForValue (float modeValue) noexcept
{
    // Saturates instead of overflowing for a value far outside the range.
    const double index = std::floor (static_cast<double> (modeValue)) - 1.0;
    if (! (index > 0.0))
        return 0;
    return index >= 2147483647.0 ? 2147483647 : static_cast<int> (index);
}
} // namespace kestrune
