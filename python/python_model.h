#pragma once
// The state behind a Python `velda.Model`: its own store, parameters and data folder, and the
// fields that Python arrays still look at after the model moved on.
#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/parameter_set.h"
#include "core/model/temperature_field.h"

namespace velda::python {

/// The temperature field and node grid of one calculation, shared by its Result and the NumPy
/// arrays over them. While the model still holds them they live in its store; an edit or a new
/// calculation hands them over here (`retire`), so that an array never points at freed memory.
struct FieldHold;

/// One open model.
struct ModelState {
    std::string dataFolder;
    ParameterSet params;
    std::unique_ptr<ModelStore> store;
    std::string path;  ///< the file it was opened from or last saved to
    /// The field of the last Result handed to Python, while the store still holds it.
    std::weak_ptr<FieldHold> exported;

    /// Hands the store's field and node grid to the Result that shows them, if there is one
    /// still alive; called before anything that would release or overwrite them.
    void retireField();
};

struct FieldHold {
    std::shared_ptr<ModelState> model;        ///< keeps the store alive while the field is in it
    std::unique_ptr<TemperatureField> field;  ///< set once retired
    std::unique_ptr<NodeGrid> nodes;          ///< set once retired
    const TemperatureField* liveField = nullptr;
    const NodeGrid* liveNodes = nullptr;
    int nx = 0, ny = 0, nz = 0;
};

/// Raises `velda.VeldaError` (or its subclass `velda.RefusedError` when `refusal`) with the
/// message's text and its number as the attribute `number`.
[[noreturn]] void raiseMessage(const Message& message, bool refusal);

/// Keeps the first message an edit shows, for raising it.
class CollectingSink final : public MessageSink {
public:
    void show(int id, const std::string& text) override
    {
        if (!first.id) first = {id, text};
    }
    Message first;
};

/// An axis given as 'x', 'y', 'z' (either case) or 0, 1, 2; ValueError otherwise.
int axisNumber(const pybind11::object& axis);

/// A path given as str, bytes or os.PathLike, as the file system takes it.
std::string fsPath(const pybind11::object& path);

/// The data folder of the module: $VELDA_DATA_DIR, else the build tree's program folder when it
/// holds the parameter file, else the installation's share/velda.
std::string moduleDataFolder();

}  // namespace velda::python

namespace velda::python {

/// What Python's `velda.Result` shows of one calculation.
struct SolveResult {
    std::shared_ptr<FieldHold> hold;  ///< empty when the calculation left no field
    bool converged = false;
    int cycles = 0, iterations = 0, nodes = 0, corners = 0;
    double seconds = 0;
    float maxDeltaT = 0, objectDivergence = 0, nodeDivergence = 0;
    struct Quantity {
        std::string name, unit;
        bool defined = false;
        float value = 0;
    };
    std::vector<Quantity> quantities;
    struct ColourResult {
        int number = 0;
        std::string name;
        bool environment = false, hasNodes = false;
        float tmin = 0, tmax = 0, heatIn = 0, heatOut = 0;
    };
    std::vector<ColourResult> colours;
};

}  // namespace velda::python
