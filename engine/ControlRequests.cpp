/*
 * Keeps the wanted mode and the count of clears in one atomic word, and the count of snaps in
 * another. Writers change them by atomic read-modify-write, so simultaneous requests all add up,
 * and readers take them with acquire loads.
 */
#include "engine/ControlRequests.h"

namespace kestrune
{
namespace
{
std::uint32_t clearsIn (std::uint64_t word) noexcept
{
    return static_cast<std::uint32_t> (word);
}

int modeIn (std::uint64_t word) noexcept
{
    // Going back through 32 unsigned bits restores the sign: a high half of 0xffffffff reads as
    // -1.
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (word >> 32));
}
} // namespace

void ControlRequests::requestClear() noexcept
{
    auto word = modeAndClears.load (std::memory_order_relaxed);
    std::uint64_t next;
    do
    {
        // The sum stays within 32 bits, so a count of 0xffffffff wraps to 0 without carrying into
        // the mode.
        next = (word & 0xffffffff00000000ull) | static_cast<std::uint32_t> (clearsIn (word) + 1u);
    } while (! modeAndClears.compare_exchange_weak (word, next, std::memory_order_release, std::memory_order_relaxed));
}

void ControlRequests::requestMode (int modeIndex) noexcept
{
    auto word = modeAndClears.load (std::memory_order_relaxed);
    std::uint64_t next;
    do
    {
        // Worked out again on every retry, because a failed exchange reloads word with what
        // another thread stored.
        const auto clears = static_cast<std::uint32_t> (clearsIn (word) + 1u);
        next = (static_cast<std::uint64_t> (static_cast<std::uint32_t> (modeIndex)) << 32) | clears;
    } while (! modeAndClears.compare_exchange_weak (word, next, std::memory_order_release, std::memory_order_relaxed));
}

void ControlRequests::requestSnap() noexcept
{
    snaps.fetch_add (1, std::memory_order_release);
}

ControlRequests::Pending ControlRequests::pending() const noexcept
{
    // A single load keeps the mode and its clear together; snaps may already be newer.
    const auto word = modeAndClears.load (std::memory_order_acquire);
    const auto snapsAskedFor = snaps.load (std::memory_order_acquire);
    return { clearsIn (word), snapsAskedFor, modeIn (word) };
}

int ControlRequests::modeIndex() const noexcept
{
    return modeIn (modeAndClears.load (std::memory_order_acquire));
}

std::uint32_t ControlRequests::clearCount() const noexcept
{
    return clearsIn (modeAndClears.load (std::memory_order_acquire));
}
} // namespace kestrune
