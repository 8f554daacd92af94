// Model.picture: the pictures velda-cli writes, through the same drawing, to PNG, BMP or PDF.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "graphics/model_picture.h"
#include "python/bindings.h"
#include "python/python_model.h"
#ifdef VELDA_HAVE_QT_TEXT
#include "graphics_qt/picture_pdf.h"
#include "graphics_qt/qt_text_renderer.h"
#endif

namespace velda::python {

namespace py = pybind11;

namespace {

// Matches exactly, case included. The names also appear in optionName, which quotes them in
// refusals, so the two have to be changed together.
FillMode fillMode(const std::string& name)
{
    static const std::pair<const char*, FillMode> names[] = {{"materials", FillMode::Materials},
                                                             {"patterns", FillMode::Patterns},
                                                             {"boundary", FillMode::BoundaryConditions},
                                                             {"temperatures", FillMode::Temperatures},
                                                             {"fluxes", FillMode::Fluxes},
                                                             {"none", FillMode::NoFill}};
    for (const auto& [n, mode] : names)
        if (name == n) return mode;
    throw py::value_error("fill is 'materials', 'patterns', 'boundary', 'temperatures', 'fluxes' or 'none'");
}

/// An angle of the camera, -360 to 360 degrees as velda-cli takes it; None keeps the model's.
std::optional<float> angle(const py::object& value, const char* name)
{
    // An empty optional stands for "not given", which keeps it distinct from an angle of 0
    // degrees.
    if (value.is_none()) return std::nullopt;
    const double v = value.cast<double>();
    // Written as a negated range so that NaN is refused too: comparisons with NaN are false, so
    // the inner test fails and the negation raises.
    if (!(v >= -360 && v <= 360)) throw py::value_error(std::string(name) + " is an angle from -360 to 360 degrees");
    return float(v);
}

// Spells an option the way a Python caller writes it. modelPictureRefusal receives this function,
// so that its message can name the argument of picture() to change.
std::string optionName(PictureOption option)
{
    switch (option) {
    case PictureOption::FillPatterns: return "fill='patterns'";
    case PictureOption::FillBoundary: return "fill='boundary'";
    case PictureOption::FillTemperatures: return "fill='temperatures'";
    case PictureOption::FillFluxes: return "fill='fluxes'";
    case PictureOption::Isotherms: return "isotherms=True";
    case PictureOption::FluxLines: return "flux_lines=True";
    }
    return "?";
}

// Checks the arguments while filling a request, asks whether the model can show it, then sets up
// the context and writes the file. Wrong arguments raise ValueError, a request the model cannot
// meet RefusedError, and a failed write VeldaError.
void picture(ModelState& s, const py::object& pathObject, int projection, const std::string& fill, bool isotherms,
             bool fluxLines, bool raster, bool objectLines, bool legend, const std::pair<int, int>& size,
             double fontSize, const py::object& cut, const py::object& azimuth, const py::object& altitude)
{
    const std::string path = fsPath(pathObject);
    ModelPictureRequest request;
    if (projection < 0 || projection > 6) throw py::value_error("projection is 0 (perspective) or 1 to 6 (sections)");
    request.projection = projection;
    request.settings.fill = fillMode(fill);
    request.settings.isotherms = isotherms;
    request.settings.fluxLines = fluxLines;
    request.settings.rasterLines = raster;
    request.settings.objectLines = objectLines;
    request.settings.legend = legend;
    if (size.first < 1 || size.first > 1000000 || size.second < 1 || size.second > 1000000)
        throw py::value_error("size is (width, height) in pixels, each 1 to 1000000");
    request.size.width = size.first;
    request.size.height = size.second;
    // The first half also refuses NaN, the second fractions: 12.0 equals its floor and passes,
    // 12.5 has floor 12 and is refused.
    if (!(fontSize >= 1 && fontSize <= 1000) || fontSize != std::floor(fontSize))
        throw py::value_error("font_size is a whole number of points from 1 to 1000");
    request.size.fontPoints = fontSize;
    // With None the request's cut is left as it was constructed, so the model's own cut box
    // applies.
    if (!cut.is_none()) {
        const auto v = cut.cast<std::vector<int>>();
        if (v.size() != 6) throw py::value_error("cut is six plane indices: xmin, xmax, ymin, ymax, zmin, zmax");
        // Needed before the narrowing below: 65536 would wrap to 0 in a uint16_t and -1 to 65535,
        // giving another cut without an error.
        for (int k : v)
            if (k < 0 || k > 65535) throw py::value_error("a plane index of cut is 0 to 65535");
        request.cut =
            CutBox{uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]), uint16_t(v[3]), uint16_t(v[4]), uint16_t(v[5])};
    }
    request.azimuth = angle(azimuth, "azimuth");
    request.altitude = angle(altitude, "altitude");
    // Comes after the whole request is filled, as the answer depends on how its parts combine, and
    // before drawing, so a refusal writes no file.
    if (const auto refused = modelPictureRefusal(request, *s.store, optionName)) raiseMessage(*refused, true);

