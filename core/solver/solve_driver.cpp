#include "core/solver/solve_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/cavity_rules.h"
#include "core/solver/discretisation.h"
#include "core/solver/heat_flows.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/interruption.h"
#include "core/solver/memory_estimate.h"
#include "core/solver/multigrid_preconditioner.h"
#include "core/solver/parallel.h"
#include "core/solver/pcg_solver.h"
#include "core/solver/preconditioner.h"
#include "core/solver/preconditioner_choice.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_progress.h"
#include "core/solver/system_matrix.h"
#include "core/solver/thermal_quantities.h"
#include "core/solver/zone_validation.h"

namespace velda {

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool hasCavityRules(const ModelStore& store)
{
    for (const ColourEntry& c : store.colours)
        if (c.used && c.type == ColourType::Cavity && c.rule != 0) return true;
    return false;
}

/// Refuses a system that would not be positive definite: a negative (or not finite)
/// conductivity of a painted conducting colour or surface coefficient of a painted environment.
void checkDefinite(const ModelStore& store, const std::array<bool, 256>& painted)
{
    for (int c = 0; c < kColourCount; ++c) {
        if (!painted[size_t(c)]) continue;
        const ColourEntry& e = store.colours[size_t(c)];
        if (e.isMaterial() && !(e.lamb >= 0 && std::isfinite(e.lamb)))
            throw CalculationFailure(Outcome::IndefiniteSystem, MsgNegativeConductivity,
                                     formatMessage(MsgNegativeConductivity, {c, double(e.lamb)}));
        if (e.isEnvironment() && !(e.hglo >= 0 && std::isfinite(e.hglo)))
            throw CalculationFailure(Outcome::IndefiniteSystem, MsgNegativeSurfaceCoefficient,
                                     formatMessage(MsgNegativeSurfaceCoefficient, {c, double(e.hglo)}));
        if (e.type == ColourType::Boundary && !std::isfinite(e.temp))
            throw CalculationFailure(Outcome::IndefiniteSystem, MsgFieldNotFinite, formatMessage(MsgFieldNotFinite));
    }
}

void refuseBeyondMemory(uint64_t needed, std::optional<uint64_t> available)
{
    if (const auto message = memoryRefusal(needed, available))
        throw CalculationFailure(Outcome::OutOfMemory, MsgOutOfMemory, *message);
}

/// The preconditioner of the given choice (1 IC(0), 2 multigrid) for the matrix.
std::unique_ptr<Preconditioner> makePreconditioner(int chosen, const SystemMatrix& matrix, const ParallelSettings& par)
{
    if (chosen == kPreconditionerMultigrid) return std::make_unique<MultigridPreconditioner>(matrix, par);
    return std::make_unique<IncompleteCholesky>(matrix, par);
}

}  // namespace

int cycleCount(const ModelStore& store)
{
    return hasCavityRules(store) && store.settings.ccen != 0 ? std::max<int>(1, store.settings.cycl) : 1;
}

