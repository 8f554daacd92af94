#pragma once
// The factories of the four reference cases, one file each.
#include <memory>

#include "core/validation/validation_case.h"

namespace velda {

std::unique_ptr<ValidationCase> makeIso10211Case1();
std::unique_ptr<ValidationCase> makeIso10211Case2();
std::unique_ptr<ValidationCase> makeIso10211Case3();
std::unique_ptr<ValidationCase> makeIso10211Case4();

/// The planes of an axis: `object` refined to `level`, with one environment cell of `before`
/// (mm, 0 for none) in front of it and one of `after` behind it.
std::vector<double> axisPlanes(const std::vector<double>& object, int level, double before, double after);

}  // namespace velda
