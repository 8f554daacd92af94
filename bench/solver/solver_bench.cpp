// The solver benchmark: a three-dimensional thermal bridge (a concrete balcony slab through an
// insulated masonry wall, carried by a steel bracket) at several grid sizes. Per size it runs our
// whole calculation in a child process of its own (time, iterations, peak memory), then, on the
// same assembled system, Eigen's ConjugateGradient with IncompleteCholesky and hypre's
// BoomerAMG-preconditioned CG, each to within 1e-4 K of our temperatures.
//
// Our calculation runs R times (--runs R, default 3) per thread setting and size, and the
// minimum, median and maximum are printed; the comparison solvers are repeated (--repeat R,
// default 2) and the fastest is reported, so that a machine shared with other work disturbs the
// comparison less. --threads takes a list of counts ("auto" or 0: the program's own choice); the
// runs of the settings alternate, so that a change of the machine's load hits them alike.
// --load N keeps N busy processes running beside the calculations.
//
// Usage: solver_bench [--sizes 0.2,1,4,8] [--threads auto,4,...] [--runs R] [--repeat R] [--load N]
//                     [--no-eigen] [--no-hypre]
//        solver_bench --ours H     (internal: our calculation only, at cell size H mm)
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>
#include <HYPRE.h>
#include <HYPRE_krylov.h>
#include <HYPRE_parcsr_ls.h>
#include <mpi.h>

#include "bench/common/balcony_model.h"
#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/discretisation.h"
#include "core/solver/parallel.h"
#include "core/solver/solve_driver.h"
#include "core/solver/system_matrix.h"
#include "core/solver/thread_choice.h"

using namespace velda;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double cellSizeFor(double nodes) { return std::cbrt(bench::kBalconyVolume / nodes); }

struct OurRun {
    long n = 0, nc = 0, iterations = 0;
    double setup = 0, assembly = 0, iteration = 0, results = 0, total = 0;
    long maxRssKb = 0, baseRssKb = 0;
    long workBytes = 0;
    int threads = 0;     ///< the threads the calculation started on
    int endThreads = 0;  ///< the threads of its last iterations
};

/// N processes that keep a core busy each until the benchmark ends.
class BusyLoad {
public:
    explicit BusyLoad(int n)
    {
        for (int k = 0; k < n; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile double x = 1;
                for (;;) x = x * 1.0000001 + 1e-9;
            }
            if (pid > 0) m_pids.push_back(pid);
        }
    }
    ~BusyLoad()
    {
        for (pid_t p : m_pids) kill(p, SIGKILL);
        for (pid_t p : m_pids) waitpid(p, nullptr, 0);
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<pid_t> m_pids;
};

double loadAverage()
{
    double one = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0;
        std::fclose(f);
    }
    return one;
}

/// The peak resident size of this process since its start (VmHWM), in KB.
long peakRssKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    long kb = 0;
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

long currentRssKb()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// Child mode: our whole calculation only; one line of figures on stdout.
int runOurs(double h)
{
    ModelStore s;
    bench::makeBalcony(s, h);
    const long base = currentRssKb();
    CalculationOptions options;
    options.parallel = calculationParallelism(0);
    const CalculationResult r = runCalculation(s, nullptr, nullptr, options);
    if (!r.succeeded()) {
        std::fprintf(stderr, "calculation failed: %s\n", r.message.c_str());
        return 1;
    }
    std::printf("%d %d %d %.6f %.6f %.6f %.6f %.6f %ld %zu %ld %d %d\n", r.variables, r.corners, r.iterations,
                r.timings.setup, r.timings.assembly, r.timings.iteration, r.timings.results, r.timings.total, base,
                r.workBytes, peakRssKb(), options.parallel.threads, r.threads);
    return 0;
}

