/*
 * Judges a model by its cell counts and converts its single cell's width to metres.
 */
#include "core/model/two_dimensional.h"

#include "core/model/model_store.h"

namespace velda {

bool isTwoDimensional(const ModelStore& store) { return store.nx() < 2 || store.ny() < 2 || store.nz() < 2; }

double twoDimensionalDepth(const ModelStore& store)
{
    if (!isTwoDimensional(store)) return 0;
    // An axis with no cells also counts as flat; without a one-cell axis the depth is 0.
    const int axis = store.nz() == 1 ? 2 : store.ny() == 1 ? 1 : store.nx() == 1 ? 0 : -1;
    return axis < 0 ? 0.0 : double(store.grun) * double(store.axes[size_t(axis)].w[0]);
}

}  // namespace velda
