#pragma once

#include <atomic>
#include <cstdint>

namespace kestrune
{
/** What any thread asks the audio thread to do before its next block: clear
    the engine, snap the smoothed delay and warp to their targets, run
    another mode.

    Each kind of request is a count that only grows; the audio thread keeps
    how many it has carried out and acts when the counts differ, so no
    request is lost and none is carried out twice, however many threads ask.
    A new mode and the clear it needs are published as one atomic word, so
    the audio thread never sees the new mode without its clear: a network
    never runs on another network's state.
*/
class ControlRequests
{
public:
    /** Asks for one clear. */
    void requestClear() noexcept;

    /** Asks for a mode index (any; an index outside the table runs its
        fallback) together with one clear. */
    void requestMode (int modeIndex) noexcept;

    /** Asks for one snap of the smoothed delay and warp. */
    void requestSnap() noexcept;

    /** The counts and the mode as the audio thread takes them, at the start
        of a callback. */
    struct Pending
    {
        std::uint32_t clears, snaps;
        int modeIndex;
    };

    Pending pending() const noexcept;

    /** The mode index last asked for. */
    int modeIndex() const noexcept;

    /** How many clears have been asked for since construction. */
    std::uint32_t clearCount() const noexcept;

private:
    // The mode index in the high 32 bits, the count of clears in the low 32.
    std::atomic<std::uint64_t> modeAndClears { 0 };
    std::atomic<std::uint32_t> snaps { 0 };
};
} // namespace kestrune
