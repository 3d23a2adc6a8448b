#include "DemoPhrase.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
constexpr double phraseSeconds = 4.0;

/** xorshift32: a tiny generator whose sequence is fixed by its seed on every
    platform (the standard library's distributions are not). */
class NoiseSource
{
public:
    explicit NoiseSource (uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

    /** Uniform in -1..1. */
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) ((double) state / 2147483648.0 - 1.0);
    }

private:
    uint32_t state;
};

double noteFrequency (int midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

/** Mixes a mono sound into the stereo phrase at an equal-power pan position
    (-1 left .. 1 right). */
void mixIn (juce::AudioBuffer<float>& phrase, const std::vector<float>& sound, int startSample, float pan)
{
    const auto angle = (pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    const float gains[] = { std::cos (angle), std::sin (angle) };
    const auto count = juce::jmin ((int) sound.size(), phrase.getNumSamples() - startSample);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = phrase.getWritePointer (channel, startSample);

        for (int i = 0; i < count; ++i)
            out[i] += sound[(size_t) i] * gains[channel];
    }
}

/** A plucked string (Karplus-Strong): a burst of noise circulating in a
    delay of one period, averaged with its neighbour on every pass so that the
    highs die first, as on a real string. */
std::vector<float> pluck (double sampleRate, double frequency, double seconds, uint32_t seed)
{
    // The two-point average in the loop adds half a sample of delay.
    const auto period = juce::jmax (2, (int) std::lround (sampleRate / frequency - 0.5));
    const auto length = (int) std::lround (seconds * sampleRate);
    const auto fadeLength = (int) std::lround (0.06 * sampleRate);
    constexpr float loss = 0.997f;

    // The excitation is low-passed once so that the attack is a pick, not a hiss.
    NoiseSource noise (seed);
    std::vector<float> loop ((size_t) period);
    float smoothed = 0.0f;

    for (auto& sample : loop)
    {
        smoothed += (noise.next() - smoothed) * 0.5f;
        sample = smoothed;
    }

    std::vector<float> sound ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        const auto here = (size_t) (i % period);
        const auto next = (size_t) ((i + 1) % period);
        const auto out = loop[here];
        loop[here] = loss * 0.5f * (loop[here] + loop[next]);

        // A short fade at the end avoids a click where the note is cut.
        const auto fade = juce::jmin (1.0f, (float) (length - i) / (float) fadeLength);
        sound[(size_t) i] = out * fade;
    }

    return sound;
}

/** A wood-block click: a decaying 1.2 kHz tone with a two-millisecond noise
    transient on top. */
std::vector<float> click (double sampleRate, uint32_t seed)
{
    const auto length = (int) std::lround (0.12 * sampleRate);
    NoiseSource noise (seed);
    std::vector<float> sound ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * 1200.0 * t) * std::exp (-t / 0.025);
        const auto transient = t < 0.002 ? 0.6 * noise.next() * (1.0 - t / 0.002) : 0.0;
        sound[(size_t) i] = (float) (0.8 * tone + transient);
    }

    return sound;
}

/** A soft low thump under the chord: a sine gliding from 110 Hz to 50 Hz. */
std::vector<float> thump (double sampleRate)
{
    const auto length = (int) std::lround (0.4 * sampleRate);
    std::vector<float> sound ((size_t) length);
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto frequency = 50.0 + 60.0 * std::exp (-t / 0.05);
        phase += 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
        sound[(size_t) i] = (float) (std::sin (phase) * std::exp (-t / 0.12));
    }

    return sound;
}

void normalizePeak (juce::AudioBuffer<float>& phrase, float targetPeak)
{
    const auto peak = juce::jmax (phrase.getMagnitude (0, 0, phrase.getNumSamples()),
                                  phrase.getMagnitude (1, 0, phrase.getNumSamples()));

    if (peak > 0.0f)
        phrase.applyGain (targetPeak / peak);
}
} // namespace

juce::AudioBuffer<float> makeDemoPhrase (double sampleRate)
{
    juce::AudioBuffer<float> phrase (2, (int) std::lround (phraseSeconds * sampleRate));
    phrase.clear();

    const auto at = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };

    // An A minor arpeggio, walking across the stereo field.
    struct Note
    {
        double start;
        int midiNote;
        float pan;
    };

    const Note melody[] = { { 0.00, 57, -0.4f }, { 0.30, 60, -0.1f }, { 0.60, 64, 0.2f }, { 0.90, 69, 0.5f }, { 1.20, 67, 0.1f }, { 1.50, 64, -0.3f } };
    uint32_t seed = 1;

    for (const auto& note : melody)
        mixIn (phrase, pluck (sampleRate, noteFrequency (note.midiNote), 1.4, seed++), at (note.start), note.pan);

    for (const auto start : { 0.0, 0.9, 1.8 })
        mixIn (phrase, click (sampleRate, seed++), at (start), 0.35f);

    // F major seventh, strummed upwards with 15 ms between the strings.
    const int chord[] = { 53, 57, 60, 64 };
    auto strumPan = -0.5f;

    for (size_t string = 0; string < std::size (chord); ++string)
    {
        mixIn (phrase, pluck (sampleRate, noteFrequency (chord[string]), 1.75, seed++),
               at (2.1 + 0.015 * (double) string), strumPan);
        strumPan += 1.0f / 3.0f;
    }

    mixIn (phrase, thump (sampleRate), at (2.1), 0.0f);

    normalizePeak (phrase, 0.5f);
    return phrase;
}
