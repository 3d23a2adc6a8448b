#pragma once

namespace kestrune
{
struct Network;

/** One reverb mode: everything about it lives in its row of the table. */
struct ModeDefinition
{
    const char* name;        // the Mode parameter's text and the mode box's item
    const char* description; // the editor's hint for the mode
    const char* goldenFile;  // its regression fingerprint under tests/engine/golden/
    int numTaps;             // tap delays the control step spreads over its lines
    int numLines;            // lines it uses (and moves on after every block)
    void (*blockStep) (Network&) noexcept;
    /** Set on exactly one row: the mode that every index outside the table
        runs, with the hint the editor shows for such an index.  Null on
        every other row. */
    const char* fallbackDescription;
};

/** The modes in the order of the Mode choice: choice k selects mode index
    k - 1.  A new mode is a new file under modes/ and a row in the table
    (ModeTable.cpp); everything that lists or tests the modes reads it, and
    `kestrune-render --list-modes` prints it for scripts. */
extern const ModeDefinition modeTable[];
extern const int numModes;

/** The index of the row that carries a fallback description. */
extern const int fallbackModeIndex;

/** The mode that a mode index runs: any index outside the table runs the
    fallback row. */
const ModeDefinition& modeForIndex (int modeIndex) noexcept;

/** The editor's description for a mode index outside the table. */
extern const char* const fallbackModeDescription;

/** The index of the mode of that name, or -1 if no row has it. */
int modeIndexNamed (const char* name) noexcept;

/** The mode index of a Mode value (real units, the choice number k): k - 1,
    and 0 below the first choice. */
int modeIndexForValue (float modeValue) noexcept;

/** The Mode parameter spans the choices 0..24, of which 1..numModes name the
    modes: choice k = mode index + 1 is the host value k / 24.  Room for new
    modes without moving the host values of the old ones. */
constexpr int modeChoiceRange = 24;

constexpr float modeHostValue (int modeIndex) noexcept
{
    return static_cast<float> (modeIndex + 1) / static_cast<float> (modeChoiceRange);
}

/** The choice k that a host value of Mode stands for: floor(value * 24). */
int modeChoiceOfHostValue (float hostValue) noexcept;
} // namespace kestrune
