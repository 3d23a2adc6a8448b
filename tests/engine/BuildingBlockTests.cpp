#include "engine/DelayLine.h"
#include "engine/OutputFilters.h"
#include "engine/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;

TEST (DelayLine, InterpolationTableStopsShortOfOne)
{
    const float* c = DelayLine::coefficientTable();
    EXPECT_EQ (c[0], 0.99f);
    EXPECT_EQ (c[1], 0.99f);
    EXPECT_FLOAT_EQ (c[128], (1.0f - 0.5f) / (1.0f + 0.5f));
    EXPECT_LT (c[255], c[254]);
}

TEST (DelayLine, SizesHoldTwoSecondsAsAPowerOfTwo)
{
    const std::pair<int, int> cases[] = { { 44100, 131072 }, { 48000, 131072 }, { 88200, 262144 },
                                          { 96000, 262144 }, { 192000, 524288 }, { 32768, 65536 } };
    for (auto [rate, size] : cases)
    {
        DelayLine line;
        EXPECT_EQ (line.getSize(), 32768);
        line.resize (rate);
        EXPECT_EQ (line.getSize(), size) << rate;
    }
}

TEST (DelayLine, IntegerDelayReadsAnAllpassSmearedImpulse)
{
    DelayLine line;
    line.resize (48000);
    AudioBlock in {}, out {};
    const int delay = 40;

    // Settle the read delay first, so the ramp is flat.
    line.readBlock (out, (float) delay, 1.0f, 0.03125f);

    std::vector<float> response;
    for (int block = 0; block < 4; ++block)
    {
        in.clear();
        if (block == 0)
            in[3] = 1.0f;
        line.writeBlock (in);
        line.readBlock (out, (float) delay, 1.0f, 0.03125f);
        line.advance();
        response.insert (response.end(), out.s, out.s + blockLength);
    }

    // y = (x[n-D] - y) c + x[n-D-1] with c = 0.99 for a whole delay.
    EXPECT_FLOAT_EQ (response[3 + delay], 0.99f);
    EXPECT_NEAR (response[3 + delay + 1], 1.0f - 0.99f * 0.99f, 1e-7);
    EXPECT_NEAR (response[3 + delay + 2], -0.99f * (1.0f - 0.99f * 0.99f), 1e-7);
    for (int i = 0; i < 3 + delay; ++i)
        EXPECT_EQ (response[(size_t) i], 0.0f) << i;

    line.clear();
    in.clear();
    line.writeBlock (in);
    line.readBlock (out, (float) delay, 1.0f, 0.03125f);
    for (float x : out.s)
        EXPECT_EQ (x, 0.0f);
}

TEST (Rotation, PreservesEnergyAtEveryAngle)
{
    for (float degrees : { 0.0f, 10.0f, 22.5f, 45.0f })
    {
        const double angle = degrees * 3.141592653589793 / 180.0;
        Rotation rotation;
        rotation.setAngle ((float) std::sin (angle), (float) std::cos (angle));

        AudioBlock x {}, y {};
        double before = 0;
        for (int k = 0; k < blockLength; ++k)
        {
            x[k] = std::sin (0.3f * (float) k);
            y[k] = (float) (k % 5) - 2.0f;
            before += (double) x[k] * x[k] + (double) y[k] * y[k];
        }
        const float x0 = x[1], y0 = y[1];
        rotation.apply (x, y);

        double after = 0;
        for (int k = 0; k < blockLength; ++k)
            after += (double) x[k] * x[k] + (double) y[k] * y[k];
        EXPECT_NEAR (after / before, 1.0, 1e-6) << degrees;
        EXPECT_NEAR (x[1], std::cos (angle) * x0 - std::sin (angle) * y0, 1e-6);
        EXPECT_NEAR (y[1], std::sin (angle) * x0 + std::cos (angle) * y0, 1e-6);
    }
}

TEST (OutputFilters, LowCutBlocksDcAndHighCutPassesIt)
{
    LowCutFilter lowCut;
    HighCutFilter highCut;
    lowCut.setCoefficient (-0.99f);

    AudioBlock block {};
    float lastLow = 1, lastHigh = 0;
    for (int i = 0; i < 400; ++i)
    {
        for (auto& x : block.s)
            x = 1.0f;
        lowCut.process (block);
        lastLow = block[31];

        for (auto& x : block.s)
            x = 1.0f;
        highCut.process (block, 0.1f);
        lastHigh = block[31];
    }
    EXPECT_LT (std::abs (lastLow), 1e-4f);
    EXPECT_NEAR (lastHigh, 1.0f, 1e-6f);

    // A fresh low cut passes everything unchanged.
    LowCutFilter passThrough;
    AudioBlock ramp {};
    for (int k = 0; k < blockLength; ++k)
        ramp[k] = (float) k;
    passThrough.process (ramp);
    EXPECT_EQ (ramp[31], 31.0f);
}
