#include "TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

TerminalProgress::TerminalProgress()
    : enabled (isatty (STDERR_FILENO) != 0),
      startMs (juce::Time::getMillisecondCounter())
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::update (double fractionDone)
{
    if (! enabled || juce::Time::getMillisecondCounter() - startMs < 500)
        return;

    const auto percent = juce::jlimit (0, 100, (int) (fractionDone * 100.0));

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    lineOpen = true;
    std::fprintf (stderr, "\rkestrune-render: %3d %%", percent);
    std::fflush (stderr);
}

void TerminalProgress::finish()
{
    if (lineOpen)
    {
        std::fputc ('\n', stderr);
        lineOpen = false;
    }
}
