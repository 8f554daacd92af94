#pragma once
// What one drawing pass works with: the store, the chosen items, the projection of model points
// to the View and the way lines are drawn (thick lines in a section, hidden-line clipped in the
// perspective).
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

    PicturePass(ModelStore& s, const FaceList& f, Surface& surf) : store(s), faces(f), surface(surf) {}

    /// The screen point of grid point (i, j, k), plane indices.
    ScreenPoint project(int i, int j, int k) const;
    /// A line between two projected grid points.
    void drawLine(const ScreenPoint& a, const ScreenPoint& b, const Pen& pen) const;
    const Face& faceOf(const DrawItem& item) const;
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
