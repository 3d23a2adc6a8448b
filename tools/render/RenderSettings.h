#pragma once

#include <optional>
#include <string>
#include <vector>

/** One parameter change asked for on the command line.

    The changes are applied in the order the user gave them, after the processor
    is prepared and before the first block, so a later change of the same
    parameter wins.
*/
struct ParameterAssignment
{
    enum class Kind
    {
        normalizedValue, // --set: the host's 0..1 value, handed to setParameter as it is
        displayText      // --text: what a user would type into the value label ("750", "30")
    };

    Kind kind = Kind::normalizedValue;
    int parameterIndex = 0;
    std::string parameterName;
    float normalizedValue = 0.0f; // the host's value type
    std::string text;             // the value as given: what --text reads, and what messages quote
};

/** Everything about one render except the files it reads and writes. */
struct RenderSettings
{
    static constexpr int defaultBlockSize = 512;

    /** A saved state block (--state-in), restored before the assignments as a
        host restores a project; empty: none. */
    std::vector<char> state;
    std::string stateFileName; // where the state came from, as messages name it

    /** A preset file's contents (--preset), loaded after the state as the
        plug-in loads a preset file; empty: none. */
    std::vector<char> preset;
    std::string presetFileName; // where the preset came from, as messages name it

    /** The preset name (--preset-name), set after the preset; none: kept. */
    std::optional<std::string> presetName;

    std::vector<ParameterAssignment> assignments;
    int blockSize = defaultBlockSize;
    std::optional<double> bpm; // no value: the processor gets no play head
    double tailSeconds = 0.0;

    /** A tail that ends once the sound has died away: when the output's
        peak has stayed below silenceDecibels (dBFS) for quietSeconds, the
        render stops; tailSeconds is then the longest the tail may run. */
    struct RingOut
    {
        double silenceDecibels;
        double quietSeconds;
    };

    std::optional<RingOut> ringOut; // no value: the tail is tailSeconds long
};
