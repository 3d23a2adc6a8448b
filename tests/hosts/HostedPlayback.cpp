/*
 * Builds a repeatable noise phrase, plays it through a hosted plug-in block by block, and compares
 * the result with the renderer's output sample by sample. Both sides take block size and tail from
 * the same constants, so their lengths agree: 12000 input samples plus 0.5 s at 48 kHz make 36000.
 */
#include "HostedPlayback.h"

#include "support/AudioCompare.h"
#include "support/TempoPlayHead.h"

#include <cmath>

namespace hostedPlayback
{
juce::AudioBuffer<float> decayingNoiseBurst()
{
    juce::AudioBuffer<float> audio (2, inputLength);
    audio.clear();
    juce::Random random (0x4b4e);

    for (int i = 0; i < burstLength; ++i)
    {
        const auto envelope = 0.5f * std::exp (-(float) i / 1440.0f);

        // Each sample draws one random number per channel, left then right, so swapping the loops
        // would change the phrase. The envelope starts at 0.5 and has fallen to about 0.018 when
        // the burst ends.
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, envelope * (2.0f * random.nextFloat() - 1.0f));
    }

    return audio;
}

juce::AudioBuffer<float> playThroughHost (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, double bpm)
{
    juce::AudioBuffer<float> stream (2, totalLength);
    stream.clear();

    for (int channel = 0; channel < 2; ++channel)
        stream.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    kestrune::testing::TempoPlayHead playHead (bpm, sampleRate);
    plugin.setPlayHead (bpm > 0.0 ? &playHead : nullptr);

    juce::AudioBuffer<float> block (2, hostBlockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalLength; start += hostBlockSize)
    {
        const auto numSamples = juce::jmin (hostBlockSize, totalLength - start);
        // The last argument keeps the existing allocation if a final block is shorter; with 36000
        // samples in blocks of 300 there are 120 full ones.
        block.setSize (2, numSamples, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, stream, channel, start, numSamples);

        plugin.processBlock (block, midi);
        // Events the plug-in may have left in the buffer must not come back as input to the next
        // block.
        midi.clear();

        for (int channel = 0; channel < 2; ++channel)
            stream.copyFrom (channel, start, block, channel, 0, numSamples);

        playHead.advance (numSamples);
    }

    // The play head is a local object, so the plug-in must let go of its address before this
    // function returns.
    plugin.setPlayHead (nullptr);
    return stream;
}

juce::StringArray rendererArguments (const juce::File& in, const juce::File& out)
{
    return { in.getFullPathName(), out.getFullPathName(), "--block", juce::String (hostBlockSize),
             "--tail", juce::String (tailSeconds) };
}

juce::String differences (const juce::AudioBuffer<float>& hosted, const juce::AudioBuffer<float>& rendered)
{
    if (hosted.getNumChannels() != rendered.getNumChannels() || hosted.getNumSamples() != rendered.getNumSamples())
        return "different lengths or channel counts";

    int mismatches = 0;
    juce::String first;

    for (int channel = 0; channel < hosted.getNumChannels(); ++channel)
    {
        for (int i = 0; i < hosted.getNumSamples(); ++i)
        {
            const auto hostSample = hosted.getSample (channel, i);
            const auto renderedSample = rendered.getSample (channel, i);

            // NaN never equals itself, so a NaN on both sides is counted as a match explicitly.
            if (hostSample != renderedSample && ! (std::isnan (hostSample) && std::isnan (renderedSample)))
                if (mismatches++ == 0)
                    first = "channel " + juce::String (channel) + ", sample " + juce::String (i) + ": host "
                          + kestrune::testing::exactText (hostSample) + ", renderer "
                          + kestrune::testing::exactText (renderedSample);
        }
    }

    return mismatches == 0 ? juce::String() : juce::String (mismatches) + " samples differ, the first at " + first;
}
} // namespace hostedPlayback
