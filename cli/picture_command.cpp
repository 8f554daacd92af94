// velda-cli picture: draw a section or the perspective of a model, with its results when a
// results file lies beside it, and save it as PNG or BMP, as the graphical output window would.
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "graphics/model_picture.h"
#ifdef VELDA_HAVE_QT_TEXT
#include "graphics_qt/picture_pdf.h"
#include "graphics_qt/qt_text_renderer.h"
#endif

namespace velda::cli {

namespace {

// What the command line asks for, filled by parseOptions and then only read. An empty optional
// means the option was not given, and it is handed on empty in the request.
struct PictureOptions {
    std::string model, output;
    int projection = 0;
    PictureSettings settings;
    BitmapSettings size;
    std::optional<CutBox> cut;
    std::optional<float> azimuth, altitude;
};

// strtol clamps a number too large for long to the end of its range, which lies outside every lo
// and hi used here, so overflow is refused by the same comparison.
long parseInteger(const std::string& text, const std::string& option, long lo, long hi)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // An empty text needs its own test: strtol then leaves end on the terminating zero, which
    // looks like a number read to its end.
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        throw UsageError(option + " expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not '" + text + "'");
    return v;
}

double parseReal(const std::string& text, const std::string& option)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // v == v is false only for NaN. Infinity passes here and is left to the caller's range check.
    if (text.empty() || *end != '\0' || !(v == v)) throw UsageError(option + " expects a number, not '" + text + "'");
    return v;
}

/// An angle of the camera in degrees, −360 to 360 as the program's own dialog takes them (there
/// 0 to 360): infinities and angles of 1e39 drew an empty picture.
float parseAngle(const std::string& text, const std::string& option)
{
    const double v = parseReal(text, option);
    // The range is checked on the double, before the narrowing to float, where a value such as
    // 1e39 would no longer fit.
    if (!(v >= -360 && v <= 360))
        throw UsageError(option + " expects an angle from -360 to 360 degrees, not '" + text + "'");
    return float(v);
}

// Keeps empty parts, so a missing number stays visible: "1,,3" gives "1", "" and "3", and an empty
// text gives one empty part.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t p; (p = s.find(sep, start)) != std::string::npos; start = p + 1)
        parts.push_back(s.substr(start, p - start));
    parts.push_back(s.substr(start));
    return parts;
}

PictureOptions parseOptions(const std::vector<std::string>& args)
{
    PictureOptions o;
    // The texts not named here keep their defaults, so a second model file is refused with the
    // default wording.
    OptionParser(
        {.missingValue = "@ needs a value", .unknown = "unknown option @", .missingPositional = "expects a model file"})
        .positional(o.model)
        .value({"-o", "--output"}, o.output)
        .value("--projection", [&](const std::string& v) { o.projection = int(parseInteger(v, "--projection", 0, 6)); })
        .value("--fill",
               [&](const std::string& f) {
                   static const std::pair<const char*, FillMode> names[] = {{"materials", FillMode::Materials},
                                                                            {"patterns", FillMode::Patterns},
                                                                            {"boundary", FillMode::BoundaryConditions},
                                                                            {"temperatures", FillMode::Temperatures},
                                                                            {"fluxes", FillMode::Fluxes},
                                                                            {"none", FillMode::NoFill}};
                   bool found = false;
                   for (const auto& [name, mode] : names)
                       if (f == name) o.settings.fill = mode, found = true;
                   // An unknown word leaves the fill setting as it was and refuses the command
                   // line.
                   if (!found)
                       throw UsageError("--fill expects materials, patterns, boundary, temperatures, fluxes or none");
               })
        .flag("--isotherms", o.settings.isotherms)
        .flag("--flux-lines", o.settings.fluxLines)
        .flag("--raster", o.settings.rasterLines)
        .flag("--no-object-lines", o.settings.objectLines, false)
        .flag("--no-legend", o.settings.legend, false)
        .value("--size",
               [&](const std::string& s) {
                   // Splits at the first x: "800x600" gives "800" and "600". With "800x600x2" the
                   // second part is "600x2", which parseInteger refuses.
                   const size_t x = s.find_first_of("xX");
                   if (x == std::string::npos) throw UsageError("--size expects WIDTHxHEIGHT, not '" + s + "'");
                   o.size.width = int(parseInteger(s.substr(0, x), "--size", 1, 1000000));
                   o.size.height = int(parseInteger(s.substr(x + 1), "--size", 1, 1000000));
               })
        .value("--font-size",
               [&](const std::string& v) { o.size.fontPoints = double(parseInteger(v, "--font-size", 1, 1000)); })
        .value("--cut",
               [&](const std::string& c) {
                   const auto parts = split(c, ',');
                   // The count is checked first because the loop below reads exactly six parts.
                   if (parts.size() != 6)
                       throw UsageError("--cut expects six plane indices xmin,xmax,ymin,ymax,zmin,zmax");
                   uint16_t v[6];
                   // The upper limit of 65535 is the largest uint16_t, so the cast cannot change
                   // the value. "0,5,0,5,0," does have six parts, but the last is empty and is
                   // refused here.
                   for (int k = 0; k < 6; ++k) v[k] = uint16_t(parseInteger(parts[size_t(k)], "--cut", 0, 65535));
                   o.cut = CutBox{v[0], v[1], v[2], v[3], v[4], v[5]};
               })
        .value("--azimuth", [&](const std::string& v) { o.azimuth = parseAngle(v, "--azimuth"); })
        .value("--altitude", [&](const std::string& v) { o.altitude = parseAngle(v, "--altitude"); })
        .parse(args);
    // The parser insists only on positionals, so a required option has to be checked after
    // parsing.
    if (o.output.empty()) throw UsageError("expects -o OUT.png, -o OUT.bmp or -o OUT.pdf");
    return o;
}

