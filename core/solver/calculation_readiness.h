#pragma once
// Whether a model can be calculated at all: its used colours must hold a material kind (the
// object that conducts) and an environment kind (where heat enters or leaves). The program
// enables its solve command by this rule and velda-cli solve refuses by it, with the same text.
#include <string>

namespace velda {

class ModelStore;

/// Why the model cannot be calculated, as a Dutch message; empty when it can.
std::string calculationRefusal(const ModelStore& store);

/// True when calculationRefusal is empty.
bool canCalculate(const ModelStore& store);

}  // namespace velda
