#include "AutomationText.h"

#include "CommandLine.h"
#include "DecimalText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace AutomationText
{
namespace
{
constexpr const char* tempoName = "bpm";
constexpr const char* textWord = "text";

bool isBlank (char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed (const std::string& s)
{
    auto first = s.begin();
    auto last = s.end();

    while (first != last && isBlank (*first))
        ++first;

    while (last != first && isBlank (*(last - 1)))
        --last;

    return { first, last };
}

bool holdsADigit (const std::string& text)
{
    return std::any_of (text.begin(), text.end(), [] (char c) { return std::isdigit (static_cast<unsigned char> (c)) != 0; });
}

/** What one line says, or why it cannot be read. */
class LineReader
{
public:
    LineReader (const std::vector<std::string>& names, bool transport)
        : parameterNames (names), transportRuns (transport)
    {
    }

    /** Reads a line whose comment and outer blanks are gone; false, with
        the error set, if it is no change. */
    bool read (const std::string& line, TimedChange& change)
    {
        const auto blank = std::find_if (line.begin(), line.end(), isBlank);
        change.timeText.assign (line.begin(), blank);
        const auto seconds = parseStrictNumber<double> (change.timeText);

        if (! seconds || *seconds < 0.0)
            return fail ("the time " + quotedPiece (change.timeText) + " is not a number of seconds from 0 on "
                                                                       "(expected SECONDS NAME=VALUE)");

        change.seconds = *seconds;
        auto rest = trimmed (std::string (blank, line.end()));

        if (rest.empty())
            return fail ("a time and no change (expected SECONDS NAME=VALUE)");

        const auto typed = rest.size() > 4 && rest.compare (0, 4, textWord) == 0 && isBlank (rest[4]);

        if (typed)
            rest = trimmed (rest.substr (4));

        const auto equals = rest.find ('=');

        if (equals == std::string::npos || equals == 0)
            return fail (quotedPiece (rest) + ": expected NAME=VALUE");

        const auto name = trimmed (rest.substr (0, equals));
        const auto value = trimmed (rest.substr (equals + 1));

        if (name == tempoName)
            return readTempo (typed, value, change);

        return readAssignment (typed, name, value, change.assignment);
    }

    const std::string& error() const noexcept { return message; }

private:
    bool fail (const std::string& why)
    {
        message = why;
        return false;
    }

    bool readTempo (bool typed, const std::string& value, TimedChange& change)
    {
        const auto asGiven = std::string (tempoName) + "=" + value;

        if (typed)
            return fail (quotedPiece ("text " + asGiven) + ": the tempo is a number of beats per minute, not a text: write bpm=BPM");

        const auto bpm = parseStrictNumber<double> (value);

        if (! bpm || *bpm < CommandLineLimits::minBpm || *bpm > CommandLineLimits::maxBpm)
            return fail (quotedPiece (asGiven) + ": the tempo must be a number from 1 to 999 beats per minute");

        if (! transportRuns)
            return fail (quotedPiece (asGiven) + " changes the tempo of the transport, which runs only with --bpm: give the "
                                                 "starting tempo with --bpm");

        change.isTempo = true;
        change.beatsPerMinute = *bpm;
        change.assignment.text = value;
        return true;
    }

    bool readAssignment (bool typed, const std::string& name, const std::string& value, ParameterAssignment& assignment)
    {
        const auto found = std::find (parameterNames.begin(), parameterNames.end(), name);

        if (found == parameterNames.end())
            return fail ("unknown parameter " + quotedPiece (name) + " (see --help for the names; bpm=BPM changes the tempo)");

        assignment.parameterIndex = static_cast<int> (found - parameterNames.begin());
        assignment.parameterName = name;
        assignment.text = value;

        if (typed)
        {
            // As for --text: the processor reads a text without digits as
            // 0, the bottom of the range, which is never what was meant.
            if (! holdsADigit (value))
                return fail (quotedPiece ("text " + name + "=" + value) + ": the text holds no number");

            assignment.kind = ParameterAssignment::Kind::displayText;
            return true;
        }

        const auto number = parseStrictNumber<float> (value);

        if (! number || *number < 0.0f || *number > 1.0f)
            return fail (quotedPiece (name + "=" + value) + ": the value must be a host value from 0 to 1 (write text " + name
                         + "=... for one in the parameter's own unit)");

        assignment.kind = ParameterAssignment::Kind::normalizedValue;
        assignment.normalizedValue = *number;
        return true;
    }

    const std::vector<std::string>& parameterNames;
    const bool transportRuns;
    std::string message;
};

/** The line without its comment, its line end and its outer blanks. */
std::string contentOf (std::string line)
{
    if (const auto comment = line.find ('#'); comment != std::string::npos)
        line.erase (comment);

    if (! line.empty() && line.back() == '\r')
        line.pop_back();

    return trimmed (line);
}
} // namespace

Parsed parse (const std::string& text, const std::vector<std::string>& parameterNames, bool transportRuns)
{
    Parsed parsed;
    LineReader reader (parameterNames, transportRuns);

    const std::string byteOrderMark = "\xEF\xBB\xBF";
    size_t start = text.compare (0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;

    for (int lineNumber = 1; start <= text.size(); ++lineNumber)
    {
        const auto end = std::min (text.find ('\n', start), text.size());
        const auto line = contentOf (text.substr (start, end - start));
        start = end + 1;

        if (line.empty())
            continue;

        TimedChange change;
        change.line = lineNumber;

        if (! reader.read (line, change))
        {
            parsed.changes.clear();
            parsed.error = reader.error();
            parsed.errorLine = lineNumber;
            return parsed;
        }

        if (! parsed.changes.empty() && change.seconds < parsed.changes.back().seconds)
        {
            const auto& before = parsed.changes.back();
            parsed.error = "the time " + change.timeText + " comes before the " + before.timeText + " of line "
                         + std::to_string (before.line) + ": the times must not go back";
            parsed.errorLine = lineNumber;
            parsed.changes.clear();
            return parsed;
        }

        parsed.changes.push_back (std::move (change));
    }

    if (parsed.changes.empty())
        parsed.error = "holds no changes (one a line: SECONDS NAME=VALUE, SECONDS text NAME=TEXT or SECONDS bpm=BPM)";

    return parsed;
}

std::string quotedPiece (const std::string& piece)
{
    constexpr size_t longest = 40;
    std::string text;

    for (size_t i = 0; i < piece.size() && i < longest; ++i)
    {
        const auto byte = static_cast<unsigned char> (piece[i]);

        if (byte >= 0x20 && byte < 0x7f)
        {
            text += piece[i];
        }
        else
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\x%02X", byte);
            text += escaped;
        }
    }

    return "'" + text + (piece.size() > longest ? "...'" : "'");
}
} // namespace AutomationText