/// The option of a refusal as velda-cli spells it.
std::string optionName(PictureOption option)
{
    switch (option) {
    case PictureOption::FillPatterns: return "--fill patterns";
    case PictureOption::FillBoundary: return "--fill boundary";
    case PictureOption::FillTemperatures: return "--fill temperatures";
    case PictureOption::FillFluxes: return "--fill fluxes";
    case PictureOption::Isotherms: return "--isotherms";
    case PictureOption::FluxLines: return "--flux-lines";
    }
    // Reached only by a value that none of the cases names; each case returns by itself.
    return "?";
}

}  // namespace

// Parses the whole command line before a store is made or a file opened, so a wrong option costs
// no loading. It then opens the model with its results, asks whether the request can be drawn from
// them, and only after that prepares the text and PDF support and writes the picture.
int runPicture(CliEnvironment& env, const std::vector<std::string>& args)
{
    const PictureOptions o = parseOptions(args);
    auto owned = makeStore(env);
    ModelStore& store = *owned;
    CliDocument document(env, store);
    document.open(o.model, OpenScope::WithResults);
    ModelPictureRequest request;
    request.projection = o.projection;
    request.settings = o.settings;
    request.size = o.size;
    request.cut = o.cut;
    request.azimuth = o.azimuth;
    request.altitude = o.altitude;
    // Asked before anything is written. optionName is passed along so that the text can name the
    // option as it is typed on this command line.
    if (const auto refused = modelPictureRefusal(request, store, optionName)) throw RefusedError(refused->text);

    ModelPictureContext context;
    context.programFolder = env.programFolder;
    context.faceCapacity = env.params.capacities.mfac;
    context.dragMode = env.params.drag;
#ifdef VELDA_HAVE_QT_TEXT
    // Must come before the text renderer, since Qt needs its application object before fonts can
    // be used.
    ensureGuiApplication();
    QtTextRenderer text;
    // The context gets only the addresses of text and pdf. Both are locals of the function itself,
    // not of an inner block, so they still exist when writeModelPicture uses them.
    const PicturePdfWriter pdf = writePicturePdf;
    context.text = &text;
    context.pdf = &pdf;
#endif
    const FileResult written = writeModelPicture(o.output, store, request, context, document.sink);
    if (!written.ok()) {
        std::string message;
        // Joins the messages with a line break between them and none at the end: "a" and "b"
        // become two lines in one refusal, which run() prints before it returns 1.
        for (const Message& m : written.messages) message += (message.empty() ? "" : "\n") + m.text;
        throw RefusedError(message);
    }
    return 0;
}

}  // namespace velda::cli
