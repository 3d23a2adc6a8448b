#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A short phrase played through a hosted plug-in the way a host plays it,
    and the exact comparison with what kestrune-render makes of it. */
namespace hostedPlayback
{
constexpr double sampleRate = 48000.0;

// Not a multiple of the engine's 32-sample block, so the hosts' blocks and the
// engine's blocks drift against each other as they would in a real session.
constexpr int hostBlockSize = 300;

constexpr int burstLength = 4800;   // 100 ms of decaying noise...
constexpr int inputLength = 12000;  // ...then silence, 250 ms in all
constexpr double tailSeconds = 0.5; // the renderer appends this much silence
constexpr int totalLength = inputLength + 24000;

/** A stereo burst of white noise decaying with a 30 ms time constant, then
    silence; left and right differ. Fixed seed: the same on every run. */
juce::AudioBuffer<float> decayingNoiseBurst();

/** Plays input followed by silence through the hosted plug-in, block by
    block, with a play head at bpm (none if bpm is 0). */
juce::AudioBuffer<float> playThroughHost (juce::AudioPluginInstance&, const juce::AudioBuffer<float>& input, double bpm);

/** The renderer's arguments for the same phrase: in, out, block and tail. */
juce::StringArray rendererArguments (const juce::File& in, const juce::File& out);

/** Empty if both are the same samples bit for bit (both hosting paths carry
    normalized values as floats end to end, so nothing less will do);
    otherwise how many differ and where the first one is. */
juce::String differences (const juce::AudioBuffer<float>& hosted, const juce::AudioBuffer<float>& rendered);
} // namespace hostedPlayback
