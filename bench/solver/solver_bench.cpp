// The solver benchmark: a three-dimensional thermal bridge (a concrete balcony slab through an
// insulated masonry wall, carried by a steel bracket) at several grid sizes. Per size it runs our
// whole calculation with IC(0) and with the multigrid preconditioner, each in a child process of
// its own (time, iterations, peak memory), then, on the same assembled system, Eigen's
// ConjugateGradient with IncompleteCholesky and hypre's BoomerAMG-preconditioned CG, on one MPI
// rank in this process and on K ranks under mpirun, and AMGCL (a pinned copy of its headers in
// bench/third_party) in a child of its own per thread setting with two set-ups: smoothed
// aggregation with SPAI(0) and the hierarchy in single precision under CG in double, and its
// defaults (the same in double precision under BiCGStab). Each comparison solver reaches our
// accuracy: within 1e-4 K of our temperatures, or as close to the converged solution as ours.
//
// Our calculation runs R times (--runs R, default 3) per preconditioner, thread setting and size,
// and the minimum, median and maximum are printed; the comparison solvers are repeated (--repeat
// R, default 2) and the fastest is reported, so that a machine shared with other work disturbs
// the comparison less. --threads takes a list of counts ("auto" or 0: the program's own choice);
// the runs of the preconditioners and settings alternate, so that a change of the machine's load
// hits them alike. --load N keeps N busy processes running beside all calculations, the MPI
// ranks' too. At the end, tables of the iterations and times per size.
//
// Before each of our runs this process writes and frees as much memory as the larger child takes
// (320 bytes per node): on a virtual machine whose host takes back free memory, a child's first
// writes to memory that the system has not handed out lately cost seconds per gigabyte, and the
// child that follows a smaller one would pay for the difference alone. --cold leaves this out.
//
// Usage: solver_bench [--sizes 0.2,1,4,8] [--threads auto,4,...] [--runs R] [--repeat R] [--load N]
//                     [--ranks K] [--no-eigen] [--no-hypre] [--no-amgcl] [--amgcl-all-cores]
//                     [--no-ic0] [--no-multigrid] [--cold]
//        solver_bench --ours H P           (internal: our calculation only, cell size H mm, prec P)
//        solver_bench --hypre-part FILE R  (internal, under mpirun: hypre on the ranks, R rounds)
//        solver_bench --amgcl-part FILE S R (internal: AMGCL with set-up S (1 fast, 0 default), R rounds)
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

#include <amgcl/adapter/crs_tuple.hpp>
#include <amgcl/amg.hpp>
#include <amgcl/backend/builtin.hpp>
#include <amgcl/coarsening/smoothed_aggregation.hpp>
#include <amgcl/make_solver.hpp>
#include <amgcl/relaxation/spai0.hpp>
#include <amgcl/solver/bicgstab.hpp>
#include <amgcl/solver/cg.hpp>

#include "bench/common/balcony_model.h"
#include "core/model/cell_grid.h"
#include "core/model/large_vector.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/process_memory.h"
#include "core/model/temperature_field.h"
#include "core/solver/discretisation.h"
#include "core/solver/parallel.h"
#include "core/solver/preconditioner_choice.h"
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
    long preempted = 0;  ///< involuntary context switches of its threads: a core taken by other work
    double cpu = 0;      ///< processor time of its threads (user and system), s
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

/// Child mode: our whole calculation only, with preconditioner `prec` (Kerno.prm prec); one line
/// of figures on stdout.
/// hypre's library, linked into this benchmark, turns glibc's mapping of large blocks off when it
/// loads (M_MMAP_MAX 0): every array then comes from the heap, whose holes stay resident, and
/// the peak of a calculation grew by about 20 bytes per node. The program does not link hypre,
/// so the children of our calculation and of AMGCL put glibc's default back.
void restoreLargeBlockMapping()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_MAX, 65536);
#endif
}

int runOurs(double h, int prec)
{
    restoreLargeBlockMapping();
    ModelStore s;
    bench::makeBalcony(s, h);
    const long base = long(residentMemoryBytes() / 1024);
    CalculationOptions options;
    options.parallel = calculationParallelism(0);
    options.preconditioner = prec;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const CalculationResult r = runCalculation(s, nullptr, nullptr, options);
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    const double cpu =
        seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
    if (!r.succeeded()) {
        std::fprintf(stderr, "calculation failed: %s\n", r.message.c_str());
        return 1;
    }
    std::printf("%d %d %d %.6f %.6f %.6f %.6f %.6f %ld %zu %ld %d %d %ld %.6f\n", r.variables, r.corners, r.iterations,
                r.timings.setup, r.timings.assembly, r.timings.iteration, r.timings.results, r.timings.total, base,
                r.workBytes, long(peakMemoryBytes() / 1024), options.parallel.threads, r.threads,
                long(after.ru_nivcsw - before.ru_nivcsw), cpu);
    return 0;
}

