#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kestrune::testing
{
/** One event of a host's automation: at a moment of the run, a parameter
    takes a host value (0..1), or the host's tempo changes. */
struct TimedChange
{
    static constexpr int tempo = -1; // `index` of a tempo change; `value` is in beats per minute

    double seconds;
    int index;
    float value;

    /** The sample the change lands on: the same moment at every rate. */
    long sampleAt (int sampleRate) const noexcept { return std::lround (seconds * sampleRate); }
};

/** A host's automation lane by lane: jumps, and glides made of small steps
    as a host sends them.  Kept in time order. */
class TimedChanges
{
public:
    TimedChanges& at (double seconds, int index, float value)
    {
        const TimedChange change { seconds, index, value };
        const auto later = std::upper_bound (changes.begin(), changes.end(), change,
                                             [] (const TimedChange& a, const TimedChange& b) { return a.seconds < b.seconds; });
        changes.insert (later, change);
        return *this;
    }

    /** From `from` at `start` to `to` at `end`, a step every `step` seconds. */
    TimedChanges& glide (int index, float from, float to, double start, double end, double step)
    {
        const int steps = std::max (1, (int) std::lround ((end - start) / step));
        for (int i = 0; i <= steps; ++i)
        {
            const double share = (double) i / steps;
            at (start + (end - start) * share, index, (float) (from + (to - from) * share));
        }
        return *this;
    }

    const std::vector<TimedChange>& all() const noexcept { return changes; }

private:
    std::vector<TimedChange> changes;
};

/** Plays `length` samples of left and right (in place) through a harness
    as a host with a play head does: blocks of `hostBlock` samples, cut
    where a change lands so that it applies from its own sample; before each
    block the changes due, then the tempo step, then the block.

    The harness offers setParameter (index, host value: as the processor's
    setter does, the Delay_Ms push included), applyHostTempo (bpm) and
    process (left, right, n). */
template <typename Harness>
void playWithChanges (Harness& harness, float* left, float* right, int length, int sampleRate, int hostBlock,
                      const TimedChanges& changes)
{
    const auto& events = changes.all();
    std::size_t next = 0;
    bool hostHasTempo = false;
    float bpm = 120.0f;

    for (int start = 0; start < length;)
    {
        for (; next < events.size() && events[next].sampleAt (sampleRate) <= start; ++next)
        {
            if (events[next].index == TimedChange::tempo)
            {
                hostHasTempo = true;
                bpm = events[next].value;
            }
            else
            {
                harness.setParameter (events[next].index, events[next].value);
            }
        }

        long end = std::min<long> (length, (start / hostBlock + 1) * (long) hostBlock);
        if (next < events.size())
            end = std::min (end, events[next].sampleAt (sampleRate));

        if (hostHasTempo)
            harness.applyHostTempo (bpm);
        harness.process (left + start, right + start, (int) end - start);
        start = (int) end;
    }
}
} // namespace kestrune::testing
