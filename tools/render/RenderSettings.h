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

/** One line of an --automate file: a change made while the audio plays, at
    a time into the render, of a parameter (as --set or --text would make it)
    or of the transport's tempo. */
struct TimedChange
{
    double seconds = 0.0;
    std::string timeText; // the time as the file gives it, for messages
    int line = 0;         // in the file, for messages

    bool isTempo = false;
    double beatsPerMinute = 0.0; // isTempo: the tempo from here on

    /** The parameter and its value; for a tempo only the text, for messages. */
    ParameterAssignment assignment;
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

    /** The changes of --automate, in the file's order (their times never go
        back), applied while the audio plays, after all of the above. */
    std::vector<TimedChange> automation;
    std::string automationFileName; // where they came from, as messages name it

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
