// The settings behind the result list: the flanking elements and the report options of a Model,
// and the result list recomputed from them. None of their edits drops the calculated field.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <optional>

#include "core/model/flanking.h"
#include "core/model/flanking_edits.h"
#include "core/model/number_format.h"
#include "core/model/text_codec.h"
#include "core/solver/thermal_quantities.h"
#include "python/bindings.h"
#include "python/python_model.h"
#include "study/quantity_settings.h"

namespace velda::python {

namespace py = pybind11;

namespace {

using ModelPtr = std::shared_ptr<ModelState>;
using Box = std::array<int, 6>;

/// Flanking element `number` (1 to 3) of a model, read and changed in place.
struct Flanking {
    // Sharing ownership keeps the model alive for as long as Python holds this object, even after
    // the script has dropped its Model.
    ModelPtr model;
    // Counted from 1 as in A1..A3, while the store's array and the edit functions count from 0, so
    // each use subtracts 1.
    int number;
    // Looked up afresh at each call and not cached, so two Python objects with the same number see
    // each other's changes. There is no range check here: number 3 gives index 2, and a number
    // outside 1 to 3 would index past the array. The check in Model.flanking keeps that from
    // happening.
    FlankingElement& element() const { return model->store->flanking[size_t(number - 1)]; }
    /// A and U as the result list computes them from the boxes and lines now.
    const FlankingElement& computed() const
    {
        // Reading A or U writes to the store: both calculations run over the whole model first,
        // and only then is this element returned. The const of the method covers the handle, not
        // the model behind it.
        computeFlankingAreas(*model->store);
        computeFlankingTransmittances(*model->store);
        return element();
    }
    void set(FlankingPart part, const py::object& value)
    {
        // Starts as six zeros, and None leaves it so: undefining a box from Python means handing
        // six zeros to setFlankingBox.
        Box box{};
        if (!value.is_none()) {
            const auto v = value.cast<std::vector<int>>();
            // Has to come before the copy, because Box holds exactly six numbers and a longer list
            // would be written past its end. A list of five or seven raises ValueError and the
            // model is not touched.
            if (v.size() != 6) throw py::value_error("six plane indices: x1, x2, y1, y2, z1, z2");
            std::copy(v.begin(), v.end(), box.begin());
        }
        // A returned message means the edit was refused. The flag true makes raiseMessage raise
        // RefusedError, where solve passes false for a failed calculation to get VeldaError.
        if (const auto refused = setFlankingBox(*model->store, number - 1, part, box)) raiseMessage(*refused, true);
    }
};

// Definedness is passed in by the caller and not read from the numbers. The result is a tuple, so
// Python cannot change one index in place; it must assign a whole box, which then passes through
// Flanking::set and its checks.
py::object boxOrNone(const std::array<uint16_t, 6>& b, bool defined)
{
    if (!defined) return py::none();
    return py::make_tuple(b[0], b[1], b[2], b[3], b[4], b[5]);
}

// These strings are part of the Python interface, listed in the area_check documentation, so
// scripts may compare against them. A new enumerator needs a case here and a word there.
const char* areaCheckName(AreaCheck c)
{
    switch (c) {
    case AreaCheck::Undefined: return "undefined";
    case AreaCheck::Valid: return "valid";
    case AreaCheck::NotInOnePlane: return "not_in_one_plane";
    case AreaCheck::NoRectangle: return "no_rectangle";
    case AreaCheck::Reversed: return "reversed";
    }
    // Reached only by a value without a case above. With no default label, a compiler that warns
    // about unhandled enumerators can point out a missing one.
    return "?";
}

// Same contract as areaCheckName: the words are listed in the uline_check documentation and must
// stay equal to it.
const char* ulineCheckName(ULineCheck c)
{
    switch (c) {
    case ULineCheck::Undefined: return "undefined";
    case ULineCheck::Valid: return "valid";
    case ULineCheck::NotStraight: return "not_straight";
    case ULineCheck::NotUniform: return "not_uniform";
    case ULineCheck::NoStartEnvironment: return "no_start_environment";
    case ULineCheck::ZeroLayer: return "zero_layer";
    case ULineCheck::Interrupted: return "interrupted";
    case ULineCheck::NoEndEnvironment: return "no_end_environment";
    }
    return "?";
}

/// The report options of a model, read and changed in place.
struct Options {
    // Shared with the Python Model, so an Options object stays usable after the Model variable is
    // gone.
    ModelPtr model;
    // Hands out the store's own options, so changes made through any Options object of this model
    // are seen by all of them at once.
    ReportOptions& get() const { return model->store->report; }
    // One setter serves the four on/off options; the pointer to member selects which one. It can
    // be const because it changes the store and not this handle.
    void flag(int32_t ReportOptions::*field, bool on) const
    {
        // Compares truth values and not numbers. A stored 2 that is set to True stays 2 and does
        // not mark the model as modified; set to False it becomes 0 and does.
        if ((get().*field != 0) == on) return;
        get().*field = on ? 1 : 0;
        model->store->modified = true;
    }
};

// Builds the dictionary anew at each call, from the field that is present and the options of that
// moment. A dictionary returned earlier does not follow later edits.
py::dict quantities(ModelState& s)
{
    // Without a calculated field there is nothing to derive the list from, so this test comes
    // before the list is built.
    if (!s.store->fieldPresent) raiseMessage({MsgModelHasNoResults, formatMessage(MsgModelHasNoResults)}, true);
    const ResultList list = buildResultList(*s.store);
    py::dict d;
    // An entry that is in the list but has no value keeps its key with None, so a script can tell
    // "not defined" from "not asked for", where the key is absent. The own U-value gets the name
    // in `naue` as its key.
    for (int n = 0; n < list.count; ++n)
        d[py::str(resultName(list[n].id, s.store->report.naue))] =
            list[n].defined ? py::object(py::float_(shortestDouble(list[n].value))) : py::none();
    return d;
}

}  // namespace

// Must run after bindModel, because the last part adds methods to the Model class that is already
// in the module.
void bindSettings(py::module_& m)
{
    py::class_<Flanking>(m, "FlankingElement",
                         "One of the three flanking elements of a model: the plain construction beside the thermal "
                         "bridge, given by an area box (its area A) and a U line (its one-dimensional U). "
                         "Both are six plane indices (x1, x2, y1, y2, z1, z2), or None while undefined. Its edits "
                         "keep the calculated field: the result list follows (Model.quantities).")
        .def_property_readonly(
            "number", [](const Flanking& f) { return f.number; }, "1, 2 or 3, as A1..A3 and U1..U3 number them.")
        .def_property(
            "area", [](const Flanking& f) { return boxOrNone(f.element().area, f.element().areaDefined()); },
            [](Flanking& f, const py::object& v) { f.set(FlankingPart::Area, v); },
            "The area box: a rectangle in one grid plane, or None. An index beyond its axis raises RefusedError; "
            "a box that measures no area is kept with A = 0 (see area_check).")
        .def_property(
            "uline", [](const Flanking& f) { return boxOrNone(f.element().uline, f.element().ulineDefined()); },
            [](Flanking& f, const py::object& v) { f.set(FlankingPart::ULine, v); },
            "The U line: one grid edge from an environment through uniform layers into another, or None. An "
            "index beyond its axis raises RefusedError; a line that gives no U is kept with U = 0 (see "
            "uline_check).")
        .def_property_readonly(
            "A", [](const Flanking& f) { return shortestDouble(float(f.computed().A)); },
            "The area of the box, m², in single precision (a 2D model's result list gives it per metre of depth as "
            "l1..l3)")
        .def_property_readonly(
            "U", [](const Flanking& f) { return shortestDouble(float(f.computed().U)); },
            "The transmittance along the line, W/(m²·K), as the result list holds it (U1..U3).")
        .def_property_readonly(
            "area_check", [](const Flanking& f) { return areaCheckName(checkArea(*f.model->store, f.element().area)); },
            "Why the box measures an area or not: 'valid', 'undefined', 'not_in_one_plane', 'no_rectangle', "
            "'reversed'.")
        .def_property_readonly(
            "uline_check",
            [](const Flanking& f) { return ulineCheckName(checkULine(*f.model->store, f.element().uline)); },
            "Why the line gives a U or not: 'valid', 'undefined', 'not_straight', 'not_uniform', "
            "'no_start_environment', 'zero_layer', 'interrupted', 'no_end_environment'.")
        .def(
            "clear",
            [](Flanking& f) {
                // The model is marked as modified only when clearFlankingElement reports true, so
                // a call that returns false leaves the flag as it was.
                if (clearFlankingElement(*f.model->store, f.number - 1)) f.model->store->modified = true;
            },
            "Undefines the element: no box, no line.")
        .def("__repr__", [](const Flanking& f) {
            // Shows the boxes but not A and U, so that printing an element does not start the two
            // flanking calculations. An undefined box prints as None, as its property reads.
            return "<velda.FlankingElement " + std::to_string(f.number) +
                   " area=" + py::repr(boxOrNone(f.element().area, f.element().areaDefined())).cast<std::string>() +
                   " uline=" + py::repr(boxOrNone(f.element().uline, f.element().ulineDefined())).cast<std::string>() +
                   ">";
        });

    // Makes the getter and setter of one option from its member pointer. The getter turns the
    // stored integer into a bool, so any non-zero number reads as True; the setter goes through
    // Options::flag and its test for a real change.
    auto flag = [](int32_t ReportOptions::*field) {
        return std::make_pair([field](const Options& o) { return o.get().*field != 0; },
                              [field](const Options& o, bool on) { o.flag(field, on); });
    };
    const auto f = flag(&ReportOptions::rptf), p = flag(&ReportOptions::rptp), q = flag(&ReportOptions::rptq),
               e = flag(&ReportOptions::rpte);
    // Four properties share the flag pairs; naue, freq and vkls have setters of their own because
    // the model's edit functions can refuse their values.
    py::class_<Options>(m, "ReportOptions",
                        "The report options of a model, named by their model-file keys: which quantities the result "
                        "list and the reports hold, the name of the own U-value and the assessment's settings. "
                        "Changing them keeps the calculated field.")
        .def_property("rptf", f.first, f.second, "The temperature factor f in the result list.")
        .def_property("rptp", p.first, p.second, "The surplus transmittance (dL, psi) in the result list.")
        .def_property("rptq", q.first, q.second, "The equivalent transmittance Ueq in the result list.")
        .def_property("rpte", e.first, e.second,
                      "The own U-value of flanking element 1 in the result list, named `naue`.")
        .def_property(
            "naue", [](const Options& o) { return cp1252ToUtf8(o.get().naue); },
            [](const Options& o, const std::string& name) {
                // The name is held in Windows-1252 and converted to UTF-8 when read, since
                // pybind11 decodes a std::string as UTF-8 on its way to Python. The incoming name
                // is UTF-8 and goes to setOwnValueName unconverted.
                if (const auto refused = setOwnValueName(*o.model->store, name)) raiseMessage(*refused, true);
            },
            "The name of the own U-value (default 'Ufloor'): one line of Windows-1252 characters.")
        .def_property(
            "freq", [](const Options& o) { return double(o.get().freq); },
            [](const Options& o, double v) {
                // The limits are tested in setRequiredFactor and not here, so Python gets the
                // refusal as that edit words it.
                if (const auto refused = setRequiredFactor(*o.model->store, v)) raiseMessage(*refused, true);
            },
            "The required lowest temperature factor of the assessment: above 0, at most 1 (default 0.65).")
        .def_property(
            "vkls", [](const Options& o) { return int(o.get().vkls); },
            [](const Options& o, int v) {
                // As for freq, the range is left to the edit function; a returned message becomes
                // RefusedError.
                if (const auto refused = setHumidityClass(*o.model->store, v)) raiseMessage(*refused, true);
            },
            "The inner humidity class 1 to 5 of the surface-humidity assessment (ISO 13788; default 3).")
        .def("__repr__", [](const Options& o) {
            // Prints the flags as the stored integers, while the properties give True or False.
            // The name is converted to UTF-8 here too, or a name with a character such as ë could
            // not be decoded by Python.
            const ReportOptions& r = o.get();
            return "<velda.ReportOptions rptf=" + std::to_string(r.rptf) + " rptp=" + std::to_string(r.rptp) +
                   " rptq=" + std::to_string(r.rptq) + " rpte=" + std::to_string(r.rpte) + " naue='" +
                   cp1252ToUtf8(r.naue) + "' freq=" + formatG(r.freq) + " vkls=" + std::to_string(r.vkls) + ">";
        });

    // Fetches the class registered earlier and borrows it to add methods. Declaring a second
    // py::class_ for ModelState would make pybind11 refuse the import, because a C++ type can be
    // registered only once.
    py::class_<ModelState, ModelPtr> model = py::reinterpret_borrow<py::class_<ModelState, ModelPtr>>(m.attr("Model"));
    model
        .def(
            "flanking",
            [](const ModelPtr& s, int number) {
                // The one place where the number is checked; Flanking::element relies on it. 0 and
                // 4 raise IndexError, and negative numbers do not count from the end as in a
                // Python list.
                if (number < 1 || number > kFlankingCount) throw py::index_error("a flanking element is 1, 2 or 3");
                // The object holds the model pointer and the number, no copy of the element, so it
                // always shows the current state.
                return Flanking{s, number};
            },
            py::arg("number"), "Flanking element `number` (1, 2 or 3), to read and change.")
        .def_property_readonly(
            "report_options", [](const ModelPtr& s) { return Options{s}; },
            "The report options (rptf, rptp, rptq, rpte, naue, freq, vkls), to read and change.")
        .def("quantities", &quantities,
             "The result list as Result.quantities gives it, computed again from the model's calculated field with "
             "its flanking elements and report options as they are now. RefusedError when the model has no "
             "results (never calculated, or edited since).");
}

}  // namespace velda::python
