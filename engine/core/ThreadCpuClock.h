#pragma once

#include <ctime>

namespace engine {

// Milliseconds of CPU time the calling thread has used. For timing work on a
// machine shared with other jobs, where the wall clock also counts the time the
// thread waited for a core.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace engine
