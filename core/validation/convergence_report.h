#pragma once
// The grid-convergence study of a model as an engineer hands it to a reviewer: the levels with
// their cost, a table of every quantity per level with order, Richardson estimate, error band and
// the refinement criterion, and plain words where the figures cannot be trusted; as terminal
// text, as Markdown and as JSON.
#include <string>

#include "core/validation/model_convergence.h"

namespace velda {

/// Plain words on what a quantity's figures mean where they need them (an order out of range,
/// values that do not converge monotonically, two levels only, an exact result); empty when
/// the three-level figures hold.
std::string convergenceNote(const ConvergenceQuantity& q);

/// The study for a terminal or the text output window (UTF-8, fixed-width columns); `model` names
/// the model in the heading.
std::string convergenceText(const ConvergenceStudy& study, const std::string& model);
/// The same as a Markdown document.
std::string convergenceMarkdown(const ConvergenceStudy& study, const std::string& model);
/// Every figure as JSON (values that could not be computed are null).
std::string convergenceJson(const ConvergenceStudy& study, const std::string& model);

}  // namespace velda
