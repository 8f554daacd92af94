// velda-cli study: every combination of the values of the vary expressions, calculated in
// parallel, one row per variant with its parameters, the result list and the time.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/atomic_file.h"
#include "core/model/interruption_poll.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/solver/solve_driver.h"
#include "core/solver/thermal_quantities.h"
#include "core/solver/thread_choice.h"
#include "study/vary_expression.h"

namespace velda::cli {

namespace {

/// Studies of more variants than this ask for --force.
constexpr long long kStudyLimit = 10000;

// One flag for the whole study: the handler sets it, and both the workers and the calculations
// they run look at it through the same StudyInterruption.
volatile sig_atomic_t g_stop = 0;
extern "C" void onStudyInterrupt(int) { g_stop = 1; }

/// Ctrl+C stops the running variants at their next poll and starts no more.
class StudyInterruption final : public InterruptionPoll {
public:
    // Takes over SIGTERM as well as SIGINT, so a request to terminate also ends with the finished
    // variants printed. The flag is cleared first, before either handler can set it.
    StudyInterruption()
    {
        g_stop = 0;
        struct sigaction sa {};
        sa.sa_handler = onStudyInterrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &m_oldInt);
        sigaction(SIGTERM, &sa, &m_oldTerm);
    }
    ~StudyInterruption() override
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    bool interruptRequested() override { return g_stop != 0; }

private:
    // The earlier handling of both signals, put back by the destructor when runStudy ends.
    struct sigaction m_oldInt {
    }, m_oldTerm{};
};

// Keeps messages instead of printing them. Each variant has its own, so messages of variants that
// run side by side do not mix, and the first can serve as the reason of a failure.
class CollectingSink final : public MessageSink {
public:
    void show(int, const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// One result of a variant. An empty value means that the quantity is not defined for this variant;
// the outputs show it as an empty field, null or "-".
struct Quantity {
    std::string name, unit;
    std::optional<double> value;
};

// The outcome of one variant, at the index of that variant. The outputs and the count of failures
// take only rows with done set, so a variant that was interrupted or never started does not
// appear. A failed calculation does count as done, with its message in failure.
struct Row {
    bool done = false;
    std::vector<double> parameters;
    std::vector<Quantity> quantities;
    bool converged = true;
    std::string failure;  ///< the calculation's message when it failed
    double seconds = 0;
};

/// The values of variant `index`: the last variation changes fastest.
std::vector<double> variantValues(const std::vector<Variation>& vars, long long index)
{
    // Reads the index as a number whose digits have a different base each. With variations of 2
    // and 3 values, index 4 gives 4 % 3 = 1 for the last and leaves 4 / 3 = 1, so 1 % 2 = 1 for
    // the first: both take their second value. The condition tests before it decrements, since an
    // unsigned i cannot go below zero.
    std::vector<double> v(vars.size());
    for (size_t i = vars.size(); i-- > 0;) {
        const long long n = (long long)vars[i].values.size();
        v[i] = vars[i].values[size_t(index % n)];
        index /= n;
    }
    return v;
}

// to_chars gives the shortest text that reads back as the same double, with a point in any locale,
// so a decimal comma cannot split a CSV field. 32 characters are enough for every double.
std::string number(double v)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csvField(const std::string& s)
{
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

/// The quantity names of the first row that has them (every variant of a model has the same list).
std::vector<std::string> quantityNames(const std::vector<Row>& rows)
{
    // Failed rows have no quantities, so they cannot supply the names. When no row can, the list
    // is empty and the outputs have no quantity columns.
    for (const Row& r : rows)
        if (r.done && !r.quantities.empty()) {
            std::vector<std::string> names;
            for (const Quantity& q : r.quantities) names.push_back(q.name);
            return names;
        }
    return {};
}

// The columns are fixed by the header: number, parameters, quantities, then three closing ones.
// Every row must fill them all, or its values move under the wrong heading.
std::string csvText(const std::vector<Variation>& vars, const std::vector<Row>& rows)
{
    const std::vector<std::string> names = quantityNames(rows);
    std::ostringstream out;
    out << "variant";
    for (const Variation& v : vars) out << "," << csvField(v.label());
    for (const std::string& n : names) out << "," << csvField(n);
    out << ",converged,seconds,message\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Skipped rows do not shift the numbering: when the second of three variants is missing,
        // the lines are numbered 1 and 3.
        if (!r.done) continue;
        out << i + 1;
        for (double p : r.parameters) out << "," << number(p);
        // Runs over the names and not over the row's own quantities, so a failed row gets an empty
        // field for each and its closing columns stay in place.
        for (size_t q = 0; q < names.size(); ++q)
            out << ","
                << (q < r.quantities.size() && r.quantities[q].value ? number(*r.quantities[q].value) : std::string());
        // Both conditions are needed, because converged starts as true and a failed calculation
        // does not change it.
        out << "," << (r.failure.empty() && r.converged ? "1" : "0") << "," << number(r.seconds) << ","
            << csvField(r.failure) << "\n";
    }
    return out.str();
}

// Parameters and quantities are objects keyed by name, so equal names within one row would leave a
// single entry. The units stand once beside the rows instead of in each of them.
nlohmann::json jsonRows(const std::vector<Variation>& vars, const std::vector<Row>& rows, bool interrupted)
{
    using nlohmann::json;
    json list = json::array();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (!r.done) continue;
        json params = json::object(), q = json::object();
        for (size_t p = 0; p < vars.size(); ++p) params[vars[p].label()] = r.parameters[p];
        for (const Quantity& x : r.quantities) q[x.name] = x.value ? json(*x.value) : json(nullptr);
        json row{{"variant", i + 1},
                 {"parameters", params},
                 {"quantities", q},
                 {"converged", r.converged},
                 {"seconds", r.seconds}};
        if (!r.failure.empty()) row["message"] = r.failure;
        list.push_back(row);
    }
    json units = json::object();
    // One row is enough for the units, hence the break. If no row has quantities, units remains an
    // empty object.
    for (const Row& r : rows)
        if (r.done && !r.quantities.empty()) {
            for (const Quantity& x : r.quantities) units[x.name] = x.unit;
            break;
        }
    json vs = json::array();
    for (const Variation& v : vars) vs.push_back({{"name", v.label()}, {"values", v.values}});
    return {{"variations", vs}, {"units", units}, {"interrupted", interrupted}, {"rows", list}};
}

// Collects all cells first, because the width of a column is known only when its longest cell has
// been seen, and then prints them.
void printTable(std::ostream& out, const std::vector<Variation>& vars, const std::vector<Row>& rows)
{
    const std::vector<std::string> names = quantityNames(rows);
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> head{"variant"};
    for (const Variation& v : vars) head.push_back(v.label());
    for (const std::string& n : names) head.push_back(terminalText(n));
    head.push_back("s");
    cells.push_back(head);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (!r.done) continue;
        std::vector<std::string> line{std::to_string(i + 1)};
        for (double p : r.parameters) line.push_back(formatG(p));
        for (size_t q = 0; q < names.size(); ++q)
            line.push_back(q < r.quantities.size() && r.quantities[q].value ? formatG(*r.quantities[q].value) : "-");
        line.push_back(formatG(r.seconds));
        // This remark is an extra cell without a heading, present only in rows that need it, so
        // lines can differ in length.
        if (!r.failure.empty())
            line.push_back(terminalText(r.failure));
        else if (!r.converged)
            line.push_back("niet geconvergeerd");
        cells.push_back(line);
    }
    std::vector<size_t> width;
    for (const auto& line : cells)
        for (size_t c = 0; c < line.size(); ++c) {
            // The list of widths grows while reading, since a row with a remark has one column
            // more than the header.
            if (width.size() <= c) width.push_back(0);
            width[c] = std::max(width[c], line[c].size());
        }
    for (const auto& line : cells) {
        std::string text;
        for (size_t c = 0; c < line.size(); ++c) {
            if (c) text += "  ";
            text += line[c];
            // The last cell is not padded, which keeps trailing spaces out of the output.
            if (c + 1 < line.size()) text.append(width[c] - line[c].size(), ' ');
        }
        out << text << "\n";
    }
}

/// Opens the model, sets the variant's values and calculates it from a uniform start.
Row calculateVariant(CliEnvironment& env, const std::string& path, const std::vector<Variation>& vars,
                     const std::vector<double>& values, int threads, InterruptionPoll& poll)
{
    // Everything that the calculation changes is made here for this variant alone: the store, the
    // document and the sink. That is what lets several threads run this function at once, and why
    // the model file is opened again for each variant.
    Row row;
    row.parameters = values;
    const auto start = std::chrono::steady_clock::now();
    auto store = makeStore(env);
    CollectingSink sink;
    ModelDocument document(*store, env.params, sink);
    if (!document.open(path, OpenScope::ModelOnly).ok()) {
        row.failure = sink.texts.empty() ? std::string("?") : sink.texts.front();
        return row;
    }
    // values[i] belongs to vars[i]. The changes add up in the store, in the order of the --vary
    // expressions.
    for (size_t i = 0; i < vars.size(); ++i)
        if (auto refused = vars[i].apply(*store, values[i])) {
            row.failure = refused->text;
            return row;
        }
    CalculationOptions options;
    options.parallel = calculationParallelism(threads);
    options.preconditioner = env.params.prec;
    // Every variant starts from the same uniform field, not from the results file beside the model.
    options.useStoredSolution = false;
    // No progress report is passed, because variants that run side by side would keep overwriting
    // each other's line.
    const std::optional<CalculationResult> result =
        document.calculate([&] { return runCalculation(*store, nullptr, &poll, options); });
    // The time runs from before the store was made, so it includes opening the model and setting
    // the values.
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result || result->interrupted) return row;  // not done
    if (result->outcome != Outcome::Success) {
        row.failure = result->message;
        row.done = true;
        return row;
    }
    row.converged = result->converged;
    const ResultList list = buildResultList(*store);
    // An undefined quantity is still added, without a value, so that the position of each quantity
    // matches the list of names used for the columns.
    for (int n = 0; n < list.count; ++n) {
        Quantity q{resultName(list[n].id, store->report.naue), resultUnit(list[n].id), std::nullopt};
        if (list[n].defined) q.value = shortestDouble(list[n].value);
        row.quantities.push_back(q);
    }
    row.done = true;
    return row;
}

