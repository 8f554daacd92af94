#pragma once
// The perspective picture: the visible faces as seen by the 3D view's camera, filled front to
// back by the span renderer, and lines with their hidden parts removed.
#include "graphics/picture_pass.h"

namespace velda {

/// Builds the pass's items for the perspective (pass.matrix, W and H set).
void buildPerspectiveItems(PicturePass& pass);

/// The perspective fill for Materials (front colours) or BoundaryConditions (back colours).
void fillFaces(PicturePass& pass, FillMode mode);

}  // namespace velda
