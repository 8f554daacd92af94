/*
 * Supports the bindings on the border between Python and the model: hands calculated fields over
 * to the results that show them, raises messages as Python exceptions, and converts axes and
 * paths. The functions that call into Python need the GIL. Code that edits a model calls
 * retireField() first.
 */
#include "python/python_model.h"

#include <pybind11/pybind11.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace velda::python {

namespace py = pybind11;

void ModelState::retireField()
{
    const std::shared_ptr<FieldHold> hold = exported.lock();
    exported.reset();
    if (!hold || !store) return;
    // Moves the field only if it is the one the hold was made for; a newer field stays in the
    // store. Moving the pointer leaves the data at its address.
    if (hold->liveField == store->field.get()) hold->field = std::move(store->field);
    if (hold->liveNodes == store->nodeGrid.get()) hold->nodes = std::move(store->nodeGrid);
    store->fieldPresent = false;
    // The hold now owns its data, so it need not keep the model alive.
    hold->model.reset();
}

void raiseMessage(const Message& message, bool refusal)
{
    py::module_ velda = py::module_::import("velda");
    py::object error = velda.attr(refusal ? "RefusedError" : "VeldaError")(message.text);
    error.attr("number") = message.id;
    error.attr("text") = message.text;
    PyErr_SetObject(error.get_type().ptr(), error.ptr());
    throw py::error_already_set();
}

int axisNumber(const py::object& axis)
{
    if (py::isinstance<py::str>(axis)) {
        const std::string a = axis.cast<std::string>();
        if (a == "x" || a == "X") return 0;
        if (a == "y" || a == "Y") return 1;
        if (a == "z" || a == "Z") return 2;
    } else if (py::isinstance<py::int_>(axis)) {
        const int a = axis.cast<int>();
        if (a >= 0 && a <= 2) return a;
    }
    throw py::value_error("an axis is 'x', 'y', 'z' or 0, 1, 2");
}

std::string fsPath(const py::object& path)
{
    return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

std::string moduleDataFolder()
{
    if (const char* dir = std::getenv("VELDA_DATA_DIR"); dir && *dir) return dir;
    // The module of a build tree lies in BUILD/python, its data in BUILD/bin; an installed one
    // lies elsewhere and reads the installation's data.
    Dl_info info{};
    // For BUILD/bin this gives BUILD/python/; the closing slash keeps a folder such as
    // BUILD/python2 from matching.
    const std::string built = std::filesystem::path(VELDA_BUILD_DATA_DIR).parent_path().string() + "/python/";
    if (dladdr(reinterpret_cast<void*>(&moduleDataFolder), &info) && info.dli_fname &&
        std::string(info.dli_fname).rfind(built, 0) == 0)
        return VELDA_BUILD_DATA_DIR;
    return VELDA_INSTALLED_DATA_DIR;
}

}  // namespace velda::python
