#pragma once

namespace kestrune
{
struct Network;

/** One reverb mode: its name, the description the editor shows for it, how
    many tap delays the control step spreads over its lines, how many lines
    it uses (and moves on after every block), and its block step. */
struct ModeDefinition
{
    const char* name;
    const char* description;
    int numTaps;
    int numLines;
    void (*blockStep) (Network&) noexcept;
};

/** The modes in the order of the Mode choice: choice k selects mode index
    k - 1.  A new mode is a new file under modes/ and a row in the table
    (ModeTable.cpp); everything that lists or tests the modes reads it. */
extern const ModeDefinition modeTable[];
extern const int numModes;

/** The mode that a mode index runs: any index outside the table runs the
    fallback, Sagittarius. */
const ModeDefinition& modeForIndex (int modeIndex) noexcept;
constexpr int fallbackModeIndex = 3;

/** The editor's description for a mode index outside the table. */
extern const char* const fallbackModeDescription;

/** The mode index of a Mode value (real units, the choice number k): k - 1,
    and 0 below the first choice. */
int modeIndexForValue (float modeValue) noexcept;

/** The Mode parameter spans the choices 0..24, of which 1..8 name the modes:
    choice k = mode index + 1 is the host value k / 24. */
constexpr int modeChoiceRange = 24;

constexpr float modeHostValue (int modeIndex) noexcept
{
    return static_cast<float> (modeIndex + 1) / static_cast<float> (modeChoiceRange);
}

/** The choice k that a host value of Mode stands for: floor(value * 24). */
int modeChoiceOfHostValue (float hostValue) noexcept;
} // namespace kestrune
