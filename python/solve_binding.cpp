// Model.solve: the calculation with the GIL released, a progress callback and interruption by
// Ctrl+C or by an exception the callback raises.
#include <pybind11/pybind11.h>

#include <chrono>
#include <mutex>

#include "core/model/interruption_poll.h"
#include "core/model/text_codec.h"
#include "core/solver/calculation_readiness.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solve_progress.h"
#include "core/solver/thermal_quantities.h"
#include "core/solver/thread_choice.h"
#include "python/bindings.h"
#include "python/python_model.h"

namespace velda::python {

namespace py = pybind11;

namespace {

/// Runs Python code from the calculation's thread: the callback, and the check for signals
/// (Python's own SIGINT handler only sets a flag that the interpreter looks at with the GIL).
/// The first Python exception is kept and stops the calculation at its next poll.
class PythonBridge final : public ProgressReport, public InterruptionPoll {
public:
    // Constructed while solve still holds the GIL, which is needed because the callback is a
    // Python object.
    explicit PythonBridge(py::object callback) : m_callback(std::move(callback)) {}

    // Stage changes are reported whatever the time since the last report; only the frequent
    // iterations are thinned out. A callback therefore does not miss the start or end of a cycle
    // unless an exception was already kept.
    void started(const ProgressValues& v) override { report("started", v, true); }
    void cycleStarted(const ProgressValues& v) override { report("cycle", v, true); }
    void iterated(const ProgressValues& v) override { report("iteration", v, false); }
    void cycleEnded(const ProgressValues& v) override { report("cycle_end", v, true); }

    // Takes the mutex first and the GIL second, as report does. The two must keep the same order:
    // with opposite orders, two threads could each hold one and wait for the other.
    bool interruptRequested() override
    {
        std::lock_guard lock(m_mutex);
        // Tested before the time limit, so a callback's exception stops the calculation at the
        // very next poll. It stays true at later polls too.
        if (m_error) return true;
        const auto now = std::chrono::steady_clock::now();
        // Taking the GIL is costly and may wait for other Python threads, so signals are looked at
        // no more than once per 50 ms, however often the solver polls.
        if (now - m_lastSignalCheck < std::chrono::milliseconds(50)) return false;
        m_lastSignalCheck = now;
        py::gil_scoped_acquire gil;
        // A non-zero return means that a signal handler raised, normally KeyboardInterrupt.
        // Constructing error_already_set takes that exception out of the interpreter and keeps it
        // for rethrow. Python runs signal handlers in its main thread only; on another thread this
        // call returns 0.
        if (PyErr_CheckSignals() != 0) m_error = std::make_unique<py::error_already_set>();
        return bool(m_error);
    }

    /// Raises the kept exception, if any (with the GIL held).
    void rethrow()
    {
        // Moving the exception out leaves m_error empty, so it is raised once. restore makes it
        // Python's current error again, and the new error_already_set carries it to pybind11 with
        // its type and traceback intact.
        if (m_error) {
            std::unique_ptr<py::error_already_set> e = std::move(m_error);
            e->restore();
            throw py::error_already_set();
        }
    }
    ~PythonBridge() override
    {
        // The kept exception owns Python references, which may be dropped only with the GIL.
        // Acquiring it again is harmless when the thread already holds it.
        py::gil_scoped_acquire gil;
        m_error.reset();
    }

private:
    // Called from the calculation without the GIL, so everything that touches Python objects
    // stands below the acquire.
    void report(const char* stage, const ProgressValues& v, bool always)
    {
        // Only compares a pointer, so it needs no GIL, and it spares the lock when there is no
        // callback.
        if (m_callback.is_none()) return;
        std::lock_guard lock(m_mutex);
        if (m_error) return;
        const auto now = std::chrono::steady_clock::now();
        // Iterations at 0, 40, 80 and 120 ms are reported at 0 and 120. Stage reports also move
        // m_lastReport, so an iteration 40 ms after a cycle starts is skipped.
        if (!always && now - m_lastReport < std::chrono::milliseconds(100)) return;
        m_lastReport = now;
        py::gil_scoped_acquire gil;
        try {
            py::dict d;
            d["stage"] = stage;
            d["cycle"] = v.cycle;
            d["cycles"] = v.cycles;
            d["iteration"] = v.iteration;
            d["max_delta_t"] = v.maxDeltaT;
            d["object_divergence"] = v.objectDivergence;
            d["node_divergence"] = v.nodeDivergence;
            d["cycle_change"] = v.cycleChange;
            d["nodes"] = v.variables;
            m_callback(d);
        } catch (py::error_already_set& e) {
            // A Python exception must not travel through the solver's code. It is kept here,
            // further reports are dropped, and interruptRequested turns it into a stop.
            m_error = std::make_unique<py::error_already_set>(std::move(e));
        }
    }