CalculationResult runCalculation(ModelStore& store, ProgressReport* progress, InterruptionPoll* poll,
                                 const CalculationOptions& options)
{
    const auto start = Clock::now();
    const ParallelSettings& par = options.parallel;
    CalculationResult result;
    result.cyclesAllowed = cycleCount(store);
    store.summary = ResultSummary{};

    SystemMatrix matrix;
    std::unique_ptr<Preconditioner> preconditioner;
    std::unique_ptr<PcgSolver> solver;
    ProgressValues shown;
    shown.cycles = result.cyclesAllowed;
    IterationState& state = result.state;
    bool iterating = false;

    try {
        // Set-up: the grids of an earlier calculation go first.
        store.releaseSolverArrays();
        store.fieldPresent = false;
        auto t = Clock::now();
        // Too large a model is refused before its arrays are made: first from its grids and the
        // nodes its blocks promise, then, once the nodes are counted, from all its arrays.
        const std::optional<uint64_t> memory = options.availableMemory ? options.availableMemory : availableMemory();
        const uint64_t grids = gridBytes(store.nx(), store.ny(), store.nz());
        refuseBeyondMemory(grids + calculationBytes(nodeCountLowerBound(store), false, false), memory);
        store.cellGrid = std::make_unique<CellGrid>(paintCellGrid(store));
        const std::array<bool, 256> painted = paintedColours(*store.cellGrid);
        checkDefinite(store, painted);
        pollInterruption(poll);
        const int32_t nc = numberNodes(store, poll, par);
        bool zoned = store.hasUsedColourOfType(ColourType::ZoneBoundary);
        for (int c = 0; c < kColourCount && !zoned; ++c)
            zoned = painted[size_t(c)] && store.colours[size_t(c)].type == ColourType::ZoneBoundary;
        store.zoneCount = 0;
        if (zoned) validateZones(store, *store.cellGrid, poll);
        const int32_t n = nc + store.zoneCount;
        const bool zones = store.zoneCount > 0, cycles = result.cyclesAllowed > 1;
        const uint64_t withLevels = grids + calculationBytes(n, zones, cycles, kPreconditionerMultigrid);
        result.preconditioner =
            choosePreconditioner(options.preconditioner, n, !memoryRefusal(withLevels, memory).has_value());
        refuseBeyondMemory(grids + calculationBytes(n, zones, cycles, result.preconditioner), memory);
        result.corners = nc;
        result.variables = n;
        shown.variables = n;
        if (progress) progress->started(shown);

        buildPattern(store, matrix, poll, par);
        preconditioner = makePreconditioner(result.preconditioner, matrix, par);
        solver = std::make_unique<PcgSolver>(matrix, *preconditioner, par);
        store.field = std::make_unique<TemperatureField>(nc, n);
        double* x = store.field->data();
        if (options.useStoredSolution && !store.documentPath.empty())
            result.startedFromStoredSolution = readResultsFile(store, store.documentPath).ok();
        state = IterationState{};
        if (store.fieldPresent) state.maxDeltaT = store.field->measures.maxDeltaT;
        pollInterruption(poll);
        result.timings.setup = since(t);

        const bool rules = hasCavityRules(store) && store.settings.ccen != 0;
        std::vector<double> previous;
        for (int cycle = 1; cycle <= result.cyclesAllowed; ++cycle) {
            const bool marked = store.fieldPresent;
            if (marked) previous.assign(x, x + n);
            shown.cycle = cycle;
            result.cycles = cycle;
            if (progress) progress->cycleStarted(shown);
            if (rules) {
                if (store.fieldPresent) computeTemperatureExtremes(store, par);
                applyRules(store, false, store.fieldPresent);
                checkDefinite(store, painted);
            }
            t = Clock::now();
            assemble(store, matrix, poll, par);
            preconditioner->setup(poll);
            result.timings.assembly += since(t);

            t = Clock::now();
            iterating = true;
            const CycleResult cr = solver->iterate(
                x, store.fieldPresent, store.settings, state,
                [&](const IterationState& s) {
                    if (!progress) return;
                    shown.iteration = s.iteration;
                    shown.maxDeltaT = s.maxDeltaT;
                    shown.objectDivergence = s.objectDivergence;
                    shown.nodeDivergence = s.nodeDivergence;
                    progress->iterated(shown);
                },
                poll);
            iterating = false;
            // Reaching the limit in the iteration that met the criteria still counts: the stop test
            // would have ended the cycle before the next one.
            const CalculationSettings& st = store.settings;
            result.converged = cr.converged || (state.maxDeltaT < st.mxdt && state.objectDivergence < st.mxod &&
                                                state.nodeDivergence < st.mxnd);
            result.iterations += cr.iterations;
            result.timings.iteration += since(t);

            if (marked) {
                double change = 0;
                for (int32_t v = 0; v < n; ++v) change = std::max(change, std::fabs(x[v] - previous[size_t(v)]));
                result.cycleChange = float(change);
                shown.cycleChange = result.cycleChange;
                if (progress) progress->cycleEnded(shown);
                if (change <= store.settings.mxdc) break;
            }
        }
        previous = {};
        for (int32_t v = 0; v < n; ++v)
            if (!std::isfinite(x[v]))
                throw CalculationFailure(Outcome::FieldNotFinite, MsgFieldNotFinite, formatMessage(MsgFieldNotFinite));

        t = Clock::now();
        store.field->measures = FieldMeasures{state.maxDeltaT, state.objectDivergence, state.nodeDivergence};
        computeTemperatureExtremes(store, par);
        computeHeatFlows(store, par);
        for (ColourEntry& c : store.colours)
            if (c.used && c.type == ColourType::ZoneBoundary && c.zone >= 0 && nc + c.zone < n)
                c.zoneTemperature = float(x[nc + c.zone]);
        computeStoredResults(store);
        result.timings.results = since(t);
    } catch (const CalculationInterrupted&) {
        result.interrupted = true;
        result.converged = false;
        if (iterating) result.iterations += state.completed;
        if (iterating && store.field) {
            store.field->measures = FieldMeasures{state.maxDeltaT, state.objectDivergence, state.nodeDivergence};
            computeTemperatureExtremes(store, par);
            computeHeatFlows(store, par);
        }
        store.summary = ResultSummary{};
    } catch (const CalculationFailure& e) {
        result.converged = false;
        result.outcome = e.outcome();
        result.messageId = e.messageId();
        result.message = e.what();
        if (const auto* zone = dynamic_cast<const ZoneValidationFailure*>(&e)) result.zoneError = zone->error();
        store.summary = ResultSummary{};
        if (e.outcome() == Outcome::FieldNotFinite || e.outcome() == Outcome::IndefiniteSystem) {
            // A wrong result must never pass for one.
            store.field.reset();
            store.fieldPresent = false;
        }
    } catch (const std::bad_alloc&) {
        result.converged = false;
        result.outcome = Outcome::OutOfMemory;
        result.messageId = MsgOutOfMemory;
        result.message = formatMessage(MsgOutOfMemory);
        store.summary = ResultSummary{};
    }
    result.workBytes = matrix.bytes() + (solver ? solver->bytes() : 0) + (preconditioner ? preconditioner->bytes() : 0);
    result.threads = solver ? solver->parallel().threads : par.threads;
    result.timings.total = since(start);
    return result;
}

}  // namespace velda
