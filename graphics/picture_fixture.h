#pragma once
// Solved-looking models for the picture tests: the field is made by hand, not by the solver.
#include <cmath>
#include <memory>

#include "core/model/cell_grid.h"
#include "core/model/colour_palette.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "graphics/test_models.h"

namespace velda::testing_models {

/// Numbers the nodes as the solver does (a grid point is a node when a conducting cell touches
/// it) and sets every node's temperature to fn(x, y, z) of its model coordinates.
template <class Fn>
void makeField(ModelStore& s, Fn fn)
{
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    const int nx = s.nx(), ny = s.ny(), nz = s.nz();
    s.nodeGrid = std::make_unique<NodeGrid>(nx, ny, nz);
    int32_t count = 0;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j)
            for (int k = 0; k <= nz; ++k) {
                bool node = false;
                for (int a = i - 1; a <= i && !node; ++a)
                    for (int b = j - 1; b <= j && !node; ++b)
                        for (int c = k - 1; c <= k && !node; ++c) {
                            const int colour = s.cellGrid->at(a, b, c);
                            node = colour >= 0 && s.colours[size_t(colour)].isMaterial();
                        }
                if (node) s.nodeGrid->ref(i, j, k) = count++;
            }
    s.field = std::make_unique<TemperatureField>(count, count);
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j)
            for (int k = 0; k <= nz; ++k) {
                const int32_t v = s.nodeGrid->at(i, j, k);
                if (v >= 0)
                    (*s.field)[size_t(v)] =
                        fn(s.planeCoordinate(0, i), s.planeCoordinate(1, j), s.planeCoordinate(2, k));
            }
    s.fieldPresent = true;
}

/// A rainbow-like scale of five colours.
inline ColourScale testScale()
{
    ColourScale scale;
    scale.applyScaleText("N=5\nC=0 0 255\nC=0 255 255\nC=0 255 0\nC=255 255 0\nC=255 0 0\n", "test.rgb");
    return scale;
}

/// A 2D wall corner (one cell thick along Z): an L of brick (colour 2) and insulation (3)
/// between outside air (colour 10, 0 °C) and inside air (11, 20 °C).
inline void makeCorner2D(ModelStore& s)
{
    makeModel(s, {0.3f, 0.1f, 0.1f, 0.2f, 0.3f, 0.3f}, {0.3f, 0.1f, 0.1f, 0.2f, 0.3f, 0.3f}, {1.0f},
              {{10, 0, 6, 0, 6, 0, 1},
               {2, 1, 3, 1, 6, 0, 1},
               {2, 1, 6, 1, 3, 0, 1},
               {3, 3, 4, 3, 6, 0, 1},
               {3, 3, 6, 3, 4, 0, 1},
               {11, 4, 6, 4, 6, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0x3050C0, 0.9f);
    defineColour(s, 3, ColourType::Material, 0x40E0E0, 0.04f);
    defineColour(s, 10, ColourType::Boundary, 0xFFC080, 1, 0, 25);
    defineColour(s, 11, ColourType::Boundary, 0x80FFC0, 1, 20, 7.7f);
    makeField(s, [](double x, double y, double) { return 20.0 * std::min(x, y) / 1.3; });
}

/// A 3D block on a slab, materials 2 and 4 with outside air 10 around.
inline void makeBlocks3D(ModelStore& s)
{
    makeModel(s, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.3f, 0.5f},
              {{2, 0, 4, 0, 3, 0, 2}, {4, 1, 3, 1, 2, 2, 3}});
    defineColour(s, 2, ColourType::Material, 0x3050C0, 1.7f);
    defineColour(s, 4, ColourType::Material, 0x30C050, 0.2f);
    makeField(s, [](double x, double y, double z) { return 2 + 4 * x + 3 * y + 6 * z; });
}

}  // namespace velda::testing_models
