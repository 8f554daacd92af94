/*
 * Carries a solved temperature field from one grid to another by way of the plane coordinates, so
 * the two grids need not share planes or node numbers. sampleField unpacks the field from node
 * order into grid-point order and must run while the store still holds the solved field with its
 * matching node grid. startFromSample then reads that copy against the store's new grid and writes
 * one start value per node, followed by the zone values. Both rely on the field holding the nodes
 * first and the zones after them.
 */
#include "core/solver/field_sample.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"

namespace velda {

namespace {

// Zone z is stored at index nodes + z of the field, so the test against size keeps a zone number
// the field has no place for from being read or written.
bool zoneColour(const ColourEntry& c, int32_t nodes, int32_t size)
{
    return c.type == ColourType::ZoneBoundary && c.zone >= 0 && nodes + c.zone < size;
}

/// The interval of `planes` that holds `x` and the share of the way through it.
std::pair<size_t, double> locate(const std::vector<double>& planes, double x)
{
    if (planes.size() < 2) return {0, 0.0};
    // The index is held to 0..size − 2 so that planes[i + 1] exists. With planes 0, 1, 3, x = 2
    // gives interval 1 and share 0.5; x = 3 finds no plane above it and gives interval 1 with
    // share 1. Places outside the planes clamp to the nearest end, so nothing is extrapolated.
    const auto above = std::upper_bound(planes.begin(), planes.end(), x);
    const size_t i = std::min(size_t(std::max<std::ptrdiff_t>(above - planes.begin() - 1, 0)), planes.size() - 2);
    const double width = planes[i + 1] - planes[i];
    return {i, width > 0 ? std::clamp((x - planes[i]) / width, 0.0, 1.0) : 0.0};
}

}  // namespace

FieldSample sampleField(const ModelStore& store)
{
    FieldSample s;
    if (!store.fieldPresent || !store.field || !store.nodeGrid) return s;
    const NodeGrid& g = *store.nodeGrid;
    const TemperatureField& f = *store.field;
    for (int a = 0; a < 3; ++a) {
        const Axis& axis = store.axis(a);
        for (int i = 0; i <= axis.n; ++i) s.planes[size_t(a)].push_back(axis.planeCoordinate(i));
    }
    s.temperatures.resize(g.size());
    const int32_t* nodes = g.data();
    for (size_t i = 0; i < g.size(); ++i)
        s.temperatures[i] = nodes[i] >= 0 ? f[size_t(nodes[i])] : std::numeric_limits<double>::quiet_NaN();
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        if (!zoneColour(e, f.nodeCount(), f.size())) continue;
        s.zoned[size_t(c)] = true;
        s.zoneTemperatures[size_t(c)] = e.zoneTemperature;
    }
    return s;
}

bool startFromSample(ModelStore& store, const FieldSample& sample)
{
    if (sample.temperatures.empty() || !store.field || !store.nodeGrid) return false;
    const size_t px = sample.planes[0].size(), py = sample.planes[1].size();
    const auto at = [&](size_t i, size_t j, size_t k) { return sample.temperatures[i + px * (j + py * k)]; };
    const NodeGrid& g = *store.nodeGrid;
    TemperatureField& f = *store.field;
    // The axes are independent, so each plane is located once here instead of once per node.
    std::array<std::vector<std::pair<size_t, double>>, 3> place;
    for (int a = 0; a < 3; ++a) {
        const Axis& axis = store.axis(a);
        for (int i = 0; i <= axis.n; ++i)
            place[size_t(a)].push_back(locate(sample.planes[size_t(a)], axis.planeCoordinate(i)));
    }
    for (int k = 0; k < g.pointsZ(); ++k)
        for (int j = 0; j < g.pointsY(); ++j)
            for (int i = 0; i < g.pointsX(); ++i) {
                const int32_t node = g.at(i, j, k);
                if (node < 0) continue;
                const auto [ci, wi] = place[0][size_t(i)];
                const auto [cj, wj] = place[1][size_t(j)];
                const auto [ck, wk] = place[2][size_t(k)];
                // A corner without a node (an environment's side of a face) is left out and the
                // other corners' weights count in its place; if only such corners carry weight,
                // the plain mean of the corners that have nodes.
                double sum = 0, weight = 0, plain = 0;
                int present = 0;
                for (int c = 0; c < 8; ++c) {
                    // The bits of c pick the corner: c = 5 is the upper one in x and z and the
                    // lower one in y.
                    const size_t di = c & 1, dj = (c >> 1) & 1, dk = (c >> 2) & 1;
                    // locate leaves room for the upper corner unless an axis has fewer than two
                    // planes; this keeps the index inside the sample then.
                    if ((di && ci + 1 >= px) || (dj && cj + 1 >= py) || (dk && ck + 1 >= sample.planes[2].size()))
                        continue;
                    const double t = at(ci + di, cj + dj, ck + dk);
                    if (std::isnan(t)) continue;
                    const double w = (di ? wi : 1 - wi) * (dj ? wj : 1 - wj) * (dk ? wk : 1 - wk);
                    sum += w * t;
                    weight += w;
                    plain += t;
                    ++present;
                }
                // Dividing by the weight present rescales the rest: corners of 20 and 40 with
                // weights 0.5 and 0.25 give 20 / 0.75 ≈ 26.7. The threshold avoids dividing by
                // zero or by rounding residue. With no corner present the node keeps the value the
                // field already had.
                if (weight > 1e-9)
                    f[size_t(node)] = sum / weight;
                else if (present > 0)
                    f[size_t(node)] = plain / present;
            }
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        // The colour must have had a zone in the sample and have one now; otherwise the zone's
        // start value stays as it was.
        if (sample.zoned[size_t(c)] && zoneColour(e, f.nodeCount(), f.size()))
            f[size_t(f.nodeCount() + e.zone)] = sample.zoneTemperatures[size_t(c)];
    }
    return true;
}

}  // namespace velda
