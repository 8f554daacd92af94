#pragma once
// The parts of the Python module, one file each.
#include <pybind11/pybind11.h>

namespace velda::python {

void bindModel(pybind11::module_& m);     ///< velda.open, velda.Model, velda.Colour
void bindResult(pybind11::module_& m);    ///< velda.Result
void bindSolve(pybind11::module_& m);     ///< Model.solve
void bindGeometry(pybind11::module_& m);  ///< velda.Block, the planes and blocks of a Model
void bindSettings(pybind11::module_& m);  ///< velda.FlankingElement, velda.ReportOptions, Model.quantities
void bindPicture(pybind11::module_& m);   ///< Model.picture

}  // namespace velda::python
