// velda-cli solve: run the calculation as the solve command does, print its results and save.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/model/save_signal_guard.h"
#include "core/model/temperature_field.h"
#include "core/model/text_codec.h"
#include "core/solver/convergence.h"
#include "core/solver/detail_assessment.h"
#include "core/solver/interruption.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solve_progress.h"
#include "core/solver/surface_coefficient_sets.h"
#include "core/solver/thermal_quantities.h"
#include "core/solver/thread_choice.h"

namespace velda::cli {

namespace {

// The only state shared with the signal handler. volatile sig_atomic_t is a type a handler may
// store to while the interrupted code is reading it.
volatile sig_atomic_t g_interrupt = 0;

// Setting a flag is all it does, because stream output, allocation and locks are not allowed in a
// signal handler. The calculation notices the flag when it polls interruptRequested.
extern "C" void onInterrupt(int) { g_interrupt = 1; }

/// Ctrl+C while the calculation runs asks it to stop at its next poll.
class SignalInterruption final : public InterruptionPoll {
public:
    // From here until destruction Ctrl+C no longer ends the process but only sets the flag. Two of
    // these objects should not overlap, since they share that one flag.
    SignalInterruption()
    {
        // Cleared before the handler is installed, so that an interrupt left from an earlier
        // calculation does not stop this one at its first poll.
        g_interrupt = 0;
        // The braces zero the structure, so sa_flags holds no SA_RESTART and a blocking system
        // call may return early with EINTR when Ctrl+C arrives.
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &m_old);
    }
    ~SignalInterruption() override { sigaction(SIGINT, &m_old, nullptr); }
    bool interruptRequested() override { return g_interrupt != 0; }

private:
    // The handling of SIGINT found at construction. The destructor puts it back, also when an
    // exception leaves the calculation.
    struct sigaction m_old {};
};

/// The values of the progress window as one line on a terminal, a few times a second.
class TerminalProgress final : public ProgressReport {
public:
    explicit TerminalProgress(std::ostream& err) : m_err(err) {}
    // Removes the line on every way out of the scope, so that later output does not start behind
    // leftover progress text.
    ~TerminalProgress() override { clear(); }
    void started(const ProgressValues& v) override { show(v, true); }
    void cycleStarted(const ProgressValues& v) override { show(v, true); }
    void iterated(const ProgressValues& v) override { show(v, false); }
    void cycleEnded(const ProgressValues& v) override { show(v, true); }
    // The carriage return goes to the start of the line and the escape sequence erases up to its
    // end. When nothing was shown nothing is written, which keeps escape codes out of a redirected
    // error stream. Calling it twice is harmless.
    void clear()
    {
        if (m_shown) m_err << "\r\033[K" << std::flush;
        m_shown = false;
    }

private:
    // Start and cycle events pass now = true and are drawn at once; iterations are drawn at most
    // once per 200 ms. After a drawing at 0 ms, iterations at 50 and 150 ms are dropped and one at
    // 210 ms is shown. A dropped call leaves m_last alone, so a fast series cannot postpone the
    // next drawing for ever.
    void show(const ProgressValues& v, bool now)
    {
        // The steady clock does not jump when the system time is changed, so the interval stays
        // right.
        const auto t = std::chrono::steady_clock::now();
        if (!now && m_shown && t - m_last < std::chrono::milliseconds(200)) return;
        m_last = t;
        char line[256];
        // snprintf cuts the text off at the size of the buffer, so extreme values can shorten the
        // line but not write past it.
        std::snprintf(line, sizeof line,
                      "Cyclus %d/%d (%.3g °C)  Iteratie %d  max dT %.3g °C  Obj.div. %.3g %%  Knoopdiv. %.3g %%  "
                      "Knopen %d",
                      v.cycle, v.cycles, double(v.cycleChange), v.iteration, double(v.maxDeltaT),
                      double(v.objectDivergence), double(v.nodeDivergence), v.variables);
        m_err << "\r\033[K" << line << std::flush;
        m_shown = true;
    }
    // A reference, so the stream must outlive this object.
    std::ostream& m_err;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_last{};
};

// A lowest temperature above the highest marks a colour without temperatures of its own. Both
// outputs test this before they read the extremes or their positions.
bool hasExtremes(const ColourEntry& c) { return c.tmin <= c.tmax; }

// JSON has no notation for NaN or infinity, so a value that is not finite becomes null.
nlohmann::json numberOrNull(float v)
{
    return std::isfinite(v) ? nlohmann::json(shortestDouble(v)) : nlohmann::json(nullptr);
}

// The month counts from zero in the verdict and from one in the JSON: 0 is written as 1 and 11 as
// 12. A negative month means that the verdict belongs to no month, and then the key is left out.
nlohmann::json verdictJson(const Verdict& v)
{
    nlohmann::json j{{"limit", v.limit}, {"margin", v.margin}, {"passes", v.passes()}};
    if (v.month >= 0) j["month"] = v.month + 1;
    return j;
}

/// The assessment of the temperature factor in the built-in climate with the model's settings.
nlohmann::json assessmentJson(const ModelStore& s)
{
    using nlohmann::json;
    // Without an assessment the whole object is null, so a reader must test for that before
    // looking up its keys.
    const std::optional<CondensationAssessment> a = assessDetail(s);
    if (!a) return nullptr;
    json months = json::array();
    // Either factor can be missing for a month. It is then written as null, so every month has the
    // same keys.
    for (const MonthAssessment& m : a->months)
        months.push_back({{"te", m.outerTemperature},
                          {"rh", m.outerHumidity},
                          {"pe", m.outerPressure},
                          {"dp", m.vapourExcess},
                          {"pi", m.innerPressure},
                          {"fRsiMould", m.mouldFactor ? json(*m.mouldFactor) : json(nullptr)},
                          {"fRsiCondensation", m.condensationFactor ? json(*m.condensationFactor) : json(nullptr)}});
    return {{"fRsi", a->factor},
            {"set", coefficientSetName(true, s)},
            {"climate", deBiltClimate().name},
            {"humidityClass", a->inner.humidityClass},
            {"ti", a->inner.temperature},
            {"required", verdictJson(a->required)},
            {"mould", a->mould ? verdictJson(*a->mould) : json(nullptr)},
            {"condensation", a->condensation ? verdictJson(*a->condensation) : json(nullptr)},
            {"passes", a->passes()},
            {"months", months}};
}

/// L_ij and the factors g of three or more environments; null otherwise.
nlohmann::json couplingJson(const CouplingCoefficients& c)
{
    using nlohmann::json;
    // The test comes first because the loops below would otherwise produce an object with empty
    // lists instead of null.
    if (!c.present()) return nullptr;
    json envs = json::array(), L = json::array(), g = json::array();
    for (size_t i = 0; i < c.size(); ++i) {
        envs.push_back({{"temperature", shortestDouble(c.environments[i].temperature)},
                        {"colours", c.environments[i].colours},
                        {"flow", c.environments[i].flow},
                        {"flowFromMatrix", c.flowFromMatrix(i)}});
        // Row i holds the coefficients from environment i to each environment j, in the order of
        // the environments list. Three environments give three rows of three numbers, the diagonal
        // included.
        json row = json::array();
        for (size_t j = 0; j < c.size(); ++j) row.push_back(c.at(i, j));
        L.push_back(row);
    }
    for (const TemperatureWeighting& w : c.weightings)
        g.push_back({{"environment", w.environment}, {"colr", w.colour}, {"at", w.at}, {"g", w.g}});
    // A two-dimensional model has its coefficients per metre of length, hence the other unit.
    return {{"unit", c.twoDimensional ? "W/(m.K)" : "W/K"},
            {"environments", envs},
            {"L", L},
            {"weightings", g},
            {"iterations", c.iterations}};
}

// Builds the full JSON result of a calculation that did not fail. Values that do not exist are
// mostly written as null under their usual key, so a script can tell "no value" from a number.
nlohmann::json resultJson(const ModelStore& s, const CalculationResult& r, const ResultList& list)
{
    using nlohmann::json;
    json j;
    j["outcome"] = int(r.outcome);
    j["interrupted"] = r.interrupted;
    j["converged"] = r.converged;
    j["N"] = r.variables;
    j["Nc"] = r.corners;
    j["cycles"] = r.cycles;
    j["iterations"] = r.iterations;
    j["maxDeltaT"] = shortestDouble(r.state.maxDeltaT);
    j["objectDivergence"] = shortestDouble(r.state.objectDivergence);
    j["nodeDivergence"] = shortestDouble(r.state.nodeDivergence);
    j["cycleChange"] = shortestDouble(r.cycleChange);
    // After an interruption the summary was never computed; a factor of a surface without nodes
    // has no value.
    const bool summary = !r.interrupted;
    // Two conditions must hold: the summary was computed and the factor is defined for this model.
    // The test of the interruption comes first, so the second is not evaluated on an interrupted
    // result.
    j["tfac"] = summary && temperatureFactorDefined(s) ? json(shortestDouble(s.summary.tfac)) : json(nullptr);
    j["cltf"] = s.summary.cltf;
    // Which set of surface coefficients each result comes from.
    j["tfacSet"] = coefficientSetName(true, s);
    j["heatSet"] = coefficientSetName(false, s);
    j["factorSetSolved"] = r.factorSetSolved;
    j["factorSetIterations"] = r.factorSetIterations;
    j["heat"] = summary ? json(shortestDouble(s.summary.heat)) : json(nullptr);
    j["dtie"] = summary ? json(shortestDouble(s.summary.dtie)) : json(nullptr);
    json q = json::array();
    // An undefined quantity keeps its place with a null value. After an interruption runSolve has
    // marked them all undefined, so the list still shows which quantities there would have been.
    for (int n = 0; n < list.count; ++n) {
        const int id = list[n].id;
        q.push_back({{"id", id},
                     {"label", resultName(id, s.report.naue)},
                     {"unit", resultUnit(id)},
                     {"set", coefficientSetName(id == ResultTemperatureFactor, s)},
                     {"value", list[n].defined ? json(shortestDouble(list[n].value)) : json(nullptr)}});
    }
    j["quantities"] = q;
    json cs = json::array();
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        // Unused colours are skipped, but colr holds the index in the table, so the numbers in the
        // output can have gaps: with only 3 and 7 in use the list has two entries, numbered 3 and
        // 7.
        if (!c.used) continue;
        json e{{"colr", n}, {"type", int(c.type)}, {"name", cp1252ToUtf8(c.name)}};
        if (hasExtremes(c)) {
            e["tmin"] = shortestDouble(c.tmin);
            e["tminAt"] = {c.tminAt[0], c.tminAt[1], c.tminAt[2]};
            e["tmax"] = shortestDouble(c.tmax);
            e["tmaxAt"] = {c.tmaxAt[0], c.tmaxAt[1], c.tmaxAt[2]};
        } else {
            e["tmin"] = e["tminAt"] = e["tmax"] = e["tmaxAt"] = nullptr;
        }
        // Only environments have this key, and a coefficient that is not above zero is written as
        // null.
        if (c.isEnvironment()) e["hfrs"] = c.hfrs > 0 ? json(shortestDouble(c.hfrs)) : json(nullptr);
        // These two keys exist only when the temperature factor has its own set of surface
        // coefficients. tminF starts out at the limit kNoLowestTemperature, and a value below it
        // shows that a lowest temperature was found; otherwise its position has no meaning either.
        if (hasFactorCoefficientSet(s)) {
            const bool f = c.tminF < kNoLowestTemperature;
            e["tminF"] = f ? json(shortestDouble(c.tminF)) : json(nullptr);
            e["tminFAt"] = f ? json{c.tminFAt[0], c.tminFAt[1], c.tminFAt[2]} : json(nullptr);
        }
        e["heatIn"] = c.isEnvironment() ? json(shortestDouble(c.heatIn)) : json(nullptr);
        e["heatOut"] = c.isEnvironment() ? json(shortestDouble(c.heatOut)) : json(nullptr);
        // A zone boundary can have a negative zone, meaning none, and its temperature can be a
        // non-finite number. Both cases end as null.
        e["zoneTemperature"] =
            c.type == ColourType::ZoneBoundary && c.zone >= 0 ? numberOrNull(c.zoneTemperature) : json(nullptr);
        cs.push_back(e);
    }
    j["colours"] = cs;
    // The assessment rests on the summary, so it is null after an interruption as well.
    j["assessment"] = summary ? assessmentJson(s) : nlohmann::json(nullptr);
    j["coupling"] = couplingJson(s.coupling);
    j["seconds"] = r.timings.total;
    return j;
}

