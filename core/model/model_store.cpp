/*
 * Keeps the model at fixed capacity, with counts telling how much of it is in use, and returns it
 * to defaults, derives values from it and answers queries about it. After a model is filled,
 * recomputeDerived has to run before the cut box, extents and flanking results match the axes.
 */
#include "core/model/model_store.h"

#include <cmath>

#include "core/model/cell_grid.h"
#include "core/model/flanking.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"

namespace velda {

// Copies field by field because the remaining fields, such as rule and con1 to con3, must keep
// their values through a reset.
void resetColourFields(ColourEntry& c)
{
    const ColourEntry fresh;
    c.used = fresh.used;
    c.type = fresh.type;
    c.name = fresh.name;
    c.patt = fresh.patt;
    c.lamb = fresh.lamb;
    c.temp = fresh.temp;
    c.hglo = fresh.hglo;
    c.hfrs = fresh.hfrs;
}

ModelStore::ModelStore(const Capacities& capacities) : m_capacities(capacities)
{
    for (Axis& a : axes) {
        a.w.assign(m_capacities.mcrd, 0.0f);
        a.c.assign(m_capacities.mcrd, 0.0f);
    }
    blocks.assign(m_capacities.mblk, Block{});
}

// Defined here, where the grid and field classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
ModelStore::~ModelStore() = default;

void ModelStore::releaseSolverArrays()
{
    cellGrid.reset();
    nodeGrid.reset();
    field.reset();
    coupling = CouplingCoefficients{};
}

// Storage keeps its size; only the counts drop to 0. The cut box, extents, documentPath and
// modified are left as they are.
void ModelStore::resetModel(const ParameterSet& params)
{
    releaseSolverArrays();
    title.clear();
    for (ColourEntry& c : colours) resetColourFields(c);
    for (Axis& a : axes) a.n = 0;
    blockCount = 0;
    for (FlankingElement& f : flanking) f = FlankingElement{};
    grun = params.grun;
    settings = params.settings;
    ranges = params.ranges;
    lineStyles = params.lines;
    vwpt[0] = vwpt[1] = 30;
    report = ReportOptions{};
    summary = ResultSummary{};
    fieldPresent = false;
}

void ModelStore::resetCutBox() { cutBox = CutBox{0, nx(), 0, ny(), 0, nz()}; }

void ModelStore::recomputeCoordinatesAndExtents()
{
    for (Axis& a : axes) a.recomputeCoordinates();
    extents = computeExtents();
}

Extents ModelStore::computeExtents() const
{
    Extents e;
    e.X = axes[0].length();
    e.Y = axes[1].length();
    e.Z = axes[2].length();
    e.centre[0] = e.X / 2;
    e.centre[1] = e.Y / 2;
    e.centre[2] = e.Z / 2;
    // Lengths 6, 4 and 12 give the centre 3, 2, 6 and a half diagonal of √49 = 7.
    e.halfDiagonal = std::sqrt(e.centre[0] * e.centre[0] + e.centre[1] * e.centre[1] + e.centre[2] * e.centre[2]);
    return e;
}

void ModelStore::recomputeDerived()
{
    for (Axis& a : axes) a.recomputeCoordinates();
    resetCutBox();
    extents = computeExtents();
    faceCount = 0;
    zoneCount = 0;
    // Areas go before transmittances, after the coordinates are up to date.
    computeFlankingAreas(*this);
    computeFlankingTransmittances(*this);
}

bool ModelStore::usable() const
{
    for (const Axis& a : axes)
        if (a.n < 1) return false;
    // Planes run from 0 to n inclusive, and equal bounds pass.
    for (const Block* b = blockBegin(); b != blockEnd(); ++b)
        if (b->x1 > b->x2 || b->x2 > nx() || b->y1 > b->y2 || b->y2 > ny() || b->z1 > b->z2 || b->z2 > nz())
            return false;
    return true;
}

int ModelStore::nthUsedColour(int n) const
{
    int seen = 0;
    // With colours 0, 3 and 7 used, n = 2 gives 3, and n = 0 or 4 gives −1.
    for (int c = 0; c < kColourCount; ++c)
        if (colours[size_t(c)].used && ++seen == n) return c;
    return -1;
}

int ModelStore::usedColourRow(int colour) const
{
    int before = 0;
    for (int c = 0; c < colour && c < kColourCount; ++c)
        if (colours[size_t(c)].used) ++before;
    return before + 1;
}

bool ModelStore::hasUsedColourOfType(ColourType t) const
{
    for (const ColourEntry& c : colours)
        if (c.used && c.type == t) return true;
    return false;
}

}  // namespace velda
