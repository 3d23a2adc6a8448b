#pragma once

#include "InputFiles.h"
#include "OutputPlaces.h"
#include "RenderLoop.h"

/** Renders one WAV file into an output place through a freshly constructed
    processor.

    Checks that the output is not the input (DistinctFiles.h; a command with
    more files checks them all before this), reads the opened input, and
    renders into the output place (WavFiles::Output): a file is written under
    a temporary name beside it and moved into place only when all of it was
    written and proven; a stream gets the header, with the length, first and
    the samples as they come.  The output is 32-bit float stereo at the
    input's rate, round(tailSeconds x rate) samples longer than the audio the
    input holds (or shorter, with settings.ringOut).  An input cut short
    renders only the audio that is there, and the listener hears of it, as it
    hears of a pipe that makes it wait.
*/
juce::Result renderFile (KestruneNebulastride& processor,
                         InputFiles::Opened& input,
                         const OutputPlaces::Place& output,
                         const RenderSettings& settings,
                         const RenderListener& listener);
