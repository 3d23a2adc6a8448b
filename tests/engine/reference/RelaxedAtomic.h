#pragma once

#include <atomic>

namespace kestrune::reference
{
/** A value that one thread writes and another reads, with no ordering.

    Coefficients are written by whatever thread sets a parameter and read by
    the audio thread once per block.  Each value on its own must never be
    torn, but nothing depends on the order in which several of them become
    visible, so relaxed loads and stores are enough: on the processors we
    ship for they compile to plain moves.
*/
template <typename T>
class RelaxedAtomic
{
public:
    constexpr RelaxedAtomic (T initial = T()) noexcept : value (initial) {}

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

    RelaxedAtomic& operator= (T newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        return *this;
    }

    operator T() const noexcept { return value.load (std::memory_order_relaxed); }
    T get() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value;
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait");
};
} // namespace kestrune::reference
