#include "engine/modes/ModeTable.h"

#include "engine/WholeNumbers.h"

#include <cmath>
#include <cstring>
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

constexpr ModeDefinition modeTable[] = {
    { "Gemini", "Gemini: single echoes, high density", "gemini.txt", 16, 16, geminiBlockStep, nullptr },
    { "Hydra", "Hydra: double echoes/long decay", "hydra.txt", 16, 16, hydraBlockStep, nullptr },
    { "Centaurus", "Centaurus: repeating echoes that can become a longer reverb", "centaurus.txt", 16, 16,
      centaurusBlockStep, nullptr },
    { "Sagittarius", "Sagittarius: long reverb/repeating echoes/slow attack", "sagittarius.txt", 16, 16,
      sagittariusBlockStep, "Sagittarius: long reverb/repeating echoes" },
    { "Great Annihilator", "Great Annihilator: repeating echoes, with HUGE reverb", "great-annihilator.txt", 16, 16,
      greatAnnihilatorBlockStep, nullptr },
    { "Andromeda", "Andromeda: long reverb/repeating echoes/long decay/slow attack", "andromeda.txt", 16, 16,
      andromedaBlockStep, nullptr },
    { "Lyra", "Lyra: single echoes, low density", "lyra.txt", 4, 4, lyraBlockStep, nullptr },
    { "Capricorn", "Capricorn: single echoes, medium density", "capricorn.txt", 8, 8, capricornBlockStep, nullptr },
};

constexpr int numModes = static_cast<int> (std::size (modeTable));

namespace
{
constexpr int rowsWithFallbackDescription()
{
    int rows = 0;
    for (const auto& mode : modeTable)
        rows += mode.fallbackDescription != nullptr ? 1 : 0;
    return rows;
}

constexpr int rowWithFallbackDescription()
{
    for (int i = 0; i < numModes; ++i)
        if (modeTable[i].fallbackDescription != nullptr)
            return i;
    return -1;
}

static_assert (rowsWithFallbackDescription() == 1, "exactly one mode must be the fallback");
static_assert (numModes <= modeChoiceRange, "the Mode parameter's range must hold every mode");
} // namespace

constexpr int fallbackModeIndex = rowWithFallbackDescription();

constexpr const char* fallbackModeDescription = modeTable[fallbackModeIndex].fallbackDescription;

const ModeDefinition& modeForIndex (int modeIndex) noexcept
{
    return modeIndex >= 0 && modeIndex < numModes ? modeTable[modeIndex] : modeTable[fallbackModeIndex];
}

int modeIndexNamed (const char* name) noexcept
{
    for (int i = 0; i < numModes; ++i)
        if (std::strcmp (modeTable[i].name, name) == 0)
            return i;
    return -1;
}

int modeChoiceOfHostValue (float hostValue) noexcept
{
    return static_cast<int> (std::floor (hostValue * static_cast<float> (modeChoiceRange)));
}

int modeIndexForValue (float modeValue) noexcept
{
    return choiceIndexOf (modeValue, 1);
}
} // namespace kestrune
