// The audio callback allocates nothing: every heap allocation made while
// processBlock runs is counted, with parameter changes, mode changes, clears,
// resets, restored states and pasted presets between the blocks, and the
// count must stay at zero.  Nor does a host's automation of the tempo sync
// on its audio thread, the gesture it leaves for the message thread
// included.  Only a real change of sample rate may allocate
// (the delay lines are sized for the rate), and it does, which shows that
// the counting works.
//
// The count comes from this program's own malloc family, which forwards to
// the C library's; a sanitizer build brings its own allocator, so this test
// is built only without one.

#include "presets/PresetClipboard.h"
#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"
#include "support/TempoPlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

extern "C" {
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Counted only on the thread that set it, only while it is set.
thread_local bool counting = false;
std::atomic<int> allocations { 0 };

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

/** Counts the allocations made by one call. */
template <typename Call>
int allocationsDuring (Call&& call)
{
    allocations = 0;
    counting = true;
    call();
    counting = false;
    return allocations.load();
}
} // namespace

extern "C" {
void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** pointer, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *pointer = __libc_memalign (alignment, size);
    return *pointer != nullptr ? 0 : ENOMEM;
}

void free (void* pointer)
{
    __libc_free (pointer);
}
}

using namespace kestrune;
using namespace kestrune::testing;

TEST (AudioThreadAllocation, NoneWhateverHappensBetweenTheBlocks)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    TempoPlayHead playHead (97.0);
    processor->setPlayHead (&playHead);

    const auto state = saveState (*processor);
    const auto presetText = getPresetAsText (*processor);

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    juce::Random random (21);
    int total = 0;

    for (int block = 0; block < 3000; ++block)
    {
        switch (block % 9)
        {
            case 0: processor->setParameter (modeIndex, (float) random.nextInt (25) / 24.0f); break;
            case 1: processor->setParameter (clearIndex, (float) (block & 2) * 0.5f); break;
            case 2: processor->reset(); break;
            case 3: processor->setStateInformation (state.getData(), (int) state.getSize()); break;
            case 4: loadPresetFromText (*processor, presetText); break;
            case 5: processor->setParameter (delaySyncIndex, random.nextFloat()); break;
            default: processor->setParameter (random.nextInt (numParameters), random.nextFloat()); break;
        }

        const int n = block % 50 == 0 ? 4096 : random.nextInt (600);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);
        if (block % 100 == 0)
            buffer.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        total += allocationsDuring ([&] { processor->processBlock (view, midi); });
        playHead.advance (n);
    }

    EXPECT_EQ (total, 0);
    processor->setPlayHead (nullptr);
}

TEST (AudioThreadAllocation, OnlyARealSampleRateChangeAllocates)
{
    auto processor = makePreparedProcessor (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;

    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    EXPECT_EQ (allocationsDuring ([&] { processor->processBlock (buffer, midi); }), 0);

    // The host switches to 96 kHz without preparing again: the callback
    // resizes the lines, which is the one allocation allowed.
    processor->setPlayConfigDetails (2, 2, 96000.0, 512);
    EXPECT_GE (allocationsDuring ([&] { processor->processBlock (buffer, midi); }), 1);
    EXPECT_EQ (allocationsDuring ([&] { processor->processBlock (buffer, midi); }), 0);
}

// A host's automation of DelaySync and DelayNote on its audio thread, in a
// processor made as the VST3 wrapper makes it, with a message thread: every
// change pushes the synced delay into Delay_Ms and owes the message thread
// a gesture, and none of that may allocate (posting a message would).
TEST (AudioThreadAllocation, NoneWhenAutomationOfTheSyncOwesTheMessageThreadAGesture)
{
    juce::ScopedJuceInitialiser_GUI messageThreadIsThisOne;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    KestruneNebulastride processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    int total = 0;
    std::thread hostAudioThread ([&] {
        juce::Random random (5);
        for (int change = 0; change < 2000; ++change)
        {
            const int index = change % 2 == 0 ? delaySyncIndex : delayNoteIndex;
            const float value = random.nextFloat();
            total += allocationsDuring ([&] { processor.setParameter (index, value); });
        }
    });
    hostAudioThread.join();

    EXPECT_EQ (total, 0);
}
