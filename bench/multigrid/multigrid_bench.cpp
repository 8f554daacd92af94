// Conjugate gradients with IC(0) and with the multigrid preconditioner on the balcony model of
// the solver benchmark, side by side at each size: set-up and solve time, iterations, bytes
// held and the largest temperature difference between the two fields.
//
//   multigrid_bench [--sizes 0.2,1,4] [--threads N] [--runs R] [--tolerance T] [--degree D] [--strength S]
//                   [--no-ic] [--model FILE.vdt]
//
// Sizes in millions of nodes; every figure is the median of R runs. --no-ic leaves IC(0) out (for
// quick comparisons of multigrid settings on a busy machine, where IC(0) takes long); --model
// solves the system of a model file instead of the balcony's.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/balcony_model.h"
#include "core/model/cell_grid.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/process_memory.h"
#include "core/solver/discretisation.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/multigrid_preconditioner.h"
#include "core/solver/parallel.h"
#include "core/solver/system_matrix.h"

using namespace velda;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Treats the volume as filled with cubes, one per node: for 1e6 nodes the edge is cbrt(1.09e9 /
// 1e6) = cbrt(1090), about 10.3 mm.
double cellSizeFor(double nodes) { return std::cbrt(bench::kBalconyVolume / nodes); }

// Reads the first figure of /proc/loadavg, the one-minute average; 0 stands for a file that cannot
// be opened or parsed.
double loadAverage()
{
    double l = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1) l = 0;
        std::fclose(f);
    }
    return l;
}

/// PCG from x = 0 to ‖r‖ ≤ tol·‖b‖; returns the iterations (−1 without convergence).
int pcg(const SystemMatrix& a, const ParallelSettings& par, const std::function<double(const double*, double*)>& m,
        std::vector<double>& x, double tol)
{
    const int32_t n = a.n;
    x.assign(size_t(n), 0.0);
    const size_t count = static_cast<size_t>(n);
    // With x = 0 the residual b - A·x is simply b, so r starts as a copy of the right-hand side
    // and a.rhs stays intact for the next run.
    std::vector<double> r(a.rhs), z(count), p(count), q(count);
    double bb = 0;
    for (double v : r) bb += v * v;
    // `m` writes the preconditioned residual to z and returns the product r·z, which the step
    // lengths below rely on.
    double rz = m(r.data(), z.data());
    p = z;
    for (int k = 1; k <= 100000; ++k) {
        // The multiplication stores A·p in q and returns p·q in the same call, so alpha = r·z /
        // p·A·p needs no separate pass.
        const double alpha = rz / a.multiply(p.data(), q.data(), par);
        // x, r and the new ‖r‖² are updated in one sweep over the vectors. The reduction gives
        // each thread its own partial sum; without it the threads would race on rr.
        double rr = 0;
#pragma omp parallel for schedule(static) reduction(+ : rr) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) {
            x[size_t(i)] += alpha * p[size_t(i)];
            r[size_t(i)] -= alpha * q[size_t(i)];
            rr += r[size_t(i)] * r[size_t(i)];
        }
        // Compares squares, so no root is needed: a tolerance of 1e-8 becomes a factor of 1e-16 on
        // ‖b‖². The residual is the one updated step by step, not recomputed from x.
        if (rr <= tol * tol * bb) return k;
        const double next = m(r.data(), z.data());
        // beta needs both the new and the previous r·z, so rz may only be overwritten after this
        // line.
        const double beta = next / rz;
        rz = next;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) p[size_t(i)] = z[size_t(i)] + beta * p[size_t(i)];
    }
    return -1;
}

// Results of one preconditioner at one size. Iterations, bytes and the field x are overwritten by
// each run, so the last one remains; the times are gathered in separate vectors for the medians.
struct Run {
    double setup = 0, solve = 0;
    int iterations = 0;
    size_t bytes = 0;
    std::vector<double> x;
};

