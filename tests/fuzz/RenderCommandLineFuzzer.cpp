// Arbitrary arguments for kestrune-render (the input split at zero bytes,
// as the program's argv arrives): parsing must never crash, a refusal must
// say why, and an accepted command line must lie within the limits the
// parser promises and name only real parameters.  The same bytes are read
// as the text of an --automate file too, with the transport running and
// without: changes in the file's order, within the same limits, or one
// line of plain text that says why not.

#include "FuzzExpect.h"

#include "engine/ParameterSlot.h"
#include "tools/render/AutomationText.h"
#include "tools/render/CommandLine.h"

#include <algorithm>
#include <cmath>

using namespace kestrune;
using namespace kestrune::fuzzing;

namespace
{
std::vector<std::string> argumentsOf (const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments;

    if (size == 0)
        return arguments;

    const auto* text = reinterpret_cast<const char*> (data);
    size_t start = 0;

    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || text[i] == 0)
        {
            arguments.emplace_back (text + start, i - start);
            start = i + 1;
        }
    }

    return arguments;
}

const std::vector<std::string>& parameterNames()
{
    static const auto names = [] {
        std::vector<std::string> list;

        for (const auto& info : parameterTable)
            list.emplace_back (info.identifier);

        return list;
    }();

    return names;
}

bool holdsADigit (const std::string& text)
{
    return std::any_of (text.begin(), text.end(), [] (char c) { return c >= '0' && c <= '9'; });
}

void expectValidAssignment (const ParameterAssignment& assignment)
{
    const auto index = assignment.parameterIndex;
    const auto name = juce::String (assignment.parameterName);

    if (index < 0 || index >= numParameters)
        fail ("an assignment names parameter index " + juce::String (index));

    if (assignment.parameterName != parameterNames()[(size_t) index])
        fail ("the assignment to '" + name + "' went to index " + juce::String (index));

    if (assignment.kind == ParameterAssignment::Kind::normalizedValue)
    {
        if (! isNormalized (assignment.normalizedValue))
            fail ("a host value (--set, or of --automate) gives " + name + " the host value "
                  + juce::String (assignment.normalizedValue, 9));
    }
    else if (! holdsADigit (assignment.text))
    {
        fail ("a typed text (--text, or of --automate) gives " + name + " the text '" + juce::String (assignment.text)
              + "', which holds no number");
    }
}

void expectValidAssignments (const RenderSettings& settings)
{
    for (const auto& assignment : settings.assignments)
        expectValidAssignment (assignment);
}

void expectWithinLimits (const RenderSettings& settings)
{
    if (settings.blockSize < 1 || settings.blockSize > CommandLineLimits::maxBlockSize)
        fail ("the block size is " + juce::String (settings.blockSize));

    if (! (settings.tailSeconds >= 0.0 && settings.tailSeconds <= CommandLineLimits::maxTailSeconds))
        fail ("the tail is " + juce::String (settings.tailSeconds, 17) + " s");

    if (settings.bpm && ! (*settings.bpm >= CommandLineLimits::minBpm && *settings.bpm <= CommandLineLimits::maxBpm))
        fail ("the tempo is " + juce::String (*settings.bpm, 17) + " bpm");
}

void expectOneOutputAtMostOnStandardOutput (const CommandLine& commandLine)
{
    const auto outputs = { commandLine.outputPath, commandLine.stateOutPath, commandLine.savePresetPath };

    if (std::count (outputs.begin(), outputs.end(), CommandLine::standardOutput) > 1)
        fail ("two outputs were accepted on standard output");
}

void expectConsistent (const CommandLine& commandLine)
{
    using Action = CommandLine::Action;

    switch (commandLine.action)
    {
        case Action::render:
            expectWithinLimits (commandLine.settings);
            expectValidAssignments (commandLine.settings);

            if (commandLine.inputPath == CommandLine::standardOutput)
                fail ("'-' was accepted as the input");

            expectOneOutputAtMostOnStandardOutput (commandLine);
            break;

        case Action::writeSettings:
            // Nothing is rendered, so nothing that only shapes a render may be given.
            if (! commandLine.automatePath.empty())
                fail ("a command line without audio files took --automate");

            if (commandLine.stateOutPath.empty() && commandLine.savePresetPath.empty())
                fail ("settings are to be written, but to no file");

            if (commandLine.settings.blockSize != RenderSettings::defaultBlockSize || commandLine.settings.bpm
                || commandLine.settings.tailSeconds != 0.0)
                fail ("a command line without audio files took --block, --bpm or --tail");

            expectValidAssignments (commandLine.settings);
            expectOneOutputAtMostOnStandardOutput (commandLine);
            break;

        case Action::demo:
            if (commandLine.demoFolder.empty())
                fail ("--demo was accepted without a folder");

            // The demo replaces its own files; --force would mean nothing there.
            if (commandLine.replaceReadOnly)
                fail ("--demo was accepted with --force");

            if (! commandLine.automatePath.empty())
                fail ("--demo was accepted with --automate");
            break;

        case Action::listPresets:
        case Action::version:
        case Action::help:
            break;
    }
}
/** A message of the automation reader: one line of plain text. */
void expectPlainText (const std::string& message)
{
    if (message.empty())
        fail ("an automation text was refused without a reason");

    for (const auto c : message)
        if (static_cast<unsigned char> (c) < 0x20 || static_cast<unsigned char> (c) >= 0x7f)
            fail ("the reason an automation text was refused holds the byte " + juce::String (static_cast<int> (static_cast<unsigned char> (c))));
}

void expectChangesInOrder (const std::vector<TimedChange>& changes, bool transportRuns)
{
    if (changes.empty())
        fail ("an automation text was read as no changes");

    for (size_t i = 0; i < changes.size(); ++i)
    {
        const auto& change = changes[i];

        if (! (std::isfinite (change.seconds) && change.seconds >= 0.0))
            fail ("a change at " + juce::String (change.seconds, 17) + " s");

        if (i > 0 && (change.seconds < changes[i - 1].seconds || change.line <= changes[i - 1].line))
            fail ("the changes of lines " + juce::String (changes[i - 1].line) + " and " + juce::String (change.line) + " are out of order");

        if (! change.isTempo)
            expectValidAssignment (change.assignment);
        else if (! transportRuns)
            fail ("a tempo change was taken without a transport");
        else if (! (change.beatsPerMinute >= CommandLineLimits::minBpm && change.beatsPerMinute <= CommandLineLimits::maxBpm))
            fail ("a tempo change to " + juce::String (change.beatsPerMinute, 17) + " bpm");
    }
}

void expectAutomationRead (const std::string& text)
{
    const auto lines = 1 + std::count (text.begin(), text.end(), '\n');

    for (const auto transportRuns : { false, true })
    {
        const auto parsed = AutomationText::parse (text, parameterNames(), transportRuns);

        if (parsed.ok())
        {
            expectChangesInOrder (parsed.changes, transportRuns);
            continue;
        }

        expectPlainText (parsed.error);

        if (! parsed.changes.empty())
            fail ("a refused automation text kept changes");

        if (parsed.errorLine < 0 || parsed.errorLine > lines)
            fail ("an automation error on line " + juce::String (parsed.errorLine) + " of " + juce::String (lines));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    expectAutomationRead (std::string (reinterpret_cast<const char*> (data), size));

    const auto parsed = parseCommandLine (argumentsOf (data, size), parameterNames());

    if (! parsed.ok)
    {
        if (parsed.error.empty())
            fail ("a command line was refused without a reason");

        return 0;
    }

    expectConsistent (parsed.commandLine);
    return 0;
}
