// The interpolating read, plain: one line after another, one sample at a
// time.  Included by KernelsSse2.cpp after SharedKernels.inl; it needs no
// processor's own header, so it is the read of every processor that has no
// wider unit.  It is also the formula every vector read must equal, bit for
// bit (LineReadAvx2.inl, LineReadAvx512.inl).
//
// Per line and sample k of the block:
//   delay = delay + step              (a linear ramp from the last target,
//                                      step = (target - last) / blockLength)
//   D = (int) delay, f = delay - D,  c = table[(int) (f * 256) & 255]
//                                     (allpassCoefficient (f), looked up)
//   i = (D + writeIndex - k) & mask
//   y = (x[i] - y) c + x[i + 1]       (first-order allpass interpolation)
//
// The recursion in y is serial along the block, so the vector versions run
// the lines side by side, one per lane, and turn the result the right way
// round (sample-major to line-major) at the end.  They work the coefficient
// out, allpassCoefficient (delay), rather than gather it from the table:
// the same float (engine/AllpassCoefficient.h says why), for less than the
// gather costs.  Here one division per sample would cost more than the
// load.

namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
{
namespace
{
void readLines (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    runOutputStage (net); // one after the other: no vector reads to hide it behind
    LineSet& lines = net.lines;
    const float* table = LineSet::coefficientTable();
    const unsigned mask = static_cast<unsigned> (lines.mask);

    for (int n = 0; n < count; ++n)
    {
        const float target = readTarget (net, n, readAfterWrite);
        LinesAhead::requestLine (lines, n, target);
        const float step = (target - lines.previousDelay[n]) * perSampleOfBlock;
        float delay = lines.previousDelay[n];
        float y = lines.allpassState[n];
        const float* data = lineData (lines, n);
        const unsigned w = static_cast<unsigned> (lines.writeIndex[n]);
        float* out = net.lineBlocks[n].samples;

        for (int k = 0; k < blockLength; ++k)
        {
            delay = delay + step;
            const int whole = static_cast<int> (delay);
            const float fraction = delay - static_cast<float> (whole);
            const float c = table[static_cast<int> (fraction * 256.0f) & 255];
            const unsigned index = (static_cast<unsigned> (whole) + (w - static_cast<unsigned> (k))) & mask;
            y = (data[index] - y) * c + data[index + 1u];
            out[k] = y;
        }

        lines.allpassState[n] = y;
        lines.previousDelay[n] = target;
    }
}
} // namespace
} // namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
