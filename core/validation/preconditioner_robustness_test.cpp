// The multigrid preconditioner against IC(0) in whole calculations: the shipped examples, the
// EN ISO 10211 cases, a steel bracket through insulation and a wall with many air cavities whose
// conductivities follow the temperatures over several cycles. Both must meet the same stop
// criteria, so their temperatures and quantities may differ only by what those criteria allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/preconditioner_choice.h"
#include "core/solver/solve_driver.h"
#include "core/solver/thermal_quantities.h"
#include "core/validation/iso10211_cases.h"
#include "core/validation/validation_case.h"
#include "core/validation/validation_model.h"

namespace velda {
namespace {

/// Planes from `a` to `b` (mm) in `n` equal cells, after the planes already in `p`.
void addCells(std::vector<double>& p, double a, double b, int n)
{
    if (p.empty() || p.back() != a) p.push_back(a);
    for (int k = 1; k <= n; ++k) p.push_back(a + (b - a) * k / n);
}

/// A steel plate 3 mm thick (λ 50) fixed in a concrete wall runs through 160 mm of mineral wool
/// (λ 0.035) and 150 mm out into the outside air, where it carries a balcony: conductivities
/// 1400 times apart, and cells 3 mm across the plate and up to 25 mm along it.
void steelBracket(ModelStore& s)
{
    std::vector<double> x, y, z;
    addCells(x, -160, -150, 1);  // outside air beyond the plate's end
    addCells(x, -150, 0, 6);
    addCells(x, 0, 160, 8);
    addCells(x, 160, 360, 8);
    addCells(x, 360, 370, 1);  // inside air
    addCells(y, 0, 147, 7);
    addCells(y, 147, 150, 1);  // the plate
    addCells(y, 150, 300, 7);
    addCells(z, 0, 100, 4);
    addCells(z, 100, 220, 6);
    addCells(z, 220, 400, 6);
    ValidationModel m(s, "Stalen console door de isolatie", {x, y, z});
    m.environment(1, "Binnen", 20, 7.7f, 255, 160, 160);
    m.environment(2, "Buiten", -10, 25, 160, 200, 255);
    m.material(5, "Beton", 2.0f, 150, 150, 150, 3);
    m.material(6, "Minerale wol", 0.035f, 255, 240, 120, 9);
    m.material(7, "Staal", 50, 60, 60, 90, 1);
    m.block(2, -160, 0, 0, 300, 0, 400);
    m.block(6, 0, 160, 0, 300, 0, 400);
    m.block(5, 160, 360, 0, 300, 0, 400);
    m.block(1, 360, 370, 0, 300, 0, 400);
    m.block(7, -150, 260, 147, 150, 100, 220);
    m.finish(CalculationSettings{}, ReportOptions{1, 0, 0, 0, "U"});
}

/// A hollow block wall: three rows of air cavities through its thickness, staggered, five to a
/// row, each row a cavity colour whose conductivity the cavity rule recomputes from the
/// temperatures between the cycles; insulation and a plaster layer beside it.
void airCavities(ModelStore& s)
{
    std::vector<double> x, y, z;
    addCells(x, -10, 0, 1);
    for (int row = 0; row < 3; ++row) {
        addCells(x, 60.0 * row, 60.0 * row + 20, 2);       // web
        addCells(x, 60.0 * row + 20, 60.0 * row + 60, 4);  // cavity
    }
    addCells(x, 180, 200, 2);
    addCells(x, 200, 300, 6);  // insulation
    addCells(x, 300, 315, 2);  // plaster
    addCells(x, 315, 325, 1);
    for (int k = 0; k < 10; ++k) addCells(y, 30.0 * k, 30.0 * k + 30, 3);
    addCells(z, 0, 20, 2);
    addCells(z, 20, 180, 8);
    addCells(z, 180, 200, 2);
    ValidationModel m(s, "Holle bouwsteen met spouwen", {x, y, z});
    m.environment(1, "Buiten", 0, 25, 160, 200, 255);
    m.environment(2, "Binnen", 20, 7.7f, 255, 160, 160);
    m.material(5, "Baksteen", 0.5f, 190, 90, 60, 5);
    m.material(6, "Isolatie", 0.035f, 255, 240, 120, 9);
    m.material(7, "Pleister", 0.7f, 230, 230, 220, 2);
    m.block(1, -10, 0, 0, 300, 0, 200);
    m.block(5, 0, 200, 0, 300, 0, 200);
    m.block(6, 200, 300, 0, 300, 0, 200);
    m.block(7, 300, 315, 0, 300, 0, 200);
    m.block(2, 315, 325, 0, 300, 0, 200);
    for (int row = 0; row < 3; ++row) {
        const int colour = 10 + row;
        m.material(colour, "Spouw", 0.1f, 220, 240, 255, 0);
        ColourEntry& c = s.colours[size_t(colour)];
        c.type = ColourType::Cavity;
        c.rule = 1;  // heat flow along X, width along Y
        for (int hole = row % 2; hole < 10; hole += 2)
            m.block(colour, 60.0 * row + 20, 60.0 * row + 60, 30.0 * hole, 30.0 * hole + 30, 20, 180);
    }
    CalculationSettings st;
    st.ccen = 1;
    st.cycl = 4;
    m.finish(st, ReportOptions{1, 0, 0, 0, "U"});
}

struct AgreementCase {
    std::string name;
    std::function<void(ModelStore&)> build;
    /// The case's own quantities from a solved store (the ISO cases'); none for the others.
    std::function<std::vector<double>(const ModelStore&)> quantities = {};
};

void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

std::vector<AgreementCase> agreementCases()
{
    std::vector<AgreementCase> cases;
    // The shipped examples; iso10211-case3 (half a million nodes) is too large for a quick test
    // and stands here as the reference case on its coarser level below.
    for (const char* file : {"balcony", "floor_junction", "iso10211-case1", "iso10211-case2", "iso10211-case4"}) {
        std::string name = std::string("example_") + file;
        std::replace(name.begin(), name.end(), '-', '_');
        cases.push_back({name, [file](ModelStore& s) {
                             const std::string path = std::string(VELDA_SOURCE_DIR) + "/examples/" + file + ".vdt";
                             ASSERT_TRUE(readModelFile(s, ParameterSet{}, path, false)) << path;
                         }});
    }
    // The reference cases on their second level: big enough for several multigrid levels.
    for (std::unique_ptr<ValidationCase>& owned : iso10211Cases()) {
        std::shared_ptr<const ValidationCase> c = std::move(owned);
        cases.push_back({"iso10211_case" + std::to_string(c->number()), [c](ModelStore& s) { c->build(s, 1); },
                         [c](const ModelStore& s) { return c->evaluate(s); }});
    }
    cases.push_back({"steel_bracket", steelBracket});
    cases.push_back({"air_cavities", airCavities});
    return cases;
}

struct Solved {
    std::unique_ptr<ModelStore> store;
    CalculationResult result;
    ResultList list;
    std::vector<double> quantities;
};

Solved solveWith(const AgreementCase& c, int prec)
{
    Solved s;
    s.store = std::make_unique<ModelStore>(validationCapacities());
    c.build(*s.store);
    CalculationOptions options;
    options.useStoredSolution = false;
    options.preconditioner = prec;
    s.result = test::cappedCalculation(*s.store, options);
    s.list = buildResultList(*s.store, true);
    if (c.quantities) s.quantities = c.quantities(*s.store);
    return s;
}

class PreconditionerAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(PreconditionerAgreement, MultigridMeetsTheStopCriteriaWithTheSameResultsAsIncompleteCholesky)
{
    const Solved ic = solveWith(GetParam(), kPreconditionerIncompleteCholesky);
    if (HasFatalFailure()) return;
    const Solved mg = solveWith(GetParam(), kPreconditionerMultigrid);
    ASSERT_TRUE(ic.result.succeeded() && ic.result.converged) << ic.result.message;
    ASSERT_TRUE(mg.result.succeeded() && mg.result.converged) << mg.result.message;
    EXPECT_EQ(ic.result.preconditioner, kPreconditionerIncompleteCholesky);
    EXPECT_EQ(mg.result.preconditioner, kPreconditionerMultigrid);
    EXPECT_EQ(mg.result.cycles, ic.result.cycles);
    // Robust: few iterations per cycle whatever the conductivity jumps and cell shapes, and fewer
    // than IC(0).
    EXPECT_LE(mg.result.iterations, 25 * mg.result.cycles);
    EXPECT_LT(mg.result.iterations, ic.result.iterations);