// Counts the processors this process may use, which can be fewer than the machine has: bound to 4
// of 16, it returns 4. The fallback can report 0 when the number is unknown, so the result is held
// at 1 or more; runStudy divides by it.
int onlineProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Reads a general number first and then demands a whole one, so 2.5 is refused. NaN passes both
// range tests but differs from its own floor, so it is refused too, before the conversion to int.
int positiveInteger(const std::string& option, const std::string& text)
{
    const double v = parseNumber(option, text);
    if (v < 1 || v > 1024 || v != std::floor(v)) throw UsageError(option + " expects a whole number from 1 to 1024");
    return int(v);
}

}  // namespace

// Checks everything it can before the first calculation, then lets the workers fill the rows and
// prints only after all have ended. It returns 0 when every variant was calculated, 1 when a
// variant failed or the CSV file could not be written, and 130 after an interruption. A variant
// that did not converge is marked in the output but does not change the exit code.
int runStudy(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string path, csvPath;
    std::vector<std::string> expressions;
    bool json = false, force = false, quiet = false;
    // Zero means not given; positiveInteger does not return it, so it cannot be confused with a
    // user's choice.
    int threads = 0, jobs = 0;
    OptionParser({.missingValue = "option '@' expects a value"})
        .positional(path)
        .values("--vary", expressions)
        .value("--threads", [&](const std::string& v) { threads = positiveInteger("--threads", v); })
        .value("--jobs", [&](const std::string& v) { jobs = positiveInteger("--jobs", v); })
        .value("--csv", csvPath)
        .flag("--json", json)
        .flag("--force", force)
        .flag("--quiet", quiet)
        .parse(args);
    if (expressions.empty()) throw UsageError("expects at least one --vary expression");
    std::vector<Variation> vars;
    for (const std::string& e : expressions) {
        try {
            vars.push_back(parseVariation(e));
        } catch (const VaryExpressionError& error) {
            throw UsageError(error.what());
        }
    }
    long long total = 1;
    // Limited after each factor, so the product cannot overflow: total never exceeds 10,000,000
    // before the next multiplication. That ceiling lies far above the 10,000 of kStudyLimit, so a
    // limited total still asks for --force.
    for (const Variation& v : vars) total = std::min(total * (long long)v.values.size(), kStudyLimit * 1000);
    if (total > kStudyLimit && !force)
        throw RefusedError(formatMessage(MsgStudyTooLarge, {total, (long long)kStudyLimit}));

    // The model opens, can be calculated and takes every value before any calculation starts.
    {
        auto store = makeStore(env);
        CliDocument opened(env, *store);
        opened.open(path, OpenScope::ModelOnly);
        if (const std::string refusal = opened.document.calculationRefusal(); !refusal.empty())
            throw RefusedError(refusal);
        // Copies of the parts that are put back after each trial value, so that the model need not
        // be opened again for every value.
        const auto colours = store->colours;
        const auto axes = store->axes;
        for (const Variation& v : vars)
            for (double x : v.values) {
                // Each value is tried by itself on the model as opened, not in combination with
                // values of other variations. A refusal stops the study here, before any time is
                // spent on calculations.
                if (auto refused = v.apply(*store, x)) throw RefusedError(refused->text);
                store->colours = colours;
                store->axes = axes;
                // The coordinates follow from the axes, so they must be computed again after the
                // axes are put back, or the next value would be tried on a mixed state.
                store->recomputeCoordinatesAndExtents();
            }
    }

    // Jobs side by side, each with its share of the processors unless told.
    const int cores = onlineProcessors();
    // With 16 processors and 100 variants this gives 16 jobs of 1 thread, and with --threads 4 it
    // gives 4 jobs. For 3 variants the next step lowers the jobs to 3, and each then gets 16 / 3 =
    // 5 threads. The threads must be chosen after that step, or processors would stay idle.
    if (jobs == 0) jobs = threads > 0 ? std::max(1, cores / threads) : cores;
    jobs = int(std::min<long long>(jobs, total));
    if (threads == 0) threads = std::max(1, cores / jobs);

    std::vector<Row> rows;
    // Sized in full before the workers start, so the vector does not move while they run. Each
    // worker writes only to the rows whose index it took, which is why storing a row needs no
    // lock.
    rows.resize(size_t(total));
    std::atomic<long long> next{0};
    std::atomic<long long> finished{0};
    std::mutex progressMutex;
    StudyInterruption interruption;
    auto work = [&] {
        // The atomic increment hands each index to one worker only, and a worker that is free
        // takes the next, so slow variants do not hold up the others. After an interruption an
        // index may be taken without being calculated; its row then stays not done.
        for (long long i; (i = next++) < total && !interruption.interruptRequested();) {
            rows[size_t(i)] = calculateVariant(env, path, vars, variantValues(vars, i), threads, interruption);
            const long long n = ++finished;
            if (!quiet) {
                // Keeps the pieces of one line together when two workers report at the same
                // moment. Variants may finish out of order, so the line gives both the variant's
                // number and the count.
                std::lock_guard lock(progressMutex);
                env.err << "Variant " << i + 1 << " klaar (" << n << " van " << total << ")\n";
            }
        }
    };
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
    // The rows may be read only after every worker has ended.
    for (std::thread& t : workers) t.join();
    // Read once, so that the JSON and the exit code agree even if a signal arrives during the
    // output.
    const bool interrupted = interruption.interruptRequested();

    long long failed = 0;
    for (const Row& r : rows)
        if (r.done && !r.failure.empty()) ++failed;
    if (json)
        env.out << jsonRows(vars, rows, interrupted).dump(2) << "\n";
    else
        printTable(env.out, vars, rows);
    // A CSV file that cannot be written does not end the run: the results have already been
    // printed, the failures are still reported, and only the exit code changes.
    bool written = true;
    if (!csvPath.empty()) {
        const FileResult saved = writeFileAtomically(csvPath, csvText(vars, rows));
        if (!saved.ok()) {
            env.err << saved.textWithReason() << "\n";
            written = false;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].done && !rows[i].failure.empty())
            env.err << formatMessage(MsgStudyVariantFailed, {int(i + 1), rows[i].failure}) << "\n";
    if (interrupted) {
        env.err << "Studie onderbroken; "
                << std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.done; }) << " van " << total
                << " varianten zijn berekend en bewaard.\n";
        return 130;
    }
    return written && failed == 0 ? 0 : 1;
}

}  // namespace velda::cli
