#pragma once
// From the painted grid to the linear system: node numbering, zones, the pattern and assembly.
#include <array>
#include <cstdint>

#include "core/solver/parallel.h"
#include "core/solver/system_matrix.h"

namespace velda {

class CellGrid;
class ModelStore;
class InterruptionPoll;

/// The colour properties as the discretisation reads them, one entry per colour number.
struct ColourRoles {
    std::array<bool, 256> conducting{};  ///< Material or Cavity
    std::array<bool, 256> environment{}; ///< any other type
    std::array<int32_t, 256> zone{};     ///< zone number of a ZoneBoundary colour, −1 otherwise
};
ColourRoles colourRoles(const ModelStore& store);

/// Which colour numbers occur in the cells of the grid.
std::array<bool, 256> paintedColours(const CellGrid& grid);

/// Fills the store's node grid from its cell grid: a grid point is a node when one of the up to
/// eight cells around it conducts (whatever its conductivity). Nodes are numbered with i outermost
/// and k innermost. Returns Nc.
int32_t numberNodes(ModelStore& store, InterruptionPoll* poll = nullptr, const ParallelSettings& parallel = {});

/// Builds the row pattern of the system for the store's node grid (and zone count, after
/// validateZones): the grid lines, the neighbour columns and the corner–zone couplings. Sizes
/// the coefficient arrays.
void buildPattern(const ModelStore& store, SystemMatrix& m, InterruptionPoll* poll = nullptr,
                  const ParallelSettings& parallel = {});

/// Fills the coefficients and the right-hand side from the current colour properties (also the
/// zone couplings, so that a changed surface coefficient is taken up).
void assemble(const ModelStore& store, SystemMatrix& m, InterruptionPoll* poll = nullptr,
              const ParallelSettings& parallel = {});

}  // namespace velda
