#pragma once

#include "core/KestruneNebulastride.h"
#include "support/TempoPlayHead.h"

#include <vector>

namespace kestrune::testing
{
/** Sets a parameter by its real value (ms, %, Hz), the way a host would by
    sending the matching normalized value. */
inline void setReal (KestruneNebulastride& processor, int index, float realValue)
{
    processor.setParameter (index, processor.toNormalized (index, realValue));
}

/** Lets the delay and warp jump to their targets instead of gliding there over
    a few hundred milliseconds, as a restored state does. */
inline void settleSmoothing (KestruneNebulastride& processor)
{
    processor.getEngine().snapSmoothedToTargets();
}

/** A processor prepared for stereo at the given rate. */
inline std::unique_ptr<KestruneNebulastride> makePreparedProcessor (double sampleRate = 48000.0, int blockSize = 512)
{
    auto processor = std::make_unique<KestruneNebulastride>();
    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Runs left/right through the processor in host blocks; returns the output. */
inline std::pair<std::vector<float>, std::vector<float>> processStereo (KestruneNebulastride& processor,
                                                                        const std::vector<float>& left,
                                                                        const std::vector<float>& right,
                                                                        int blockSize = 512)
{
    std::vector<float> outL (left), outR (right);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min<size_t> ((size_t) blockSize, left.size() - start);
        float* channels[] = { outL.data() + start, outR.data() + start };
        juce::AudioBuffer<float> buffer (channels, 2, n);
        processor.processBlock (buffer, midi);
    }
    return { outL, outR };
}
} // namespace kestrune::testing
