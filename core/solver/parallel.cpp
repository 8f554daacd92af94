#include "core/solver/parallel.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace velda {

namespace {
constexpr int32_t kDefaultThreshold = 200000;
thread_local int32_t t_threshold = kDefaultThreshold;
}  // namespace

int32_t parallelThreshold() { return t_threshold; }

void setParallelThreshold(int32_t items) { t_threshold = items < 0 ? kDefaultThreshold : items; }

int solverThreadCount()
{
#ifdef _OPENMP
    return omp_get_max_threads();
#else
    return 1;
#endif
}

int threadIndex()
{
#ifdef _OPENMP
    return omp_get_thread_num();
#else
    return 0;
#endif
}

void setSolverThreadCount(int threads)
{
#ifdef _OPENMP
    omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
#else
    (void)threads;
#endif
}

}  // namespace velda
