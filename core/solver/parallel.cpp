/*
 * Tells a loop its thread index and the process its processor count, read from the affinity mask,
 * else from the hardware count, else taken as 1.
 */
#include "core/solver/parallel.h"

#include <sched.h>

#include <thread>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace velda {

int threadIndex()
{
#ifdef _OPENMP
    return omp_get_thread_num();
#else
    return 0;
#endif
}

int availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? int(hw) : 1;
}

}  // namespace velda
