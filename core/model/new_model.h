#pragma once
// A new, empty model: one cell per axis spanning the object, no blocks.
#include <optional>

#include "core/model/messages.h"

namespace velda {

class ModelStore;
struct ParameterSet;

/// What the "Nieuw" dialog asks for.
struct NewModelSize {
    float grun = 1.0f;            ///< metres per model unit
    float length[3] = {1, 1, 1};  ///< object size along X, Y and Z, model units
};

/// What is wrong with a size: the field (0 the unit, 1..3 the length along X, Y, Z) and its
/// message; nothing when the size can make a model.
struct NewModelRefusal {
    int field = 0;
    Message message;
};
std::optional<NewModelRefusal> newModelRefusal(const NewModelSize& size);

/// Resets the store and makes a model of one cell per axis with the given lengths, no blocks and
/// no used colours; untitled, unmodified. A unit or length that is not a finite number above 0 is
/// refused with its message and the store is left as it was.
bool makeNewModel(ModelStore& store, const ParameterSet& params, const NewModelSize& size, MessageSink& sink);

}  // namespace velda
