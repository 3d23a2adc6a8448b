#pragma once

namespace kestrune
{
struct Network;

/** What a mode's first echo of a unit impulse is, with every tap at L
    samples: no feedback, warp or modulation, and every read at a whole
    number of samples.  The tests hold every mode to its row's. */
struct FirstEcho
{
    int lineDelays;   // it comes lineDelays * L + extraSamples samples after
    int extraSamples; // the impulse (before the block latency of 32)
    float height;     // before the output stage
};

/** What an echo keeps of its height through `reads` reads at a whole
    number of samples: the interpolating allpass's 0.99 each. */
constexpr float wholeSampleReads (int reads) noexcept
{
    float height = 1.0f;
    for (int i = 0; i < reads; ++i)
        height = height * 0.99f;
    return height;
}

/** One reverb mode: everything about it lives in its row.

    Every file of engine/modes/ but this table is one mode: its block step
    and its row, `constexpr ModeDefinition <file>Mode` (Lyra.cpp: lyraMode).
    The build gathers the folder's files (ModeFiles.cmake) into the table,
    which puts the rows in the order of their choices and refuses, as it is
    compiled, a row the frame cannot run. */
struct ModeDefinition
{
    const char* name;        // the Mode parameter's text and the mode box's item
    const char* description; // the editor's hint for the mode
    const char* goldenFile;  // its regression fingerprint under tests/engine/golden/
    int choice;              // the Mode choice that selects it, fixed forever: hosts keep it
    int numTaps;             // tap delays the control step spreads over its lines
    int numLines;            // lines it uses (and moves on after every block)
    FirstEcho firstEcho;
    void (*blockStep) (Network&) noexcept;
    /** Set on exactly one row: the mode that every index outside the table
        runs, with the hint the editor shows for such an index. */
    const char* fallbackDescription = nullptr;
};

/** The modes in the order of the Mode choice: choice k selects mode index
    k - 1.  Everything that lists or tests the modes reads it, and
    `kestrune-render --list-modes` prints it for scripts. */
extern const ModeDefinition* const modeTable;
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
