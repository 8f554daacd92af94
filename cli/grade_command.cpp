// velda-cli grade: grades the grid as "Raster verfijnen..." does, adding planes so that no cell
// is wider than a largest size and neighbouring cells grow by at most a ratio.
#include <array>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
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
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " expects a value");
            return args[++i];
        };
        if (a == "--max-cell")
            maxCell = parseNumber(a, value());
        else if (a == "--ratio")
            grading.ratio = parseNumber(a, value());
        else if (a == "--boundary-cell")
            grading.boundaryCell = parseNumber(a, value());
        else if (a == "--axes")
            axes = parseAxes(value());
        else if (a == "-o")
            out = value();
        else if (!a.empty() && a[0] == '-')
            throw UsageError("unknown option '" + a + "'");
        else if (model.empty())
            model = a;
        else
            throw UsageError("expects one model file");
    }
    if (model.empty()) throw UsageError("expects one model file");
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
