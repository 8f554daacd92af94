#pragma once
// "Nieuwe kleur...": the lowest colour number not in use becomes a fresh colour of a chosen type,
// with the values of a material chosen for it or of an environment asked for.
#include <optional>
#include <string>

#include "core/model/colour_entry.h"
#include "core/model/colour_material.h"
#include "core/model/messages.h"

namespace velda {

class ModelStore;

/// An environment a new colour starts as.
struct NewColourEnvironment {
    std::string name;          ///< Windows-1252 bytes; empty: the name after its type
    double temperature = 20;   ///< °C
    double coefficient = 7.7;  ///< W/(m²·K)
};

/// What a new colour is made of: its type and the values it starts with besides the defaults.
struct NewColour {
    ColourType type = ColourType::Material;
    std::optional<ColourMaterial> material;           ///< a material chosen for it (type Material)
    std::optional<NewColourEnvironment> environment;  ///< for an environment's type
};

/// The lowest colour number whose entry is not used, or −1 when all 256 are.
int lowestUnusedColour(const ModelStore& store);

/// Makes the lowest unused colour a used colour of `colour.type` with the defaults of a fresh
/// entry (its display colour stays the palette's) and a name after its type, then gives it the
/// material's or the environment's values: one edit. Returns its number, or −1 with message
/// "Alle 256 kleuren zijn al in gebruik." when none is free, changing nothing.
int addNewColour(ModelStore& store, const NewColour& colour, MessageSink& sink);
/// A new colour of `type` with only the defaults.
int addNewColour(ModelStore& store, ColourType type, MessageSink& sink);

/// The name a new colour of `type` gets.
const char* newColourName(ColourType type);

}  // namespace velda
