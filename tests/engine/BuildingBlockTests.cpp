// The building blocks every mode is made of, on every vector unit this
// processor has: the interpolating line read, the rotation, the filters.

#include "support/VectorUnitCases.h"

#include "engine/Network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
std::unique_ptr<Network> networkOn (VectorUnit unit)
{
    auto net = std::make_unique<Network>();
    net->kernels = &kernelsFor (unit);
    net->lines.resize (48000);
    return net;
}

class BuildingBlocks : public ::testing::TestWithParam<VectorUnit>
{};
} // namespace

TEST_P (BuildingBlocks, AWholeDelayReadsAnAllpassSmearedImpulse)
{
    auto net = networkOn (GetParam());
    const auto& k = *net->kernels;
    const int delay = 40;
    net->tap[0] = (float) (delay - 1); // read after the write: tap + 1

    // Settle the read delay first, so the ramp is flat.
    k.readLines (*net, 1, 1u);

    std::vector<float> response;
    for (int block = 0; block < 4; ++block)
    {
        AudioBlock in {};
        if (block == 0)
            in.samples[3] = 1.0f;
        k.writeLine (*net, 0, in);
        k.readLines (*net, 1, 1u);
        net->lines.advance (1);
        response.insert (response.end(), net->lineBlocks[0].samples, net->lineBlocks[0].samples + blockLength);
    }

    // y = (x[n-D] - y) c + x[n-D-1] with c = 0.99 for a whole delay.
    EXPECT_EQ (response[3 + delay], 0.99f);
    EXPECT_EQ (response[3 + delay + 1], (0.0f - 0.99f) * 0.99f + 1.0f);
    EXPECT_EQ (response[3 + delay + 2], (0.0f - response[3 + delay + 1]) * 0.99f + 0.0f);
    for (int i = 0; i < 3 + delay; ++i)
        EXPECT_EQ (response[(size_t) i], 0.0f) << i;

    // A cleared line reads silence.
    net->lines.clear();
    k.writeLine (*net, 0, AudioBlock {});
    k.readLines (*net, 1, 1u);
    for (float x : net->lineBlocks[0].samples)
        EXPECT_EQ (x, 0.0f);
}

TEST_P (BuildingBlocks, RotationPreservesEnergyAtEveryAngle)
{
    auto net = networkOn (GetParam());
    for (float degrees : { 0.0f, 10.0f, 22.5f, 45.0f })
    {
        const double angle = degrees * 3.141592653589793 / 180.0;
        net->loop.rotationSine = (float) std::sin (angle);
        net->loop.rotationCosine = (float) std::cos (angle);
        net->loop.rotationNegativeSine = -net->loop.rotationSine;

        double before = 0;
        for (int k = 0; k < blockLength; ++k)
        {
            net->lineBlocks[0].samples[k] = std::sin (0.3f * (float) k);
            net->lineBlocks[1].samples[k] = (float) (k % 5) - 2.0f;
            before += (double) net->lineBlocks[0].samples[k] * net->lineBlocks[0].samples[k] + (double) net->lineBlocks[1].samples[k] * net->lineBlocks[1].samples[k];
        }
        const float x0 = net->lineBlocks[0].samples[1], y0 = net->lineBlocks[1].samples[1];
        const int pair[2] = { 0, 1 };
        net->kernels->mixButterfly (*net, pair, 2);

        double after = 0;
        for (int k = 0; k < blockLength; ++k)
            after += (double) net->lineBlocks[0].samples[k] * net->lineBlocks[0].samples[k] + (double) net->lineBlocks[1].samples[k] * net->lineBlocks[1].samples[k];
        EXPECT_NEAR (after / before, 1.0, 1e-6) << degrees;
        EXPECT_NEAR (net->lineBlocks[0].samples[1], std::cos (angle) * x0 - std::sin (angle) * y0, 1e-6);
        EXPECT_NEAR (net->lineBlocks[1].samples[1], std::sin (angle) * x0 + std::cos (angle) * y0, 1e-6);
    }
}

TEST_P (BuildingBlocks, LowCutBlocksDcHighCutPassesItAndAFreshLowCutPassesEverything)
{
    auto net = networkOn (GetParam());

    /** Hands the left block to the output stage with these coefficients (width
        100 %) and runs it, on its own or alongside the reads. */
    const auto outputOf = [&net] (const AudioBlock& left, float a, float b, float c, float g, bool withReads) {
        auto& job = net->output;
        OutputStageCoefficients stage;
        stage.lowCutA = a, stage.lowCutB = b, stage.lowCutC = c, stage.highCut = g, stage.widthA = 1.0f, stage.widthB = 0.0f;
        job.hold (left, AudioBlock {}, stage);
        if (withReads)
            net->kernels->readLines (*net, 16, 0);
        else
            net->kernels->runOutputStage (*net);
        EXPECT_FALSE (job.pending);
        return net->wet[0];
    };

    AudioBlock ones {}, ramp {};
    for (int k = 0; k < blockLength; ++k)
    {
        ones.samples[k] = 1.0f;
        ramp.samples[k] = (float) k;
    }

    for (bool withReads : { false, true })
    {
        SCOPED_TRACE (withReads ? "alongside the reads" : "on its own");

        // Low cut at k = -0.99 blocks DC; a high cut at g = 1 passes x exactly.
        net->resetBlocks();
        AudioBlock out {};
        for (int i = 0; i < 400; ++i)
            out = outputOf (ones, -0.99f, 1.0f, -1.0f, 1.0f, withReads);
        EXPECT_LT (std::abs (out.samples[31]), 1e-4f);

        // A pass-through low cut (a = 0, b = 1, c = 0) and a high cut at 0.1.
        net->resetBlocks();
        for (int i = 0; i < 400; ++i)
            out = outputOf (ones, 0.0f, 1.0f, 0.0f, 0.1f, withReads);
        EXPECT_NEAR (out.samples[31], 1.0f, 1e-6f);

        net->resetBlocks();
        EXPECT_EQ (outputOf (ramp, 0.0f, 1.0f, 0.0f, 1.0f, withReads).samples[31], 31.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryVectorUnit, BuildingBlocks, ::testing::ValuesIn (supportedVectorUnits()),
                          [] (const auto& info) { return testNameOf (info.param); });