/// Runs our calculation in a child; `threads` 0 leaves the choice to the program.
OurRun spawnOurs(const char* self, double h, int threads)
{
    OurRun o;
    int fd[2];
    if (pipe(fd) != 0) return o;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        char arg[64];
        std::snprintf(arg, sizeof arg, "%.9g", h);
        if (threads > 0)
            setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        else
            unsetenv("OMP_NUM_THREADS");
        execl(self, self, "--ours", arg, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd[1]);
    std::string out;
    char buf[512];
    ssize_t got;
    while ((got = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(got));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child's own peak (VmHWM after exec): the rusage of a forked child would also count the
    // pages it shared with this process before the exec.
    if (std::sscanf(out.c_str(), "%ld %ld %ld %lf %lf %lf %lf %lf %ld %ld %ld %d %d", &o.n, &o.nc, &o.iterations,
                    &o.setup, &o.assembly, &o.iteration, &o.results, &o.total, &o.baseRssKb, &o.workBytes, &o.maxRssKb,
                    &o.threads, &o.endThreads) != 13)
        o.n = 0;
    return o;
}

/// The assembled system as a full CSR matrix (both triangles), columns ascending per row.
struct Csr {
    std::vector<int> rowStart, cols;
    std::vector<double> vals;
};

Csr toCsr(const SystemMatrix& m)
{
    Csr c;
    c.rowStart.reserve(size_t(m.n) + 1);
    c.rowStart.push_back(0);
    c.cols.reserve(size_t(m.nc) * 7);
    c.vals.reserve(size_t(m.nc) * 7);
    auto put = [&](int col, double v) {
        if (v == 0) return;
        c.cols.push_back(col);
        c.vals.push_back(v);
    };
    for (int32_t i = 0; i < m.nc; ++i) {
        put(m.colXm[size_t(i)], m.colXm[size_t(i)] != i ? m.lowX[size_t(i)] : 0);
        put(m.colYm[size_t(i)], m.colYm[size_t(i)] != i ? m.lowY[size_t(i)] : 0);
        put(i - 1, m.lowZ[size_t(i)]);
        c.cols.push_back(i);
        c.vals.push_back(m.diag[size_t(i)]);
        put(i + 1, m.lowZ[size_t(i) + 1]);
        put(m.colYp[size_t(i)], m.colYp[size_t(i)] != i ? m.upY[size_t(i)] : 0);
        put(m.colXp[size_t(i)], m.colXp[size_t(i)] != i ? m.upX[size_t(i)] : 0);
        if (m.hasZones())
            for (int32_t q = m.cornerCouplings[size_t(i)]; q < m.cornerCouplings[size_t(i) + 1]; ++q)
                put(m.couplingZone[size_t(q)], m.couplingCoef[size_t(q)]);
        c.rowStart.push_back(int(c.cols.size()));
    }
    for (int32_t z = 0; z < m.zones; ++z) {
        for (int32_t q = m.zoneCouplings[size_t(z)]; q < m.zoneCouplings[size_t(z) + 1]; ++q)
            put(m.zoneCorner[size_t(q)], m.zoneCoef[size_t(q)]);
        c.cols.push_back(m.nc + z);
        c.vals.push_back(m.diag[size_t(m.nc + z)]);
        c.rowStart.push_back(int(c.cols.size()));
    }
    return c;
}

double maxDifference(const std::vector<double>& a, const double* b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

struct OtherRun {
    bool ok = false;
    long iterations = 0;
    double setup = 0, solve = 0, tolerance = 0, difference = 0;
};

/// Reached "the accuracy our run reached": within 1e-4 K of our temperatures, or at least as
/// close to the converged reference as ours are.
bool reached(const std::vector<double>& ours, const std::vector<double>& reference, double oursError, const double* x,
             double& difference)
{
    difference = maxDifference(ours, x);
    return difference <= 1e-4 || (!reference.empty() && maxDifference(reference, x) <= oursError);
}

OtherRun runEigen(const Csr& c, const std::vector<double>& b, const std::vector<double>& ours,
                  const std::vector<double>& reference, double oursError, double firstTolerance)
{
    using Matrix = Eigen::SparseMatrix<double, Eigen::RowMajor, int>;
    const int n = int(b.size());
    Eigen::Map<const Matrix> A(n, n, int(c.vals.size()), c.rowStart.data(), c.cols.data(), c.vals.data());
    Eigen::Map<const Eigen::VectorXd> rhs(b.data(), n);
    OtherRun o;
    Eigen::ConjugateGradient<Matrix, Eigen::Lower | Eigen::Upper,
                             Eigen::IncompleteCholesky<double, Eigen::Lower, Eigen::NaturalOrdering<int>>>
        cg;
    cg.setMaxIterations(200000);
    auto t = Clock::now();
    cg.compute(A);
    o.setup = since(t);
    for (double tol = firstTolerance; tol >= 1e-13; tol /= 10) {
        cg.setTolerance(tol);
        t = Clock::now();
        Eigen::VectorXd x = cg.solve(rhs);
        o.solve = since(t);
        o.iterations = long(cg.iterations());
        o.tolerance = tol;
        o.ok = cg.info() == Eigen::Success && reached(ours, reference, oursError, x.data(), o.difference);
        if (o.ok) break;
    }
    return o;
}

/// hypre's BoomerAMG-PCG at tolerances 1e-5, 1e-6, ...: the first that reaches our accuracy is
/// reported; the solution at 1e-12 becomes the converged reference.
OtherRun runHypre(const Csr& c, const std::vector<double>& b, const std::vector<double>& ours,
                  std::vector<double>& reference, double& oursError)
{
    const int n = int(b.size());
    OtherRun o;
    HYPRE_IJMatrix Aij;
    HYPRE_IJMatrixCreate(MPI_COMM_WORLD, 0, n - 1, 0, n - 1, &Aij);
    HYPRE_IJMatrixSetObjectType(Aij, HYPRE_PARCSR);
    std::vector<int> sizes(static_cast<size_t>(n)), rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        sizes[size_t(i)] = c.rowStart[size_t(i) + 1] - c.rowStart[size_t(i)];
        rows[size_t(i)] = i;
    }
    HYPRE_IJMatrixSetRowSizes(Aij, sizes.data());
    HYPRE_IJMatrixInitialize(Aij);
    HYPRE_IJMatrixSetValues(Aij, n, sizes.data(), rows.data(), c.cols.data(), c.vals.data());
    HYPRE_IJMatrixAssemble(Aij);
    HYPRE_ParCSRMatrix A;
    HYPRE_IJMatrixGetObject(Aij, reinterpret_cast<void**>(&A));
    HYPRE_IJVector bij, xij;
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, n - 1, &bij);
    HYPRE_IJVectorSetObjectType(bij, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(bij);
    HYPRE_IJVectorSetValues(bij, n, rows.data(), b.data());
    HYPRE_IJVectorAssemble(bij);
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, n - 1, &xij);
    HYPRE_IJVectorSetObjectType(xij, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(xij);
    std::vector<double> x(size_t(n), 0.0);
    HYPRE_IJVectorSetValues(xij, n, rows.data(), x.data());
    HYPRE_IJVectorAssemble(xij);
    HYPRE_ParVector bv, xv;
    HYPRE_IJVectorGetObject(bij, reinterpret_cast<void**>(&bv));
    HYPRE_IJVectorGetObject(xij, reinterpret_cast<void**>(&xv));

    HYPRE_Solver solver, amg;
    HYPRE_ParCSRPCGCreate(MPI_COMM_WORLD, &solver);
    HYPRE_PCGSetMaxIter(solver, 10000);
    HYPRE_PCGSetTwoNorm(solver, 1);
    HYPRE_PCGSetPrintLevel(solver, 0);
    HYPRE_PCGSetLogging(solver, 1);
    HYPRE_BoomerAMGCreate(&amg);
    HYPRE_BoomerAMGSetPrintLevel(amg, 0);
    HYPRE_BoomerAMGSetCoarsenType(amg, 10);  // HMIS
    HYPRE_BoomerAMGSetInterpType(amg, 6);    // extended+i
    HYPRE_BoomerAMGSetPMaxElmts(amg, 4);
    HYPRE_BoomerAMGSetStrongThreshold(amg, 0.5);
    HYPRE_BoomerAMGSetAggNumLevels(amg, 1);
    HYPRE_BoomerAMGSetRelaxType(amg, 6);  // symmetric hybrid Gauss-Seidel
    HYPRE_BoomerAMGSetNumSweeps(amg, 1);
    HYPRE_BoomerAMGSetTol(amg, 0.0);
    HYPRE_BoomerAMGSetMaxIter(amg, 1);
    HYPRE_PCGSetPrecond(solver, reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSolve),
                        reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSetup), amg);
    HYPRE_PCGSetTol(solver, 1e-6);
    auto t = Clock::now();
    HYPRE_ParCSRPCGSetup(solver, A, bv, xv);
    const double setup = since(t);
    // The converged reference first, then the loosest tolerance that reaches our accuracy.
    auto solve = [&](double tol, double& seconds) {
        std::fill(x.begin(), x.end(), 0.0);
        HYPRE_IJVectorSetValues(xij, n, rows.data(), x.data());
        HYPRE_PCGSetTol(solver, tol);
        t = Clock::now();
        HYPRE_ParCSRPCGSolve(solver, A, bv, xv);
        seconds = since(t);
        HYPRE_Int its = 0;
        HYPRE_PCGGetNumIterations(solver, &its);
        HYPRE_IJVectorGetValues(xij, n, rows.data(), x.data());
        return long(its);
    };
    double seconds = 0;
    solve(1e-12, seconds);
    reference = x;
    oursError = maxDifference(reference, ours.data());
    o.setup = setup;
    for (double tol = 1e-5; tol >= 1e-12; tol /= 10) {
        o.iterations = solve(tol, o.solve);
        o.tolerance = tol;
        o.ok = reached(ours, reference, oursError, x.data(), o.difference);
        if (o.ok) break;
    }
    HYPRE_BoomerAMGDestroy(amg);
    HYPRE_ParCSRPCGDestroy(solver);
    HYPRE_IJVectorDestroy(xij);
    HYPRE_IJVectorDestroy(bij);
    HYPRE_IJMatrixDestroy(Aij);
    return o;
}

