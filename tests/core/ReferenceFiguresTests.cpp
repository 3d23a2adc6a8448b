// The reference figures of the mapping, the frame and the networks, each held
// to exactly the digits it is written with: a figure written 0.0022198 means
// the value must round to 0.0022198 at five significant digits, so a
// coefficient that is off in its fifth digit fails here.  (A tolerance one
// unit wide would let the neighbouring roundings through.)

#include "support/EngineHarness.h"
#include "support/ProcessorHarness.h"

#include "engine/CoefficientFormulas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** How many significant digits a figure is written with ("0.0022198": 5,
    "1431655.75": 9, "-4.4e-8": 2). */
int significantDigits (const std::string& figure)
{
    int digits = 0;
    bool started = false;
    for (char ch : figure)
    {
        if (ch == 'e' || ch == 'E')
            break;
        if (ch < '0' || ch > '9')
            continue;
        started = started || ch != '0';
        digits += started ? 1 : 0;
    }
    return digits;
}

/** A value rounded to the given number of significant digits, as text. */
std::string rounded (double value, int digits)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*e", digits - 1, value);
    return text;
}

/** A smoothing coefficient of an engine that went through these rates. */
double smoothingAfter (std::initializer_list<int> rates, bool lfo)
{
    auto engine = std::make_unique<ReverbEngine>();
    for (int rate : rates)
        engine->setSampleRate (rate);
    const auto& control = engine->inspect().control;
    return lfo ? control.lfoSmooth : control.paramSmooth;
}

double realValueAt (int index, float normalized)
{
    KestruneNebulastride processor;
    return processor.getEngine().controls().getSlot (index).toReal (normalized);
}

double fromFreshProcessor (const std::function<double (KestruneNebulastride&)>& read)
{
    KestruneNebulastride processor;
    return read (processor);
}

/** A coefficient after one parameter is set by its real value. */
double coefficientAfter (int index, float realValue, const std::function<float (const EngineControls::Coefficients&)>& read)
{
    KestruneNebulastride processor;
    setReal (processor, index, realValue);
    return read (processor.getEngine().inspect().coefficients);
}

double syncedDelayMs (float syncNormalized, int note, double bpm)
{
    auto processor = makePreparedProcessor();
    processor->setParameter (delayNoteIndex, (float) note / 7.0f);
    processor->setParameter (delaySyncIndex, syncNormalized);
    TempoPlayHead playHead (bpm);
    processor->setPlayHead (&playHead);
    processStereo (*processor, std::vector<float> (32), std::vector<float> (32));
    processor->setPlayHead (nullptr);
    return processor->getEngine().controls().getDelayTimeMs();
}

/** The first echo of a left impulse before the output stage: without
    feedback, modulation or warp the echo's first sample leaves the low cut
    unchanged and the high cut scaled by g, so dividing by g undoes the stage. */
double firstEchoHeight (int mode, float feedback, int delayFromImpulse)
{
    constexpr float delayMs = 18.75f; // 900 samples: whole-sample reads
    auto engine = makeNetwork (mode, feedback, 0.0f, 0.0f, delayMs);
    const auto response = impulseResponse (engine, true, (size_t) (impulseAt + delayFromImpulse + 64));
    return response.left[(size_t) (impulseAt + delayFromImpulse)] / engine->inspect().coefficients.highCut.get();
}

struct Figure
{
    const char* what;
    const char* figure;
    std::function<double()> measure;
};

