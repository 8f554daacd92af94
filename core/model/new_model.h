#pragma once
// A new, empty model: one cell per axis spanning the object, no blocks.
#include "core/model/messages.h"

namespace velda {

class ModelStore;
struct ParameterSet;

/// What the "Nieuw" dialog asks for.
struct NewModelSize {
    float grun = 1.0f;            ///< metres per model unit
    float length[3] = {1, 1, 1};  ///< object size along X, Y and Z, model units
};

/// Resets the store and makes a model of one cell per axis with the given lengths, no blocks and
/// no used colours; untitled, unmodified. A unit or length that is not a finite number above 0 is
/// refused with its message and the store is left as it was.
bool makeNewModel(ModelStore& store, const ParameterSet& params, const NewModelSize& size, MessageSink& sink);

}  // namespace velda
