#pragma once
// "Nieuwe kleur...": the lowest colour number not in use becomes a fresh colour of a chosen type.
#include "core/model/colour_entry.h"
#include "core/model/messages.h"

namespace velda {

class ModelStore;

/// The lowest colour number whose entry is not used, or −1 when all 256 are.
int lowestUnusedColour(const ModelStore& store);

/// Makes the lowest unused colour a used colour of `type` with the defaults of a fresh entry
/// (its display colour stays the palette's) and a name after its type. Returns its number, or −1
/// with message "Alle 256 kleuren zijn al in gebruik." when none is free.
int addNewColour(ModelStore& store, ColourType type, MessageSink& sink);

/// The name a new colour of `type` gets.
const char* newColourName(ColourType type);

}  // namespace velda
