// velda.open, velda.Model and velda.Colour.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cctype>

#include "core/document/model_document.h"
#include "core/model/atomic_file.h"
#include "core/model/colour_palette.h"
#include "core/model/line_reader.h"
#include "core/model/model_json.h"
#include "core/model/new_colour.h"
#include "core/model/new_colour_block.h"
#include "core/model/parameter_file.h"
#include "core/model/text_codec.h"
#include "core/solver/model_save.h"
#include "core/solver/results_file.h"
#include "python/bindings.h"
#include "python/python_model.h"
#include "reports/report_composer.h"
#include "reports/report_decimals.h"
#include "reports/rtf_writer.h"
#include "study/model_variation.h"

namespace velda::python {

namespace py = pybind11;

namespace {

using ModelPtr = std::shared_ptr<ModelState>;

// Compares the tails of the two strings from the last character backwards, ignoring case, so
// "WALL.JSON" ends with ".json". openModel and saveModel choose between the JSON form and the
// model file by it.
bool endsWith(const std::string& path, const std::string& ext)
{
    // std::equal below takes its length from ext alone, so a shorter path would be read past its
    // beginning; "a" against ".json" returns false here.
    if (path.size() < ext.size()) return false;
    return std::equal(ext.rbegin(), ext.rend(), path.rbegin(), [](char a, char b) {
        // tolower is defined for unsigned char values and EOF. A plain char may be negative, as
        // the bytes of an accented letter in UTF-8 can be, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Turns a failed file result into velda.VeldaError; the false keeps it apart from the RefusedError
// that refused edits raise.
[[noreturn]] void raiseFile(const FileResult& r) { raiseMessage({r.messageId(), r.textWithReason()}, false); }

// Builds the state in the order its parts depend on each other: data folder, parameters, store,
// colours, then the file itself. A failed read throws while the state is still a local, so Python
// never receives a half-read model.
ModelPtr openModel(const py::object& pathObject, bool results)
{
    const std::string path = fsPath(pathObject);
    auto state = std::make_shared<ModelState>();
    state->dataFolder = moduleDataFolder();
    state->params = loadParameters(state->dataFolder);
    // The store is sized by the capacities just read, so the parameters have to be loaded before
    // it is made.
    state->store = std::make_unique<ModelStore>(state->params.capacities);
    loadMaterialColours(*state->store, state->dataFolder);
    if (endsWith(path, ".json")) {
        // Checked before the file is touched, so asking for the results of a JSON model gives this
        // ValueError even when the file does not exist.
        if (results) throw py::value_error("results=True reads the results file beside a model file (.vdt)");
        std::string bytes;
        if (const FileResult read = readFileBytes(path, bytes); !read.ok()) raiseFile(read);
        if (const FileResult read = modelFromJson(*state->store, state->params, bytes, path); !read.ok())
            raiseFile(read);
    } else {
        CollectingSink sink;
        // The document works on the store by reference and is gone after this branch; what it read
        // stays in the state's store. Failure is told from the FileResult of open(), not from the
        // messages in the sink.
        ModelDocument document(*state->store, state->params, sink);
        if (const FileResult read = document.open(path, results ? OpenScope::WithResults : OpenScope::ModelOnly);
            !read.ok())
            raiseFile(read);
    }
    // Set once the reading has succeeded; saveModel falls back on it when no path is given.
    state->path = path;
    return state;
}

// Writes to the given path or, for None, to the model's own, and adopts that path once nothing has
// failed. The extension picks the form as in openModel: .json gives one JSON file, anything else
// goes through saveModelFiles.
void saveModel(ModelState& m, const py::object& pathObject)
{
    const std::string path = pathObject.is_none() ? m.path : fsPath(pathObject);
    // os.fsdecode lets an empty string through, so save("") ends here too, before a file is
    // written.
    if (path.empty()) throw py::value_error("the model has no file yet: give a path");
    if (endsWith(path, ".json")) {
        if (const FileResult r = writeFileAtomically(path, modelToJson(*m.store)); !r.ok()) raiseFile(r);
    } else {
        const SaveOutcome saved = saveModelFiles(*m.store, path);
        // Without a written model file the store's documentPath and modified flag stay as they
        // were.
        if (!saved.modelWritten) raiseFile(saved.result);
        // The model file is on disk from here on, so the store is brought in line with it before a
        // failure of the results is raised below.
        m.store->documentPath = path;
        m.store->modified = false;
        if (!saved.succeeded()) raiseFile(saved.result);  // the model is written, its results not
    }
    // A failure raised above skips this line, so a save that raises leaves the path that the next
    // save() falls back on.
    m.path = path;
}

/// One colour of a model, read and changed in place.
struct Colour {
    // Shared ownership: a Colour kept in Python keeps the model alive after the Model object
    // itself is dropped.
    ModelPtr model;
    // Must be a valid index into the store's colours, as entry() does not check it. colour() tests
    // the range, and the two methods that make a colour refuse a negative number.
    int number;
    // Looked up afresh at each call, so two Colour objects with the same number see each other's
    // changes and no reference into the store is kept between calls.
    const ColourEntry& entry() const { return model->store->colours[size_t(number)]; }
    // Serves lamb, temp and hglo, which differ in the ColourValue they pass. An empty result from
    // setColourValue means the value was accepted; otherwise its message becomes a RefusedError.
    void set(ColourValue value, double v)
    {
        // Has to come before the edit: NumPy arrays may still look at the field, and an edit may
        // release it from the store.
        model->retireField();
        if (const auto refused = setColourValue(*model->store, number, value, v)) raiseMessage(*refused, true);
    }
};

// Searches the table for an exact match, case included: "cavity" gives ColourType::Cavity,
// "Cavity" a ValueError.
ColourType colourType(const std::string& type)
{
    static const std::pair<const char*, ColourType> types[] = {{"material", ColourType::Material},
                                                               {"boundary", ColourType::Boundary},
                                                               {"cavity", ColourType::Cavity},
                                                               {"zone", ColourType::ZoneBoundary}};
    for (const auto& [name, t] : types)
        if (type == name) return t;
    throw py::value_error("a colour type is 'material', 'boundary', 'cavity' or 'zone'");
}

// The inverse of colourType. The strings must stay equal to those in its table, so that the type
// read from one colour can be passed to new_colour.
const char* typeName(ColourType t)
{
    switch (t) {
    case ColourType::Material: return "material";
    case ColourType::Boundary: return "boundary";
    case ColourType::Cavity: return "cavity";
    case ColourType::ZoneBoundary: return "zone";
    }
    // Reached for a value outside the four enumerators. The switch has no default, which lets a
    // compiler warn when an enumerator is added without a name.
    return "?";
}

}  // namespace

// Registers Colour before Model, so that the signatures pybind11 generates for Model's methods can
// name it. It must run before bindPicture, which looks up "Model" on the module to add a method to
// it.
void bindModel(py::module_& m)
{
    py::class_<Colour>(m, "Colour", "One numbered colour of a model: a material, an air cavity or an environment.")
        .def_property_readonly(
            "number", [](const Colour& c) { return c.number; }, "The colour number, 0 to 255.")
        .def_property_readonly(
            "used", [](const Colour& c) { return c.entry().used; }, "Whether the model uses the colour.")
        .def_property_readonly(
            "type", [](const Colour& c) { return typeName(c.entry().type); },
            "'material', 'boundary' (an environment), 'cavity' or 'zone'.")
        .def_property(
            "hfrs", [](const Colour& c) { return double(c.entry().hfrs); },
            [](Colour& c, const py::object& v) {
                c.model->retireField();
                // The setter takes a py::object so that None can be passed; None becomes 0.0, the
                // value for "same as hglo".
                if (const auto refused =
                        setColourFactorCoefficient(*c.model->store, c.number, v.is_none() ? 0.0 : v.cast<double>()))
                    raiseMessage(*refused, true);
            },
            "\"h voor f\" of an environment: the surface coefficient for the temperature factor, W/(m²·K), "
            "above 0; 0 (or None) for the same as hglo. Setting it drops the results.")
        .def_property(
            "rule", [](const Colour& c) { return int(c.entry().rule); },
            [](Colour& c, int rule) {
                // A rule changes h or λ at once, so this is an edit of the calculation's input and
                // gives up the field first, as set() does.
                c.model->retireField();
                if (const auto refused = setColourRule(*c.model->store, c.number, rule)) raiseMessage(*refused, true);
            },
            "The rule that sets h or λ of the colour, 0 for the values as entered. An environment takes 1 (h = "
            "7.7), 2 (h = 5) or 3 (h = 25 W/(m²·K)); a cavity 1 to 12, its λ from its geometry and temperatures "
            "(EN ISO 10077-2: heat flow along X for 1, 2, 7, 8, Y for 3, 4, 9, 10, Z for 5, 6, 11, 12; 7 to 12 "
            "twice the conductivity); a material only 0. The new h or λ follows at once. Setting it drops the "
            "results; another rule raises RefusedError.")
        .def_property(
            "name", [](const Colour& c) { return cp1252ToUtf8(c.entry().name); },
            [](Colour& c, const std::string& name) {
                // The one setter of Colour without retireField(): a name is no input value, and
                // its description promises no dropped results. The text goes in as UTF-8, while
                // the getter converts the stored Windows-1252 back to UTF-8.
                if (const auto refused = setColourName(*c.model->store, c.number, name)) raiseMessage(*refused, true);
            },
            "The colour's name: one line of at most 249 characters of Windows-1252.")
        .def_property(
            "lamb", [](const Colour& c) { return double(c.entry().lamb); },
            [](Colour& c, double v) { c.set(ColourValue::Lambda, v); },
            "Thermal conductivity λ of a material or cavity, W/(m·K); above 0. Setting it drops the results.")
        .def_property(
            "temp", [](const Colour& c) { return double(c.entry().temp); },
            [](Colour& c, double v) { c.set(ColourValue::Temperature, v); },
            "Temperature θ of an environment, °C. Setting it drops the results.")
        .def_property(
            "hglo", [](const Colour& c) { return double(c.entry().hglo); },
            [](Colour& c, double v) { c.set(ColourValue::Coefficient, v); },
            "Surface heat transfer coefficient h of an environment, W/(m²·K); 0 or more. Setting it drops the "
            "results.")
        .def("__repr__", [](const Colour& c) {
            // Colour 12, a material named Brick, shows as <velda.Colour 12 material 'Brick'>.
            return "<velda.Colour " + std::to_string(c.number) + " " + typeName(c.entry().type) + " '" +
                   cp1252ToUtf8(c.entry().name) + "'>";
        });

    // The shared_ptr holder is what lets the methods below take a ModelPtr and store it in the
    // Colour they return. No constructor is bound, so Python gets a Model from velda.open.
    py::class_<ModelState, ModelPtr>(m, "Model", "A VELDA model: its grid, blocks of colours and settings.")
        .def("save", &saveModel, py::arg("path") = py::none(),
             "Saves the model (to the file it came from when no path is given): .json as the JSON form, else a "
             "model file with the results file beside it while the model holds a calculated field. The file is "
             "written beside the target and renamed into place; a failure raises VeldaError.")
        .def_property_readonly(
            "path", [](const ModelState& s) { return s.path; }, "The file the model was opened from or last saved to.")
        .def_property_readonly(
            "title", [](const ModelState& s) { return cp1252ToUtf8(s.store->title); }, "The model's title.")
        .def_property_readonly(
            "shape", [](const ModelState& s) { return py::make_tuple(s.store->nx(), s.store->ny(), s.store->nz()); },
            "The number of cells along X, Y and Z.")
        .def_property_readonly(
            "unit", [](const ModelState& s) { return double(s.store->grun); },
            "Metres per model unit (0.001: millimetres).")
        .def_property_readonly(
            "modified", [](const ModelState& s) { return s.store->modified; },
            "Whether the model was changed since it was opened or saved.")
        .def(
            "colour",
            [](const ModelPtr& s, int n) {
                // entry() indexes the colour table with this number unchecked, so -1 or 256 has to
                // stop here.
                if (n < 0 || n > 255) throw py::index_error("a colour number is 0 to 255");
                // A colour the model does not use is returned as well; its `used` property tells
                // the difference.
                return Colour{s, n};
            },
            py::arg("number"), "The colour `number` (0 to 255), to read and change.")
        .def(
            "new_colour",
            [](const ModelPtr& s, const std::string& type) {
                // Parsed before retireField(), so a misspelt type raises ValueError with the
                // calculated field still in place.
                const ColourType t = colourType(type);
                CollectingSink sink;
                s->retireField();
                const int n = addNewColour(*s->store, t, sink);
                // A negative number means that no colour was made; the first message shown to the
                // sink gives the reason and becomes the RefusedError.
                if (n < 0) raiseMessage(sink.first, true);
                return Colour{s, n};
            },
            py::arg("type") = "material",
            "Makes the lowest unused colour number a new colour of `type` ('material', 'boundary' for an "
            "environment, 'cavity', 'zone' for an environment whose air temperature is solved), with the "
            "defaults of a fresh colour and a name after its type, as \"Nieuwe kleur...\" does; returns it. "
            "RefusedError when all 256 are in use.")
        .def(
            "give_block_new_colour",
            [](const ModelPtr& s, int index, const std::string& type) {
                const int count = s->store->blockCount;
                // Negative indices count from the end as in a Python list: with 5 blocks, -1
                // becomes 4 and -5 becomes 0, while -6 becomes -1 and is refused by the next line.
                if (index < 0) index += count;
                if (index < 0 || index >= count) throw py::index_error("no such block");
                // Like the index check, this comes before retireField(), so a wrong argument costs
                // no results.
                const ColourType t = colourType(type);
                CollectingSink sink;
                s->retireField();
                const int n = giveBlockNewColour(*s->store, index, NewColour{t, std::nullopt, std::nullopt}, sink);
                if (n < 0) raiseMessage(sink.first, true);
                return Colour{s, n};
            },
            py::arg("index"), py::arg("type") = "material",
            "Makes a new colour of `type` (as new_colour) and gives it to block `index` in one edit, as the "
            "blocks table's \"Nieuwe kleur\" does: refused as a whole (RefusedError) when no colour is free, with "
            "nothing changed. Returns the new colour, to give it its values.")
        .def(
            "colours",
            [](const ModelPtr& s) {
                // The list is fixed at the time of the call, but its items read the model live: a
                // colour made later is missing from it, while a changed λ shows through.
                std::vector<Colour> out;
                for (int n = 0; n < kColourCount; ++n)
                    if (s->store->colours[size_t(n)].used) out.push_back(Colour{s, n});
                return out;
            },
            "The colours the model uses, by number.")
        .def(
            "cell_widths",
            [](const ModelState& s, const py::object& axis) {
                // Takes the first n entries of w, one per cell, and ignores what the container may
                // hold beyond them. Python gets a list of copies, so changing it does not change
                // the model.
                const Axis& a = s.store->axis(axisNumber(axis));
                return std::vector<double>(a.w.begin(), a.w.begin() + a.n);
            },
            py::arg("axis"), "The widths of the cells along `axis` ('x', 'y' or 'z'), model units.")
        .def(
            "interval_count",
            [](const ModelState& s, const py::object& axis) {
                return dimensionIntervalCount(*s.store, axisNumber(axis));
            },
            py::arg("axis"),
            "The number of dimension intervals along `axis`: the runs of cells between block boundaries, as the "
            "dimensions table lists them.")
        .def(
            "width",
            [](const ModelState& s, const py::object& axis, int interval) {
                const int a = axisNumber(axis);
                // Intervals count from 1: with 4 of them, 1 to 4 pass, while 0 and 5 raise
                // IndexError.
                if (interval < 1 || interval > dimensionIntervalCount(*s.store, a))
                    throw py::index_error("no such dimension interval (numbered from 1)");
                return dimensionIntervalWidth(*s.store, a, interval);
            },
            py::arg("axis"), py::arg("interval"), "The width of dimension interval `interval` (from 1), model units.")
        .def(
            "set_width",
            [](ModelState& s, const py::object& axis, int interval, double width) {
                // An invalid axis raises ValueError here, before the field is given up.
                const int a = axisNumber(axis);
                s.retireField();
                if (const auto refused = setDimensionIntervalWidth(*s.store, a, interval, width))
                    raiseMessage(*refused, true);
            },
            py::arg("axis"), py::arg("interval"), py::arg("width"),
            "Gives dimension interval `interval` (from 1) of `axis` the width `width` (model units); its cells "
            "keep their proportions. Drops the results; a refusal raises RefusedError.")
        .def("__repr__", [](const ModelState& s) {
            // A model of 10 by 20 by 1 cells opened from a.vdt shows as <velda.Model 'a.vdt'
            // 10x20x1 cells>.
            return "<velda.Model '" + s.path + "' " + std::to_string(s.store->nx()) + "x" +
                   std::to_string(s.store->ny()) + "x" + std::to_string(s.store->nz()) + " cells>";
        });

    // Wraps the Python type made above instead of registering ModelState a second time, which
    // pybind11 rejects.
    py::class_<ModelState, ModelPtr>(m.attr("Model"))
        .def(
            "report",
            [](ModelState& s, const std::string& kindName, const py::object& path, bool text) -> py::object {
                const auto kind = reportKindFromName(kindName);
                if (!kind) throw py::value_error("a report kind is 'input', 'results', 'analysis' or 'nodes'");
                // Asked before anything is composed, so a report without its field raises
                // RefusedError and leaves the target file untouched. The message names the model
                // file, its results file and the kind of report.
                if (!reportAvailable(*kind, *s.store))
                    raiseMessage(
                        {MsgReportNeedsResults, formatMessage(MsgReportNeedsResults, {s.path, resultsFilePath(s.path),
                                                                                      reportKindName(*kind)})},
                        true);
                RtfWriter writer;
                composeReport(*kind, *s.store, ReportDecimals::fromParameters(s.params), writer);
                // The report is composed once and read from the writer in one of two forms; the
                // plain text is Windows-1252 and is converted for Python.
                const std::string bytes = text ? cp1252ToUtf8(writer.plainText()) : writer.documentText(true);
                // Both branches are wrapped as py::object because the conditional needs one common
                // type. The Rich Text is returned as bytes, so Python does not try to decode it.
                if (path.is_none()) return text ? py::object(py::str(bytes)) : py::object(py::bytes(bytes));
                if (const FileResult r = writeFileAtomically(fsPath(path), bytes); !r.ok()) raiseFile(r);
                return py::none();
            },
            py::arg("kind"), py::arg("path") = py::none(), py::arg("text") = false,
            "One of the four reports ('input', 'results', 'analysis', 'nodes') as the program composes it: Rich "
            "Text (bytes), or with text=True plain UTF-8 text (str); written to `path` when given. The results "
            "and analysis reports need a calculated field (solve first).");

    m.def("open", &openModel, py::arg("path"), py::arg("results") = false,
          "Opens a model file (.vdt, read and checked as the program opens it) or its JSON form (.json). A file "
          "that cannot be read raises VeldaError with the program's message. With results=True the results file "
          "beside a model file is read too when it fits, as the program opens a model, so that quantities(), "
          "reports and pictures show it without a new calculation (a JSON model has no results file: ValueError).");
}

}  // namespace velda::python
