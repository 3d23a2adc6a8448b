// The interpolating line read on every vector unit against the plain loop
// (the SSE2 kernels read one sample at a time), at the edges of the vector
// reads' shortcuts: a block whose delays stay within one whole sample is
// read from one window of consecutive samples per line, anything else one
// sample pair at a time.  These cases put the window at the ends of the
// line and the delay ramp on either side of that one-sample limit.

#include "support/SignalMeasures.h"
#include "support/VectorUnitCases.h"

#include "engine/Network.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** One block step's reads: every line in use ramps from startDelay to
    endDelay (plus 0.02 n for line n, which keeps the whole parts), whose
    whole parts over the block are at least lowestWhole; the write index
    is chosen so that the 34 samples the block would read as a window
    start at windowStart in every line (negative: counted back from the
    line's end, so -33 ends on the last sample).  Delays far down a long
    line have a coarse last place: there the rounding of the ramp's 32
    additions comes close to the one-sample limit. */
struct ReadCase
{
    const char* name;
    int count;
    float startDelay, endDelay;
    int lowestWhole;
    int windowStart;
    int sampleRate = 8000; // 8000: lines of 16384 samples; 96000: 262144
};

const ReadCase readCases[] = {
    { "steady delay", 16, 100.25f, 100.75f, 100, 4000 },
    { "delay rises by one sample", 16, 100.6f, 101.4f, 100, 4000 },
    { "delay falls by one sample", 16, 101.4f, 100.6f, 100, 4000 },
    { "delay moves by two samples", 16, 100.5f, 102.5f, 100, 4000 },
    { "delay moves by 1.2 samples over three whole parts", 16, 100.9f, 102.1f, 100, 4000 },
    { "delay falls by four samples", 16, 104.5f, 100.5f, 100, 4000 },
    { "window at the line's start", 16, 101.4f, 100.6f, 100, 0 },
    { "window ends on the last sample", 16, 101.4f, 100.6f, 100, -33 },
    { "window one past the last sample", 16, 101.4f, 100.6f, 100, -32 },
    { "window across the line's end", 16, 100.25f, 100.75f, 100, -17 },
    { "window wraps before the start", 16, 100.25f, 100.75f, 100, -1 },
    { "eight lines", 8, 100.6f, 101.4f, 100, 4000 },
    { "four lines at the last sample", 4, 101.4f, 100.6f, 100, -33 },
    { "long delay rising across a power of two", 16, 131071.6f, 131072.3f, 131071, 4000, 96000 },
    { "long delay close to the limit", 16, 190000.2f, 190000.9f, 190000, 4000, 96000 },
    { "long delay falling by less than one", 16, 190001.4f, 190000.6f, 190000, 4000, 96000 },
    { "long delay rising by one", 16, 190000.5f, 190001.5f, 190000, 4000, 96000 },
    { "delay across 2^23, where every float is whole", 16, 8388606.5f, 8388609.0f, 8388606, 4000 },
};

/** A network on `unit` whose lines hold noise (each line with the copy of
    its first sample past its last, as writeLine keeps it) and whose reads
    are set up as `c` says. */
std::unique_ptr<Network> networkFor (VectorUnit unit, const ReadCase& c)
{
    auto net = std::make_unique<Network>();
    net->kernels = &kernelsFor (unit);
    LineSet& lines = net->lines;
    lines.resize (c.sampleRate);

    for (int n = 0; n < LineSet::numLines; ++n)
    {
        const auto noise = whiteNoise ((std::size_t) lines.size, 10 + n, 1.0f);
        float* line = lines.line (n);
        std::memcpy (line, noise.data(), noise.size() * sizeof (float));
        line[lines.size] = line[0];

        const float spread = 0.02f * (float) n;
        const int windowStart = c.windowStart >= 0 ? c.windowStart : lines.size + c.windowStart;
        lines.writeIndex[n] = (windowStart + (blockLength - 1) - c.lowestWhole) & lines.mask;
        lines.previousDelay[n] = c.startDelay + spread;
        lines.allpassState[n] = 0.1f * (float) (n - 8);
        net->tap[n] = c.endDelay + spread - 1.0f; // read after the write: tap + 1
    }
    return net;
}

void expectSameBits (const float* actual, const float* expected, int length, const char* what)
{
    for (int i = 0; i < length; ++i)
        EXPECT_EQ (std::memcmp (actual + i, expected + i, sizeof (float)), 0)
            << what << " " << i << ": " << actual[i] << " against " << expected[i];
}
} // namespace

TEST (LineReads, EveryUnitReadsThePlainLoopsSamplesAtTheWindowEdges)
{
    for (auto unit : supportedVectorUnits())
    {
        for (const auto& c : readCases)
        {
            SCOPED_TRACE (testNameOf (unit) + ": " + c.name);
            auto plain = networkFor (VectorUnit::sse2, c);
            auto fast = networkFor (unit, c);
            const std::uint32_t readAfterWrite = 0xffffu;

            plain->kernels->readLines (*plain, c.count, readAfterWrite);
            fast->kernels->readLines (*fast, c.count, readAfterWrite);

            for (int n = 0; n < c.count; ++n)
                expectSameBits (fast->lineBlocks[n].samples, plain->lineBlocks[n].samples, blockLength, ("line " + std::to_string (n) + ", sample").c_str());
            expectSameBits (fast->lines.allpassState, plain->lines.allpassState, c.count, "allpass state of line");
            expectSameBits (fast->lines.previousDelay, plain->lines.previousDelay, c.count, "delay of line");
        }
    }
}
