#pragma once
// The ten kinds of view of a document, in the order of the document templates.
namespace velda {

enum class ViewKind { Graph, Raster, Coordinates, Dimensions, Colours, Clip, Results, Blocks, Section, Flanking };
constexpr int kViewKindCount = 10;

}  // namespace velda
