#include "core/solver/heat_flows.h"

#include <cmath>
#include <limits>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"

namespace velda {

void computeTemperatureExtremes(ModelStore& store)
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
    for (int i = 0; i < cells.nx(); ++i)
        for (int j = 0; j < cells.ny(); ++j)
            for (int k = 0; k < cells.nz(); ++k) {
                const int16_t colour = cells.at(i, j, k);
                if (colour < 0) continue;
                ColourEntry& c = store.colours[size_t(colour)];
                for (int a = i; a <= i + 1; ++a)
                    for (int b = j; b <= j + 1; ++b)
                        for (int d = k; d <= k + 1; ++d) {
                            const int32_t n = nodes.at(a, b, d);
                            if (n < 0 || n >= t.size()) continue;
                            const float v = float(t[size_t(n)]);
                            if (v < c.tmin) {
                                c.tmin = v;
                                c.tminAt[0] = uint16_t(a), c.tminAt[1] = uint16_t(b), c.tminAt[2] = uint16_t(d);
                            }
                            if (v > c.tmax) {
                                c.tmax = v;
                                c.tmaxAt[0] = uint16_t(a), c.tmaxAt[1] = uint16_t(b), c.tmaxAt[2] = uint16_t(d);
                            }
                        }
            }
}

void computeHeatFlows(ModelStore& store, std::vector<float>& phi)
{
    for (ColourEntry& c : store.colours)
        if (c.used && c.isEnvironment()) c.heatIn = c.heatOut = 0;
    if (!store.cellGrid || !store.nodeGrid) return;
    const CellGrid& cells = *store.cellGrid;
    const NodeGrid& nodes = *store.nodeGrid;
    for (int i = 0; i < cells.nx(); ++i)
        for (int j = 0; j < cells.ny(); ++j)
            for (int k = 0; k < cells.nz(); ++k) {
                const int16_t colour = cells.at(i, j, k);
                if (colour < 0) continue;
                ColourEntry& c = store.colours[size_t(colour)];
                if (c.isMaterial() || (c.type == ColourType::Boundary && c.hglo == 0)) continue;
                for (int a = i; a <= i + 1; ++a)
                    for (int b = j; b <= j + 1; ++b)
                        for (int d = k; d <= k + 1; ++d) {
                            const int32_t n = nodes.at(a, b, d);
                            if (n < 0 || size_t(n) >= phi.size()) continue;
                            const float f = phi[size_t(n)];
                            if (f == 0) continue;
                            if (f > 0) c.heatIn += f;
                            else c.heatOut += -f;
                            phi[size_t(n)] = 0;
                        }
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
