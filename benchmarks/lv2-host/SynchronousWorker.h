#pragma once

#include <lv2/core/lv2.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <vector>

/** LV2's worker extension, run on the calling thread between two blocks.

    A host runs scheduled work on a thread of its own, off the audio thread;
    here it runs right after the run() that asked for it, and the plug-in's
    CPU figure leaves that time out, as the audio thread would not carry it.
    The queues are sized once: a plug-in that schedules more than they hold
    between two blocks is told there is no space, as a real-time queue would. */
class SynchronousWorker
{
public:
    SynchronousWorker();
    SynchronousWorker (const SynchronousWorker&) = delete;
    SynchronousWorker& operator= (const SynchronousWorker&) = delete;

    /** The worker:schedule feature for the instance this worker serves. */
    const LV2_Feature& scheduleFeature() const { return feature; }

    /** The instance's worker interface (null if it has none) and its handle. */
    void attach (const LV2_Worker_Interface* workerInterface, LV2_Handle instance);

    /** Runs the work scheduled during the last run(), hands the plug-in the
        responses and tells it the run has ended. Returns the CPU seconds the
        work itself took. */
    double afterRun();

private:
    static LV2_Worker_Status schedule (LV2_Worker_Schedule_Handle, uint32_t size, const void* data);
    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle, uint32_t size, const void* data);

    const LV2_Worker_Interface* plugin = nullptr;
    LV2_Handle handle = nullptr;
    std::vector<uint8_t> requests, responses, taken; // size-prefixed messages
    LV2_Worker_Schedule scheduleData {};
    LV2_Feature feature {};
};
