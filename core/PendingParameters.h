#pragma once

#include "engine/ParameterSlot.h"

#include <atomic>
#include <cstdint>

/** A set of parameter indices that any thread may add to, without a lock or
    an allocation (one atomic operation), and that one thread takes whole:
    how work that must not be done on the calling thread is handed to the
    thread that does it.  Adding an index twice before it is taken leaves it
    in the set once. */
class PendingParameters
{
public:
    /** Any thread; an index outside the parameters is ignored. */
    void add (int parameterIndex) noexcept
    {
        if (parameterIndex >= 0 && parameterIndex < kestrune::numParameters)
            bits.fetch_or (std::uint32_t { 1 } << parameterIndex);
    }

    /** Forgets every index added so far. */
    void clear() noexcept { bits.store (0); }

    /** Empties the set and calls visit (index) for each index it held, in
        ascending order.  An index added meanwhile stays for the next take. */
    template <typename Visit>
    void takeEach (Visit&& visit)
    {
        if (bits.load (std::memory_order_relaxed) == 0)
            return;

        const auto taken = bits.exchange (0);

        for (int index = 0; index < kestrune::numParameters; ++index)
            if ((taken & (std::uint32_t { 1 } << index)) != 0)
                visit (index);
    }

private:
    static_assert (kestrune::numParameters <= 32, "one bit per parameter");
    std::atomic<std::uint32_t> bits { 0 };
};
