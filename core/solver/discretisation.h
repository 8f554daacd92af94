#pragma once
// From the painted grid to the linear system: node numbering, zones, the pattern and assembly.
#include <array>
#include <cstdint>
#include <memory>

#include "core/solver/parallel.h"
#include "core/solver/system_matrix.h"

namespace velda {

class CellGrid;
class ModelStore;
class InterruptionPoll;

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

/// One environment face at a corner node B, with the coefficients that assembly gives it there:
/// B's row takes K·(T − (2·T_B + T_C + T_D)/4) from the face, with C and D B's neighbours along
/// the face's edges, T the environment temperature (0 for a zone face) and, for a zone face, also
/// −g·T_zone.
struct SurfaceCoupling {
    uint8_t colour = 0;      ///< the environment cell's colour
    float K = 0;             ///< quarter-face surface conductance, W/K (0 against a cell with lamb = 0)
    double g = 0;            ///< zone coupling coefficient (≤ 0) of a zone face, W/K; 0 for a Boundary
    int32_t c = -1, d = -1;  ///< the variables of C and D
};

/// The environment faces around the grid points of the store's cell grid and node grid, as
/// assembly sees them: so that a node's boundary flow can be split between the environments that
/// it touches.
class SurfaceCouplings {
public:
    explicit SurfaceCouplings(const ModelStore& store);
    ~SurfaceCouplings();
    /// The faces at grid point (i, j, k) with a nonzero K or g (at most 12, in `out`); returns
    /// their count.
    int at(int i, int j, int k, SurfaceCoupling out[12]) const;

private:
    struct View;
    std::unique_ptr<View> m_view;
};

}  // namespace velda
