// The Python module `velda`: open, change, calculate and save VELDA models from Python.
#include <pybind11/pybind11.h>

#include "python/bindings.h"

namespace py = pybind11;

// Runs once, at the first import. An exception thrown here makes the import fail.
PYBIND11_MODULE(velda, m)
{
    m.doc() = R"(VELDA: steady heat flow through building details (EN ISO 10211).

Open a model, build and change it, calculate, read the results and draw them:

    import velda
    model = velda.open("balcony.vdt")
    model.colour(12).lamb = 0.030
    model.set_width("x", 5, 160)      # dimension interval 5 of X, model units
    steel = model.new_colour("material")
    steel.lamb = 50
    model.add_block(steel.number, x=(3, 6), y=(0, 1), z=(15, 16))
    result = model.solve(threads=2)
    print(result.quantities["psi"])
    t = result.temperatures          # NumPy array, shape (nx+1, ny+1, nz+1)
    model.picture("detail.png", projection=3, fill="temperatures", isotherms=True)

The grid: Model.planes, insert_plane, move_plane, delete_plane, set_width. The blocks:
Model.blocks, add_block, set_block, delete_block, move_block. The colours: Model.colour (lamb,
temp, hglo, name, rule), new_colour. The settings behind the result list: Model.flanking(1..3),
Model.report_options, Model.quantities(). The results: Result.quantities, colours,
colour_table (NumPy arrays for pandas), temperatures, node_temperatures; Model.report and
Model.picture write what velda-cli writes.

Every edit goes through the program's own edit. Refused values raise velda.RefusedError with
the program's Dutch message, its number as the attribute `number`, and leave the model as it
was; a plane or block position that does not exist raises IndexError. Files that cannot be
read or written raise velda.VeldaError.)";
    // The two exception classes are made by calling Python's `type` with a name, bases and a
    // dictionary, because that allows a docstring, class attributes and two base classes.
    py::object exception = py::module_::import("builtins").attr("Exception");
    py::object valueError = py::module_::import("builtins").attr("ValueError");
    py::dict doc;
    doc["__doc__"] = "A failure of VELDA: `text` is the program's message, `number` its number.";
    // Makes tracebacks show velda.VeldaError, since a class made through `type` in C++ has no
    // module of its own to take the name from.
    doc["__module__"] = "velda";
    // A default on the class, so `number` can be read from any instance, also one that was raised
    // without setting it. RefusedError inherits it.
    doc["number"] = 0;
    py::object veldaError =
        py::reinterpret_borrow<py::object>((PyObject*)&PyType_Type)("VeldaError", py::make_tuple(exception), doc);
    py::dict refusedDoc;
    refusedDoc["__doc__"] = "A value or edit that VELDA refuses; the model is unchanged.";
    refusedDoc["__module__"] = "velda";
    // With both bases, `except velda.VeldaError` and `except ValueError` each catch a refusal.
    // VeldaError must exist before this call.
    py::object refusedError = py::reinterpret_borrow<py::object>((PyObject*)&PyType_Type)(
        "RefusedError", py::make_tuple(veldaError, valueError), refusedDoc);
    m.attr("VeldaError") = veldaError;
    m.attr("RefusedError") = refusedError;

    // The order matters: bindSolve and bindSettings look up the attribute Model that bindModel
    // creates. Placed before it, they would find no such attribute and the import would fail.
    velda::python::bindResult(m);
    velda::python::bindModel(m);
    velda::python::bindSolve(m);
    velda::python::bindGeometry(m);
    velda::python::bindSettings(m);
    velda::python::bindPicture(m);
}
