#pragma once
// The JSON form of a model: the interchange format for scripts and parametric studies. It
// mirrors the keys of the model file; texts are UTF-8 there and Windows-1252 in the store.
#include <string>
#include <string_view>

#include "core/model/file_result.h"
#include "core/model/json_parse.h"

namespace velda {

class ModelStore;
struct ParameterSet;

/// The model in the store as JSON text (all keys, two-space indentation, final line end).
std::string modelToJson(const ModelStore& store);

/// Fills the store (after resetModel with `params`) from JSON text. Keys left out take the value
/// of a reset model or a fresh colour. Malformed JSON, an unknown key or a value that the model
/// file reader would refuse is a format error with the JSON path (or the line of a syntax
/// error), the refusal in `reason` and message 1019 "`displayPath`: refusal"; the store is then
/// reset.
FileResult modelFromJson(ModelStore& store, const ParameterSet& params, std::string_view json,
                         const std::string& displayPath = "JSON");

}  // namespace velda
