#include "core/solver/heat_flows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/discretisation.h"
#include "core/solver/parallel.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

/// A grid of random colours: materials 5 and 6, boundaries 1, 2 (adiabatic) and 3, empty cells.
void makeRandomModel(ModelStore& s, std::mt19937& rng)
{
    s.resetModel(ParameterSet{});
    test::setWidths(s, test::uniform(9, 1), test::uniform(7, 1), test::uniform(8, 1));
    test::material(s, 5, 1);
    test::material(s, 6, 0);
    test::environment(s, 1, 20, 8);
    test::environment(s, 2, 5, 0);  // adiabatic: never credited
    test::environment(s, 3, 0, 25);
    const int colours[] = {5, 6, 1, 2, 3};
    s.blockCount = 0;
    std::uniform_int_distribution<int> pick(0, 4), x(0, 8), y(0, 6), z(0, 7);
    for (int b = 0; b < 60 && b < int(s.blocks.size()); ++b) {
        int x1 = x(rng), y1 = y(rng), z1 = z(rng);
        test::addBlock(s, colours[pick(rng)], x1, std::min(9, x1 + 1 + x(rng) / 3), y1,
                       std::min(7, y1 + 1 + y(rng) / 3), z1, std::min(8, z1 + 1 + z(rng) / 3));
    }
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
}

/// The extremes in the plain order of the visit: cells i outermost, corners likewise.
void referenceExtremes(ModelStore& s)
{
    const CellGrid& cells = *s.cellGrid;
    const NodeGrid& nodes = *s.nodeGrid;
    for (ColourEntry& c : s.colours) c.tmin = kNoLowestTemperature, c.tmax = kNoHighestTemperature;
    for (int i = 0; i < cells.nx(); ++i)
        for (int j = 0; j < cells.ny(); ++j)
            for (int k = 0; k < cells.nz(); ++k) {
                const int16_t colour = cells.at(i, j, k);
                if (colour < 0) continue;
                ColourEntry& c = s.colours[size_t(colour)];
                for (int a = i; a <= i + 1; ++a)
                    for (int b = j; b <= j + 1; ++b)
                        for (int d = k; d <= k + 1; ++d) {
                            const int32_t n = nodes.at(a, b, d);
                            if (n < 0) continue;
                            const float v = float((*s.field)[size_t(n)]);
                            if (v < c.tmin)
                                c.tmin = v, c.tminAt[0] = uint16_t(a), c.tminAt[1] = uint16_t(b),
                                c.tminAt[2] = uint16_t(d);
                            if (v > c.tmax)
                                c.tmax = v, c.tmaxAt[0] = uint16_t(a), c.tmaxAt[1] = uint16_t(b),
                                c.tmaxAt[2] = uint16_t(d);
                        }
            }
}

/// The net heat (W) that enters the object through the faces of each colour, face by face: the
/// surface coefficient times the face area times the environment temperature less the mean of
/// the face's four corner temperatures.
std::array<double, kColourCount> netFlowsByFace(const ModelStore& s)
{
    std::array<double, kColourCount> net{};
    const CellGrid& cells = *s.cellGrid;
    const NodeGrid& nodes = *s.nodeGrid;
    for (int i = 0; i < cells.nx(); ++i)
        for (int j = 0; j < cells.ny(); ++j)
            for (int k = 0; k < cells.nz(); ++k) {
                const int16_t c = cells.at(i, j, k);
                if (c < 0 || s.colours[size_t(c)].isMaterial()) continue;
                const ColourEntry& e = s.colours[size_t(c)];
                for (int dir = 0; dir < 6; ++dir) {
                    const int axis = dir / 2, step = dir % 2 ? 1 : -1;
                    int p[3] = {i, j, k};
                    p[axis] += step;
                    const int16_t m = cells.at(p[0], p[1], p[2]);
                    if (m < 0 || !s.colours[size_t(m)].isMaterial() || s.colours[size_t(m)].lamb <= 0) continue;
                    // The shared face: plane `plane` across `axis`, the cell's extent along the others.
                    const int plane = step > 0 ? p[axis] : p[axis] + 1;
                    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                    const int q[3] = {i, j, k};
                    double mean = 0;
                    for (int u = 0; u < 2; ++u)
                        for (int v = 0; v < 2; ++v) {
                            int g[3];
                            g[axis] = plane;
                            g[a1] = q[a1] + u;
                            g[a2] = q[a2] + v;
                            mean += (*s.field)[size_t(nodes.at(g[0], g[1], g[2]))] / 4;
                        }
                    const double area = double(s.axes[size_t(a1)].w[size_t(q[a1])]) *
                                        s.axes[size_t(a2)].w[size_t(q[a2])] * double(s.grun) * s.grun;
                    net[size_t(c)] += double(e.hglo) * area * (double(e.temp) - mean);
                }
            }
    return net;
}