    py::object m_callback;
    std::mutex m_mutex;
    std::unique_ptr<py::error_already_set> m_error;
    std::chrono::steady_clock::time_point m_lastReport{}, m_lastSignalCheck{};
};

SolveResult solve(const std::shared_ptr<ModelState>& model, const py::object& threads, const py::object& progress)
{
    ModelStore& store = *model->store;
    // Comes before retireField, so a refused model keeps the field and results it had.
    if (const std::string refusal = calculationRefusal(store); !refusal.empty()) raiseMessage({0, refusal}, true);
    int requested = model->params.thrd;
    if (!threads.is_none()) {
        // A value that is no integer fails in the cast, and 0 or less raises ValueError, both
        // before the old field is retired.
        requested = threads.cast<int>();
        if (requested < 1) throw py::value_error("threads is a number of at least 1, or None");
    }
    // The last result's arrays keep their field; this calculation makes a new one.
    model->retireField();
    CalculationOptions options;
    options.parallel = calculationParallelism(requested);
    options.preconditioner = model->params.prec;
    CalculationResult r;
    {
        // Lives in a block outside the GIL release, so it is still there for rethrow once the
        // calculation has returned and the GIL is held again.
        PythonBridge bridge(progress);
        {
            py::gil_scoped_release release;
            // The bridge is passed twice for its two roles. Without a callback the progress role
            // is left out, but the polling role stays, so that Ctrl+C works either way.
            r = runCalculation(store, progress.is_none() ? nullptr : &bridge, &bridge, options);
        }
        if (r.interrupted) {
            // No result: the partial field goes, as in the program.
            store.releaseSolverArrays();
            // From here on Model.quantities refuses the model until it is calculated again.
            store.fieldPresent = false;
            store.summary = ResultSummary{};
            // Throws when the bridge kept an exception, which then reaches the caller unchanged.
            // Only an interruption without one falls through to the plain KeyboardInterrupt below.
            bridge.rethrow();
            PyErr_SetNone(PyExc_KeyboardInterrupt);
            throw py::error_already_set();
        }
    }
    // Tested after the interruption, which has its own exceptions. The "?" keeps the error from
    // having an empty text.
    if (r.outcome != Outcome::Success) raiseMessage({r.messageId, r.message.empty() ? "?" : r.message}, false);

    SolveResult out;
    out.converged = r.converged;
    out.cycles = r.cycles;
    out.iterations = r.iterations;
    out.nodes = r.variables;
    out.corners = r.corners;
    out.seconds = r.timings.total;
    out.maxDeltaT = r.state.maxDeltaT;
    out.objectDivergence = r.state.objectDivergence;
    out.nodeDivergence = r.state.nodeDivergence;
    // The quantities are copied into the Result now, so later changes of flanking elements or
    // options show in Model.quantities and not in this Result.
    const ResultList list = buildResultList(store);
    for (int n = 0; n < list.count; ++n)
        out.quantities.push_back(
            {resultName(list[n].id, store.report.naue), resultUnit(list[n].id), list[n].defined, list[n].value});
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        // Skipping unused colours means that a position in the list is not the colour number; the
        // number is therefore stored as the first member. The flag tmin <= tmax tells whether the
        // colour has temperatures at all.
        if (!c.used) continue;
        out.colours.push_back(
            {n, cp1252ToUtf8(c.name), c.isEnvironment(), c.tmin <= c.tmax, c.tmin, c.tmax, c.heatIn, c.heatOut});
    }
    // The hold records raw pointers to the store's arrays together with the grid size of this
    // moment, and shares ownership of the model. It is also set in model->exported, so the model
    // knows of the hold that refers to its current field.
    if (store.field && store.nodeGrid) {
        auto hold = std::make_shared<FieldHold>();
        hold->model = model;
        hold->liveField = store.field.get();
        hold->liveNodes = store.nodeGrid.get();
        hold->nx = store.nx();
        hold->ny = store.ny();
        hold->nz = store.nz();
        model->exported = hold;
        out.hold = hold;
    }
    return out;
}

}  // namespace

void bindSolve(py::module_& m)
{
    // Borrows the class that bindModel put in the module, so bindModel has to run first.
    py::class_<ModelState, std::shared_ptr<ModelState>> model =
        py::reinterpret_borrow<py::class_<ModelState, std::shared_ptr<ModelState>>>(m.attr("Model"));
    model.def("solve", &solve, py::arg("threads") = py::none(), py::arg("progress") = py::none(),
              R"(Calculates the steady temperature field and returns a Result.

threads: the number of threads (None: as velda-cli chooses, from the parameter file or the
machine). progress: None or a function called with a dict of the progress values (stage,
cycle, cycles, iteration, max_delta_t, object_divergence, node_divergence, cycle_change, nodes)
a few times a second. The calculation runs without the GIL; Ctrl+C, or an exception the
progress function raises, stops it and is raised here, and the model keeps no field. A model
that cannot be calculated raises RefusedError, a failed calculation VeldaError.)");
}

}  // namespace velda::python
