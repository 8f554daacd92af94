#pragma once
// What the exception that ends a calculation early means for its result: the one mapping that
// the driver, the program's calculation window, velda-cli and the Python module all go by.
#include <exception>
#include <string>

#include "core/model/messages.h"
#include "core/solver/solve_driver.h"

namespace velda {

/// Records in `result` how `error` ended the calculation: an interruption sets `interrupted`
/// (the outcome stays Success); running out of memory gives outcome OutOfMemory with message
/// 291 "Onvoldoende geheugen"; a CalculationFailure its outcome, its message and, for a zone
/// violation, the zone and cell. `converged` is cleared. Any other exception is rethrown, as it
/// is a fault rather than an end of a calculation.
void recordCalculationEnd(CalculationResult& result, const std::exception_ptr& error);

/// The message a failed calculation shows: its own, or 291 "Onvoldoende geheugen" for a result
/// that has none (one made outside the driver and this rule).
Message failureMessage(const CalculationResult& result);

/// Records a calculation ended by an exception that `recordCalculationEnd` does not know (a
/// program fault, `what` its text) as outcome ProgramFault with message 2350, for a program that
/// must go on: the user keeps the model and can save it.
void recordProgramFault(CalculationResult& result, const std::string& what);

}  // namespace velda