// The readable counterpart of resultJson, from the same store, result and list. Names from the
// model go through terminalText, so that control characters in them do not reach the terminal raw.
void printText(std::ostream& out, const ModelStore& s, const CalculationResult& r, const ResultList& list)
{
    // The unknowns are corner nodes plus zones, so the zones are the difference: 1200 unknowns
    // with 1197 corner nodes print as 3 zones.
    out << "Knopen: " << r.variables << " (hoekknopen " << r.corners << ", zones " << r.variables - r.corners << ")\n";
    out << "Cycli: " << r.cycles << " van " << r.cyclesAllowed << ", iteraties: " << r.iterations << "\n";
    out << "max dT: " << formatG(r.state.maxDeltaT) << " °C, obj.div.: " << formatG(r.state.objectDivergence)
        << " %, knoopdiv.: " << formatG(r.state.nodeDivergence) << " %, cycluswijziging: " << formatG(r.cycleChange)
        << " °C\n";
    if (list.count > 0) {
        out << "Resultaten:\n";
        for (int n = 0; n < list.count; ++n)
            out << "  " << terminalText(resultLabel(list[n].id, s.report.naue))
                << (list[n].defined ? formatG(list[n].value) : "-")
                << (hasFactorCoefficientSet(s)
                        ? std::string("  (") + coefficientSetName(list[n].id == ResultTemperatureFactor, s) + ")"
                        : std::string())
                << "\n";
    }
    out << "Kleuren:\n";
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        out << "  " << n << " " << colourTypeName(c.type) << " " << terminalText(cp1252ToUtf8(c.name)) << ": ";
        if (hasExtremes(c))
            out << "tmin " << formatG(c.tmin) << " °C bij (" << c.tminAt[0] << ", " << c.tminAt[1] << ", "
                << c.tminAt[2] << "), tmax " << formatG(c.tmax) << " °C bij (" << c.tmaxAt[0] << ", " << c.tmaxAt[1]
                << ", " << c.tmaxAt[2] << ")";
        else
            out << "geen knopen";
        // Shown only for an environment, and only when the factor has its own coefficient set,
        // because otherwise this temperature would have no separate meaning beside tmin.
        if (c.isEnvironment() && c.tminF < kNoLowestTemperature && hasFactorCoefficientSet(s))
            out << ", tmin met h voor f " << formatG(c.tminF) << " °C bij (" << c.tminFAt[0] << ", " << c.tminFAt[1]
                << ", " << c.tminFAt[2] << ")";
        if (c.isEnvironment()) out << ", warmte in " << formatG(c.heatIn) << " W, uit " << formatG(c.heatOut) << " W";
        if (c.type == ColourType::ZoneBoundary && c.zone >= 0) out << ", zone " << formatG(c.zoneTemperature) << " °C";
        out << "\n";
    }
    out << "Rekentijd: " << formatG(r.timings.total) << " s\n";
}

}  // namespace

