#include "core/model/model_change.h"

#include "core/model/flanking.h"
#include "core/model/model_store.h"

namespace velda {

void markModelChanged(ModelStore& store)
{
    store.modified = true;
    store.fieldPresent = false;
    store.summary = ResultSummary{};
    store.releaseSolverArrays();
    store.recomputeCoordinatesAndExtents();
    store.faceCount = 0;
    store.zoneCount = 0;
    if (store.usable()) {
        computeFlankingAreas(store);
        computeFlankingTransmittances(store);
        // The transmittances paint a cell grid; an edit leaves none behind.
        store.releaseSolverArrays();
    }
}

}  // namespace velda
