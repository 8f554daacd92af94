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
#include "core/model/two_dimensional.h"
#include "core/solver/calculation_end.h"
#include "core/solver/cavity_rules.h"
#include "core/solver/coupling_matrix.h"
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
#include "core/solver/surface_coefficient_sets.h"
#include "core/solver/system_matrix.h"
#include "core/solver/thermal_quantities.h"
#include "core/solver/thread_choice.h"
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

/// Refuses a cell narrower than kMinimumCellWidth in a slab that holds a conducting cell: its
/// conductances would outgrow the others by so many orders of magnitude that the system's
/// rounding, not the model, decides the field. A narrow slab of environment or empty cells
/// conducts nothing across itself and stays allowed.
void checkCellWidths(const ModelStore& store, const CellGrid& grid)
{
    static constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};
    const int n[3] = {grid.nx(), grid.ny(), grid.nz()};
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < n[a]; ++i) {
            const double metres = double(store.axis(a).w[size_t(i)]) * double(store.grun);
            if (metres >= kMinimumCellWidth) continue;
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            bool conducting = false;
            for (int u = 0; u < n[b] && !conducting; ++u)
                for (int v = 0; v < n[c] && !conducting; ++v) {
                    int p[3];
                    p[a] = i, p[b] = u, p[c] = v;
                    const int16_t colour = grid.at(p[0], p[1], p[2]);
                    conducting = colour >= 0 && store.colours[size_t(colour)].isMaterial();
                }
            if (conducting)
                throw CalculationFailure(
                    Outcome::IndefiniteSystem, MsgCellTooNarrow,
                    formatMessage(MsgCellTooNarrow,
                                  {i + 1, kAxisNames[a], std::isfinite(metres) ? metres * 1000 : 0.0}));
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

/// One calculation on the store: set-up, the cycles, the results, and what an interruption or
/// a failure leaves behind. Its work arrays (matrix, preconditioner, solver) live as long as it
/// does; the grids and the field stay in the store.
class Calculation {
public:
    Calculation(ModelStore& store, ProgressReport* progress, InterruptionPoll* poll, const CalculationOptions& options)
        : m_store(store), m_progress(progress), m_poll(poll), m_options(options), m_par(options.parallel)
    {
        m_result.cyclesAllowed = cycleCount(store);
        m_shown.cycles = m_result.cyclesAllowed;
    }

    CalculationResult run()
    {
        const auto start = Clock::now();
        m_store.summary = ResultSummary{};
        try {
            setUp();
            runCycles();
            finish();
        } catch (...) {
            // What is no end of a calculation (a fault of ours) is thrown on.
            recordCalculationEnd(m_result, std::current_exception());
            if (m_result.interrupted)
                interrupted();
            else
                failed();
        }
        m_result.workBytes =
            m_matrix.bytes() + (m_solver ? m_solver->bytes() : 0) + (m_preconditioner ? m_preconditioner->bytes() : 0);
        m_result.threads = m_solver ? m_solver->parallel().threads : m_par.threads;
        m_result.timings.total = since(start);
        return m_result;
    }

private:
    /// The grids of an earlier calculation go; the new ones are made and numbered, the system's
    /// pattern and preconditioner built, and a stored solution loaded as the starting point.
    void setUp()
    {
        m_store.releaseSolverArrays();
        m_store.fieldPresent = false;
        const auto t = Clock::now();
        // Too large a model is refused before its arrays are made: first from its grids and the
        // nodes its blocks promise, then, once the nodes are counted, from all its arrays.
        const std::optional<uint64_t> memory =
            m_options.availableMemory ? m_options.availableMemory : availableMemory();
        const uint64_t grids = gridBytes(m_store.nx(), m_store.ny(), m_store.nz());
        refuseBeyondMemory(grids + calculationBytes(nodeCountLowerBound(m_store), false, false), memory);
        numberNodesAndZones();
        chooseAndCheckMemory(grids, memory);
        followLoad();
        m_result.corners = m_nc;
        m_result.variables = m_n;
        m_shown.variables = m_n;
        if (m_progress) m_progress->started(m_shown);

        buildPattern(m_store, m_matrix, m_poll, m_par);
        m_preconditioner = makePreconditioner(m_result.preconditioner, m_matrix, m_par);
        m_solver = std::make_unique<PcgSolver>(m_matrix, *m_preconditioner, m_par);
        m_store.field = std::make_unique<TemperatureField>(m_nc, m_n);
        if (m_options.useStoredSolution && !m_store.documentPath.empty())
            m_result.startedFromStoredSolution =
                readResultsFile(m_store, m_store.documentPath, StoredResultsUse::StartingPoint).ok();
        if (!m_store.fieldPresent && m_options.startingPoint && m_options.startingPoint(m_store))
            m_store.fieldPresent = true;
        clearFactorExtremes(m_store);               // only this calculation's second set counts
        m_store.coupling = CouplingCoefficients{};  // and only its superposition
        m_result.state = IterationState{};
        if (m_store.fieldPresent) m_result.state.maxDeltaT = m_store.field->measures.maxDeltaT;
        pollInterruption(m_poll);
        m_result.timings.setup = since(t);
    }

    /// Paints the cell grid, numbers the corner nodes and, when a zone colour is painted, the
    /// zones.
    void numberNodesAndZones()
    {
        m_store.cellGrid = std::make_unique<CellGrid>(paintCellGrid(m_store));
        m_painted = paintedColours(*m_store.cellGrid);
        checkDefinite(m_store, m_painted);
        checkCellWidths(m_store, *m_store.cellGrid);
        pollInterruption(m_poll);
        m_nc = numberNodes(m_store, m_poll, m_par);
        bool zoned = m_store.hasUsedColourOfType(ColourType::ZoneBoundary);
        for (int c = 0; c < kColourCount && !zoned; ++c)
            zoned = m_painted[size_t(c)] && m_store.colours[size_t(c)].type == ColourType::ZoneBoundary;
        m_store.zoneCount = 0;
        if (zoned) validateZones(m_store, *m_store.cellGrid, m_poll);
        m_n = m_nc + m_store.zoneCount;
    }

    /// The preconditioner (multigrid only where its levels fit as well), and the refusal of a
    /// calculation whose arrays would not fit.
    void chooseAndCheckMemory(uint64_t grids, std::optional<uint64_t> memory)
    {
        const bool zones = m_store.zoneCount > 0, cycles = m_result.cyclesAllowed > 1;
        const uint64_t withLevels = grids + calculationBytes(m_n, zones, cycles, kPreconditionerMultigrid);
        m_result.preconditioner =
            choosePreconditioner(m_options.preconditioner, m_n, !memoryRefusal(withLevels, memory).has_value());
        refuseBeyondMemory(grids + calculationBytes(m_n, zones, cycles, m_result.preconditioner), memory);
    }

    /// An automatic thread count looks at the machine's load again before each part of the work
    /// (pattern, assembly and set-up, results), not only between iterations: a part that began
    /// with a thread more than the free cores waits at every step for the one that shares its core.
    void followLoad()
    {
        if (!m_par.followsLoad) return;
        m_par.threads = m_follower.next(m_par.threads);
        if (m_solver) m_solver->followThreads(m_par.threads);
    }

    /// The iterations followed the load on their own: the next part starts from their count.
    void takeIterationThreads() { m_par.threads = m_solver->parallel().threads; }

    void runCycles()
    {
        const bool rules = hasCavityRules(m_store) && m_store.settings.ccen != 0;
        std::vector<double> previous;
        for (int cycle = 1; cycle <= m_result.cyclesAllowed; ++cycle)
            if (runCycle(cycle, rules, previous)) break;
    }

    /// One cycle: the rules, assembly and the preconditioner, the iterations. A cycle that
    /// started from a present solution measures how far it moved; true when that is within
    /// `mxdc`, and the cycles have settled.
    bool runCycle(int cycle, bool rules, std::vector<double>& previous)
    {
        double* x = m_store.field->data();
        const bool marked = m_store.fieldPresent;
        if (marked) previous.assign(x, x + m_n);
        m_shown.cycle = cycle;
        m_result.cycles = cycle;
        if (m_progress) m_progress->cycleStarted(m_shown);
        followLoad();
        if (rules) {
            if (m_store.fieldPresent) computeTemperatureExtremes(m_store, m_par);
            applyRules(m_store, false, m_store.fieldPresent);
            checkDefinite(m_store, m_painted);
        }
        auto t = Clock::now();
        assemble(m_store, m_matrix, m_poll, m_par);
        m_preconditioner->setup(m_poll);
        m_result.timings.assembly += since(t);

        t = Clock::now();
        iterate();
        m_result.timings.iteration += since(t);

        if (!marked) return false;
        double change = 0;
        for (int32_t v = 0; v < m_n; ++v) change = std::max(change, std::fabs(x[v] - previous[size_t(v)]));
        m_result.cycleChange = float(change);
        m_shown.cycleChange = m_result.cycleChange;
        if (m_progress) m_progress->cycleEnded(m_shown);
        return change <= m_store.settings.mxdc;
    }

    /// The conjugate-gradient iterations of one cycle, each reported as progress.
    void iterate()
    {
        IterationState& state = m_result.state;
        m_iterating = true;
        const CycleResult cr = m_solver->iterate(
            m_store.field->data(), m_store.fieldPresent, m_store.settings, state,
            [&](const IterationState& s) {
                if (!m_progress) return;
                m_shown.iteration = s.iteration;
                m_shown.maxDeltaT = s.maxDeltaT;
                m_shown.objectDivergence = s.objectDivergence;
                m_shown.nodeDivergence = s.nodeDivergence;
                m_progress->iterated(m_shown);
            },
            m_poll);
        m_iterating = false;
        takeIterationThreads();
        // Reaching the limit in the iteration that met the criteria still counts: the stop test
        // would have ended the cycle before the next one.
        const CalculationSettings& st = m_store.settings;
        m_result.converged = cr.converged || (state.maxDeltaT < st.mxdt && state.objectDivergence < st.mxod &&
                                              state.nodeDivergence < st.mxnd);
        m_result.iterations += cr.iterations;
    }

    /// A field that is not finite is refused; otherwise the per-colour extremes and heat flows,
    /// the zone temperatures and the stored results.
    void finish()
    {
        const double* x = m_store.field->data();
        for (int32_t v = 0; v < m_n; ++v)
            if (!std::isfinite(x[v]))
                throw CalculationFailure(Outcome::FieldNotFinite, MsgFieldNotFinite, formatMessage(MsgFieldNotFinite));
        followLoad();
        const auto t = Clock::now();
        keepFieldMeasures();
        for (ColourEntry& c : m_store.colours)
            if (c.used && c.type == ColourType::ZoneBoundary && c.zone >= 0 && m_nc + c.zone < m_n)
                c.zoneTemperature = float(x[m_nc + c.zone]);
        m_result.timings.results = since(t);
        if (needsSuperposition(m_store)) solveSuperposition();
        if (hasFactorCoefficientSet(m_store)) solveFactorSet();
        computeStoredResults(m_store);
    }

    /// Superposition: one solve per environment but the last at 1 °C with the others at 0, with
    /// the first set's matrix and preconditioner (only the right-hand side changes), for L_ij and
    /// the factors g; then the first's field and per-colour results return.
    void solveSuperposition()
    {
        const auto t = Clock::now();
        CouplingCoefficients c;
        c.environments = couplingEnvironments(m_store);
        const size_t n = c.environments.size();
        c.twoDimensional = isTwoDimensional(m_store);
        const double depth = twoDimensionalDepth(m_store);
        const double scale = c.twoDimensional && depth > 0 ? depth : 1.0;
        const std::vector<double> flows = environmentFlows(m_store, c.environments);
        for (size_t i = 0; i < n; ++i) c.environments[i].flow = flows[i] / scale;
        c.weightings = weightingPoints(m_store, c.environments);
        double* x = m_store.field->data();
        m_firstField.assign(x, x + m_n);
        m_inFactorSet = true;
        const std::array<ColourEntry, kColourCount> firstColours = m_store.colours;
        // The unit solves meet the calculation's own stop criteria.
        const CalculationSettings& unit = m_store.settings;
        std::vector<std::vector<double>> unitFlows, unitPoints;
        for (size_t k = 0; k + 1 < n; ++k) {
            UnitTemperatures temperatures(m_store, c.environments, k);
            followLoad();
            assemble(m_store, m_matrix, m_poll, m_par);  // the same coefficients, another right-hand side
            std::fill(x, x + m_n, 0.0);
            bool present = false;
            IterationState state;
            m_iterating = true;
            const CycleResult cr = m_solver->iterate(
                x, present, unit, state, [](const IterationState&) {}, m_poll);
            m_iterating = false;
            takeIterationThreads();
            c.iterations += cr.iterations;
            computeHeatFlows(m_store, m_par);
            unitFlows.push_back(environmentFlows(m_store, c.environments));
            std::vector<double> points;
            for (const TemperatureWeighting& w : c.weightings)
                points.push_back(temperatureAt(m_store, w.at[0], w.at[1], w.at[2]));
            unitPoints.push_back(points);
        }
        std::copy(m_firstField.begin(), m_firstField.end(), x);
        m_store.colours = firstColours;
        m_inFactorSet = false;
        m_firstField = std::vector<double>();
        buildCouplingCoefficients(c, unitFlows, unitPoints, scale);
        m_store.coupling = std::move(c);
        m_result.superpositionSeconds = since(t);
    }

    /// The second set of surface coefficients: assembled and solved from the first's field, its
    /// lowest temperatures kept as tminF; then the first's field, extremes and measures return.
    void solveFactorSet()
    {
        const auto t = Clock::now();
        double* x = m_store.field->data();
        m_firstField.assign(x, x + m_n);
        m_inFactorSet = true;
        const IterationState firstState = m_result.state;
        const bool firstConverged = m_result.converged;
        const std::array<ColourEntry, kColourCount> firstColours = m_store.colours;
        {
            FactorCoefficients coefficients(m_store);
            checkDefinite(m_store, m_painted);
            if (m_progress) m_progress->cycleStarted(m_shown);
            followLoad();
            auto ta = Clock::now();
            assemble(m_store, m_matrix, m_poll, m_par);
            // The first set's preconditioner stays: the matrices differ only on the diagonal of
            // the surface nodes, so it preconditions the second as well as a new one, without
            // the cost of its set-up.
            m_result.timings.assembly += since(ta);
            const int32_t before = m_result.iterations;
            ta = Clock::now();
            iterate();
            m_result.timings.iteration += since(ta);
            m_result.factorSetIterations = m_result.iterations - before;
        }
        for (int32_t v = 0; v < m_n; ++v)
            if (!std::isfinite(x[v]))
                throw CalculationFailure(Outcome::FieldNotFinite, MsgFieldNotFinite, formatMessage(MsgFieldNotFinite));
        computeTemperatureExtremes(m_store, m_par);
        keepFactorExtremes(m_store);
        restoreFirstSet(firstColours);
        m_result.state = firstState;
        m_result.converged = firstConverged && m_result.converged;
        m_result.factorSetSolved = true;
        m_result.factorSetSeconds = since(t);
    }

    /// The first set's field and per-colour results, after the second set was solved or
    /// interrupted; the second set's lowest temperatures stay.
    void restoreFirstSet(const std::array<ColourEntry, kColourCount>& first)
    {
        std::copy(m_firstField.begin(), m_firstField.end(), m_store.field->data());
        for (size_t n = 0; n < first.size(); ++n) {
            ColourEntry& c = m_store.colours[n];
            const ColourEntry& f = first[n];
            c.tmin = f.tmin;
            c.tmax = f.tmax;
            std::copy(std::begin(f.tminAt), std::end(f.tminAt), c.tminAt);
            std::copy(std::begin(f.tmaxAt), std::end(f.tmaxAt), c.tmaxAt);
        }
        m_inFactorSet = false;
        m_firstField = std::vector<double>();
    }

    /// The measures of the field, and the per-colour extremes and heat flows from it.
    void keepFieldMeasures()
    {
        const IterationState& state = m_result.state;
        m_store.field->measures = FieldMeasures{state.maxDeltaT, state.objectDivergence, state.nodeDivergence};
        computeTemperatureExtremes(m_store, m_par);
        computeHeatFlows(m_store, m_par);
    }

    /// The partial field of an interrupted iteration counts as a result, without a summary.
    void interrupted()
    {
        if (m_iterating) m_result.iterations += m_result.state.completed;
        if (m_inFactorSet) {
            // The first set's field is whole; the partial second one is dropped.
            std::copy(m_firstField.begin(), m_firstField.end(), m_store.field->data());
            m_inFactorSet = false;
            clearFactorExtremes(m_store);
            keepFieldMeasures();
        } else if (m_iterating && m_store.field) {
            keepFieldMeasures();
        }
        m_store.summary = ResultSummary{};
    }

    void failed()
    {
        m_store.summary = ResultSummary{};
        if (m_result.outcome == Outcome::FieldNotFinite || m_result.outcome == Outcome::IndefiniteSystem) {
            // A wrong result must never pass for one.
            m_store.field.reset();
            m_store.fieldPresent = false;
        }
    }

    ModelStore& m_store;
    ProgressReport* m_progress;
    InterruptionPoll* m_poll;
    const CalculationOptions& m_options;
    ParallelSettings m_par;  ///< the threads of the work now: the choice at the start, then as the load says
    LoadFollower m_follower{availableProcessors()};
    CalculationResult m_result;
    SystemMatrix m_matrix;
    std::unique_ptr<Preconditioner> m_preconditioner;
    std::unique_ptr<PcgSolver> m_solver;
    ProgressValues m_shown;
    std::array<bool, 256> m_painted{};
    int32_t m_nc = 0, m_n = 0;
    bool m_iterating = false;
    bool m_inFactorSet = false;
    std::vector<double> m_firstField;  ///< the first set's field while the second is solved
};

}  // namespace

int cycleCount(const ModelStore& store)
{
    return hasCavityRules(store) && store.settings.ccen != 0 ? std::max<int>(1, store.settings.cycl) : 1;
}

CalculationResult runCalculation(ModelStore& store, ProgressReport* progress, InterruptionPoll* poll,
                                 const CalculationOptions& options)
{
    return Calculation(store, progress, poll, options).run();
}

}  // namespace velda
