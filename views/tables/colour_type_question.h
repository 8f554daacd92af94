#pragma once
// The question of "Nieuwe kleur...": which kind of colour to make. The blocks table and the
// section editor ask it the same way.
#include <optional>

#include "core/model/colour_entry.h"

class QWidget;

namespace velda {

/// Asks for the kind of a new colour (material, boundary, cavity, zone); empty when cancelled.
std::optional<ColourType> askNewColourType(QWidget* parent);

}  // namespace velda
