#include "core/solver/heat_flows.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/discretisation.h"
#include "core/solver/parallel.h"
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
        test::addBlock(s, colours[pick(rng)], x1, std::min(9, x1 + 1 + x(rng) / 3), y1, std::min(7, y1 + 1 + y(rng) / 3),
                       z1, std::min(8, z1 + 1 + z(rng) / 3));
    }
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
}

/// The per-colour results in the plain order of the visit: cells i outermost, corners likewise.
void referenceResults(ModelStore& s, std::vector<float> phi)
{
    const CellGrid& cells = *s.cellGrid;
    const NodeGrid& nodes = *s.nodeGrid;
    for (ColourEntry& c : s.colours) c.tmin = kNoLowestTemperature, c.tmax = kNoHighestTemperature, c.heatIn = c.heatOut = 0;
    for (int i = 0; i < cells.nx(); ++i)
        for (int j = 0; j < cells.ny(); ++j)
            for (int k = 0; k < cells.nz(); ++k) {
                const int16_t colour = cells.at(i, j, k);
                if (colour < 0) continue;
                ColourEntry& c = s.colours[size_t(colour)];
                const bool credits = c.isEnvironment() && !(c.type == ColourType::Boundary && c.hglo == 0);
                for (int a = i; a <= i + 1; ++a)
                    for (int b = j; b <= j + 1; ++b)
                        for (int d = k; d <= k + 1; ++d) {
                            const int32_t n = nodes.at(a, b, d);
                            if (n < 0) continue;
                            const float v = float((*s.field)[size_t(n)]);
                            if (v < c.tmin) c.tmin = v, c.tminAt[0] = uint16_t(a), c.tminAt[1] = uint16_t(b), c.tminAt[2] = uint16_t(d);
                            if (v > c.tmax) c.tmax = v, c.tmaxAt[0] = uint16_t(a), c.tmaxAt[1] = uint16_t(b), c.tmaxAt[2] = uint16_t(d);
                            if (!credits || phi[size_t(n)] == 0) continue;
                            if (phi[size_t(n)] > 0) c.heatIn += phi[size_t(n)];
                            else c.heatOut += -phi[size_t(n)];
                            phi[size_t(n)] = 0;
                        }
            }
}

TEST(HeatFlows, ParallelSearchMatchesThePlainVisit)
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
        std::uniform_int_distribution<int> level(0, 5), flow(-3, 3);
        std::vector<float> phi(static_cast<size_t>(nc));
        for (int32_t n = 0; n < nc; ++n) {
            (*s.field)[size_t(n)] = level(rng);
            phi[size_t(n)] = float(flow(rng)) * 0.5f;
        }
        ModelStore& ours = s;
        std::vector<float> ourPhi = phi;
        computeTemperatureExtremes(ours, par);
        computeHeatFlows(ours, ourPhi, par);
        std::array<ColourEntry, kColourCount> got = ours.colours;
        referenceResults(s, phi);
        for (int c : {1, 2, 3, 5, 6}) {
            const ColourEntry& want = s.colours[size_t(c)];
            EXPECT_EQ(got[size_t(c)].tmin, want.tmin) << round << " " << c;
            EXPECT_EQ(got[size_t(c)].tmax, want.tmax) << round << " " << c;
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(got[size_t(c)].tminAt[a], want.tminAt[a]) << round << " " << c;
                EXPECT_EQ(got[size_t(c)].tmaxAt[a], want.tmaxAt[a]) << round << " " << c;
            }
            if (s.colours[size_t(c)].isEnvironment()) {
                EXPECT_FLOAT_EQ(got[size_t(c)].heatIn, want.heatIn) << round << " " << c;
                EXPECT_FLOAT_EQ(got[size_t(c)].heatOut, want.heatOut) << round << " " << c;
            }
        }
        EXPECT_EQ(got[2].heatIn + got[2].heatOut, 0.0f);  // the adiabatic boundary takes nothing
    }
}

}  // namespace
}  // namespace velda
