#pragma once

#include "engine/RelaxedAtomic.h"

namespace kestrune
{
enum class Mapping : int
{
    linear = 0,   // v = (max - min) n + min
    power = 1,    // v = (max - min) n^(1/exponent) + min
    scaled = 3,   // v = (max - min) n, for choices that start at 0
    piecewise = 4 // five breakpoints between min and max
};

/** How a parameter's value reads on screen and in the host. */
enum class DisplayStyle
{
    percent,         // "50.0 %"
    plain,           // "0.0"
    milliseconds,    // the delay in use, "300.0 ms"
    hertzTens,       // rounded to 10 Hz, "350 Hz"
    hertzHundredths, // "0.50 Hz"
    syncChoice,      // "Msec", "Note", "Dotted", "Triplet"
    noteChoice,      // "1/64" .. "4/4" plus the sync suffix
    clearToggle,     // "Cleared" / "ClearedAgain "
    modeChoice       // the mode's name
};

/** What a parameter's value sets in the engine (engine/EngineControls.cpp
    works each one out). */
enum class Drives
{
    nothing,         // stored, saved and restored, and nothing more
    mixGains,        // the wet and dry gains of the per-sample step
    syncKind,        // the delay's sync kind, then the synced delay time
    noteValue,       // the synced delay's note value, then its time
    delayTime,       // the delay time in use and the delay target
    warpRatio,       // the target ratio between neighbouring taps
    clearRequest,    // a clear on every crossing of the middle
    loopGains,       // the three feedback gains of the loops
    densityRotation, // the rotation of every butterfly
    widthGains,      // the output stage's width gains
    lowCut,          // the output stage's low cut
    highCut,         // the output stage's high cut
    lfoRate,         // the LFO's phase step per block
    modulationDepth, // the modulation depth target
    mode             // the mode that runs, published with a clear
};

/** The breakpoints of a piecewise mapping, in ascending order: real value
    real[i] sits at host value normalized[i]; the range's ends sit at 0 and
    1. */
struct Breakpoints
{
    float real[5];
    float normalized[5];
};

/** One row of the parameter table: everything fixed about a parameter. */
struct ParameterInfo
{
    const char* identifier;
    float minimum, maximum, defaultValue;
    Mapping mapping;
    DisplayStyle display;
    Drives drives;

    /** Whether what it drives depends on the sample rate, so that a new rate
        works it out again. */
    bool followsSampleRate = false;

    /** A power mapping's real value at host value 0.5, which sets its
        exponent: ln 0.5 / ln ((middle - min) / (max - min)).  The middle of
        the range gives exponent 1. */
    float middle = 0.0f;

    /** A piecewise mapping's breakpoints. */
    const Breakpoints* breakpoints = nullptr;
};

constexpr int numParameters = 18;

/** Parameter indices: fixed forever, hosts store them in their sessions. */
enum ParameterIndex : int
{
    mixIndex,
    delaySyncIndex,
    delayNoteIndex,
    delayMsIndex,
    delayWarpIndex,
    clearIndex,
    feedbackIndex,
    densityIndex,
    widthIndex,
    lowCutIndex,
    highCutIndex,
    modRateIndex,
    modDepthIndex,
    modeIndex,
    reserved1Index,
    reserved2Index,
    reserved3Index,
    reserved4Index
};

/** The one table that declares every parameter, in index order. */
extern const ParameterInfo parameterTable[numParameters];

/** The record of one parameter: its range, mapping and current value in both
    the host's normalized form and real units.  The current values are read
    by other threads while a setter writes them, hence the atomics. */
struct ParameterSlot
{
    float minimum = 0, maximum = 1, defaultValue = 0;
    RelaxedAtomic<float> value { -10000.0f };
    RelaxedAtomic<float> normalized { -1.0f };
    Mapping mapping = Mapping::linear;
    float exponent = 1.0f;
    float y[5] {}; // normalized breakpoints of the piecewise mapping
    float x[5] {}; // real breakpoints of the piecewise mapping

    /** Loads range, default, mapping, exponent and breakpoints from a table
        row. */
    void load (const ParameterInfo&) noexcept;

    /** Normalized host value -> real value, unlimited. */
    float toReal (float n) const noexcept;

    /** Real value -> normalized host value, limited to the range first. */
    float toNormalized (float realValue) const noexcept;

    /** The default's normalized value (defaults lie inside their ranges). */
    float defaultNormalized() const noexcept;

private:
    float normalizeWithinRange (float b) const noexcept;
};
} // namespace kestrune
