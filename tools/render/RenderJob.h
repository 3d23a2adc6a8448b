#pragma once

#include "RenderLoop.h"

/** Renders one WAV file into another through a freshly constructed processor.

    Checks that the output is not the input, opens the input, renders into a
    temporary file beside the output and moves it into place only when all of
    it was written.  The output is 32-bit float stereo at the input's rate,
    round(tailSeconds x rate) samples longer than the audio the input holds
    (or shorter, with settings.ringOut).  An input cut short renders only the
    audio that is there, and the listener hears of it.
*/
juce::Result renderFile (KestruneNebulastride& processor,
                         const juce::File& input,
                         const juce::File& output,
                         const RenderSettings& settings,
                         const RenderListener& listener);