    ModelPictureContext context;
    context.programFolder = s.dataFolder;
    context.faceCapacity = s.params.capacities.mfac;
    context.dragMode = s.params.drag;
#ifdef VELDA_HAVE_QT_TEXT
    // Must precede the text renderer: Qt's font classes need a QGuiApplication to exist.
    ensureGuiApplication();
    // The context stores the addresses of this renderer and of pdf, so both have to live in the
    // function's scope until writeModelPicture has returned.
    QtTextRenderer text;
    const PicturePdfWriter pdf = writePicturePdf;
    context.text = &text;
    context.pdf = &pdf;
#endif
    CollectingSink warnings;  // a colour scale that cannot be read: the picture is drawn without it
    const FileResult written = writeModelPicture(path, *s.store, request, context, warnings);
    if (!written.ok()) {
        // A failure without messages still needs something to raise, hence the placeholder with
        // number 0.
        Message first = written.messages.empty() ? Message{0, "?"} : written.messages.front();
        // The exception carries the number of the first message and the text of them all: three
        // messages give one text of three lines.
        for (size_t i = 1; i < written.messages.size(); ++i) first.text += "\n" + written.messages[i].text;
        raiseMessage(first, false);
    }
}

}  // namespace

void bindPicture(py::module_& m)
{
    // Borrows the type that bindModel registered, so bindModel has to run first; otherwise the
    // attribute lookup raises.
    py::class_<ModelState, std::shared_ptr<ModelState>> model =
        py::reinterpret_borrow<py::class_<ModelState, std::shared_ptr<ModelState>>>(m.attr("Model"));
    // The names fill, isotherms and flux_lines are repeated in optionName; renaming one here means
    // changing it there.
    model.def("picture", &picture, py::arg("path"), py::arg("projection") = 0, py::arg("fill") = "materials",
              py::arg("isotherms") = false, py::arg("flux_lines") = false, py::arg("raster") = false,
              py::arg("object_lines") = true, py::arg("legend") = true,
              py::arg("size") = std::pair<int, int>(2000, 2000), py::arg("font_size") = 12, py::arg("cut") = py::none(),
              py::arg("azimuth") = py::none(), py::arg("altitude") = py::none(),
              R"(Writes a picture of the model as velda-cli picture writes it: the same bytes (a PDF but for
its creation date).

path: .png (24-bit), .bmp (8-bit) or .pdf (one landscape A4 page).
projection: 0 the perspective, 1 to 6 the sections of the cut box.
fill: 'materials', 'patterns' (sections only), 'boundary' (perspective only), 'temperatures',
'fluxes' or 'none'. isotherms, flux_lines (heat-flow lines), raster, object_lines, legend: the
lines and the legend. size: (width, height) in pixels; font_size: the legend's points.
cut: six plane indices (xmin, xmax, ymin, ymax, zmin, zmax) for this picture only; the model's
cut box stays. azimuth, altitude: the camera in degrees (None: the model's viewpoint).

Temperatures, fluxes, isotherms and flux lines need the model's calculated field (after
solve(), or velda.open(path, results=True)); what the model or projection cannot show raises
RefusedError, a file that cannot be written VeldaError.)");
}

}  // namespace velda::python
