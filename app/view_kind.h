#pragma once
// The nine kinds of view of a document, in the order of the document templates.
namespace velda {

enum class ViewKind { Graph, Raster, Coordinates, Dimensions, Colours, Clip, Results, Blocks, Section };
constexpr int kViewKindCount = 9;

}  // namespace velda
