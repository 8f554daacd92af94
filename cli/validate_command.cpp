// velda-cli validate: the reference cases of EN ISO 10211 built in code, solved on successively
// refined grids and compared with the standard, as a proof of the version at hand.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ostream>

#include "build_info.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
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

int wholeNumber(const std::string& text, const char* option, int low, int high)
{
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || v < low || v > high)
        throw UsageError(std::string(option) + " expects a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    return v;
}

long peakMemoryKiB()
{
    struct rusage u {};
    return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_maxrss : 0;
}

/// The finest model of a case beside its results file, and its JSON form.
void writeCase(const CaseResult& c, const std::string& dir)
{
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
    int only = 0, levels = 3;
    bool json = false;
    std::string dir;
    for (size_t n = 0; n < args.size(); ++n) {
        const std::string& a = args[n];
        auto value = [&]() -> const std::string& {
            if (n + 1 >= args.size()) throw UsageError("option '" + a + "' expects a value");
            return args[++n];
        };
        if (a == "--case")
            only = wholeNumber(value(), "--case", 1, 4);
        else if (a == "--levels")
            levels = wholeNumber(value(), "--levels", 1, 4);
        else if (a == "--json")
            json = true;
        else if (a == "-o")
            dir = value();
        else
            throw UsageError("unknown argument '" + a + "'");
    }
    if (!dir.empty()) makeFolders(dir);

    const auto start = std::chrono::steady_clock::now();
    const ParallelSettings parallel = calculationParallelism(env.params.thrd);
    ValidationRun run;
    run.program = "velda-cli " VELDA_VERSION;
    run.build = std::string(VELDA_BUILD_TYPE) + ", " + VELDA_COMPILER + ", commit " + VELDA_COMMIT;
    run.threads = parallel.threads;
    run.levels = levels;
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
    env.out << (json ? validationJson(run) : validationText(run));
    if (!dir.empty()) {
        refuseUnlessDone(writeFileAtomically(dir + "/validation.md", validationMarkdown(run)));
    }
    return run.pass() ? 0 : 1;
}

}  // namespace velda::cli