/// Numbers from a comma-separated list ("auto" counts as 0).
std::vector<double> numberList(const char* p)
{
    std::vector<double> out;
    while (*p) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p && std::strncmp(p, "auto", 4) == 0) {
            v = 0;
            end = const_cast<char*>(p) + 4;
        }
        if (end == p) break;
        out.push_back(v);
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--ours") == 0) return runOurs(std::atof(argv[2]));
    std::vector<double> sizes{0.2, 1, 4, 8};
    std::vector<int> threadSettings{0};
    bool eigen = true, hypre = true;
    int repeat = 2, runs = 3, load = 0;
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--sizes") && a + 1 < argc) {
            sizes = numberList(argv[++a]);
        } else if (!std::strcmp(argv[a], "--threads") && a + 1 < argc) {
            threadSettings.clear();
            for (double t : numberList(argv[++a])) threadSettings.push_back(std::max(0, int(t)));
            if (threadSettings.empty()) threadSettings.push_back(0);
        } else if (!std::strcmp(argv[a], "--repeat") && a + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--runs") && a + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--load") && a + 1 < argc) {
            load = std::max(0, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--no-eigen")) {
            eigen = false;
        } else if (!std::strcmp(argv[a], "--no-hypre")) {
            hypre = false;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--sizes 0.2,1,4,8] [--threads auto,4,...] [--runs R] [--repeat R] [--load N] "
                         "[--no-eigen] [--no-hypre]\n",
                         argv[0]);
            return 2;
        }
    }
    MPI_Init(&argc, &argv);
    HYPRE_Init();
    const int comparisonThreads = calculationParallelism(threadSettings[0]).threads;
    Eigen::setNbThreads(comparisonThreads);
    std::printf("solver benchmark: balcony slab through an insulated masonry wall with a steel bracket\n");
    std::printf("processors: %d; busy processes beside the calculation: %d; load average at the start %.2f\n",
                availableProcessors(), load, loadAverage());
    std::printf(
        "ours: %d runs per thread setting, minimum / median / maximum of the total time; Eigen's products on "
        "%d threads, hypre one MPI rank; best of %d runs each\n\n",
        runs, comparisonThreads, repeat);
    BusyLoad busy(load);

    for (double millions : sizes) {
        const double h = cellSizeFor(millions * 1e6);
        // Our runs, the thread settings taking turns.
        std::vector<std::vector<OurRun>> got(threadSettings.size());
        for (int k = 0; k < runs; ++k)
            for (size_t t = 0; t < threadSettings.size(); ++t) {
                const OurRun r = spawnOurs("/proc/self/exe", h, threadSettings[t]);
                if (r.n > 0) got[t].push_back(r);
            }
        if (got[0].empty()) {
            std::printf("size %.1fM: our calculation failed\n", millions);
            continue;
        }
        OurRun o = got[0][0];
        for (const OurRun& r : got[0]) {
            if (r.total < o.total) o = r;
            o.maxRssKb = std::max(o.maxRssKb, r.maxRssKb);
        }
        std::printf("N %ld, %ld iterations, load average %.2f\n", o.n, o.iterations, loadAverage());
        for (size_t t = 0; t < threadSettings.size(); ++t) {
            std::vector<double> totals;
            for (const OurRun& r : got[t]) totals.push_back(r.total);
            std::sort(totals.begin(), totals.end());
            if (totals.empty()) continue;
            char label[32];
            if (threadSettings[t] > 0)
                std::snprintf(label, sizeof label, "%d threads", threadSettings[t]);
            else {
                int low = got[t][0].threads, high = low;
                for (const OurRun& r : got[t]) {
                    low = std::min({low, r.threads, r.endThreads});
                    high = std::max({high, r.threads, r.endThreads});
                }
                std::snprintf(label, sizeof label, "auto (%d-%d)", low, high);
            }
            std::printf("  ours %-12s: min %.3f s, median %.3f s, max %.3f s (max/min %.2f)\n", label, totals.front(),
                        totals[totals.size() / 2], totals.back(), totals.back() / totals.front());
        }
        if (!eigen && !hypre) {
            std::printf("\n");
            std::fflush(stdout);
            continue;
        }
        // The same system again in this process, for the comparison solvers.
        ModelStore s;
        bench::makeBalcony(s, h);
        CalculationOptions opt;
        opt.useStoredSolution = false;
        opt.parallel = calculationParallelism(threadSettings[0]);
        runCalculation(s, nullptr, nullptr, opt);
        SystemMatrix m;
        buildPattern(s, m);
        assemble(s, m);
        const std::vector<double> ours(s.field->data(), s.field->data() + s.field->size());
        const std::vector<double> b = m.rhs;
        Csr c = toCsr(m);
        m.clear();
        const long nnz = long(c.vals.size());

        std::printf("N %ld (grid %dx%dx%d, cell %.2f mm), non-zeros %ld\n", o.n, s.nx(), s.ny(), s.nz(), h, nnz);
        std::printf(
            "  ours : %5ld iterations, set-up %.3f s (grid %.3f + assembly/factor %.3f), iteration %.3f s "
            "(%.2f ns per node and iteration), results %.3f s, total %.3f s\n",
            o.iterations, o.setup + o.assembly, o.setup, o.assembly, o.iteration,
            o.iteration / double(o.iterations) / double(o.n) * 1e9, o.results, o.total);
        std::printf(
            "         peak memory %.1f bytes per node (whole process %.0f MB, before the calculation %.0f MB; "
            "work arrays %.1f bytes per node)\n",
            double(o.maxRssKb) * 1024 / double(o.n), o.maxRssKb / 1024.0, o.baseRssKb / 1024.0,
            double(o.workBytes) / double(o.n));
        std::vector<double> reference;
        double oursError = 0, eigenStart = 1e-6;
        if (hypre) {
            OtherRun hy = runHypre(c, b, ours, reference, oursError);
            for (int k = 1; k < repeat; ++k) {
                const OtherRun again = runHypre(c, b, ours, reference, oursError);
                if (again.ok == hy.ok && again.setup + again.solve < hy.setup + hy.solve) hy = again;
            }
            std::printf("         max difference from the converged solution (hypre, tol 1e-12): %.2e K\n", oursError);
            std::printf(
                "  hypre: %5ld iterations, set-up %.3f s, iteration %.3f s, total %.3f s (tol %.0e, max diff %.2e K%s)"
                " -> ours/hypre %.3f\n",
                hy.iterations, hy.setup, hy.solve, hy.setup + hy.solve, hy.tolerance, hy.difference,
                hy.ok ? "" : ", NOT REACHED", o.total / (hy.setup + hy.solve));
            if (hy.ok) eigenStart = hy.tolerance;
        }
        if (eigen) {
            OtherRun e = runEigen(c, b, ours, reference, oursError, eigenStart);
            for (int k = 1; k < repeat && e.ok; ++k) {
                const OtherRun again = runEigen(c, b, ours, reference, oursError, e.tolerance);
                if (again.ok && again.setup + again.solve < e.setup + e.solve) e = again;
            }
            std::printf(
                "  eigen: %5ld iterations, set-up %.3f s, iteration %.3f s, total %.3f s (tol %.0e, max diff %.2e K%s)"
                " -> ours/eigen %.3f\n",
                e.iterations, e.setup, e.solve, e.setup + e.solve, e.tolerance, e.difference,
                e.ok ? "" : ", NOT REACHED", o.total / (e.setup + e.solve));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    HYPRE_Finalize();
    MPI_Finalize();
    return 0;
}
