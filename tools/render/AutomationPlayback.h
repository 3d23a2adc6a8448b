#pragma once

#include "RenderSettings.h"
#include "TransportPlayHead.h"

#include "core/KestruneNebulastride.h"

#include <functional>
#include <vector>

/** Plays the changes of --automate into a render, as a host's
    sample-accurate automation does.

    Each change belongs to the sample nearest its time (seconds x rate,
    halves up).  The render splits its host block at every such sample and
    makes the changes between the two parts, on its own thread, with
    setParameter (or, for a tempo, on the transport the processor reads
    with the next part).  What the processor then does with a change is its
    own business: the dry/wet mix applies from that very sample, the
    network and the output stage take a change at the engine's next
    32-sample block step, the delay and warp glide to their new values, and
    a Mode or Clear change empties the lines.  Since the parts are cut at
    the same samples whatever the host block, a render with automation is
    the same bit for bit at every --block, as one without is. */
class AutomationPlayback
{
public:
    using Tell = std::function<void (const juce::String&)>;

    /** For settings.automation in a render of renderLength samples at sampleRate. */
    AutomationPlayback (const RenderSettings& settings, double sampleRate, juce::int64 renderLength);

    /** Before the render: a warning for each change that will not sound as
        written, with the file and line: a time at or after the render's
        end, which never applies, and a second change of one parameter (or
        of the tempo) at one sample, which applies after the first. */
    void warnBeforeTheRender (const Tell& warn) const;

    /** The sample of the next change still to make; beyond every sample
        when none is left. */
    juce::int64 nextChangeAt() const noexcept;

    /** Makes every change due at `sample`, in the file's order; what the
        processor did not take as given is told to `warn` (SettingWarnings.h).
        True if any was made.  transport: the play head, if --bpm started one
        (a tempo change needs it). */
    bool makeChangesAt (juce::int64 sample, KestruneNebulastride& processor, TransportPlayHead* transport, const Tell& warn);

private:
    const RenderSettings& settings;
    const double sampleRate;
    const juce::int64 renderLength;
    std::vector<juce::int64> sampleOfChange; // renderLength for a change that never applies
    size_t next = 0;

    /** A change's place in a message: the file and line. */
    juce::String where (const TimedChange& change) const;

    /** The change as the file writes it, quoted: 'Mix=1', 'text Mix=30', 'bpm=90'. */
    static juce::String asWritten (const TimedChange& change);
};
