#include "AutomationPlayback.h"

#include "AutomationText.h"
#include "Duration.h"
#include "Quoted.h"
#include "RenderLoop.h"
#include "SettingWarnings.h"

#include <cmath>
#include <limits>

namespace
{
/** The sample nearest a time, halves up; renderLength for a time on or
    after the end (compared before it is rounded, so that a time of any size
    is only too late). */
juce::int64 sampleOf (double seconds, double sampleRate, juce::int64 renderLength)
{
    const auto exact = seconds * sampleRate + 0.5;
    return exact < (double) renderLength ? (juce::int64) std::floor (exact) : renderLength;
}

/** What two changes at one sample have in common: a parameter, or the tempo. */
size_t targetOf (const TimedChange& change)
{
    return change.isTempo ? (size_t) kestrune::numParameters : (size_t) change.assignment.parameterIndex;
}
} // namespace

AutomationPlayback::AutomationPlayback (const RenderSettings& renderSettings, double rate, juce::int64 length)
    : settings (renderSettings), sampleRate (rate), renderLength (length)
{
    sampleOfChange.reserve (settings.automation.size());

    for (const auto& change : settings.automation)
        sampleOfChange.push_back (sampleOf (change.seconds, sampleRate, renderLength));
}

void AutomationPlayback::warnBeforeTheRender (const Tell& warn) const
{
    if (! warn)
        return;

    const auto& changes = settings.automation;

    // The line that last changed each target at the sample of the group
    // being walked, 0 for none; the times never go back, so the changes of
    // one sample come one after the other.
    std::vector<int> lineAtThisSample ((size_t) kestrune::numParameters + 1, 0);
    size_t groupStart = 0;

    for (size_t i = 0; i < changes.size(); ++i)
    {
        const auto& change = changes[i];
        const auto sample = sampleOfChange[i];

        if (sample >= renderLength)
        {
            warn ("warning: " + where (change) + asWritten (change) + " at " + juce::String (change.timeText)
                  + " s falls on or after the end of the render, at " + durationOf (renderLength, sampleRate) + ": it never applies");
            continue;
        }

        if (sampleOfChange[groupStart] != sample)
        {
            for (size_t j = groupStart; j < i; ++j)
                lineAtThisSample[targetOf (changes[j])] = 0;

            groupStart = i;
        }

        auto& earlier = lineAtThisSample[targetOf (change)];

        if (earlier != 0)
            warn ("warning: " + where (change) + asWritten (change) + " falls on sample " + juce::String (sample)
                  + ", as the change of " + (change.isTempo ? juce::String ("the tempo") : juce::String (change.assignment.parameterName))
                  + " on line " + juce::String (earlier) + " does: both apply, in the file's order");

        earlier = change.line;
    }
}

juce::int64 AutomationPlayback::nextChangeAt() const noexcept
{
    if (next < sampleOfChange.size() && sampleOfChange[next] < renderLength)
        return sampleOfChange[next];

    return std::numeric_limits<juce::int64>::max();
}

bool AutomationPlayback::makeChangesAt (juce::int64 sample, KestruneNebulastride& processor, TransportPlayHead* transport,
                                        const Tell& warn)
{
    bool made = false;

    for (; next < sampleOfChange.size() && sampleOfChange[next] <= sample && sampleOfChange[next] < renderLength; ++next)
    {
        const auto& change = settings.automation[next];
        made = true;

        if (change.isTempo)
        {
            // The file is refused when it changes the tempo without --bpm.
            jassert (transport != nullptr);

            if (transport != nullptr)
                transport->changeTempo (change.beatsPerMinute, sample);

            continue;
        }

        applyAssignment (processor, change.assignment);

        if (warn)
            if (const auto line = SettingWarnings::afterAssignment (processor, change.assignment, where (change) + asWritten (change));
                line.isNotEmpty())
                warn (line);
    }

    return made;
}

juce::String AutomationPlayback::where (const TimedChange& change) const
{
    return quoted (juce::String (settings.automationFileName)) + ", line " + juce::String (change.line) + ": ";
}

juce::String AutomationPlayback::asWritten (const TimedChange& change)
{
    const auto& assignment = change.assignment;
    const auto isTyped = ! change.isTempo && assignment.kind == ParameterAssignment::Kind::displayText;
    const auto name = change.isTempo ? std::string ("bpm") : assignment.parameterName;
    return AutomationText::quotedPiece ((isTyped ? "text " : "") + name + "=" + assignment.text);
}
