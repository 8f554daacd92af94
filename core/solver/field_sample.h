#pragma once

#include <array>
#include <vector>

#include "core/model/model_store.h"

namespace velda {

/// A solved field kept by grid point with the plane coordinates of its grid, so that a calculation
/// of the same model on another grid (a finer one of a convergence study) can start from it
/// instead of from a uniform field.
struct FieldSample {
    std::array<std::vector<double>, 3> planes;           ///< plane coordinates per axis, model units
    std::vector<double> temperatures;                    ///< per grid point, x fastest; NaN without a node
    std::array<float, kColourCount> zoneTemperatures{};  ///< per colour, of its zone
    std::array<bool, kColourCount> zoned{};              ///< the colour had a zone
};

/// The store's field by grid point; empty when it has no field.
FieldSample sampleField(const ModelStore& store);

/// Fills the store's new field (its nodes numbered, `store.field` made) by trilinear interpolation
/// of `sample` at each node's place, the weights of corners without a node left out; a zone takes
/// the temperature its colour's zone had. False, with nothing changed, when the sample is empty.
bool startFromSample(ModelStore& store, const FieldSample& sample);

}  // namespace velda
