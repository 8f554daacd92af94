// velda-cli grade: grades the grid as "Raster verfijnen..." does, adding planes so that no cell
// is wider than a largest size and neighbouring cells grow by at most a ratio.
#include <array>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/grid_grading.h"
#include "core/model/grid_planes.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"

namespace velda::cli {

int runGrade(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string model, out;
    std::optional<double> maxCell;
    GridGrading grading;
    std::optional<std::array<bool, 3>> axes;
    OptionParser()
        .positional(model)
        .number("--max-cell", maxCell)
        .number("--ratio", grading.ratio)
        .number("--boundary-cell", grading.boundaryCell)
        .value("--axes", [&](const std::string& v) { axes = parseAxes(v); })
        .value("-o", out)
        .parse(args);
    if (!maxCell) throw UsageError("expects --max-cell SIZE (model units)");
    grading.maxCell = *maxCell;
    if (out.empty()) out = model;
    if (!hasExtension(out, ".vdt")) throw UsageError("writes a model file (.vdt)");

    auto owned = makeStore(env);
    ModelStore& store = *owned;
    CliDocument document(env, store);
    document.open(model, OpenScope::ModelOnly);
    int added = 0;
    if (!gradeGrid(store, grading, axes ? *axes : defaultRefineAxes(store), document.sink, &added))
        throw RefusedError("");
    refuseUnlessDone(writeModelFile(store, out));
    env.out << "Vlakken toegevoegd: " << added << "\n";
    env.out << "Cellen: " << store.nx() << " x " << store.ny() << " x " << store.nz() << "\n";
    return 0;
}

}  // namespace velda::cli
