// velda-cli validate: the reference cases of EN ISO 10211 built in code, solved on successively
// refined grids and compared with the standard, as a proof of the version at hand.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ostream>

#include "build_info.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/atomic_file.h"
#include "core/model/model_json.h"
#include "core/model/model_store.h"
#include "core/solver/model_save.h"
#include "core/solver/thread_choice.h"
#include "core/validation/grid_study.h"
#include "core/validation/validation_case.h"
#include "core/validation/validation_report.h"

namespace velda::cli {

namespace {

// Solves the chosen reference cases one after another on refined grids, collects them in one
// ValidationRun and turns that into text or JSON on stdout, with the exit code telling whether it
// passed. With -o, each case's finest model is saved as soon as the case is done and a Markdown
// report follows at the end. The finest model is then released, so that models do not pile up over
// the cases. The peak memory reported is that of the whole process, not of one case.
long peakMemoryKiB()
{
    struct rusage u {};
    return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_maxrss : 0;
}

/// The finest model of a case beside its results file, and its JSON form.
void writeCase(const CaseResult& c, const std::string& dir)
{
    // The model must still be there, so this has to run before the caller resets finest.
    ModelStore& store = *c.finest;
    const std::string base = dir + "/iso10211-case" + std::to_string(c.number);
    store.documentPath = base + ".vdt";
    const SaveOutcome saved = saveModelFiles(store, base + ".vdt");
    if (!saved.succeeded()) throw RefusedError(saved.message());
    refuseUnlessDone(writeFileAtomically(base + ".json", modelToJson(store)));
}

}  // namespace

int runValidate(CliEnvironment& env, const std::vector<std::string>& args)
{
    // Zero stands for every case; it lies outside the 1 to 4 given for --case.
    int only = 0, levels = 3;
    bool json = false;
    std::string dir;
    OptionParser({.missingValue = "option '@' expects a value", .unknown = "unknown argument '@'"})
        .wholeNumber("--case", only, 1, 4)
        .wholeNumber("--levels", levels, 1, 4)
        .flag("--json", json)
        .value("-o", dir)
        .parse(args);
    // Made before the calculations, so that a folder that cannot be made shows up before the long
    // work.
    if (!dir.empty()) makeFolders(dir);

    const auto start = std::chrono::steady_clock::now();
    const ParallelSettings parallel = calculationParallelism(env.params.thrd);
    ValidationRun run;
    run.program = "velda-cli " VELDA_VERSION;
    run.build = std::string(VELDA_BUILD_TYPE) + ", " + VELDA_COMPILER + ", commit " + VELDA_COMMIT;
    run.threads = parallel.threads;
    run.levels = levels;
    // Progress rewrites one line with control sequences, which would clutter a redirected stderr.
    const bool live = isatty(STDERR_FILENO);
    for (const auto& c : iso10211Cases()) {
        if (only != 0 && c->number() != only) continue;
        run.cases.push_back(runGridStudy(*c, levels, parallel, [&](const std::string& what) {
            if (live) env.err << "\r\033[KBerekenen: " << what << std::flush;
        }));
        if (!dir.empty()) writeCase(run.cases.back(), dir);
        run.cases.back().finest.reset();
    }
    if (live) env.err << "\r\033[K" << std::flush;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMemoryKiB = peakMemoryKiB();
    // Printed before the Markdown file is written, so a failed write there does not cost the user
    // the outcome.
    env.out << (json ? validationJson(run) : validationText(run));
    if (!dir.empty()) {
        refuseUnlessDone(writeFileAtomically(dir + "/validation.md", validationMarkdown(run)));
    }
    return run.pass() ? 0 : 1;
}

}  // namespace velda::cli
