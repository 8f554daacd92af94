// velda-cli converge: the model solved on its own grid and on grids refined by whole factors,
// with the observed order, the Richardson estimate and the error band of every quantity, to say
// how far a result is from the grid-independent answer.
#include <unistd.h>

#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/atomic_file.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/model_save.h"
#include "core/solver/thread_choice.h"
#include "core/validation/convergence_report.h"
#include "core/validation/model_convergence.h"

namespace velda::cli {

namespace {

/// A whole number written whole, or UsageError naming the option.
int wholeNumber(const std::string& option, const std::string& text)
{
    const std::optional<int> v = parseWholeNumber(text);
    if (!v) throw UsageError(option + " expects whole numbers, not '" + text + "'");
    return *v;
}

/// "1,2,3" or "2,3": the model's own grid (factor 1) is always the first level.
std::vector<int> parseFactors(const std::string& text)
{
    std::vector<int> factors;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        // Without a further comma the length is npos, which takes the rest of the text.
        const int k = wholeNumber("--factors", text.substr(from, comma == std::string::npos ? comma : comma - from));
        // A 1 is accepted only as the first entry, where it stands for the model's own grid; zero
        // and negative factors fall to the next test.
        if (k == 1 && !factors.empty()) throw UsageError("--factors: a refinement factor is at least 2");
        if (k != 1 && k < 2) throw UsageError("--factors: a refinement factor is at least 2, not " + std::to_string(k));
        if (k > 1 || factors.empty()) factors.push_back(k);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // The loop either throws or adds an entry, so front is valid here. "2,3" becomes 1, 2, 3,
    // while "1,2,3" stays as it is.
    if (factors.front() != 1) factors.insert(factors.begin(), 1);
    // Equal neighbours are refused as well: "2,2" fails, and so does "3,2".
    for (size_t n = 1; n < factors.size(); ++n)
        if (factors[n] <= factors[n - 1]) throw UsageError("--factors must ascend");
    // Catches "1" on its own, which leaves a single level and nothing to compare it with.
    if (factors.size() < 2) throw UsageError("--factors needs at least one factor of 2 or more");
    return factors;
}

// The file name without its folder and without .vdt in either case: "/a/Balcony.VDT" gives
// "Balcony". Another extension stays part of the stem.
std::string stemOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (hasExtension(name, ".vdt")) name.resize(name.size() - 4);
    return name;
}

/// Shows the level running on a terminal and writes each solved level's model with -o.
class CliObserver final : public ConvergenceObserver {
public:
    CliObserver(std::ostream& err, bool live, std::string dir, std::string stem)
        : m_err(err), m_live(live), m_dir(std::move(dir)), m_stem(std::move(stem))
    {
    }
    // Erases the progress line when the observer goes out of scope, also when an exception leaves
    // runConverge. The carriage return goes to the start of the line and the escape sequence
    // clears to its end.
    ~CliObserver() override
    {
        if (m_live) m_err << "\r\033[K" << std::flush;
    }
    void levelStarted(int index, int count, const ConvergenceLevel& l) override
    {
        // Each level overwrites the line of the one before. Nothing is written when stderr is not
        // a terminal, so that a log file gets no escape sequences.
        if (m_live)
            m_err << "\r\033[KBerekenen: niveau " << index + 1 << " van " << count << ", factor " << l.factor << ": "
                  << l.cells[0] << " x " << l.cells[1] << " x " << l.cells[2] << " cellen" << std::flush;
    }
    void levelEnded(int, const ConvergenceLevel& l, ModelStore* solved) override
    {
        // There is nothing to save without a store for the level or without -o.
        if (!solved || m_dir.empty()) return;
        const std::string path = m_dir + "/" + m_stem + "-k" + std::to_string(l.factor) + ".vdt";
        solved->documentPath = path;
        const SaveOutcome saved = saveModelFiles(*solved, path);
        // Kept instead of thrown, so that the failure does not itself break off the study; a later
        // failure replaces an earlier one.
        if (!saved.succeeded()) m_failure = saved.message();
    }
    // Public because runConverge reads it once the study has returned; empty means that no save
    // failed.
    std::string m_failure;

private:
    std::ostream& m_err;
    bool m_live;
    std::string m_dir, m_stem;
};

}  // namespace

// Options and the output folder are settled first, then the model is opened and passed as text to
// the study, which reports each level to the observer. The report goes to out before any failed
// save is raised.
int runConverge(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string path, dir;
    bool json = false, levelsGiven = false, factorsGiven = false;
    ConvergenceStudyOptions options;
    OptionParser({.missingValue = "option '@' expects a value"})
        .positional(path)
        .value("--levels",
               [&](const std::string& v) {
                   const int k = wholeNumber("--levels", v);
                   if (k < 2 || k > 5) throw UsageError("--levels expects a whole number from 2 to 5");
                   // Cleared because the loop appends: "--levels 3" must leave exactly 1, 2, 3,
                   // also when the option is given twice.
                   options.factors.clear();
                   for (int f = 1; f <= k; ++f) options.factors.push_back(f);
                   levelsGiven = true;
               })
        .value("--factors",
               [&](const std::string& v) {
                   options.factors = parseFactors(v);
                   factorsGiven = true;
               })
        .flag("--json", json)
        .value("-o", dir)
        .parse(args);
    // Both options fill the same list, so without the two flags the last one typed would silently
    // win.
    if (levelsGiven && factorsGiven) throw UsageError("give --levels or --factors, not both");
    // Made before the solving starts, so that an unusable folder is refused before the long work.
    if (!dir.empty()) makeFolders(dir);

    auto owned = makeStore(env);
    ModelStore& store = *owned;
    CliDocument opened(env, store);
    opened.open(path, OpenScope::ModelOnly);
    if (const std::string refusal = opened.document.calculationRefusal(); !refusal.empty()) throw RefusedError(refusal);
    const std::string text = modelFileText(store);

    options.parallel = calculationParallelism(env.params.thrd);
    options.preconditioner = env.params.prec;
    CliObserver observer(env.err, isatty(STDERR_FILENO), dir, stemOf(path));
    const ConvergenceStudy study = runConvergenceStudy(text, env.params, options, &observer);
    if (!study.refusal.empty()) throw RefusedError(study.refusal);
    const std::string name = terminalText(path);
    env.out << (json ? convergenceJson(study, name) : convergenceText(study, name));
    if (!dir.empty()) {
        // The report is already on out at this point, so a failed save costs the exit status and
        // convergence.md but not the printed results.
        if (!observer.m_failure.empty()) throw RefusedError(observer.m_failure);
        refuseUnlessDone(writeFileAtomically(dir + "/convergence.md", convergenceMarkdown(study, name)));
    }
    return 0;
}

}  // namespace velda::cli
