#pragma once

#include <sched.h>

#include <thread>

namespace engine {

// How many cores this process may run on: the affinity mask when there is one
// (taskset, a container's or a batch system's CPU set), else every online core.
// std::thread::hardware_concurrency counts the machine's cores whatever the mask.
inline int CoresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace engine
