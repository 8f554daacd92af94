#pragma once
// The modal calculation window: runs the calculation on a worker thread while it shows the
// cycles, iterations and stop criteria, and interrupts it when Escape is pressed. Nothing else
// can reach the store meanwhile: the window is modal and the other windows only repaint.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/model/model_settings.h"
#include "core/solver/interruption.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solve_progress.h"

class QLabel;
class QPushButton;
class QProgressBar;
class QTimer;

namespace velda {

class ModelStore;

class SolveProgressDialog : public QDialog, private ProgressReport, private InterruptionPoll {
    Q_OBJECT
public:
    using Job = std::function<CalculationResult(ProgressReport&, InterruptionPoll&)>;

    /// `store` gives the stop criteria and the number of cycles shown before the start; `job`
    /// runs the calculation (by default runCalculation on the store).
    SolveProgressDialog(const ModelStore& store, const QString& modelPath, Job job, QWidget* parent = nullptr);
    ~SolveProgressDialog() override;

    const CalculationResult& result() const { return m_result; }
    bool running() const { return m_running; }
    /// As the Escape key: the calculation stops at its next poll.
    void requestInterruption() { m_escape = true; }
    /// The label texts shown, by name ("cycle", "cycleChange", "iteration", "maxDeltaT",
    /// "objectDivergence", "nodeDivergence", "variables", ...), for tests.
    QString shownText(const QString& name) const;

    /// One bar per level of a grid study, under the calculation's values, before the window is
    /// shown; `levelStarted` (from the worker) moves the study on to level `index` (from 0).
    void showLevels(const QStringList& names);
    void levelStarted(int index) { m_level.store(index); }
    /// The bars' values (0..100; the running level's moves), for tests.
    std::vector<int> levelBarValues() const;

    /// The button that closes a window kept open to show that the calculation did not converge.
    QPushButton* closeButton() const { return m_close; }

signals:
    /// New progress values are on screen.
    void progressShown();
    /// The calculation has ended; the window closes unless it has something to show.
    void calculationEnded();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // Called on the worker thread.
    void started(const ProgressValues& v) override;
    void cycleStarted(const ProgressValues& v) override;
    void iterated(const ProgressValues& v) override;
    void cycleEnded(const ProgressValues& v) override;
    bool interruptRequested() override;

    void post(const ProgressValues& v, int what);
    void showProgress();
    void showLevelBars();
    void finish();
    QLabel* value(const QString& name);

    Job m_job;
    CalculationResult m_result;
    std::thread m_worker;
    bool m_started = false;
    bool m_running = false;
    std::atomic<bool> m_escape{false};
    std::atomic<bool> m_pending{false};  ///< new values wait to be shown
    std::atomic<bool> m_done{false};     ///< the worker has stored its result
    std::atomic<long> m_polls{0};
    std::atomic<int> m_level{-1};  ///< the level of a grid study running

    std::mutex m_mutex;
    ProgressValues m_values;  ///< latest values, guarded by m_mutex
    int m_what = 0;           ///< which parts changed since the last showing, guarded by m_mutex

    CalculationSettings m_settings;
    QLabel* m_state = nullptr;
    QPushButton* m_close = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer* m_barTimer = nullptr;
    std::map<QString, QLabel*> m_labels;
    std::vector<QProgressBar*> m_levelBars;
};

}  // namespace velda
