#pragma once
// The solution condensed per colour: lowest and highest corner temperature with their grid
// points, and for environments the heat entering and leaving the object through them.

#include "core/solver/parallel.h"

namespace velda {

class ModelStore;

/// Sets tmin/tmax and their grid points of every used colour from the store's field (cells
/// visited i outermost, their corners likewise; the first corner in that order wins a tie).
/// Colours without a node at their cells keep the start values.
void computeTemperatureExtremes(ModelStore& store, const ParallelSettings& parallel = {});

/// Sets heatIn/heatOut of the used environment colours from the store's field: the heat entering
/// each corner node from the environments is split between the colours around it by their own
/// surface couplings, so that every colour gets what crosses its own faces (Boundary colours with
/// hglo 0 take none). Per node and colour a positive flow counts as heat in, a negative one as
/// heat out. Zone temperatures come from the field's zone variables.
void computeHeatFlows(ModelStore& store, const ParallelSettings& parallel = {});

/// The temperature at grid point (i, j, k), or NaN where there is no node or no field.
double temperatureAt(const ModelStore& store, int i, int j, int k);

}  // namespace velda
