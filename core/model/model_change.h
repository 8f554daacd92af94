#pragma once
// What every edit of the geometry or the colours leaves behind in the store.
namespace velda {

class ModelStore;

/// After an edit: sets `modified`, clears `fieldPresent` and the result summary, releases the
/// cell grid, node grid and temperature field, and recomputes the coordinates, the extents and
/// the flanking elements. Recording the undo state and refreshing the views are the caller's.
void markModelChanged(ModelStore& store);

}  // namespace velda