// Runs in a fixed order: open, check, calculate, print, save. The exit code is 0 for a converged
// result, kExitNotConverged for one that stopped at the limit, 1 for a failed calculation or save,
// 130 after Ctrl+C in the calculation and 128 plus the signal number for a signal during the save.
int runSolve(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string path;
    // save starts as true because its option works the other way round: --no-save stores false in
    // it.
    bool json = false, allQuantities = false, save = true, quiet = false;
    OptionParser()
        .positional(path)
        .flag("--json", json)
        .flag("--all-quantities", allQuantities)
        .flag("--no-save", save, false)
        .flag("--quiet", quiet)
        .parse(args);
    auto owned = makeStore(env);
    ModelStore& store = *owned;
    CliDocument opened(env, store);
    ModelDocument& document = opened.document;
    // The calculation reads the results file itself, as its starting point.
    opened.open(path, OpenScope::ModelOnly);
    // The same rule as the program's solve command: no calculation without material or environment.
    if (const std::string refusal = document.calculationRefusal(); !refusal.empty()) throw RefusedError(refusal);

    // Declared outside the block because the block ends the interrupt handling and the progress
    // line before anything is printed, while the result is needed after it.
    CalculationResult result;
    {
        SignalInterruption interruption;
        TerminalProgress progress(env.err);
        // The test is on the error stream, where the progress goes, so standard output can be
        // piped to a file while the progress stays visible.
        const bool live = !quiet && isatty(STDERR_FILENO);
        CalculationOptions options;
        options.parallel = calculationParallelism(env.params.thrd);
        options.preconditioner = env.params.prec;
        // A failure's message is printed by the document; an interrupted result is dropped there.
        result = *document.calculate([&] {
            CalculationResult r = runCalculation(store, live ? &progress : nullptr, &interruption, options);
            // Must happen inside the callback: the document prints a failure's message after it
            // returns, and that text would otherwise land on the progress line.
            progress.clear();
            return r;
        });
    }
    // With --json a failure also gives a JSON object on standard output, with only the outcome and
    // the message, so a script can parse the output in either case.
    if (result.outcome != Outcome::Success) {
        if (json)
            env.out << nlohmann::json{{"outcome", int(result.outcome)}, {"message", result.message}}.dump(2) << "\n";
        return 1;
    }
    ResultList list = buildResultList(store, allQuantities);
    // The values in the store do not belong to a finished calculation, so they are marked
    // undefined and print as "-" or null.
    if (result.interrupted)
        for (ResultItem& item : list.items) item.defined = false;
    // A result that stopped at the iteration limit is kept, but never passes for a converged one.
    if (!result.converged && !result.interrupted) {
        const FieldMeasures reached{result.state.maxDeltaT, result.state.objectDivergence, result.state.nodeDivergence};
        // Goes to the error stream, also with --quiet, so standard output remains one valid JSON
        // document.
        env.err << "Waarschuwing: niet geconvergeerd na " << result.iterations << " iteraties (maximum "
                << store.settings.iter << " per cyclus): " << convergenceCriteriaText(reached, store.settings) << "\n";
    }
    if (json)
        env.out << resultJson(store, result, list).dump(2) << "\n";
    else
        printText(env.out, store, result, list);
    // Comes after the printing and before the save, so an interrupted run still shows how far it
    // came but leaves the files alone. 130 is the shell's convention of 128 plus 2, the number of
    // SIGINT.
    if (result.interrupted) {
        if (!quiet) env.err << "Berekening onderbroken; er is niets opgeslagen.\n";
        return 130;
    }
    if (save) {
        // Ctrl+C or a termination signal while saving lets the save finish; then it ends the run.
        SaveSignalGuard signals;
        const SaveOutcome saved = document.save();
        // Left out with --json because a line of text after the object would make the output
        // invalid JSON.
        if (saved.succeeded() && !quiet && !json)
            env.out << "Opgeslagen: " << terminalText(path) << " en " << terminalText(document.resultsPath()) << "\n";
        // Zero means that no signal came. A signal takes precedence over a failed save in the exit
        // code: SIGTERM, number 15, gives 143 in both cases, and only the message tells them
        // apart.
        if (const int sig = signals.takeSignal()) {
            env.err << (saved.succeeded() ? "Onderbroken na het opslaan; de bestanden zijn volledig opgeslagen.\n"
                                          : "Onderbroken tijdens het opslaan.\n");
            return 128 + sig;
        }
        if (!saved.succeeded()) return 1;
    }
    return result.converged ? 0 : kExitNotConverged;
}

}  // namespace velda::cli