/// Runs `argv` (argv[0] looked up in PATH when it has no slash) in a child with its stdout read
/// back; `env` are settings for the child. The MPI variables that this process's own MPI_Init
/// left in the environment are removed, so that an mpirun started from here starts afresh.
std::string runChild(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                     bool& ok)
{
    ok = false;
    int fd[2];
    if (pipe(fd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        std::vector<std::string> names;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            for (const char* prefix : {"OMPI_", "PMIX_", "OPAL_", "ORTE_", "HYDRA_", "PMI_"})
                if (v.rfind(prefix, 0) == 0) names.push_back(v.substr(0, v.find('=')));
        }
        for (const std::string& n : names) unsetenv(n.c_str());
        for (const auto& [name, value] : env)
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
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
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

/// Writes `bytes` of fresh memory on all threads and gives it back, so that the next child finds
/// that much memory at hand.
void warmMemory(size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    touchLargeStorage(p, bytes);
    munmap(p, bytes);
}

/// Runs our calculation in a child; `threads` 0 leaves the choice to the program.
OurRun spawnOurs(const char* self, double h, int threads, int prec)
{
    OurRun o;
    char arg[64];
    std::snprintf(arg, sizeof arg, "%.9g", h);
    bool ok = false;
    const std::string out = runChild({self, "--ours", arg, std::to_string(prec)},
                                     {{"OMP_NUM_THREADS", threads > 0 ? std::to_string(threads) : std::string()}}, ok);
    // The child's own peak (VmHWM after exec): the rusage of a forked child would also count the
    // pages it shared with this process before the exec.
    if (!ok || std::sscanf(out.c_str(), "%ld %ld %ld %lf %lf %lf %lf %lf %ld %ld %ld %d %d %ld %lf", &o.n, &o.nc,
                           &o.iterations, &o.setup, &o.assembly, &o.iteration, &o.results, &o.total, &o.baseRssKb,
                           &o.workBytes, &o.maxRssKb, &o.threads, &o.endThreads, &o.preempted, &o.cpu) != 15)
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
        int k = 0;
        m.forEachNeighbour(i, [&](int32_t j, double v) {
            if (k++ == 3) {  // between the −Z and the +Z neighbour
                c.cols.push_back(i);
                c.vals.push_back(m.diag[size_t(i)]);
            }
            put(j, j != i ? v : 0);
        });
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

/// Rows lo..hi-1 of the system, as the part of one MPI rank: row starts from 0 into the columns
/// (global numbers) and values, and the same rows of the right-hand side, of our temperatures
/// and of the converged reference (null when there is none yet).
struct RowBlock {
    int lo = 0, hi = 0;
    const int* rowStart = nullptr;
    const int* cols = nullptr;
    const double* vals = nullptr;
    const double* b = nullptr;
    const double* ours = nullptr;
    const double* reference = nullptr;
};

RowBlock wholeSystem(const Csr& c, const std::vector<double>& b, const std::vector<double>& ours,
                     const std::vector<double>& reference)
{
    return RowBlock{0,
                    int(b.size()),
                    c.rowStart.data(),
                    c.cols.data(),
                    c.vals.data(),
                    b.data(),
                    ours.data(),
                    reference.empty() ? nullptr : reference.data()};
}

double globalMax(double v)
{
    double all = v;
    MPI_Allreduce(&v, &all, 1, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
    return all;
}

/// hypre's BoomerAMG-PCG on the ranks of MPI_COMM_WORLD, each holding its block of rows, at
/// tolerances `firstTolerance`, /10, ...: the first that reaches our accuracy is reported. With
/// `reference` empty, a solve at 1e-12 comes first and its solution (this rank's rows) becomes
/// the converged reference, and `oursError` our distance from it.
OtherRun runHypre(const RowBlock& rows, std::vector<double>& reference, double& oursError, double firstTolerance)
{
    const int n = rows.hi - rows.lo;
    OtherRun o;
    HYPRE_IJMatrix Aij;
    HYPRE_IJMatrixCreate(MPI_COMM_WORLD, rows.lo, rows.hi - 1, rows.lo, rows.hi - 1, &Aij);
    HYPRE_IJMatrixSetObjectType(Aij, HYPRE_PARCSR);
    std::vector<int> sizes(static_cast<size_t>(n)), index(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        sizes[size_t(i)] = rows.rowStart[i + 1] - rows.rowStart[i];
        index[size_t(i)] = rows.lo + i;
    }
    HYPRE_IJMatrixSetRowSizes(Aij, sizes.data());
    HYPRE_IJMatrixInitialize(Aij);
    HYPRE_IJMatrixSetValues(Aij, n, sizes.data(), index.data(), rows.cols, rows.vals);
    HYPRE_IJMatrixAssemble(Aij);
    HYPRE_ParCSRMatrix A;
    HYPRE_IJMatrixGetObject(Aij, reinterpret_cast<void**>(&A));
    HYPRE_IJVector bij, xij;
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, rows.lo, rows.hi - 1, &bij);
    HYPRE_IJVectorSetObjectType(bij, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(bij);
    HYPRE_IJVectorSetValues(bij, n, index.data(), rows.b);
    HYPRE_IJVectorAssemble(bij);
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, rows.lo, rows.hi - 1, &xij);
    HYPRE_IJVectorSetObjectType(xij, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(xij);
    std::vector<double> x(size_t(n), 0.0);
    HYPRE_IJVectorSetValues(xij, n, index.data(), x.data());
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
    MPI_Barrier(MPI_COMM_WORLD);
    auto t = Clock::now();
    HYPRE_ParCSRPCGSetup(solver, A, bv, xv);
    MPI_Barrier(MPI_COMM_WORLD);
    const double setup = since(t);
    auto solve = [&](double tol, double& seconds) {
        std::fill(x.begin(), x.end(), 0.0);
        HYPRE_IJVectorSetValues(xij, n, index.data(), x.data());
        HYPRE_PCGSetTol(solver, tol);
        MPI_Barrier(MPI_COMM_WORLD);
        t = Clock::now();
        HYPRE_ParCSRPCGSolve(solver, A, bv, xv);
        MPI_Barrier(MPI_COMM_WORLD);
        seconds = since(t);
        HYPRE_Int its = 0;
        HYPRE_PCGGetNumIterations(solver, &its);
        HYPRE_IJVectorGetValues(xij, n, index.data(), x.data());
        return long(its);
    };
    // Within 1e-4 K of our temperatures, or at least as close to the converged reference as ours.
    auto distance = [&](const double* to) {
        double d = 0;
        for (int i = 0; i < n; ++i) d = std::max(d, std::fabs(to[i] - x[size_t(i)]));
        return globalMax(d);
    };
    const double* ref = rows.reference;
    if (!ref) {
        double seconds = 0;
        solve(1e-12, seconds);
        reference = x;
        ref = reference.data();
        oursError = distance(rows.ours);
    }
    o.setup = setup;
    for (double tol = firstTolerance; tol >= 1e-12; tol /= 10) {
        o.iterations = solve(tol, o.solve);
        o.tolerance = tol;
        o.difference = distance(rows.ours);
        o.ok = o.difference <= 1e-4 || distance(ref) <= oursError;
        if (o.ok) break;
    }
    HYPRE_BoomerAMGDestroy(amg);
    HYPRE_ParCSRPCGDestroy(solver);
    HYPRE_IJVectorDestroy(xij);
    HYPRE_IJVectorDestroy(bij);
    HYPRE_IJMatrixDestroy(Aij);
    return o;
}

/// The system for the ranks: n, non-zeros, our distance from the reference, then the row starts,
/// columns, values, right-hand side, our temperatures and the reference, in native binary form.
bool writeSystemFile(const std::string& path, const Csr& c, const std::vector<double>& b,
                     const std::vector<double>& ours, const std::vector<double>& reference, double oursError)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const int64_t head[2] = {int64_t(b.size()), int64_t(c.vals.size())};
    bool ok = std::fwrite(head, sizeof head, 1, f) == 1 && std::fwrite(&oursError, sizeof oursError, 1, f) == 1;
    auto put = [&](const auto& v) { ok = ok && std::fwrite(v.data(), sizeof v[0], v.size(), f) == v.size(); };
    put(c.rowStart);
    put(c.cols);
    put(c.vals);
    put(b);
    put(ours);
    put(reference);
    return std::fclose(f) == 0 && ok;
}

/// Internal mode, one of the ranks under mpirun: reads its block of rows from the system file and
/// runs hypre on them `rounds` times; rank 0 prints the iterations, set-up and solve time of the
/// fastest, the tolerance and the difference from ours.
int runHypreRank(const char* path, int rounds)
{
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    FILE* f = std::fopen(path, "rb");
    int64_t head[2] = {0, 0};
    double oursError = 0;
    if (!f || std::fread(head, sizeof head, 1, f) != 1 || std::fread(&oursError, sizeof oursError, 1, f) != 1) {
        std::fprintf(stderr, "cannot read %s\n", path);
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
    const int64_t n = head[0], nnz = head[1];
    const int lo = int(n * rank / ranks), hi = int(n * (rank + 1) / ranks);
    const long start = long(sizeof head + sizeof oursError);
    auto read = [&](auto& v, long offset, size_t count) {
        v.resize(count);
        if (std::fseek(f, offset, SEEK_SET) != 0 || std::fread(v.data(), sizeof v[0], count, f) != count) {
            std::fprintf(stderr, "cannot read %s\n", path);
            MPI_Abort(MPI_COMM_WORLD, 1);
        }
    };
    std::vector<int> rowStart, cols;
    std::vector<double> vals, b, ours, reference;
    read(rowStart, start + long(sizeof(int)) * lo, size_t(hi - lo + 1));
    const int first = rowStart.front();
    for (int& r : rowStart) r -= first;
    const long colsAt = start + long(sizeof(int)) * (n + 1);
    const long valsAt = colsAt + long(sizeof(int)) * nnz;
    const long vectorsAt = valsAt + long(sizeof(double)) * nnz;
    read(cols, colsAt + long(sizeof(int)) * first, size_t(rowStart.back()));
    read(vals, valsAt + long(sizeof(double)) * first, size_t(rowStart.back()));
    read(b, vectorsAt + long(sizeof(double)) * lo, size_t(hi - lo));
    read(ours, vectorsAt + long(sizeof(double)) * (n + lo), size_t(hi - lo));
    read(reference, vectorsAt + long(sizeof(double)) * (2 * n + lo), size_t(hi - lo));
    std::fclose(f);
    const RowBlock rows{lo, hi, rowStart.data(), cols.data(), vals.data(), b.data(), ours.data(), reference.data()};
    OtherRun best;
    for (int k = 0; k < rounds; ++k) {
        const OtherRun r = runHypre(rows, reference, oursError, k == 0 ? 1e-5 : best.tolerance);
        if (k == 0 || (r.ok == best.ok && r.setup + r.solve < best.setup + best.solve)) best = r;
    }
    if (rank == 0)
        std::printf("%ld %.6f %.6f %.1e %.6e %d\n", best.iterations, best.setup, best.solve, best.tolerance,
                    best.difference, best.ok ? 1 : 0);
    return 0;
}

/// This program's own path, for mpirun to start it on the ranks.
std::string ownPath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string("solver_bench");
}

/// hypre on `ranks` MPI ranks (one thread each) under mpirun, on the system written to a file.
OtherRun runHypreRanks(int ranks, int rounds, const Csr& c, const std::vector<double>& b,
                       const std::vector<double>& ours, const std::vector<double>& reference, double oursError)
{
    OtherRun o;
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/solver_bench_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return o;
    close(fd);
    if (writeSystemFile(path, c, b, ours, reference, oursError)) {
        std::vector<std::string> argv{"mpirun", "-np", std::to_string(ranks), "--oversubscribe", "--bind-to", "none"};
        if (geteuid() == 0) argv.push_back("--allow-run-as-root");
        for (const std::string& a :
             {std::string("-x"), std::string("OMP_NUM_THREADS=1"), ownPath(), std::string("--hypre-part"), path})
            argv.push_back(a);
        argv.push_back(std::to_string(rounds));
        bool ok = false;
        const std::string out = runChild(argv, {}, ok);
        int reached = 0;
        o.ok = ok &&
               std::sscanf(out.c_str(), "%ld %lf %lf %lf %lf %d", &o.iterations, &o.setup, &o.solve, &o.tolerance,
                           &o.difference, &reached) == 6 &&
               reached == 1;
        if (!ok) std::fprintf(stderr, "mpirun failed:\n%s\n", out.c_str());
    }
    std::remove(path.c_str());
    return o;
}

/// The system as the ranks and AMGCL's child read it back: the whole file in memory.
struct SystemFile {
    Csr c;
    std::vector<double> b, ours, reference;
    double oursError = 0;
};

bool readSystemFile(const char* path, SystemFile& s)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    int64_t head[2] = {0, 0};
    bool ok = std::fread(head, sizeof head, 1, f) == 1 && std::fread(&s.oursError, sizeof s.oursError, 1, f) == 1;
    auto get = [&](auto& v, int64_t count) {
        v.resize(size_t(count));
        ok = ok && std::fread(v.data(), sizeof v[0], v.size(), f) == v.size();
    };
    get(s.c.rowStart, head[0] + 1);
    get(s.c.cols, head[1]);
    get(s.c.vals, head[1]);
    get(s.b, head[0]);
    get(s.ours, head[0]);
    // The converged reference is left out when hypre did not run.
    s.reference.resize(size_t(head[0]));
    if (ok && std::fread(s.reference.data(), sizeof(double), s.reference.size(), f) != s.reference.size())
        s.reference.clear();
    std::fclose(f);
    return ok;
}

/// AMGCL's set-ups: 1 the fastest for these systems (smoothed aggregation, SPAI(0) smoothing, the
/// hierarchy in single precision, CG in double), 0 its defaults (the same coarsening and smoother in
/// double precision, BiCGStab, as its run-time interface chooses without parameters).
using AmgclFast = amgcl::make_solver<
    amgcl::amg<amgcl::backend::builtin<float>, amgcl::coarsening::smoothed_aggregation, amgcl::relaxation::spai0>,
    amgcl::solver::cg<amgcl::backend::builtin<double>>>;
using AmgclDefault = amgcl::make_solver<
    amgcl::amg<amgcl::backend::builtin<double>, amgcl::coarsening::smoothed_aggregation, amgcl::relaxation::spai0>,
    amgcl::solver::bicgstab<amgcl::backend::builtin<double>>>;

struct AmgclRun {
    OtherRun run;
    size_t bytes = 0;  ///< AMGCL's own account of its hierarchy and solver vectors
};

/// One AMGCL set-up and solve from zero at relative residual `tol`.
template <class Solver>
AmgclRun amgclSolve(const SystemFile& s, double tol, std::vector<double>* solution = nullptr)
{
    const int n = int(s.b.size());
    const auto A = std::tie(n, s.c.rowStart, s.c.cols, s.c.vals);
    typename Solver::params prm;
    prm.solver.tol = tol;
    prm.solver.maxiter = 1000;
    AmgclRun a;
    auto t = Clock::now();
    Solver solve(A, prm);
    // The iteration's own matrix in double precision: without it, the solver would iterate with
    // the preconditioner's single-precision copy and converge to a perturbed system's solution.
    const amgcl::backend::crs<double> system(A);
    a.run.setup = since(t);
    std::vector<double> x(size_t(n), 0.0);
    t = Clock::now();
    size_t iterations = 0;
    double error = 0;
    std::tie(iterations, error) = solve(system, s.b, x);
    a.run.solve = since(t);
    a.run.iterations = long(iterations);
    a.run.tolerance = tol;
    a.bytes = solve.bytes() + amgcl::backend::bytes(system);
    a.run.ok = reached(s.ours, s.reference, s.oursError, x.data(), a.run.difference);
    if (solution) *solution = std::move(x);
    return a;
}

/// Internal mode, AMGCL's child: tightens the tolerance from 1e-6 until our accuracy is reached (as
/// close to the converged solution as ours; without hypre's, AMGCL's in double precision at 1e-12 is taken),
/// then runs set-up and solve `rounds` times at it. Prints the iterations, the median set-up and
/// solve (by their sum), the fastest sum, the tolerance, the difference from ours, whether it was
/// reached, AMGCL's own bytes and the child's peak resident size.
template <class Solver>
int runAmgcl(const char* path, int rounds)
{
    restoreLargeBlockMapping();
    SystemFile s;
    if (!readSystemFile(path, s)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    // Without hypre's converged reference, AMGCL's own at 1e-12.
    if (s.reference.empty()) {
        amgclSolve<AmgclDefault>(s, 1e-12, &s.reference);
        s.oursError = maxDifference(s.ours, s.reference.data());
    }
    // The peak from here on: the system as read, and what AMGCL adds to it.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    AmgclRun first;
    for (double tol = 1e-6; tol >= 1e-13; tol /= 10) {
        first = amgclSolve<Solver>(s, tol);
        if (first.run.ok) break;
    }
    std::vector<AmgclRun> runs{first};
    for (int k = 1; k < rounds; ++k) runs.push_back(amgclSolve<Solver>(s, first.run.tolerance));
    std::sort(runs.begin(), runs.end(), [](const AmgclRun& x, const AmgclRun& y) {
        return x.run.setup + x.run.solve < y.run.setup + y.run.solve;
    });
    const AmgclRun& m = runs[runs.size() / 2];
    std::printf("%ld %.6f %.6f %.6f %.1e %.6e %d %zu %ld\n", m.run.iterations, m.run.setup, m.run.solve,
                runs.front().run.setup + runs.front().run.solve, m.run.tolerance, m.run.difference,
                first.run.ok ? 1 : 0, m.bytes, long(peakMemoryBytes() / 1024));
    return 0;
}

struct AmgclFigures {
    OtherRun run;  ///< the median round
    double fastest = 0;
    double bytes = 0, peak = 0;  ///< per node: AMGCL's own account, the child's peak resident size
};

/// AMGCL (set-up `kind`, see above) in a child of its own on `threads` (0: all processors), on the
/// system written to `path`.
AmgclFigures spawnAmgcl(const std::string& path, int kind, int threads, int rounds, long n)
{
    AmgclFigures a;
    bool ok = false;
    const std::string out = runChild({ownPath(), "--amgcl-part", path, std::to_string(kind), std::to_string(rounds)},
                                     {{"OMP_NUM_THREADS", threads > 0 ? std::to_string(threads) : std::string()}}, ok);
    int reachedFlag = 0;
    size_t bytes = 0;
    long peakKb = 0;
    a.run.ok =
        ok &&
        std::sscanf(out.c_str(), "%ld %lf %lf %lf %lf %lf %d %zu %ld", &a.run.iterations, &a.run.setup, &a.run.solve,
                    &a.fastest, &a.run.tolerance, &a.run.difference, &reachedFlag, &bytes, &peakKb) == 9 &&
        reachedFlag == 1;
    a.bytes = double(bytes) / double(n);
    a.peak = double(peakKb) * 1024 / double(n);
    if (!ok) std::fprintf(stderr, "AMGCL's child failed:\n%s\n", out.c_str());
    return a;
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

/// One way of running our calculation: a preconditioner on a thread setting.
struct Variant {
    int prec = 1;     ///< Kerno.prm prec: 1 IC(0), 2 multigrid
    int threads = 0;  ///< 0: the program's choice
    std::vector<OurRun> runs;
};

const char* precName(int prec) { return prec == 2 ? "multigrid" : "IC(0)"; }

/// The figures of one size for the tables at the end (our first thread setting).
struct SizeSummary {
    double millions = 0;
    long n = 0;
    long iterations[3] = {0, 0, 0};  ///< by prec
    double median[3] = {0, 0, 0};    ///< median total, by prec
    double peak[3] = {0, 0, 0};      ///< bytes per node, by prec
    OtherRun hypre, hypreRanks, eigen;
    AmgclFigures amgcl[2];  ///< by AMGCL set-up: 0 its defaults, 1 the fast one
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--ours") == 0) return runOurs(std::atof(argv[2]), std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--hypre-part") == 0) {
        MPI_Init(&argc, &argv);
        HYPRE_Init();
        const int rc = runHypreRank(argv[2], std::max(1, std::atoi(argv[3])));
        HYPRE_Finalize();
        MPI_Finalize();
        return rc;
    }
    if (argc == 5 && std::strcmp(argv[1], "--amgcl-part") == 0)
        return std::atoi(argv[3]) == 1 ? runAmgcl<AmgclFast>(argv[2], std::max(1, std::atoi(argv[4])))
                                       : runAmgcl<AmgclDefault>(argv[2], std::max(1, std::atoi(argv[4])));
    std::vector<double> sizes{0.2, 1, 4, 8};
    std::vector<int> threadSettings{0};
    bool eigen = true, hypre = true, amgcl = true, amgclAllCores = false, ic0 = true, multigrid = true, warm = true;
    int repeat = 2, runs = 3, load = 0, ranks = 16;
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
        } else if (!std::strcmp(argv[a], "--ranks") && a + 1 < argc) {
            ranks = std::max(0, std::atoi(argv[++a]));
        } else if (!std::strcmp(argv[a], "--no-eigen")) {
            eigen = false;
        } else if (!std::strcmp(argv[a], "--no-hypre")) {
            hypre = false;
        } else if (!std::strcmp(argv[a], "--no-amgcl")) {
            amgcl = false;
        } else if (!std::strcmp(argv[a], "--amgcl-all-cores")) {
            amgclAllCores = true;
        } else if (!std::strcmp(argv[a], "--no-ic0")) {
            ic0 = false;
        } else if (!std::strcmp(argv[a], "--no-multigrid")) {
            multigrid = false;
        } else if (!std::strcmp(argv[a], "--cold")) {
            warm = false;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--sizes 0.2,1,4,8] [--threads auto,4,...] [--runs R] [--repeat R] [--load N] "
                "[--ranks K] [--no-eigen] [--no-hypre] [--no-amgcl] [--amgcl-all-cores] [--no-ic0] [--no-multigrid] "
                "[--cold]\n",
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
        "ours: %d runs per preconditioner and thread setting, minimum / median / maximum of the total time; Eigen's "
        "products on %d threads, hypre one MPI rank and %d ranks; best of %d runs each\n",
        runs, comparisonThreads, ranks, repeat);
    std::printf("before each of our runs: %s\n\n",
                warm ? "320 bytes per node of memory written and freed (--cold leaves it out)"
                     : "nothing (--cold): a run after a smaller one meets fresh memory");
    BusyLoad busy(load);

    std::vector<Variant> variants;
    for (int t : threadSettings)
        for (int prec : {1, 2})
            if ((prec == 1 && ic0) || (prec == 2 && multigrid)) variants.push_back(Variant{prec, t, {}});
    if (variants.empty()) {
        std::fprintf(stderr, "--no-ic0 and --no-multigrid leave nothing to run\n");
        return 2;
    }
    std::vector<SizeSummary> summary;
    for (double millions : sizes) {
        const double h = cellSizeFor(millions * 1e6);
        // Our runs, the preconditioners and thread settings taking turns.
        for (Variant& v : variants) v.runs.clear();
        for (int k = 0; k < runs; ++k)
            for (Variant& v : variants) {
                if (warm) warmMemory(size_t(320 * millions * 1e6));
                const OurRun r = spawnOurs("/proc/self/exe", h, v.threads, v.prec);
                if (r.n > 0) v.runs.push_back(r);
            }
        if (variants[0].runs.empty()) {
            std::printf("size %.1fM: our calculation failed\n", millions);
            continue;
        }
        SizeSummary sum;
        sum.millions = millions;
        sum.n = variants[0].runs[0].n;
        std::printf("N %ld (%.1f M), load average %.2f\n", sum.n, millions, loadAverage());
        std::vector<int> oursThreads(threadSettings.size(), 0);  // the median run's, per setting
        for (size_t vi = 0; vi < variants.size(); ++vi) {
            const Variant& v = variants[vi];
            if (v.runs.empty()) {
                std::printf("  %s: the calculation failed\n", precName(v.prec));
                continue;
            }
            std::vector<OurRun> sorted = v.runs;
            std::sort(sorted.begin(), sorted.end(), [](const OurRun& x, const OurRun& y) { return x.total < y.total; });
            const OurRun& m = sorted[sorted.size() / 2];
            oursThreads[vi / (variants.size() / threadSettings.size())] = m.threads;
            long peak = 0;
            for (const OurRun& r : v.runs) peak = std::max(peak, r.maxRssKb);
            char label[48];
            if (v.threads > 0)
                std::snprintf(label, sizeof label, "%s, %d threads", precName(v.prec), v.threads);
            else {
                int low = v.runs[0].threads, high = low;
                for (const OurRun& r : v.runs) {
                    low = std::min({low, r.threads, r.endThreads});
                    high = std::max({high, r.threads, r.endThreads});
                }
                std::snprintf(label, sizeof label, "%s, auto (%d-%d)", precName(v.prec), low, high);
            }
            std::printf("  %-24s: %4ld iterations, total min %.3f s, median %.3f s, max %.3f s (max/min %.2f)\n", label,
                        m.iterations, sorted.front().total, m.total, sorted.back().total,
                        sorted.back().total / sorted.front().total);
            std::printf(
                "  %-24s  median run: set-up %.3f s (grid %.3f + assembly/preconditioner %.3f), iteration %.3f s "
                "(%.2f ns per node and iteration), results %.3f s\n",
                "", m.setup + m.assembly, m.setup, m.assembly, m.iteration,
                m.iteration / double(m.iterations) / double(m.n) * 1e9, m.results);
            // Taken off a core by other work, and processor time against the wall time: what a busy
            // machine costs beside the threads it leaves.
            std::printf(
                "  %-24s  threads %d at the start, %d at the end; preempted %ld times; processor time %.3f s "
                "(%.1f cores on average)\n",
                "", m.threads, m.endThreads, m.preempted, m.cpu, m.total > 0 ? m.cpu / m.total : 0.0);
            std::printf(
                "  %-24s  peak memory %.1f bytes per node (whole process %.0f MB, before the calculation %.0f MB; "
                "work arrays %.1f bytes per node)\n",
                "", double(peak) * 1024 / double(m.n), peak / 1024.0, m.baseRssKb / 1024.0,
                double(m.workBytes) / double(m.n));
            if (vi < variants.size() / threadSettings.size()) {
                sum.iterations[v.prec] = m.iterations;
                sum.median[v.prec] = m.total;
                sum.peak[v.prec] = double(peak) * 1024 / double(m.n);
            }
        }
        if (sum.median[1] > 0 && sum.median[2] > 0)
            std::printf("  multigrid / IC(0), median totals: %.3f\n", sum.median[2] / sum.median[1]);
        std::printf("  the program's choice (prec=0) at this size: %s (multigrid from %lld nodes)\n",
                    precName(choosePreconditioner(kPreconditionerAuto, sum.n)), (long long)kMultigridFromNodes);
        if (!eigen && !hypre && !amgcl) {
            summary.push_back(sum);
            std::printf("\n");
            std::fflush(stdout);
            continue;
        }
        // The same system again in this process, for the comparison solvers; the temperatures
        // of an IC(0) calculation are the accuracy to reach.
        ModelStore s;
        bench::makeBalcony(s, h);
        CalculationOptions opt;
        opt.useStoredSolution = false;
        opt.parallel = calculationParallelism(threadSettings[0]);
        opt.preconditioner = 1;
        runCalculation(s, nullptr, nullptr, opt);
        SystemMatrix m;
        buildPattern(s, m);
        assemble(s, m);
        const std::vector<double> ours(s.field->data(), s.field->data() + s.field->size());
        const std::vector<double> b = m.rhs;
        Csr c = toCsr(m);
        m.clear();
        const long nnz = long(c.vals.size());
        std::printf("  grid %dx%dx%d, cell %.2f mm, non-zeros %ld\n", s.nx(), s.ny(), s.nz(), h, nnz);
        // Our median totals over the comparison's time; `setting` picks our thread setting.
        auto versus = [&](const OtherRun& r, size_t setting = 0) {
            const double t = r.setup + r.solve;
            const size_t perSetting = variants.size() / threadSettings.size();
            for (size_t vi = setting * perSetting; vi < (setting + 1) * perSetting; ++vi) {
                const Variant& v = variants[vi];
                if (v.runs.empty()) continue;
                std::vector<double> totals;
                for (const OurRun& o : v.runs) totals.push_back(o.total);
                std::sort(totals.begin(), totals.end());
                std::printf("%s %s/it %.3f", vi == setting * perSetting ? " ->" : ",",
                            v.prec == 2 ? "multigrid" : "IC(0)", totals[totals.size() / 2] / t);
            }
            std::printf("\n");
        };
        std::vector<double> reference;
        double oursError = 0, eigenStart = 1e-6;
        if (hypre) {
            OtherRun hy = runHypre(wholeSystem(c, b, ours, reference), reference, oursError, 1e-5);
            for (int k = 1; k < repeat; ++k) {
                const OtherRun again = runHypre(wholeSystem(c, b, ours, reference), reference, oursError, hy.tolerance);
                if (again.ok == hy.ok && again.setup + again.solve < hy.setup + hy.solve) hy = again;
            }
            std::printf("  IC(0)'s max difference from the converged solution (hypre, tol 1e-12): %.2e K\n", oursError);
            std::printf(
                "  hypre, 1 rank   : %5ld iterations, set-up %.3f s, iteration %.3f s, total %.3f s (tol %.0e, max "
                "diff %.2e K%s)",
                hy.iterations, hy.setup, hy.solve, hy.setup + hy.solve, hy.tolerance, hy.difference,
                hy.ok ? "" : ", NOT REACHED");
            versus(hy);
            if (hy.ok) eigenStart = hy.tolerance;
            sum.hypre = hy;
            if (ranks > 0) {
                const OtherRun hr = runHypreRanks(ranks, repeat, c, b, ours, reference, oursError);
                std::printf(
                    "  hypre, %2d ranks : %5ld iterations, set-up %.3f s, iteration %.3f s, total %.3f s (tol %.0e, "
                    "max diff %.2e K%s)",
                    ranks, hr.iterations, hr.setup, hr.solve, hr.setup + hr.solve, hr.tolerance, hr.difference,
                    hr.ok ? "" : ", NOT REACHED");
                versus(hr);
                sum.hypreRanks = hr;
            }
        }
        if (eigen) {
            OtherRun e = runEigen(c, b, ours, reference, oursError, eigenStart);
            for (int k = 1; k < repeat && e.ok; ++k) {
                const OtherRun again = runEigen(c, b, ours, reference, oursError, e.tolerance);
                if (again.ok && again.setup + again.solve < e.setup + e.solve) e = again;
            }
            std::printf(
                "  eigen           : %5ld iterations, set-up %.3f s, iteration %.3f s, total %.3f s (tol %.0e, max "
                "diff %.2e K%s)",
                e.iterations, e.setup, e.solve, e.setup + e.solve, e.tolerance, e.difference,
                e.ok ? "" : ", NOT REACHED");
            versus(e);
            sum.eigen = e;
        }
        if (amgcl) {
            // In children of their own, for their thread count and peak memory, on each of our
            // thread settings; for "auto", on the threads our median run chose (--amgcl-all-cores:
            // on all processors, which on a busy machine oversubscribes them).
            const char* dir = std::getenv("TMPDIR");
            std::string path = std::string(dir && *dir ? dir : "/tmp") + "/solver_bench_XXXXXX";
            const int fd = mkstemp(path.data());
            if (fd >= 0) {
                close(fd);
                if (writeSystemFile(path, c, b, ours, reference, oursError)) {
                    for (size_t ti = 0; ti < threadSettings.size(); ++ti)
                        for (int kind : {1, 0}) {
                            const int t =
                                threadSettings[ti] > 0 || amgclAllCores ? threadSettings[ti] : oursThreads[ti];
                            const AmgclFigures a = spawnAmgcl(path, kind, t, repeat, sum.n);
                            char label[48];
                            std::snprintf(label, sizeof label, "amgcl %s, %s", kind == 1 ? "fast" : "default",
                                          t > 0 ? (std::to_string(t) + " threads").c_str() : "all cores");
                            if (t > 0 && threadSettings[ti] == 0) std::strncat(label, " (ours)", 8);
                            std::printf(
                                "  %-24s: %4ld iterations, median set-up %.3f s, iteration %.3f s, total %.3f s "
                                "(fastest %.3f s; tol %.0e, max diff %.2e K%s); peak %.1f bytes per node (its own "
                                "%.1f)",
                                label, a.run.iterations, a.run.setup, a.run.solve, a.run.setup + a.run.solve, a.fastest,
                                a.run.tolerance, a.run.difference, a.run.ok ? "" : ", NOT REACHED", a.peak, a.bytes);
                            versus(a.run, ti);
                            if (ti == 0) sum.amgcl[kind] = a;
                        }
                } else {
                    std::printf("  amgcl: the system file could not be written\n");
                }
                std::remove(path.c_str());
            }
        }
        summary.push_back(sum);
        std::printf("\n");
        std::fflush(stdout);
    }

    // The tables: iterations, then times (our medians, the comparison solvers' best).
    auto other = [](const OtherRun& r, bool time) {
        char t[32] = "-";
        if (r.iterations > 0 && time) std::snprintf(t, sizeof t, "%.3f%s", r.setup + r.solve, r.ok ? "" : "!");
        if (r.iterations > 0 && !time) std::snprintf(t, sizeof t, "%ld", r.iterations);
        return std::string(t);
    };
    std::printf("iterations per size\n%8s %10s %7s %9s %12s %12s %7s\n", "size M", "nodes", "IC(0)", "multigrid",
                "hypre 1 rank", "hypre ranks", "eigen");
    for (const SizeSummary& z : summary)
        std::printf("%8.2f %10ld %7ld %9ld %12s %12s %7s\n", z.millions, z.n, z.iterations[1], z.iterations[2],
                    other(z.hypre, false).c_str(), other(z.hypreRanks, false).c_str(), other(z.eigen, false).c_str());
    std::printf(
        "\ntimes per size, s (ours: median totals; peak bytes per node)\n%8s %10s %8s %9s %7s %12s %12s %8s %7s %7s\n",
        "size M", "nodes", "IC(0)", "multigrid", "mg/IC", "hypre 1 rank", "hypre ranks", "eigen", "B IC", "B mg");
    for (const SizeSummary& z : summary)
        std::printf("%8.2f %10ld %8.3f %9.3f %7.3f %12s %12s %8s %7.0f %7.0f\n", z.millions, z.n, z.median[1],
                    z.median[2], z.median[1] > 0 ? z.median[2] / z.median[1] : 0.0, other(z.hypre, true).c_str(),
                    other(z.hypreRanks, true).c_str(), other(z.eigen, true).c_str(), z.peak[1], z.peak[2]);
    if (amgcl) {
        std::printf("\nagainst AMGCL (median totals, s; peak bytes per node)\n%8s %10s %9s %11s %13s %7s %7s %7s\n",
                    "size M", "nodes", "multigrid", "amgcl fast", "amgcl default", "mg/fast", "B mg", "B fast");
        for (const SizeSummary& z : summary) {
            const double fast = z.amgcl[1].run.setup + z.amgcl[1].run.solve;
            std::printf("%8.2f %10ld %9.3f %11s %13s %7.3f %7.0f %7.0f\n", z.millions, z.n, z.median[2],
                        other(z.amgcl[1].run, true).c_str(), other(z.amgcl[0].run, true).c_str(),
                        fast > 0 ? z.median[2] / fast : 0.0, z.peak[2], z.amgcl[1].peak);
        }
    }
    std::printf("load average at the end %.2f\n", loadAverage());
    HYPRE_Finalize();
    MPI_Finalize();
    return 0;
}
