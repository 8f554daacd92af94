// velda.Result: the result list, the per-colour values and the temperature field as NumPy
// arrays over the calculation's own memory.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <limits>

#include "core/model/number_format.h"
#include "python/bindings.h"
#include "python/python_model.h"

namespace velda::python {

namespace py = pybind11;

namespace {

/// A read-only array over memory that `hold` keeps alive.
template <typename T>
py::array view(const std::shared_ptr<FieldHold>& hold, const T* data, std::vector<py::ssize_t> shape,
               std::vector<py::ssize_t> strides)
{
    // The array needs an owner that Python can release, so a copy of the shared pointer goes on
    // the heap and into a capsule. When the last array using the capsule is gone, the copy is
    // deleted, and with it this share in the hold.
    auto* owner = new std::shared_ptr<FieldHold>(hold);
    py::capsule base(owner, [](void* p) { delete static_cast<std::shared_ptr<FieldHold>*>(p); });
    // Passing a base makes pybind11 refer to the data in place; without one it would copy it.
    py::array a(py::dtype::of<T>(), std::move(shape), std::move(strides), data, base);
    // pybind11 makes an array over such a base writeable. The flag is cleared because the memory
    // is const here and shared with the model and with other arrays.
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

// Guards the three properties that read the field, since a calculation may leave none. The
// reference returned points into r and is valid as long as r is.
const std::shared_ptr<FieldHold>& needField(const SolveResult& r)
{
    if (!r.hold) throw py::value_error("the calculation left no temperature field");
    return r.hold;
}

// Before retirement the data lives in the model's store and liveField points to it; afterwards the
// hold owns it. Both lead to the same object, so views made before an edit stay valid. One of the
// two pointers must be set.
const TemperatureField& fieldOf(const FieldHold& h) { return h.field ? *h.field : *h.liveField; }
const NodeGrid& nodesOf(const FieldHold& h) { return h.nodes ? *h.nodes : *h.liveNodes; }

}  // namespace

// Binds no constructor, so Python cannot make a Result itself. The scalar values are copies held
// in SolveResult; the three array properties at the end go through the hold to the field.
void bindResult(py::module_& m)
{
    py::class_<SolveResult>(m, "Result", "The outcome of Model.solve: the result list, colours and field.")
        .def_property_readonly(
            "quantities",
            [](const SolveResult& r) {
                // A Python dict keeps insertion order, so the quantities come out in the order of
                // the vector.
                py::dict d;
                for (const auto& q : r.quantities)
                    d[py::str(q.name)] = q.defined ? py::object(py::float_(shortestDouble(q.value))) : py::none();
                return d;
            },
            "The result list as a dict by short name ('f', 'Q', 'psi', ...): floats, None where a value is not "
            "defined. In the order of the results table.")
        .def_property_readonly(
            "units",
            [](const SolveResult& r) {
                py::dict d;
                // Undefined quantities are included, so the keys are the same as those of
                // `quantities`.
                for (const auto& q : r.quantities) d[py::str(q.name)] = q.unit;
                return d;
            },
            "The unit of each quantity, by short name.")
        .def_property_readonly(
            "colours",
            [](const SolveResult& r) {
                py::dict d;
                const double nan = std::numeric_limits<double>::quiet_NaN();
                for (const auto& c : r.colours) {
                    py::dict e;
                    e["name"] = c.name;
                    e["tmin"] = c.hasNodes ? shortestDouble(c.tmin) : nan;
                    e["tmax"] = c.hasNodes ? shortestDouble(c.tmax) : nan;
                    // The heat keys are left out for other colours, so looking up 'heat_in' of a
                    // material raises KeyError; colour_table gives NaN instead.
                    if (c.environment) {
                        e["heat_in"] = shortestDouble(c.heatIn);
                        e["heat_out"] = shortestDouble(c.heatOut);
                    }
                    d[py::int_(c.number)] = e;
                }
                return d;
            },
            "Per used colour number: name, lowest and highest node temperature (°C, NaN without nodes) and, "
            "for environments, the heat flowing in and out (W).")
        .def_property_readonly(
            "colour_table",
            [](const SolveResult& r) {
                // One row per colour in each column, so the columns can form one table. Values
                // that do not apply are filled in instead of skipped.
                const py::ssize_t n = py::ssize_t(r.colours.size());
                py::array_t<int32_t> number(n);
                py::array_t<bool> environment(n);
                py::array_t<double> tmin(n), tmax(n), heatIn(n), heatOut(n);
                py::list names;
                const double nan = std::numeric_limits<double>::quiet_NaN();
                for (py::ssize_t i = 0; i < n; ++i) {
                    const auto& c = r.colours[size_t(i)];
                    number.mutable_at(i) = c.number;
                    environment.mutable_at(i) = c.environment;
                    tmin.mutable_at(i) = c.hasNodes ? shortestDouble(c.tmin) : nan;
                    tmax.mutable_at(i) = c.hasNodes ? shortestDouble(c.tmax) : nan;
                    // An array needs a number in each row, so colours that are no environment get
                    // NaN, which cannot be mistaken for a heat flow of 0.
                    heatIn.mutable_at(i) = c.environment ? shortestDouble(c.heatIn) : nan;
                    heatOut.mutable_at(i) = c.environment ? shortestDouble(c.heatOut) : nan;
                    names.append(c.name);
                }
                py::dict d;
                d["number"] = number;
                // NumPy chooses the string width from the longest name, which is why the names are
                // first gathered in a list.
                d["name"] = py::module_::import("numpy").attr("array")(names, "str");
                d["environment"] = environment;
                d["tmin"] = tmin;
                d["tmax"] = tmax;
                d["heat_in"] = heatIn;
                d["heat_out"] = heatOut;
                return d;
            },
            "The per-colour results as a dict of equal-length NumPy arrays, one row per used colour in colour "
            "order: number (int32), name (str), environment (bool), tmin and tmax (lowest and highest node "
            "temperature, °C, NaN without nodes), heat_in and heat_out (W, environments only, NaN for the "
            "others). pandas.DataFrame(result.colour_table).set_index('number') makes it a table.")
        .def_readonly("converged", &SolveResult::converged, "Whether the stop criteria were met.")
        .def_readonly("cycles", &SolveResult::cycles, "Cycles run.")
        .def_readonly("iterations", &SolveResult::iterations, "Iterations of the last cycle.")
        .def_readonly("nodes", &SolveResult::nodes, "Unknowns N (corner nodes and zones).")
        .def_readonly("seconds", &SolveResult::seconds, "Calculation time, s.")
        .def_readonly("max_delta_t", &SolveResult::maxDeltaT, "Largest temperature change of the last iteration, °C.")
        .def_readonly("object_divergence", &SolveResult::objectDivergence, "Heat-balance error of the object, %.")
        .def_readonly("node_divergence", &SolveResult::nodeDivergence, "Largest heat-balance error of a node, %.")
        .def_property_readonly(
            "node_temperatures",
            [](const SolveResult& r) {
                const auto& hold = needField(r);
                const TemperatureField& f = fieldOf(*hold);
                return view<double>(hold, f.data(), {py::ssize_t(f.size())}, {py::ssize_t(sizeof(double))});
            },
            "The solved unknowns, °C, as a read-only NumPy array over the calculation's memory (no copy): the "
            "corner nodes, then the zones.")
        .def_property_readonly(
            "node_numbers",
            [](const SolveResult& r) {
                const auto& hold = needField(r);
                const NodeGrid& g = nodesOf(*hold);
                const py::ssize_t s = sizeof(int32_t);
                // X runs fastest in memory. With 3 points along X and 4 along Y the strides are 4,
                // 12 and 48 bytes, so [1, 2, 1] lies at 4 + 24 + 48 = 76 bytes, which is element
                // 19.
                return view<int32_t>(hold, g.data(), {g.pointsX(), g.pointsY(), g.pointsZ()},
                                     {s, s * g.pointsX(), s * g.pointsX() * g.pointsY()});
            },
            "The index into node_temperatures of each grid point, shape (nx+1, ny+1, nz+1), −1 where there is "
            "no node (inside an environment); a read-only view, no copy.")
        .def_property_readonly(
            "temperatures",
            [](const SolveResult& r) {
                const auto& hold = needField(r);
                const TemperatureField& f = fieldOf(*hold);
                const NodeGrid& g = nodesOf(*hold);
                const py::ssize_t px = g.pointsX(), py_ = g.pointsY(), pz = g.pointsZ();
                const py::ssize_t s = sizeof(double);
                // Laid out with X fastest like the node grid, so one flat index means the same
                // grid point in both and the loop needs no i, j, k. The default C order would put
                // the values at the wrong points.
                py::array_t<double> a({px, py_, pz}, {s, s * px, s * px * py_});
                double* out = a.mutable_data();
                const int32_t* nodes = g.data();
                const double* t = f.data();
                const double nan = std::numeric_limits<double>::quiet_NaN();
                {
                    // The loop works on raw pointers taken beforehand and touches no Python
                    // object, so other Python threads may run during a large copy.
                    py::gil_scoped_release release;
                    // Node 0 is a real node, hence >= 0: a grid value of 7 copies t[7], a value of
                    // -1 gives NaN.
                    for (size_t i = 0, n = g.size(); i < n; ++i) out[i] = nodes[i] >= 0 ? t[nodes[i]] : nan;
                }
                return a;
            },
            "The temperature of every grid point, °C, shape (nx+1, ny+1, nz+1) indexed [i, j, k] by plane "
            "numbers, NaN where there is no node. Grid points are gathered from node_temperatures into a new "
            "array (each call makes one); node_temperatures and node_numbers are views without a copy.")
        .def("__repr__", [](const SolveResult& r) {
            std::string s = "<velda.Result";
            // Undefined quantities are left out, and to_string writes six decimals: f = 0.75 alone
            // gives <velda.Result f=0.750000>.
            for (const auto& q : r.quantities)
                if (q.defined) s += " " + q.name + "=" + std::to_string(q.value);
            return s + ">";
        });
}

}  // namespace velda::python
