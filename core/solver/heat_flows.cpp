#include "core/solver/heat_flows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/discretisation.h"
#include "core/solver/parallel.h"

namespace velda {

namespace {

/// The best corner found so far for one colour: the value and its place in the visiting order
/// (cells i outermost, then j, k; within a cell its corners likewise), so that the cells can be
/// searched in any order and by several threads with the result of one search in that order.
struct Extreme {
    float low = kNoLowestTemperature, high = kNoHighestTemperature;
    uint64_t lowOrder = UINT64_MAX, highOrder = UINT64_MAX;
    uint16_t lowAt[3] = {0, 0, 0}, highAt[3] = {0, 0, 0};

    void offerLow(float v, uint64_t order, int a, int b, int d)
    {
        if (v < low || (v == low && order < lowOrder)) {
            low = v, lowOrder = order;
            lowAt[0] = uint16_t(a), lowAt[1] = uint16_t(b), lowAt[2] = uint16_t(d);
        }
    }
    void offerHigh(float v, uint64_t order, int a, int b, int d)
    {
        if (v > high || (v == high && order < highOrder)) {
            high = v, highOrder = order;
            highAt[0] = uint16_t(a), highAt[1] = uint16_t(b), highAt[2] = uint16_t(d);
        }
    }
    void merge(const Extreme& o)
    {
        if (o.lowOrder != UINT64_MAX) offerLow(o.low, o.lowOrder, o.lowAt[0], o.lowAt[1], o.lowAt[2]);
        if (o.highOrder != UINT64_MAX) offerHigh(o.high, o.highOrder, o.highAt[0], o.highAt[1], o.highAt[2]);
    }
};

}  // namespace

void computeTemperatureExtremes(ModelStore& store, const ParallelSettings& par)
{
    for (ColourEntry& c : store.colours)
        if (c.used) {
            c.tmin = kNoLowestTemperature;
            c.tmax = kNoHighestTemperature;
        }
    if (!store.cellGrid || !store.nodeGrid || !store.field) return;
    const CellGrid& cells = *store.cellGrid;
    const NodeGrid& nodes = *store.nodeGrid;
    const TemperatureField& t = *store.field;
    const int nx = cells.nx(), ny = cells.ny(), nz = cells.nz();
    const int threads = par.threads;
    std::vector<std::array<Extreme, kColourCount>> found(static_cast<size_t>(threads));
    const int64_t total = int64_t(nx) * ny * nz;
    // Rows of cells (fixed j, k) in memory order; each thread keeps its own extremes.
#pragma omp parallel for schedule(dynamic, 8) num_threads(par.threads) if (par.splits(total))
    for (int64_t row = 0; row < int64_t(ny) * nz; ++row) {
        const int j = int(row % ny), k = int(row / ny);
        std::array<Extreme, kColourCount>& mine = found[size_t(threadIndex())];
        for (int i = 0; i < nx; ++i) {
            const int16_t colour = cells.at(i, j, k);
            if (colour < 0) continue;
            Extreme& e = mine[size_t(colour)];
            const uint64_t cellOrder = ((uint64_t(i) * uint64_t(ny) + uint64_t(j)) * uint64_t(nz) + uint64_t(k)) * 8;
            int corner = 0;
            for (int a = i; a <= i + 1; ++a)
                for (int b = j; b <= j + 1; ++b)
                    for (int d = k; d <= k + 1; ++d, ++corner) {
                        const int32_t n = nodes.at(a, b, d);
                        if (n < 0 || n >= t.size()) continue;
                        const float v = float(t[size_t(n)]);
                        e.offerLow(v, cellOrder + uint64_t(corner), a, b, d);
                        e.offerHigh(v, cellOrder + uint64_t(corner), a, b, d);
                    }
        }
    }
    for (int c = 0; c < kColourCount; ++c) {
        Extreme all;
        for (const auto& f : found) all.merge(f[size_t(c)]);
        ColourEntry& e = store.colours[size_t(c)];
        if (all.lowOrder != UINT64_MAX) {
            e.tmin = all.low;
            std::copy(all.lowAt, all.lowAt + 3, e.tminAt);
        }
        if (all.highOrder != UINT64_MAX) {
            e.tmax = all.high;
            std::copy(all.highAt, all.highAt + 3, e.tmaxAt);
        }
    }
}

namespace {

/// The environment temperature of each colour as assembly uses it: `temp` for a Boundary, the
/// zone variable (or the stored zone temperature) for a ZoneBoundary.
struct EnvironmentTemperatures {
    EnvironmentTemperatures(const ModelStore& store, const TemperatureField& x)
    {
        const int32_t nc = x.nodeCount();
        for (int c = 0; c < kColourCount; ++c) {
            const ColourEntry& e = store.colours[size_t(c)];
            if (e.type == ColourType::ZoneBoundary) {
                zoned[size_t(c)] = true;
                temperature[size_t(c)] =
                    e.zone >= 0 && int64_t(nc) + e.zone < x.size() ? x[size_t(nc + e.zone)] : double(e.zoneTemperature);
            } else {
                temperature[size_t(c)] = double(e.temp);
            }
        }
    }
    std::array<double, kColourCount> temperature{};
    std::array<bool, kColourCount> zoned{};
};

/// The flows of the faces at one node of temperature `ti`, summed per environment colour (a node
/// touches at most twelve faces); returns the number of colours.
int nodeFlows(const TemperatureField& x, double ti, const SurfaceCoupling* found, int count,
              const EnvironmentTemperatures& env, uint8_t (&colour)[12], double (&flow)[12])
{
    int colours = 0;
    for (int f = 0; f < count; ++f) {
        const SurfaceCoupling& s = found[f];
        const size_t c = s.colour;
        const double te = env.temperature[c];
        const double ts = (2 * ti + x[size_t(s.c)] + x[size_t(s.d)]) / 4;
        const double q = env.zoned[c] ? -s.g * te - double(s.K) * ts : double(s.K) * (te - ts);
        int slot = 0;
        while (slot < colours && colour[slot] != s.colour) ++slot;
        if (slot == colours) {
            colour[colours] = s.colour;
            flow[colours++] = 0;
        }
        flow[slot] += q;
    }
    return colours;
}

}  // namespace

void computeHeatFlows(ModelStore& store, const ParallelSettings& par)
{
    for (ColourEntry& c : store.colours)
        if (c.used && c.isEnvironment()) c.heatIn = c.heatOut = 0;
    if (!store.cellGrid || !store.nodeGrid || !store.field) return;
    const NodeGrid& nodes = *store.nodeGrid;
    const TemperatureField& x = *store.field;
    const int32_t nc = x.nodeCount();
    const EnvironmentTemperatures env(store, x);
    const SurfaceCouplings couplings(store);
    // Node by node, rows of grid points in memory order, summed block by block of rows and the
    // blocks added in order, so that the sums do not depend on the threads. The flow of a face at
    // node B is what B's row of the system takes from it: K·(T − T_s) with T_s = (2·T_B + T_C +
    // T_D)/4 the temperature of B's quarter of the face; for a zone face −g·T_zone − K·T_s.
    const int px = nodes.pointsX(), py = nodes.pointsY(), pz = nodes.pointsZ();
    // Each environment colour has a slot: heat in at 2·slot, heat out at 2·slot + 1.
    std::array<int, kColourCount> slotOf{};
    int slots = 0;
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        slotOf[size_t(c)] = e.isEnvironment() ? slots++ : -1;
    }
    constexpr int64_t kRowsPerBlock = 64;
    const int64_t rows = int64_t(py) * pz, blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    std::vector<double> sums(size_t(blocks) * size_t(2 * slots), 0.0);
    const int64_t total = int64_t(px) * py * pz;
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (par.splits(total))
    for (int64_t block = 0; block < blocks; ++block) {
        double* mine = sums.data() + size_t(block) * size_t(2 * slots);
        const int64_t firstRow = block * kRowsPerBlock, endRow = std::min(rows, firstRow + kRowsPerBlock);
        for (int64_t row = firstRow; row < endRow; ++row) {
            const int b = int(row % py), d = int(row / py);
            SurfaceCoupling found[12];
            for (int a = 0; a < px; ++a) {
                const int32_t n = nodes.at(a, b, d);
                if (n < 0 || n >= nc) continue;
                const int count = couplings.at(a, b, d, found);
                if (count == 0) continue;
                uint8_t colour[12];
                double flow[12];
                const int colours = nodeFlows(x, x[size_t(n)], found, count, env, colour, flow);
                for (int slot = 0; slot < colours; ++slot) {
                    const double q = flow[slot];
                    const int at = slotOf[colour[slot]];
                    if (at < 0) continue;
                    if (q > 0)
                        mine[2 * at] += q;
                    else if (q < 0)
                        mine[2 * at + 1] += -q;
                }
            }
        }
    }
    for (int c = 0; c < kColourCount; ++c) {
        ColourEntry& e = store.colours[size_t(c)];
        if (!e.used || !e.isEnvironment()) continue;
        double in = 0, out = 0;
        for (int64_t block = 0; block < blocks; ++block) {
            in += sums[size_t(block * 2 * slots + 2 * slotOf[size_t(c)])];
            out += sums[size_t(block * 2 * slots + 2 * slotOf[size_t(c)] + 1)];
        }
        e.heatIn = float(in);
        e.heatOut = float(out);
    }
}

double temperatureAt(const ModelStore& store, int i, int j, int k)
{
    if (!store.nodeGrid || !store.field) return std::numeric_limits<double>::quiet_NaN();
    const int32_t n = store.nodeGrid->at(i, j, k);
    if (n < 0 || n >= store.field->size()) return std::numeric_limits<double>::quiet_NaN();
    return (*store.field)[size_t(n)];
}

}  // namespace velda
