#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The dry material of the demo: four seconds of plucked notes, a few
    percussive clicks and a strummed chord, in stereo.

    Short attacks with silence between them are what make echoes audible and
    the chord shows how a mode smears a sustained sound.  Everything is
    synthesized from fixed seeds, so the same rate gives the same samples on
    every run.  The peak is normalized to half of full scale (-6 dBFS).
*/
juce::AudioBuffer<float> makeDemoPhrase (double sampleRate);
