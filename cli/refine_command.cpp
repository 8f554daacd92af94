// velda-cli refine: divides every cell of the grid into equal parts, keeping every block, the
// flanking elements and the results' meaning in metres.
#include <array>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/grid_planes.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"

namespace velda::cli {

namespace {
// Text that is no whole number becomes a usage error here. The size of the factor is not checked,
// so zero or a negative number reaches refineGrid as typed.
int parseFactor(const std::string& text)
{
    const std::optional<int> value = parseWholeNumber(text);
    if (!value) throw UsageError("--factor expects a whole number, not '" + text + "'");
    return *value;
}

}  // namespace

int runRefine(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string model, out;
    int factor = 2;
    // Stays empty until --axes is given, because the default axes depend on the model, which is
    // opened only after the options are parsed.
    std::optional<std::array<bool, 3>> axes;
    OptionParser()
        .positional(model)
        .value("--factor", [&](const std::string& v) { factor = parseFactor(v); })
        .value("--axes", [&](const std::string& v) { axes = parseAxes(v); })
        .value("-o", out)
        .parse(args);
    // Without -o the refined grid replaces the input file. The extension test comes after this
    // step so that it covers both paths.
    if (out.empty()) out = model;
    if (!hasExtension(out, ".vdt")) throw UsageError("writes a model file (.vdt)");

    auto owned = makeStore(env);
    ModelStore& store = *owned;
    CliDocument document(env, store);
    document.open(model, OpenScope::ModelOnly);
    StreamMessageSink& sink = document.sink;
    // The refinement works on the store in memory and the file is written only after it succeeds,
    // so a refusal leaves the file as it was.
    if (!refineGrid(store, factor, axes ? *axes : defaultRefineAxes(store), sink)) throw RefusedError("");
    refuseUnlessDone(writeModelFile(store, out));
    env.out << "Cellen: " << store.nx() << " x " << store.ny() << " x " << store.nz() << "\n";
    return 0;
}

}  // namespace velda::cli
