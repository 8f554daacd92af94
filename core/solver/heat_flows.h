#pragma once
// The solution condensed per colour: lowest and highest corner temperature with their grid
// points, and for environments the heat entering and leaving the object through them.
#include <vector>

#include "core/solver/parallel.h"

namespace velda {

class ModelStore;

/// Sets tmin/tmax and their grid points of every used colour from the store's field (cells
/// visited i outermost, their corners likewise; the first corner in that order wins a tie).
/// Colours without a node at their cells keep the start values.
void computeTemperatureExtremes(ModelStore& store, const ParallelSettings& parallel = {});

/// Credits each corner node's boundary flow (W, one per corner) to the first environment cell
/// around it in visiting order (Boundary cells with hglo 0 take none) and sets heatIn/heatOut of
/// the used environment colours. The flows of credited nodes are set to 0.
void computeHeatFlows(ModelStore& store, std::vector<float>& boundaryFlows, const ParallelSettings& parallel = {});

/// The temperature at grid point (i, j, k), or NaN where there is no node or no field.
double temperatureAt(const ModelStore& store, int i, int j, int k);

}  // namespace velda