TEST(HeatFlows, ParallelSearchMatchesThePlainVisitAndEveryColourGetsItsOwnFaces)
{
    std::mt19937 rng(7);
    ParallelSettings par;
    par.threads = 4;
    par.threshold = 0;
    for (int round = 0; round < 20; ++round) {
        ModelStore s;
        makeRandomModel(s, rng);
        const int32_t nc = [&] {
            int32_t n = 0;
            for (size_t p = 0; p < s.nodeGrid->size(); ++p) n += s.nodeGrid->data()[p] >= 0;
            return n;
        }();
        s.field = std::make_unique<TemperatureField>(nc, nc);
        // Few distinct values, so that ties decide many extremes.
        std::uniform_int_distribution<int> level(0, 5);
        for (int32_t n = 0; n < nc; ++n) (*s.field)[size_t(n)] = level(rng);
        computeTemperatureExtremes(s, par);
        computeHeatFlows(s, par);
        const std::array<ColourEntry, kColourCount> parallel = s.colours;
        computeHeatFlows(s);
        referenceExtremes(s);
        const std::array<double, kColourCount> net = netFlowsByFace(s);
        for (int c : {1, 2, 3, 5, 6}) {
            const ColourEntry& want = s.colours[size_t(c)];
            const ColourEntry& got = parallel[size_t(c)];
            EXPECT_EQ(got.tmin, want.tmin) << round << " " << c;
            EXPECT_EQ(got.tmax, want.tmax) << round << " " << c;
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(got.tminAt[a], want.tminAt[a]) << round << " " << c;
                EXPECT_EQ(got.tmaxAt[a], want.tmaxAt[a]) << round << " " << c;
            }
            if (!want.isEnvironment()) continue;
            EXPECT_FLOAT_EQ(got.heatIn, want.heatIn) << round << " " << c;
            EXPECT_FLOAT_EQ(got.heatOut, want.heatOut) << round << " " << c;
            EXPECT_NEAR(double(want.heatIn) - want.heatOut, net[size_t(c)], 1e-4 * (1 + std::fabs(net[size_t(c)])))
                << round << " " << c;
        }
        EXPECT_EQ(parallel[2].heatIn + parallel[2].heatOut, 0.0f);  // the adiabatic boundary takes nothing
    }
}

TEST(HeatFlows, TwoEnvironmentsMeetingAtAnEdgeEachGetTheirOwnFace)
{
    // One material cell of 1 m; the warm environment (20 °C) on its −X face and the cold one
    // (0 °C) on its −Y face, both h = 10 W/(m².K); they meet along the edge x = y = 1.
    ModelStore s;
    s.resetModel(ParameterSet{});
    s.grun = 1;
    test::setWidths(s, {1, 1}, {1, 1}, {1});
    test::environment(s, 1, 20, 10);
    test::environment(s, 2, 0, 10);
    test::material(s, 5, 1);
    test::addBlock(s, 1, 0, 1, 1, 2, 0, 1);
    test::addBlock(s, 2, 1, 2, 0, 1, 0, 1);
    test::addBlock(s, 5, 1, 2, 1, 2, 0, 1);
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    const int32_t nc = numberNodes(s);
    ASSERT_EQ(nc, 8);
    s.field = std::make_unique<TemperatureField>(nc, nc);
    // A field set by hand: 12 °C on the shared edge, 16 °C on the rest of the warm face, 4 °C on
    // the rest of the cold face, 10 °C on the far edge.
    for (int k = 0; k <= 1; ++k) {
        (*s.field)[size_t(s.nodeGrid->at(1, 1, k))] = 12;
        (*s.field)[size_t(s.nodeGrid->at(1, 2, k))] = 16;
        (*s.field)[size_t(s.nodeGrid->at(2, 1, k))] = 4;
        (*s.field)[size_t(s.nodeGrid->at(2, 2, k))] = 10;
    }
    computeHeatFlows(s);
    // Each quarter face has K = 10 · 1 m² / 4 = 2.5 W/K and the temperature (2·T_B + T_C + T_D)/4
    // of its corner B and B's neighbours along the face. Warm face: quarters at 13 °C (edge) and
    // 15 °C, 2 · 2.5 · 7 + 2 · 2.5 · 5 = 60 W in, which is h·A·(20 − 14). Cold face: quarters at
    // 10 °C (edge) and 6 °C, 2 · 2.5 · 10 + 2 · 2.5 · 6 = 80 W out, h·A·(8 − 0). Crediting an edge
    // node's whole flow to one colour would give the warm colour heat out as well.
    EXPECT_NEAR(s.colours[1].heatIn, 60, 1e-4);
    EXPECT_EQ(s.colours[1].heatOut, 0);
    EXPECT_EQ(s.colours[2].heatIn, 0);
    EXPECT_NEAR(s.colours[2].heatOut, 80, 1e-4);
}

TEST(HeatFlows, AnEnvironmentSplitInTwoColoursSharesTheFlowByArea)
{
    // A 100 mm wall (λ 1) between 20 °C and 0 °C; the warm side is two colours of the same
    // temperature and coefficient, 200 mm and 100 mm high, whose faces meet along a row of nodes.
    // The field is one-dimensional: q = 20 / (1/8 + 0.1/1 + 1/25) = 75.4717 W/m² over
    // 0.3 × 0.1 m², of which the first colour takes 2/3 and the second 1/3.
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25, 3, 1);
    test::environment(s, 3, 20, 8);
    test::addBlock(s, 3, 0, 1, 2, 3, 0, 1);
    s.recomputeDerived();
    CalculationOptions o;
    o.useStoredSolution = false;
    ASSERT_TRUE(test::cappedCalculation(s, o).succeeded());
    const double q = 20 / (1 / 8.0 + 0.1 + 1 / 25.0);
    EXPECT_NEAR(s.colours[1].heatIn, q * 0.02, 1e-4);
    EXPECT_NEAR(s.colours[3].heatIn, q * 0.01, 1e-4);
    EXPECT_NEAR(s.colours[2].heatOut, q * 0.03, 1e-4);
    for (int c : {1, 3}) EXPECT_EQ(s.colours[size_t(c)].heatOut, 0) << c;
    EXPECT_EQ(s.colours[2].heatIn, 0);
    EXPECT_NEAR(s.summary.heat, q * 0.03, 1e-4);
}

}  // namespace
}  // namespace velda
