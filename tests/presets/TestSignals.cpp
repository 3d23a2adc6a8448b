#include "TestSignals.h"

#include <cmath>

namespace kestrune::testing::signals
{
namespace
{
constexpr double twoPi = 6.283185307179586;

void normalizeToFullScale (juce::AudioBuffer<float>& audio)
{
    const auto peak = audio.getMagnitude (0, audio.getNumSamples());

    if (peak > 0.0f)
        audio.applyGain (1.0f / peak);
}

/** Adds one drum hit at `start`, shaped by `sample` (seconds since the hit). */
template <typename Hit>
void addHit (juce::AudioBuffer<float>& audio, int start, double length, float left, float right, Hit&& sample)
{
    const auto end = juce::jmin (audio.getNumSamples(), start + (int) (length * sampleRate));

    for (int i = start; i < end; ++i)
    {
        const auto value = sample ((double) (i - start) / sampleRate);
        audio.addSample (0, i, left * value);
        audio.addSample (1, i, right * value);
    }
}
} // namespace

juce::AudioBuffer<float> drumLoop()
{
    constexpr double beat = 0.5; // 120 bpm
    juce::AudioBuffer<float> audio (2, (int) (8 * beat * sampleRate));
    audio.clear();
    juce::Random random (0x0d70);

    const auto at = [] (double beats) { return (int) (beats * beat * sampleRate); };

    const auto kick = [] (double t) {
        // A sine falling from 110 to 45 Hz, its phase the integral of that glide.
        const auto phase = twoPi * (45.0 * t + 65.0 * 0.04 * (1.0 - std::exp (-t / 0.04)));
        return (float) (std::sin (phase) * std::exp (-t / 0.15));
    };

    const auto snare = [&random] (double t) {
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        return (float) (0.6 * noise * std::exp (-t / 0.12) + 0.5 * std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.06));
    };

    float previousNoise = 0.0f;
    const auto hat = [&random, &previousNoise] (double t) {
        // Differenced noise: the lows gone, the sizzle left.
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        const auto high = noise - previousNoise;
        previousNoise = noise;
        return (float) (0.25 * high * std::exp (-t / 0.03));
    };

    for (double b : { 0.0, 2.0, 4.0, 6.0, 6.5 })
        addHit (audio, at (b), 0.6, 1.0f, 1.0f, kick);

    for (double b : { 1.0, 3.0, 5.0, 7.0 })
        addHit (audio, at (b), 0.4, 0.9f, 1.0f, snare);

    for (int eighth = 0; eighth < 16; ++eighth)
        addHit (audio, at (eighth * 0.5), 0.1, 0.7f, 1.0f, hat);

    normalizeToFullScale (audio);
    return audio;
}

juce::AudioBuffer<float> sustainedChord()
{
    juce::AudioBuffer<float> audio (2, (int) (3.5 * sampleRate));
    audio.clear();

    const double notes[] = { 130.81, 164.81, 196.00, 261.63 };

    for (int channel = 0; channel < 2; ++channel)
    {
        // The right side a little sharp, as two voices of an ensemble are.
        const auto detune = channel == 0 ? 1.0 : 1.003;

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto envelope = juce::jmin (1.0, t / 0.05) * (t < 3.0 ? 1.0 : std::exp (-(t - 3.0) / 0.1));
            double sum = 0.0;

            for (auto note : notes)
                for (int harmonic = 1; harmonic <= 6; ++harmonic)
                    sum += std::sin (twoPi * note * detune * harmonic * t) / harmonic;

            audio.setSample (channel, i, (float) (envelope * sum));
        }
    }

    normalizeToFullScale (audio);
    return audio;
}
} // namespace kestrune::testing::signals
