#pragma once

/** Samples that are not finite numbers: NaN and the two infinities.

    A broken plug-in upstream or a corrupt file can hand us one, and a
    network driven far beyond full scale can overflow into one.  Inside the
    delay lines a single NaN would circulate for ever and poison every later
    block; leaving the processor, it would poison the host's mix bus.  So none
    is let into the network and none out of the processor.
*/
namespace nonFinite
{
/** True if any of the n samples is NaN or infinite. */
bool anyIn (const float* samples, int n) noexcept;

/** Replaces every NaN or infinite sample among the n by silence. */
void replaceWithSilence (float* samples, int n) noexcept;
} // namespace nonFinite