    const CalculationSettings& st = ic.store->settings;
    ASSERT_EQ(ic.store->field->size(), mg.store->field->size());
    double worst = 0;
    for (int32_t i = 0; i < ic.store->field->size(); ++i)
        worst = std::max(worst, std::fabs((*ic.store->field)[i] - (*mg.store->field)[i]));
    std::printf("%-24s nodes %6d cycles %d iterations IC(0) %4d multigrid %3d, max dT %.2e K (mxdt %g)\n",
                GetParam().name.c_str(), ic.result.variables, ic.result.cycles, ic.result.iterations,
                mg.result.iterations, worst, double(st.mxdt));
    // The iteration stops when no temperature moves by mxdt any more; IC(0), which converges
    // slowly, is then still up to about ten such steps from the solution.
    EXPECT_LE(worst, 10 * st.mxdt);

    // Both heat balances close within mxod percent, so the heat flows agree within twice that;
    // temperatures (and the temperature factor) as above.
    const double flowShare = 2 * st.mxod / 100;
    ASSERT_EQ(ic.list.count, mg.list.count);
    for (int k = 0; k < ic.list.count; ++k) {
        const ResultItem &a = ic.list[k], &b = mg.list[k];
        ASSERT_EQ(a.id, b.id);
        const double allowed = a.id == ResultTemperatureFactor ? 10 * st.mxdt / std::max(1.0f, ic.store->summary.dtie)
                                                               : flowShare * std::fabs(a.value) + 1e-6;
        EXPECT_NEAR(b.value, a.value, allowed) << resultName(a.id, ic.store->report.naue);
    }
    ASSERT_EQ(ic.quantities.size(), mg.quantities.size());
    for (size_t q = 0; q < ic.quantities.size(); ++q)
        EXPECT_NEAR(mg.quantities[q], ic.quantities[q], 10 * st.mxdt + flowShare * std::fabs(ic.quantities[q]))
            << "quantity " << q;
}

INSTANTIATE_TEST_SUITE_P(Models, PreconditionerAgreement, ::testing::ValuesIn(agreementCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velda
