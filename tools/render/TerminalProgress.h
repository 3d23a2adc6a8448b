#pragma once

#include <juce_core/juce_core.h>

/** A percentage on stderr for renders that take a while.

    Shown only when stderr is a terminal (a script or a test that captures
    stderr sees only real messages), and only once the render has run for
    half a second, so that short renders print nothing.
*/
class TerminalProgress
{
public:
    TerminalProgress();
    ~TerminalProgress();

    void update (double fractionDone);

    /** Ends the progress line, so that what follows starts on a fresh one. */
    void finish();

private:
    const bool enabled;
    const juce::uint32 startMs;
    int shownPercent = -1;
    bool lineOpen = false;
};
