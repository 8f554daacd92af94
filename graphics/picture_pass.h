#pragma once
// What one drawing pass works with: the store, the chosen items, the projection of model points
// to the View and the way lines are drawn (thick lines in a section, hidden-line clipped in the
// perspective).
#include <cstdint>
#include <vector>

#include "graphics/interruption.h"
#include "graphics/matrix4.h"
#include "graphics/picture_types.h"
#include "graphics/surface.h"
#include "graphics/thick_line.h"

namespace velda {

class ModelStore;
class FaceList;
class SectionView;
class ColourScale;
class StreamFunction;
struct Face;

struct PicturePass {
    ModelStore& store;
    const FaceList& faces;
    Surface& surface;
    Interruption interruption;
    const ColourScale* scale = nullptr;
    const StreamFunction* stream = nullptr;  ///< heat-flow values of a two-dimensional model
    bool perspective = false;
    const SectionView* section = nullptr;
    Matrix4 matrix;  ///< perspective: model coordinates to View pixels
    int W = 0, H = 0;
    std::vector<DrawItem> items;
    bool fluxMode = false;  ///< the flux range and styles are exchanged in

    /// The items whose bounding boxes may meet the box [x0, x1] × [y0, y1], from index `first`
    /// on, in increasing order: every other item lies wholly beside the box. Built on first use
    /// from the items of the pass.
    void candidateItems(double x0, double y0, double x1, double y1, size_t first, std::vector<uint32_t>& out) const;

    PicturePass(ModelStore& s, const FaceList& f, Surface& surf) : store(s), faces(f), surface(surf) {}
    PicturePass(const PicturePass&) = delete;
    PicturePass& operator=(const PicturePass&) = delete;

    /// The screen point of grid point (i, j, k), plane indices.
    ScreenPoint project(int i, int j, int k) const;
    /// A line between two projected grid points.
    void drawLine(const ScreenPoint& a, const ScreenPoint& b, const Pen& pen) const;
    const Face& faceOf(const DrawItem& item) const;

private:
    // Screen tiles listing the items whose bounding boxes meet them, in increasing order.
    struct ItemTiles {
        int columns = 0, rows = 0;
        double tileW = 1, tileH = 1;
        std::vector<uint32_t> start;  ///< columns·rows + 1 offsets into `items`
        std::vector<uint32_t> items;
    };
    void buildTiles() const;
    mutable ItemTiles m_tiles;
    mutable bool m_tilesBuilt = false;
};

/// Exchanges the temperature range and isotherm styles with the flux range and styles while it
/// lives, so that contouring and band fills read the flux values from the temperature fields.
class FluxModeExchange {
public:
    FluxModeExchange(PicturePass& pass);
    ~FluxModeExchange();
    FluxModeExchange(const FluxModeExchange&) = delete;
    FluxModeExchange& operator=(const FluxModeExchange&) = delete;

private:
    void swap();
    PicturePass& m_pass;
};

}  // namespace velda