const Figure figures[] = {
    // Smoothing of delay, warp and depth (300 ms) and of the LFO (0.25 Hz),
    // at the control rate of one step per 32 samples.
    { "paramSmooth at 48 kHz", "0.0022198", [] { return smoothingAfter ({}, false); } },
    { "lfoSmooth at 48 kHz, after a change from 44.1 kHz", "0.0010466",
      [] { return smoothingAfter ({ 44100, 48000 }, true); } },
    { "paramSmooth at 44.1 kHz", "0.0024158", [] { return smoothingAfter ({ 44100 }, false); } },
    { "lfoSmooth at 44.1 kHz", "0.0011392", [] { return smoothingAfter ({ 44100 }, true); } },
    { "paramSmooth at 96 kHz", "0.0011105", [] { return smoothingAfter ({ 96000 }, false); } },
    { "lfoSmooth at 96 kHz", "0.00052346", [] { return smoothingAfter ({ 96000 }, true); } },
    { "lfoSmooth before any change of rate", "0.001", [] { return smoothingAfter ({ 48000 }, true); } },

    // The LFO: 0.5 Hz at 48 kHz, one cycle in 2^32 phase units.
    { "LFO increment at 0.5 Hz, 48 kHz, before truncation", "1431655.75", [] { return formulas::lfoIncrement (0.5f, 48000.0f); } },
    { "LFO increment at 0.5 Hz, 48 kHz", "1431655",
      [] { return coefficientAfter (modRateIndex, 0.5f, [] (auto& c) { return (float) c.lfoIncrement.get(); }); } },

    // Parameter mappings.
    { "ModRate exponent", "0.4296056", [] { return fromFreshProcessor ([] (auto& p) { return p.getEngine().controls().getSlot (modRateIndex).exponent; }); } },
    { "ModRate default, normalized", "0.2738341", [] { return fromFreshProcessor ([] (auto& p) { return p.getParameterDefaultValue (modRateIndex); }); } },
    { "ModRate at normalized 0.5, Hz", "2.0", [] { return realValueAt (modRateIndex, 0.5f); } },
    { "HighCut at normalized 0.5, Hz", "10100", [] { return realValueAt (highCutIndex, 0.5f); } },
    { "Delay_Ms at normalized 0.25", "150", [] { return realValueAt (delayMsIndex, 0.25f); } },
    { "Delay_Ms at normalized 0.76", "600", [] { return realValueAt (delayMsIndex, 0.76f); } },
    { "Delay_Ms at normalized 0.97", "1750", [] { return realValueAt (delayMsIndex, 0.97f); } },
    { "Delay_Ms 500 ms, normalized", "0.6733333", [] { return fromFreshProcessor ([] (auto& p) { return p.toNormalized (delayMsIndex, 500.0f); }); } },
    { "Delay_Ms typed \"750 ms\", normalized", "0.79", [] { return fromFreshProcessor ([] (auto& p) { return p.getValueForText (delayMsIndex, "750 ms"); }); } },

    // Coefficients.
    { "dry gain at Mix 100 %", "-4.4e-8",
      [] { return coefficientAfter (mixIndex, 100.0f, [] (auto& c) { return c.dryGain.get(); }); } },
    { "wet gain at Mix 50 %", "0.7071", [] { return coefficientAfter (mixIndex, 50.0f, [] (auto& c) { return c.wetGain.get(); }); } },
    { "width gain at Width 0 %", "0.7071", [] { return coefficientAfter (widthIndex, 0.0f, [] (auto& c) { return c.widthB.get(); }); } },
    { "allpass gain at Feedback 100 %", "0.9100001",
      [] { return coefficientAfter (feedbackIndex, 100.0f, [] (auto& c) { return c.feedbackAllpass.get(); }); } },
    { "echo output gain at Feedback 100 %", "0.4472",
      [] { return coefficientAfter (feedbackIndex, 100.0f, [] (auto& c) { return formulas::echoOutputGain (c.feedbackSqrt.get()); }); } },
    { "low cut C at 10 Hz, 48 kHz", "1527.89", [] { return formulas::lowCutScale (10.0f, 48000.0f); } },
    { "low cut k at 10 Hz, 48 kHz", "-0.998692",
      [] { return coefficientAfter (lowCutIndex, 10.0f, [] (auto& c) { return c.lowCutA.get(); }); } },
    { "warp ratio at DelayWarp 100 %", "0.6465",
      [] { return coefficientAfter (delayWarpIndex, 100.0f, [] (auto& c) { return c.warpTarget.get(); }); } },
    { "modulation depth at ModDepth 50 %, 96 kHz", "250",
      [] { return makePreparedProcessor (96000)->getEngine().inspect().coefficients.depthTarget.get(); } },
    { "output guard threshold", "3.981072", [] { return OutputGuard().threshold; } },

    // Tempo sync.
    { "Dotted 1/4 at 120 bpm, ms", "750", [] { return syncedDelayMs (0.75f, 4, 120.0); } },
    { "Triplet 1/8 at 100 bpm, ms", "200", [] { return syncedDelayMs (1.0f, 3, 100.0); } },
    { "Note 4/4 at 30 bpm, limited, ms", "2000", [] { return syncedDelayMs (0.5f, 6, 30.0); } },

    // First echoes before the output stage, 900-sample delay, block latency 32.
    { "Gemini first echo, Feedback 0", "2.80", [] { return firstEchoHeight (0, 0.0f, 900 + 1 + blockLatency); } },
    { "Lyra first echo, Feedback 0", "1.40", [] { return firstEchoHeight (6, 0.0f, 900 + 1 + blockLatency); } },
    { "Capricorn first echo, Feedback 0", "1.98", [] { return firstEchoHeight (7, 0.0f, 900 + 1 + blockLatency); } },
    { "Hydra first echo, Feedback 100", "-0.90", [] { return firstEchoHeight (1, 100.0f, 900 + 1 + blockLatency); } },
};

void PrintTo (const Figure& figure, std::ostream* stream)
{
    *stream << figure.what << " = " << figure.figure;
}

class ReferenceFigure : public ::testing::TestWithParam<Figure>
{};
} // namespace

TEST_P (ReferenceFigure, RoundsToEveryDigitItIsWrittenWith)
{
    const auto& figure = GetParam();
    const int digits = significantDigits (figure.figure);
    const double measured = figure.measure();

    EXPECT_EQ (rounded (measured, digits), rounded (std::strtod (figure.figure, nullptr), digits))
        << figure.what << ": measured " << rounded (measured, 9);
}

/** "lfoSmooth at 48 kHz, after..." -> "LfoSmoothAt48KHzAfter...". */
std::string testNameOf (const ::testing::TestParamInfo<Figure>& info)
{
    std::string name;
    bool wordStart = true;
    for (const char* ch = info.param.what; *ch != 0; ++ch)
    {
        const bool alphanumeric = std::isalnum ((unsigned char) *ch) != 0;
        if (alphanumeric)
            name += wordStart ? (char) std::toupper ((unsigned char) *ch) : *ch;
        wordStart = ! alphanumeric;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P (Figures, ReferenceFigure, ::testing::ValuesIn (figures), testNameOf);

TEST (ReferenceFigures, DigitsAreCountedAsWritten)
{
    EXPECT_EQ (significantDigits ("0.0022198"), 5);
    EXPECT_EQ (significantDigits ("1431655.75"), 9);
    EXPECT_EQ (significantDigits ("-4.4e-8"), 2);
    EXPECT_EQ (significantDigits ("2.80"), 3);
    // The neighbouring rounding of the 48 kHz smoother fails at these digits.
    EXPECT_NE (rounded (0.0022197366, 5), rounded (0.0022198, 5));
}
