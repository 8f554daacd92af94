#pragma once
// The JSON form of a model: the interchange format for scripts and parametric studies. It
// mirrors the keys of the model file; texts are UTF-8 there and Windows-1252 in the store.
#include <string>
#include <string_view>

#include "core/model/json_parse.h"

namespace velda {

class ModelStore;
struct ParameterSet;

/// The model in the store as JSON text (all keys, two-space indentation, final line end).
std::string modelToJson(const ModelStore& store);

/// Fills the store (after resetModel with `params`) from JSON text. Keys left out take the value
/// of a reset model or a fresh colour. Throws ModelJsonError for malformed JSON, an unknown key or
/// a value that the model file reader would refuse; the store is then reset.
void modelFromJson(ModelStore& store, const ParameterSet& params, std::string_view json);

}  // namespace velda
