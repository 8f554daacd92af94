#pragma once
// The fixed-function OpenGL steps shared by the 3D view and the preview: the camera with its
// lighting, compiling a mesh into a display list, drawing outline edges. A context is current.
#include <cstdint>
#include <vector>

#include "graphics/face_list.h"
#include "graphics/view_state.h"
#include "views/scene_model/scene_mesh.h"
#include "views/scene_model/scene_overlay.h"

namespace velda {

class ModelStore;

/// Projection, the light fixed to the eye, colour tracking and the camera's view matrix.
void setSceneCamera(const CameraFrame& frame);
/// A display list holding the mesh's triangles; its handle.
uint32_t compileMesh(const ColourMesh& mesh);
/// Draws the triangles at once, without a list.
void drawMesh(const ColourMesh& mesh);
/// Lines over the object: 3 pixels white, then 1 pixel black, without depth test or lighting.
void drawOutlineEdges(const ModelStore& store, const std::vector<OutlineEdge>& edges);
/// The strokes of a table's overlay in their order, without depth test or lighting.
void drawOverlayStrokes(const std::vector<OverlayStroke>& strokes);

}  // namespace velda
