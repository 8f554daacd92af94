#pragma once
// The eight kinds of view of a document, in the order of the document templates.
namespace velda {

enum class ViewKind { Graph, Raster, Coordinates, Dimensions, Colours, Clip, Results, Blocks };
constexpr int kViewKindCount = 8;

}  // namespace velda
