/*
 * Solves one model text on a ladder of ever finer grids and judges, per result quantity, how much
 * the value still moves between the two finest usable levels. A level reads the text into a fresh
 * store, is checked against the memory limit, refined and calculated, and adds its values to the
 * study only when it converged. Between levels the loop carries the unknowns and factor of the
 * first calculation that succeeded, to predict later sizes, and optionally a sample of the last
 * solved field as a starting point. After the loop the finite values go to gridConvergence
 * together with their factors.
 */
#include "core/validation/model_convergence.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/model/grid_planes.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/process_memory.h"
#include "core/solver/calculation_end.h"
#include "core/solver/calculation_readiness.h"
#include "core/solver/field_sample.h"
#include "core/solver/memory_estimate.h"
#include "core/solver/solve_driver.h"
#include "core/solver/surface_coefficient_sets.h"
#include "core/solver/thermal_quantities.h"

namespace velda {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Keeps the last message of an edit, to say why a level was left out.
class LastMessageSink final : public MessageSink {
public:
    // Later text overwrites earlier text, so after a failed edit `last` holds the final message,
    // or stays empty if none was shown.
    void show(int, const std::string& text) override { last = text; }
    std::string last;
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The lowest inner surface temperature, as the temperature factor takes it; NaN where none.
double lowestInnerTemperature(const ModelStore& store)
{
    // The negated comparison also turns away a NaN difference, which `dtie <= 0` would let
    // through. The colour index is used only after both tests.
    if (!(store.summary.dtie > 0) || !temperatureFactorDefined(store)) return kNaN;
    return factorLowestTemperature(store, store.colours[store.summary.cltf]);
}

/// The memory a level of `nodes` unknowns on `cells` needs at least, with the smaller of the
/// preconditioners the calculation may choose.
uint64_t levelBytes(const std::array<int, 3>& cells, int64_t nodes, bool cycles, int preconditioner)
{
    // This is a lower bound: with the automatic choice the smaller figure counts, so a level is
    // not refused while one of the two preconditioners would still fit. If they need 3 GB and 2
    // GB, 2 GB is taken.
    uint64_t work = calculationBytes(nodes, false, cycles, kPreconditionerIncompleteCholesky);
    if (preconditioner == kPreconditionerMultigrid)
        work = calculationBytes(nodes, false, cycles, kPreconditionerMultigrid);
    else if (preconditioner == kPreconditionerAuto)
        work = std::min(work, calculationBytes(nodes, false, cycles, kPreconditionerMultigrid));
    return gridBytes(cells[0], cells[1], cells[2]) + work;
}

}  // namespace

// An empty string means the factors are accepted. {1, 2, 4} and {2, 3} pass; {2, 2} fails on the
// order, and {1, 1} on the minimum of 2, because 1 is allowed only in first place.
std::string convergenceFactorsRefusal(const std::vector<int>& factors)
{
    if (factors.size() < 2) return "a study needs at least two levels";
    for (size_t n = 0; n < factors.size(); ++n) {
        if (n == 0 && factors[n] == 1) continue;
        if (factors[n] < 2) return "a refinement factor is a whole number of at least 2";
        if (n > 0 && factors[n] <= factors[n - 1]) return "the refinement factors must ascend";
    }
    return {};
}

// The result can have gaps: with factors 1, 2, 4 and a failed middle level it is {1, 4}.
std::vector<int> ConvergenceStudy::solvedFactors() const
{
    std::vector<int> f;
    for (const ConvergenceLevel& l : levels)
        if (l.status == LevelStatus::Solved) f.push_back(l.factor);
    return f;
}

ConvergenceStudy runConvergenceStudy(std::string_view modelText, const ParameterSet& params,
                                     const ConvergenceStudyOptions& options, ConvergenceObserver* observer,
                                     InterruptionPoll* poll)
{
    const auto start = std::chrono::steady_clock::now();
    ConvergenceStudy study;
    study.threads = options.parallel.threads;
    // This return comes before the levels are listed, so a study refused here has an empty level
    // list.
    if (const std::string refusal = convergenceFactorsRefusal(options.factors); !refusal.empty()) {
        study.refusal = refusal;
        return study;
    }
    // The refined grids may hold more cells than the program's capacity for a model it opens:
    // the memory the level needs is the limit that counts.
    ParameterSet levelParams = params;
    levelParams.capacities.mcrd = std::numeric_limits<uint16_t>::max();
    const std::optional<uint64_t> memory = options.availableMemory ? options.availableMemory : availableMemory();

    // The levels are listed up front as NotRun, so those after an early stop still appear in the
    // study. The vector does not grow afterwards, which keeps the `level` reference in the loop
    // valid.
    for (int factor : options.factors)
        study.levels.push_back(ConvergenceLevel{factor, {}, LevelStatus::NotRun, 0, 0, 0, 0, {}});
    const int count = int(study.levels.size());
    // Zero means that no calculation has succeeded yet; the size prediction is skipped until then.
    int64_t firstNodes = 0;
    int firstFactor = 0;
    double temperatureDifference = 0;
    FieldSample coarser;  // the last solved level's field
    bool stop = false;
    for (int index = 0; index < count && !stop; ++index) {
        ConvergenceLevel& level = study.levels[size_t(index)];
        const auto levelStart = std::chrono::steady_clock::now();
        // Reading the text again makes every factor relative to the model's own grid. Refining the
        // previous level's store would multiply the factors.
        ModelStore store(levelParams.capacities);
        if (const FileResult read = readModelText(store, levelParams, modelText, "model", false); !read.ok()) {
            study.refusal = read.textWithReason();
            break;
        }
        if (index == 0) {
            if (std::string refusal = calculationRefusal(store); !refusal.empty()) {
                study.refusal = std::move(refusal);
                break;
            }
        }
        const std::array<bool, 3> axes = defaultRefineAxes(store);
        for (int a = 0; a < 3; ++a) level.cells[size_t(a)] = store.axis(a).n * (axes[size_t(a)] ? level.factor : 1);
        // A level that would not fit is refused before its grid is made, as the calculation
        // refuses; the finer ones would not fit either.
        if (firstNodes > 0) {
            // Unknowns are taken to grow with the factor on each refined axis. From 10,000 at
            // factor 1, factor 2 gives 40,000 on two axes and 80,000 on three.
            double scale = 1;
            for (int a = 0; a < 3; ++a)
                if (axes[size_t(a)]) scale *= double(level.factor) / firstFactor;
            const auto nodes = int64_t(double(firstNodes) * scale);
            if (const auto refusal = memoryRefusal(
                    levelBytes(level.cells, nodes, cycleCount(store) > 1, options.preconditioner), memory)) {
                level.status = LevelStatus::TooLarge;
                level.message = *refusal;
                // The observer gets this end without a preceding levelStarted.
                if (observer) observer->levelEnded(index, level, nullptr);
                break;
            }
        }
        if (observer) observer->levelStarted(index, count, level);
        resetPeakMemory();
        LastMessageSink sink;
        // A failed refinement gives up this level only; the next one starts again from the text.
        if (level.factor > 1 && !refineGrid(store, level.factor, axes, sink)) {
            level.status = LevelStatus::Failed;
            level.message = sink.last;
            level.seconds = seconds(levelStart);
            if (observer) observer->levelEnded(index, level, nullptr);
            continue;
        }
        CalculationOptions calc;
        calc.useStoredSolution = false;
        calc.parallel = options.parallel;
        calc.preconditioner = options.preconditioner;
        calc.availableMemory = memory;
        // The lambda refers to `coarser` itself, which is replaced only after runCalculation has
        // returned.
        if (options.startFromCoarser && !coarser.temperatures.empty())
            calc.startingPoint = [&coarser](ModelStore& s) { return startFromSample(s, coarser); };
        const CalculationResult r = runCalculation(store, observer ? observer->progress() : nullptr, poll, calc);
        level.nodes = r.variables;
        level.iterations = r.iterations;
        level.seconds = seconds(levelStart);
        level.peakBytes = peakMemoryBytes();
        if (r.interrupted) {
            level.status = LevelStatus::Interrupted;
            study.interrupted = true;
            stop = true;
        } else if (!r.succeeded()) {
            level.status = LevelStatus::Failed;
            level.message = failureMessage(r).text;
            // Without a usable first level the whole study is refused; a later failure leaves the
            // other levels standing.
            if (index == 0) study.refusal = level.message;
            stop = index == 0;
        } else if (!r.converged) {
            level.status = LevelStatus::NotConverged;
            level.message = "niet geconvergeerd na " + std::to_string(r.iterations) + " iteraties (maximum " +
                            std::to_string(store.settings.iter) + " per cyclus)";
        } else {
            level.status = LevelStatus::Solved;
        }
        // A level that did not converge counts here too, since the number of unknowns does not
        // depend on convergence.
        if (r.succeeded() && firstNodes == 0) {
            firstNodes = r.variables;
            firstFactor = level.factor;
        }
        if (level.status == LevelStatus::Solved) {
            if (options.startFromCoarser && index + 1 < count) coarser = sampleField(store);
            const ResultList list = buildResultList(store);
            // The first solved level fixes the quantities; later levels are matched to them by id.
            if (study.quantities.empty()) {
                for (int n = 0; n < list.count; ++n)
                    study.quantities.push_back(ConvergenceQuantity{
                        list[n].id, resultName(list[n].id, store.report.naue), resultUnit(list[n].id), {}, {}, false});
                // The heat flow through the object, which the refinement criterion of EN ISO
                // 10211 is about, even where the result list leaves it out.
                bool heat = false;
                for (int n = 0; n < list.count; ++n)
                    heat = heat || list[n].id == ResultHeatFlow || list[n].id == ResultHeatFlow2D;
                if (!heat)
                    study.quantities.push_back(ConvergenceQuantity{
                        ResultHeatFlow, resultName(ResultHeatFlow, ""), resultUnit(ResultHeatFlow), {}, {}, false});
                // The id −1 marks a quantity that is not looked up in the result list.
                study.quantities.push_back(ConvergenceQuantity{-1, "tmin", "°C", {}, {}, false});
                temperatureDifference = store.summary.dtie;
            }
            for (ConvergenceQuantity& q : study.quantities) {
                double v = kNaN;
                if (q.id < 0) {
                    v = lowestInnerTemperature(store);
                } else {
                    // A heat flow that is listed but undefined stays NaN; the summary's value
                    // serves only when it is not listed.
                    bool listed = false;
                    for (int n = 0; n < list.count; ++n)
                        if (list[n].id == q.id) {
                            listed = true;
                            if (list[n].defined) v = list[n].value;
                        }
                    if (!listed && q.id == ResultHeatFlow) v = store.summary.heat;
                }
                // Padding keeps `values[i]` with `levels[i]`. If level 1 failed, level 2 finds one
                // value, adds a NaN and then appends its own.
                q.values.resize(size_t(index), kNaN);
                q.values.push_back(v);
            }
        }
        // The store dies with this iteration, so the observer may use the pointer only during the
        // call.
        if (observer) observer->levelEnded(index, level, r.outcome == Outcome::Success ? &store : nullptr);
    }
    for (ConvergenceQuantity& q : study.quantities) {
        q.values.resize(study.levels.size(), kNaN);
        std::vector<double> values;
        std::vector<int> factors;
        for (size_t n = 0; n < q.values.size(); ++n)
            if (std::isfinite(q.values[n])) {
                values.push_back(q.values[n]);
                factors.push_back(study.levels[n].factor);
            }
        q.convergence = gridConvergence(values, factors);
        // A temperature's change counts against the temperature difference of the model, as the
        // temperature factor's does: a per cent of a value in °C would depend on the scale's zero.
        if (q.id < 0 && values.size() >= 2 && temperatureDifference > 0)
            q.convergence.differencePercent =
                100 * std::fabs(values.back() - values[values.size() - 2]) / temperatureDifference;
        // A NaN percentage compares false and so counts as not converged. For tmin going from
        // 12.40 to 12.25 °C at a difference of 20 degrees, the change is 0.15 / 20 = 0.75 %, below
        // the limit.
        q.converged = values.size() >= 2 && q.convergence.differencePercent < kRefinementLimitPercent;
    }
    study.seconds = seconds(start);
    return study;
}

}  // namespace velda
