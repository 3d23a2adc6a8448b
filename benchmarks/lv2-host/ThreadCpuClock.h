#pragma once

#include <ctime>

/** CPU time of the calling thread, in seconds. Plug-ins are measured by the
    time they take on the thread that runs them: time the thread spends
    descheduled, and other threads (a framework's message thread, other
    programs), do not count. */
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}