// Sorts its own copy, so the caller's order is kept. The list must not be empty; for an even count
// the upper of the two middle values is taken, as in 3 for {1, 2, 3, 4}.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reads numbers separated by commas: in "0.2,1,4" strtod stops at the first comma, and the scan
// resumes one character later at "1". The check on `end` stops the loop at text that is not a
// number, where it would otherwise never advance.
std::vector<double> numberList(const char* p)
{
    std::vector<double> out;
    for (const char* s = p; *s;) {
        char* end = nullptr;
        out.push_back(std::strtod(s, &end));
        if (end == s) break;
        s = *end == ',' ? end + 1 : end;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<double> sizes{0.2, 1, 4};
    int threads = availableProcessors(), runs = 3;
    double tol = 1e-8;
    bool withIc = true;
    std::string modelPath;
    MultigridSettings settings;
    // An option that takes a value matches only if another argument follows, and ++a then consumes
    // that argument. A trailing "--runs" thus falls through to the usage text, as does an unknown
    // option.
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--sizes") && a + 1 < argc)
            sizes = numberList(argv[++a]);
        else if (!std::strcmp(argv[a], "--threads") && a + 1 < argc)
            threads = std::max(1, std::atoi(argv[++a]));
        else if (!std::strcmp(argv[a], "--runs") && a + 1 < argc)
            runs = std::max(1, std::atoi(argv[++a]));
        else if (!std::strcmp(argv[a], "--degree") && a + 1 < argc)
            settings.smootherDegree = std::max(1, std::atoi(argv[++a]));
        else if (!std::strcmp(argv[a], "--strength") && a + 1 < argc)
            settings.strength = std::atof(argv[++a]);
        else if (!std::strcmp(argv[a], "--no-ic"))
            withIc = false;
        else if (!std::strcmp(argv[a], "--model") && a + 1 < argc)
            modelPath = argv[++a];
        else if (!std::strcmp(argv[a], "--tolerance") && a + 1 < argc)
            tol = std::atof(argv[++a]);
        else {
            std::fprintf(
                stderr,
                "usage: %s [--sizes 0.2,1,4] [--threads N] [--runs R] [--tolerance T] [--degree D] [--strength S] "
                "[--no-ic] [--model FILE.vdt]\n",
                argv[0]);
            return 2;
        }
    }
    const ParallelSettings par{.threads = threads};
    std::printf("threads %d, runs %d (medians), tolerance %g, load average %.1f\n", threads, runs, tol, loadAverage());
    std::printf("%9s %-10s %8s %8s %8s %6s %10s %10s\n", "nodes", "precond", "setup s", "solve s", "total s", "its",
                "bytes/node", "max dT K");
    if (!modelPath.empty()) sizes = {0};  // one model file instead of the balcony's sizes
    for (double size : sizes) {
        ModelStore s;
        if (!modelPath.empty()) {
            const FileResult read = readModelFile(s, ParameterSet{}, modelPath, false);
            if (!read.ok()) {
                std::fprintf(stderr, "%s: cannot read the model\n", modelPath.c_str());
                return 1;
            }
        } else {
            bench::makeBalcony(s, cellSizeFor(size * 1e6));
        }
        // The system is built `runs` times, each time afresh, as a calculation builds it.
        SystemMatrix a;
        std::vector<double> painting, numbering, pattern, assembly;
        for (int k = 0; k < runs; ++k) {
            // The previous pass's matrix and grids are released before the clock starts, so
            // freeing them is not timed. The matrix of the last pass stays in `a` and serves all
            // the solves below.
            a.clear();
            s.cellGrid.reset();
            s.nodeGrid.reset();
            auto t0 = Clock::now();
            s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
            painting.push_back(since(t0));
            t0 = Clock::now();
            numberNodes(s, nullptr, par);
            numbering.push_back(since(t0));
            t0 = Clock::now();
            buildPattern(s, a, nullptr, par);
            pattern.push_back(since(t0));
            t0 = Clock::now();
            assemble(s, a, nullptr, par);
            assembly.push_back(since(t0));
        }
        std::printf("    system, s: painting %.3f, numbering %.3f, pattern %.3f, assembly %.3f\n", median(painting),
                    median(numbering), median(pattern), median(assembly));
        Run ic, mg;
        std::vector<double> icSetup, icSolve, mgSetup, mgSolve;
        // Both methods run in every pass on the same matrix. The IC(0) solver lives in its own
        // scope and is destroyed before the multigrid memory readings begin.
        for (int k = 0; k < runs; ++k) {
            if (withIc) {
                auto t = Clock::now();
                // Construction counts towards the set-up time, here and for multigrid.
                IncompleteCholesky solver(a, par);
                solver.setup();
                icSetup.push_back(since(t));
                t = Clock::now();
                // pcg resets x to zero, so a run gains nothing from the field left by the one
                // before. Without convergence the iteration column shows -1.
                ic.iterations = pcg(
                    a, par, [&](const double* r, double* z) { return solver.apply(r, z); }, ic.x, tol);
                icSolve.push_back(since(t));
                ic.bytes = solver.bytes();
            }
            {
                // Both readings are in KB and taken before the preconditioner exists. If 500 000
                // KB are resident and the peak afterwards is 900 000 KB, a million nodes give 400
                // 000 · 1024 / 1e6 = 409.6 bytes per node. The peak covers the whole process and
                // does not fall again, hence the condition below, with 1024 KB of slack.
                const long rssBefore = long(residentMemoryBytes() / 1024), peakBefore = long(peakMemoryBytes() / 1024);
                auto t = Clock::now();
                MultigridPreconditioner m(a, par, settings);
                m.setup();
                mgSetup.push_back(since(t));
                // The set-up's own peak, where nothing before it reached higher (the first run
                // without IC(0)).
                if (k == 0 && peakBefore <= rssBefore + 1024)
                    std::printf("    set-up peak %.1f bytes per node above what was held before it\n",
                                double(long(peakMemoryBytes() / 1024) - rssBefore) * 1024.0 / double(a.n));
                // Restarted here so that the memory report above is not counted as solve time.
                t = Clock::now();
                mg.iterations = pcg(
                    a, par, [&](const double* r, double* z) { return m.apply(r, z); }, mg.x, tol);
                mgSolve.push_back(since(t));
                mg.bytes = m.bytes();
                if (k == 0) {
                    const MultigridSetupTimes& st = m.setupTimes();
                    std::printf(
                        "    set-up steps, s: smoother %.3f, strength %.3f, aggregation %.3f, weights %.3f, "
                        "members %.3f, interpolation %.3f, finest product %.3f, coarse products %.3f, coarse "
                        "solve and vectors %.3f\n",
                        st.smoother, st.strength, st.aggregation, st.weights, st.members, st.interpolation,
                        st.finestProduct, st.coarseProducts, st.vectors);
                }
                // Starts at level 1 because interpolation is related to the rows of the next finer
                // level, l - 1.
                if (k == 0)
                    for (int l = 1; l < m.levels(); ++l)
                        std::printf("    level %d: %9d rows, %5.1f entries per row, interpolation %5.2f per fine row\n",
                                    l, m.rows(l), double(m.matrixEntries(l)) / m.rows(l),
                                    double(m.interpolationEntries(l)) / m.rows(l - 1));
            }
        }
        // Both fields come from the same matrix, so equal indices are the same node. With --no-ic
        // the field ic.x is empty, the loop does nothing, and the column is left out below.
        double diff = 0;
        for (size_t i = 0; i < ic.x.size(); ++i) diff = std::max(diff, std::fabs(ic.x[i] - mg.x[i]));
        const double perNode = 1.0 / double(a.n);
        if (withIc)
            std::printf("%9d %-10s %8.3f %8.3f %8.3f %6d %10.1f\n", a.n, "IC(0)", median(icSetup), median(icSolve),
                        median(icSetup) + median(icSolve), ic.iterations, double(ic.bytes) * perNode);
        // The total is the sum of the two medians, which can differ from the median of the totals
        // per run. The row is left open so that the temperature difference can follow when IC(0)
        // ran.
        std::printf("%9d %-10s %8.3f %8.3f %8.3f %6d %10.1f", a.n, "multigrid", median(mgSetup), median(mgSolve),
                    median(mgSetup) + median(mgSolve), mg.iterations, double(mg.bytes) * perNode);
        if (withIc) std::printf(" %10.2e", diff);
        std::printf("\n");
        // Redirected output is buffered, so the flush makes each size's rows appear before the
        // next, possibly much longer, size begins.
        std::fflush(stdout);
    }
    std::printf("load average at the end %.1f\n", loadAverage());
    return 0;
}
