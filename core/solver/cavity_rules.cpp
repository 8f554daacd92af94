/*
 * Turns rule numbers into coefficients in the colour table. applyRules walks the used colours:
 * environments take a fixed surface coefficient, while cavities go through cavityConductivity,
 * which asks cavityGeometry for the size and the adiabatic faces found in the painted cell grid.
 * The grid must therefore match the blocks before cavities are evaluated. Any change that counts
 * makes the present temperature field out of date.
 */
#include "core/solver/cavity_rules.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"

namespace velda {

float boundaryRuleCoefficient(int32_t rule, float current)
{
    switch (rule) {
    case 1: return 7.7f;
    case 2: return 5.0f;
    case 3: return 25.0f;
    default: return current;
    }
}

namespace {

/// Heat-flow axis and width axis of cavity rules 1..6 (7..12 as rule − 6).
void ruleAxes(int32_t rule, int& dAxis, int& bAxis)
{
    static constexpr int kAxes[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    // Folds the rule into 0..5, also for values below 1, where % alone would give a negative
    // index: rule 7 gives 0, the axes of rule 1, and rule 0 gives 5.
    const int r = ((rule - 1) % 6 + 6) % 6;
    dAxis = kAxes[r][0];
    bAxis = kAxes[r][1];
}

}  // namespace

CavityGeometry cavityGeometry(const ModelStore& store, int colour)
{
    CavityGeometry g;
    const ColourEntry& e = store.colours[size_t(colour)];
    if (e.rule < 1 || e.rule > 12 || !store.cellGrid) return g;
    const CellGrid& cells = *store.cellGrid;
    // The bounds start inverted, so the first cell found sets both.
    int lo[3] = {cells.nx(), cells.ny(), cells.nz()}, hi[3] = {-1, -1, -1};
    double volume = 0;
    for (int k = 0; k < cells.nz(); ++k)
        for (int j = 0; j < cells.ny(); ++j)
            for (int i = 0; i < cells.nx(); ++i) {
                if (cells.at(i, j, k) != colour) continue;
                const int p[3] = {i, j, k};
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], p[a]);
                    hi[a] = std::max(hi[a], p[a]);
                }
                volume += double(store.axes[0].w[size_t(i)]) * store.axes[1].w[size_t(j)] * store.axes[2].w[size_t(k)];
            }
    // Without cells hi is still −1, so this return must come before hi is used as an index. The
    // zero geometry then gives a conductivity of 0.
    if (!(volume > 0)) return g;
    double extent[3];
    for (int a = 0; a < 3; ++a)
        extent[a] = double(store.axes[size_t(a)].c[size_t(hi[a])]) -
                    (lo[a] > 0 ? double(store.axes[size_t(a)].c[size_t(lo[a] - 1)]) : 0.0);
    // Scaling both sides by the root of the filled fraction makes d · b shrink by that fraction
    // itself: a colour filling a quarter of its box has s = 0.5. The ratio has no unit, so grun
    // enters only below.
    const double s = std::sqrt(volume / (extent[0] * extent[1] * extent[2]));
    int dAxis, bAxis;
    ruleAxes(e.rule, dAxis, bAxis);
    g.d = s * extent[dAxis] * store.grun;
    g.b = s * extent[bAxis] * store.grun;

    // A face across the width axis is adiabatic unless a cell of the colour in that layer has,
    // beyond the face, a conducting neighbour or an environment that exchanges heat.
    for (int side = 0; side < 2; ++side) {
        const int layer = side == 0 ? lo[bAxis] : hi[bAxis];
        const int step = side == 0 ? -1 : 1;
        bool adiabatic = true;
        for (int k = lo[2]; k <= hi[2] && adiabatic; ++k)
            for (int j = lo[1]; j <= hi[1] && adiabatic; ++j)
                for (int i = lo[0]; i <= hi[0] && adiabatic; ++i) {
                    int p[3] = {i, j, k};
                    if (p[bAxis] != layer || cells.at(i, j, k) != colour) continue;
                    // The layer is the outermost of the colour, so the cell beyond it never has
                    // the same colour.
                    p[bAxis] += step;
                    const int16_t nb = cells.at(p[0], p[1], p[2]);
                    if (nb < 0) continue;
                    const ColourEntry& ne = store.colours[size_t(nb)];
                    if (ne.isMaterial() || ne.hglo != 0) adiabatic = false;
                }
        if (adiabatic) ++g.adiabaticFaces;
    }
    return g;
}

double cavityConductivity(const ModelStore& store, int colour, double dT, double tm)
{
    const ColourEntry& e = store.colours[size_t(colour)];
    const CavityGeometry g = cavityGeometry(store, colour);
    double d = g.d, b = g.b;
    double ha = 0;
    if (d != 0) {
        const double h1 = e.con1 / d;
        const double h2 = e.con2 * std::pow(d * d * d * dT, double(e.con3)) / d;
        ha = b >= 0.005 ? std::max(h1, h2) : h1;
    }
    // Must precede the division by b below.
    if (d <= 0 || b <= 0) return 0.0;
    if (g.adiabaticFaces == 1) b = 2 * b;
    // Adiabatic faces make the cavity count as wider. With d = 0.05 and b = 0.1, r is 0.5 without
    // them, 0.25 with one and 0 with two, and the factor √(r² + 1) + 1 − r grows from 1.618 to
    // 1.781 and 2.
    const double r = g.adiabaticFaces == 2 ? 0.0 : d / b;
    const double t = tm + 273.16;
    double lambda = (9.2782e-08 * t * t * t * (std::sqrt(r * r + 1) + 1 - r) + ha) * d;
    if (e.rule >= 7) lambda *= 2;
    return lambda;
}

bool applyRules(ModelStore& store, bool rebuildCellGrid, bool measured)
{
    if (rebuildCellGrid || !store.cellGrid) {
        if (store.usable()) store.cellGrid = std::make_unique<CellGrid>(paintCellGrid(store));
    }
    bool changed = false;
    for (int c = 0; c < kColourCount; ++c) {
        ColourEntry& e = store.colours[size_t(c)];
        if (!e.used || e.type == ColourType::Material || e.rule == 0) continue;
        if (e.isEnvironment()) {
            const float h = boundaryRuleCoefficient(e.rule, e.hglo);
            if (std::fabs(h - e.hglo) > 0.001f) changed = true;
            e.hglo = h;
            continue;
        }
        double dT = store.settings.dtas, tm = 10.0;
        // A colour whose extremes were never evaluated (no nodes) keeps the assumed values.
        if (measured && e.tmin <= e.tmax) {
            dT = double(e.tmax) - double(e.tmin);
            tm = (double(e.tmax) + double(e.tmin)) / 2;
        }
        const double lambda = cavityConductivity(store, c, dT, tm);
        // A smaller difference leaves the old value in place, so small steps add up against the
        // last stored one: from 0.1117, a result of 0.11175 is dropped and 0.1119 is stored.
        if (std::fabs(lambda - e.lamb) > 0.0001) {
            e.lamb = float(lambda);
            changed = true;
        }
    }
    if (changed) {
        store.modified = true;
        store.fieldPresent = false;
    }
    return changed;
}

}  // namespace velda
