// The cost of the assessment's extra solves, as medians of runs side by side:
//  - the balcony at about 1.2 M nodes with its inner environment's own coefficient for f (Rsi
//    0.25), against the same calculation with one set: at most 1.6 times;
//  - EN ISO 10211 case 3 (three environments) refined, the calculation with its superposition
//    against the same calculation without it: at most n = 3 times.
//
//   assessment_bench [--nodes N] [--runs K] [--case3-level L]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/balcony_model.h"
#include "core/model/model_store.h"
#include "core/solver/coupling_matrix.h"
#include "core/solver/solve_driver.h"
#include "core/solver/surface_coefficient_sets.h"
#include "core/solver/thread_choice.h"
#include "core/validation/iso10211_cases.h"

using namespace velda;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// The colour of the warmest environment (the inside).
int insideColour(const ModelStore& s)
{
    int inside = -1;
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (c.used && c.type == ColourType::Boundary && c.hglo != 0 &&
            (inside < 0 || c.temp > s.colours[size_t(inside)].temp))
            inside = n;
    }
    return inside;
}

CalculationResult calculate(ModelStore& s)
{
    CalculationOptions o;
    o.useStoredSolution = false;
    o.parallel = calculationParallelism(0);
    const CalculationResult r = runCalculation(s, nullptr, nullptr, o);
    if (!r.succeeded()) {
        std::fprintf(stderr, "calculation failed: %s\n", r.message.c_str());
        std::exit(1);
    }
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    double nodes = 1.2e6;
    int runs = 3, level = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--nodes")
            nodes = std::atof(argv[i + 1]);
        else if (a == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (a == "--case3-level")
            level = std::atoi(argv[i + 1]);
    }

    // Two sets of coefficients on the balcony; and, for the iterations the start from the first
    // set's field saves, the second set alone from the uniform start (its h as the only set).
    ModelStore one, two, alone;
    const double h = std::cbrt(bench::kBalconyVolume / nodes);
    bench::makeBalcony(one, h);
    bench::makeBalcony(two, h);
    bench::makeBalcony(alone, h);
    two.colours[size_t(insideColour(two))].hfrs = kFactorRuleCoefficient;
    alone.colours[size_t(insideColour(alone))].hglo = kFactorRuleCoefficient;
    std::vector<double> single, both, second;
    int32_t n = 0, it1 = 0, it2 = 0, itAlone = 0, preconditioner = 0;
    for (int r = 0; r < runs; ++r) {
        const CalculationResult a = calculate(one);
        const CalculationResult b = calculate(two);
        single.push_back(a.timings.total);
        both.push_back(b.timings.total);
        second.push_back(b.factorSetSeconds);
        n = a.variables;
        it1 = a.iterations;
        it2 = b.factorSetIterations;
        preconditioner = a.preconditioner;
        std::printf("run %d: one set %.2f s, two sets %.2f s (second solve %.2f s)\n", r + 1, a.timings.total,
                    b.timings.total, b.factorSetSeconds);
    }
    itAlone = calculate(alone).iterations;
    std::printf(
        "balcony, %d nodes, preconditioner %s: one set %.2f s (%d iterations), two sets %.2f s "
        "(second solve %.2f s, %d iterations from the first set's field, %d from the uniform start): ratio %.2f "
        "(target at most 1.6)\n",
        n, preconditioner == 2 ? "multigrid" : "IC(0)", median(single), it1, median(both), median(second), it2, itAlone,
        median(both) / median(single));

    // Superposition on case 3: the same calculation without it is the total less its unit solves.
    const auto c3 = makeIso10211Case3();
    std::vector<double> total, without;
    size_t environments = 0;
    int32_t n3 = 0;
    for (int r = 0; r < runs; ++r) {
        ModelStore s;
        c3->build(s, level);
        const CalculationResult a = calculate(s);
        total.push_back(a.timings.total);
        without.push_back(a.timings.total - a.superpositionSeconds);
        environments = s.coupling.size();
        n3 = a.variables;
    }
    std::printf(
        "case 3 level %d, %d nodes, %zu environments: with superposition %.2f s, without %.2f s: ratio "
        "%.2f (target at most %zu)\n",
        level, n3, environments, median(total), median(without), median(total) / median(without), environments);
    return 0;
}
