/*
 * Messages travel through byte queues: schedule() appends to requests during the plug-in's run(),
 * afterRun() moves them to taken and passes each to work(), and respond() collects the answers in
 * responses for work_response(). attach() has to come before afterRun(), which otherwise discards
 * the requests. Only the work() calls are timed.
 */
#include "SynchronousWorker.h"

#include "ThreadCpuClock.h"

#include <cstring>

namespace
{
constexpr std::size_t queueBytes = 65536;

LV2_Worker_Status push (std::vector<uint8_t>& queue, uint32_t size, const void* data)
{
    // Refusing here keeps insert from reallocating. With a capacity of 65536, a 100-byte message
    // takes 104 bytes, so 630 fit and the next is refused.
    if (queue.size() + sizeof size + size > queue.capacity())
        return LV2_WORKER_ERR_NO_SPACE;

    const auto* sizeBytes = reinterpret_cast<const uint8_t*> (&size);
    queue.insert (queue.end(), sizeBytes, sizeBytes + sizeof size);
    queue.insert (queue.end(), static_cast<const uint8_t*> (data), static_cast<const uint8_t*> (data) + size);
    return LV2_WORKER_SUCCESS;
}

/** Calls deliver (size, data) for every message in the queue. */
template <typename Deliver>
void forEachMessage (const std::vector<uint8_t>& queue, Deliver&& deliver)
{
    for (std::size_t at = 0; at < queue.size();)
    {
        uint32_t size = 0;
        // Copied rather than cast, since a prefix can start at an odd offset: after a 5-byte
        // message the next begins at 9.
        std::memcpy (&size, queue.data() + at, sizeof size);
        deliver (size, queue.data() + at + sizeof size);
        at += sizeof size + size;
    }
}
} // namespace

SynchronousWorker::SynchronousWorker()
{
    requests.reserve (queueBytes);
    responses.reserve (queueBytes);
    // Needs the same room as requests, because afterRun() swaps the two buffers.
    taken.reserve (queueBytes);
    scheduleData = { this, schedule };
    // Points into this object, which must therefore stay at its address while the plug-in uses the
    // feature.
    feature = { LV2_WORKER__schedule, &scheduleData };
}

void SynchronousWorker::attach (const LV2_Worker_Interface* workerInterface, LV2_Handle instance)
{
    plugin = workerInterface;
    handle = instance;
}

double SynchronousWorker::afterRun()
{
    if (plugin == nullptr)
    {
        requests.clear();
        return 0.0;
    }

    double seconds = 0.0;

    if (! requests.empty())
    {
        const auto start = threadCpuSeconds();

        // The work may schedule more; it goes to the next block, as it would
        // reach a worker thread after this round.
        taken.swap (requests);
        requests.clear();
        forEachMessage (taken, [this] (uint32_t size, const void* data) { plugin->work (handle, respond, this, size, data); });
        taken.clear();

        seconds = threadCpuSeconds() - start;
    }

    if (plugin->work_response != nullptr)
        forEachMessage (responses, [this] (uint32_t size, const void* data) { plugin->work_response (handle, size, data); });

    responses.clear();

    // Called even when nothing was scheduled.
    if (plugin->end_run != nullptr)
        plugin->end_run (handle);

    return seconds;
}

LV2_Worker_Status SynchronousWorker::schedule (LV2_Worker_Schedule_Handle self, uint32_t size, const void* data)
{
    return push (static_cast<SynchronousWorker*> (self)->requests, size, data);
}

LV2_Worker_Status SynchronousWorker::respond (LV2_Worker_Respond_Handle self, uint32_t size, const void* data)
{
    return push (static_cast<SynchronousWorker*> (self)->responses, size, data);
}
