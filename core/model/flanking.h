#pragma once
// Areas and one-dimensional transmittances of the flanking elements.
namespace velda {

class ModelStore;

/// Sets A of the three flanking elements from their area boxes, m².
void computeFlankingAreas(ModelStore& store);

/// Sets U of the three flanking elements from the layers their U lines cross, W/(m²·K);
/// 0 for a line that does not run from environment through uniform layers to environment.
/// Paints the cell grid first when there is none.
void computeFlankingTransmittances(ModelStore& store);

}  // namespace velda
