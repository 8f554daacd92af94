#pragma once
// The seven kinds of view of a document, in the order of the document templates.
namespace velda {

enum class ViewKind { Graph, Raster, Coordinates, Dimensions, Colours, Clip, Results };
constexpr int kViewKindCount = 7;

}  // namespace velda
