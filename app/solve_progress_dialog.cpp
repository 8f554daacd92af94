/*
 * Runs a calculation on a worker thread and shows its progress from the GUI thread until it ends.
 * The first showEvent() starts the worker, which reports through the ProgressReport and
 * InterruptionPoll functions; these only store values, flags and counts. A timer collects them
 * every 40 ms, redraws, and calls finish() once the worker has set m_done. Escape, reject() and
 * requestInterruption() only set m_escape, which the job reads at its next poll, so the window
 * stays until the job has returned. Its result is then in m_result.
 */
#include "app/solve_progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/calculation_state.h"
#include "core/model/model_store.h"
#include "core/solver/calculation_end.h"

namespace velda {

namespace {

// Single bits, so that several kinds of news between two timer ticks can be combined in m_what.
enum What { Started = 1, CycleStarted = 2, Iterated = 4, CycleEnded = 8 };

QString g(double v) { return QString::asprintf("%g", v); }
QString g3(double v) { return QString::asprintf("%.3g", v); }

}  // namespace

// The store is read here for the texts and its settings are copied for finish(); no reference to
// it is kept. The job does not start until the window is shown.
SolveProgressDialog::SolveProgressDialog(const ModelStore& store, const QString& modelPath, Job job, QWidget* parent)
    : QDialog(parent), m_job(std::move(job)), m_settings(store.settings)
{
    setModal(true);
    setWindowTitle(QStringLiteral("VELDA - Berekening [") + QFileInfo(modelPath).completeBaseName() +
                   QStringLiteral(".vdt]"));
    auto* grid = new QGridLayout(this);
    auto label = [&](const QString& text, int row, int col, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new QLabel(text, this);
        l->setAlignment(align | Qt::AlignVCenter);
        grid->addWidget(l, row, col);
        return l;
    };
    // A field is a framed label registered under its name, by which showProgress() and shownText()
    // find it again.
    auto field = [&](const QString& name, int row, int col, const QString& text = {}) {
        auto* l = label(text, row, col, Qt::AlignRight);
        l->setMinimumWidth(64);
        l->setFrameShape(QFrame::StyledPanel);
        m_labels[name] = l;
    };
    // The symbol font's "Ð" is shown as the Greek capital delta.
    const Qt::Alignment c = Qt::AlignHCenter;
    label(QStringLiteral("Stap\n[-]"), 0, 1, c);
    label(QStringLiteral("max \u0394T\n[°C]"), 0, 2, c);
    label(QStringLiteral("Obj.div.\n[%]"), 0, 3, c);
    label(QStringLiteral("Knoopdiv.\n[%]"), 0, 4, c);
    label(QStringLiteral("Lopende cyclus"), 1, 0);
    field(QStringLiteral("cycle"), 1, 1);
    field(QStringLiteral("cycleChange"), 1, 2);
    label(QStringLiteral("Stopcriteria"), 2, 0);
    field(QStringLiteral("cycles"), 2, 1, QString::number(cycleCount(store)));
    field(QStringLiteral("mxdc"), 2, 2, g(store.settings.mxdc));
    label(QStringLiteral("Lopende iteratie"), 3, 0);
    field(QStringLiteral("iteration"), 3, 1);
    field(QStringLiteral("maxDeltaT"), 3, 2);
    field(QStringLiteral("objectDivergence"), 3, 3);
    field(QStringLiteral("nodeDivergence"), 3, 4);
    label(QStringLiteral("Stopcriteria"), 4, 0);
    field(QStringLiteral("iter"), 4, 1, QString::number(store.settings.iter));
    field(QStringLiteral("mxdt"), 4, 2, g(store.settings.mxdt));
    field(QStringLiteral("mxod"), 4, 3, g(store.settings.mxod));
    field(QStringLiteral("mxnd"), 4, 4, g(store.settings.mxnd));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 5, 0, 1, 5);
    label(QStringLiteral("Knopen"), 6, 0);
    field(QStringLiteral("variables"), 6, 1);
    label(QStringLiteral("Hoekfactoren"), 7, 0);
    field(QStringLiteral("cornerFactors"), 7, 1);
    m_bar = new QProgressBar(this);
    // The range belongs with the % 401 of the poll count, which runs from 0 to 400 and starts
    // over.
    m_bar->setRange(0, 400);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    grid->addWidget(m_bar, 8, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("<Esc> : onderbreek berekening"), this), 9, 0, 1, 5);
    // Shown only when the calculation stopped at its iteration limit: the window then stays open
    // until the user has seen it.
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("calculationState"));
    m_state->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    m_state->hide();
    grid->addWidget(m_state, 10, 0, 1, 4);
    m_close = new QPushButton(QStringLiteral("Sluiten"), this);
    m_close->hide();
    grid->addWidget(m_close, 10, 4);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The window collects from the worker on a timer: the activity bar moves with the polls,
    // new values are shown and the end is noticed. The worker hands over through the mutex and
    // the atomics only; it never touches a Qt object.
    m_barTimer = new QTimer(this);
    m_barTimer->setInterval(40);
    connect(m_barTimer, &QTimer::timeout, this, [this] {
        m_bar->setValue(int(m_polls.load() % 401));
        showLevelBars();
        // The flag is cleared before the values are read: news posted during the drawing sets it
        // again and is shown at the next tick. The other way round it could be lost.
        if (m_pending.exchange(false)) showProgress();
        // Comes last in the tick, as finish() stops the timer and may close the window. The
        // acquire pairs with the release in the worker, so m_result is complete when it is read.
        if (m_done.load(std::memory_order_acquire)) finish();
    });
}

// A std::thread that is destroyed while joinable ends the program, and the job still uses members
// of this object. So the job is asked to stop and waited for, which can block until its next poll.
SolveProgressDialog::~SolveProgressDialog()
{
    if (m_worker.joinable()) {
        m_escape = true;
        m_worker.join();
    }
}

// Throws std::out_of_range for an unknown name, where shownText() gives an empty text.
QLabel* SolveProgressDialog::value(const QString& name) { return m_labels.at(name); }

void SolveProgressDialog::showLevels(const QStringList& names)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    // Taken before the loop, because each row added raises rowCount(). The constructor fills rows
    // 0 to 10, so the first level comes in row 11.
    const int first = grid->rowCount();
    for (int n = 0; n < names.size(); ++n) {
        grid->addWidget(new QLabel(names[n], this), first + n, 0);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        grid->addWidget(bar, first + n, 1, 1, 4);
        m_levelBars.push_back(bar);
    }
}

void SolveProgressDialog::showLevelBars()
{
    // Levels done are full; the running one moves with the polls, as the activity bar does.
    const int level = m_level.load();
    // While running with level 1 of three, the bars show 100, a moving value and 0. Before the
    // first levelStarted() the level is -1 and they all show 0.
    for (int n = 0; n < int(m_levelBars.size()); ++n)
        m_levelBars[size_t(n)]->setValue(n < level ? 100 : n == level && m_running ? int(m_polls.load() % 101) : 0);
}

std::vector<int> SolveProgressDialog::levelBarValues() const
{
    std::vector<int> v;
    for (const QProgressBar* b : m_levelBars) v.push_back(b->value());
    return v;
}

QString SolveProgressDialog::shownText(const QString& name) const
{
    const auto it = m_labels.find(name);
    return it == m_labels.end() ? QString() : it->second->text();
}

void SolveProgressDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once; the job must start only the first time, as assigning
    // to a joinable std::thread would end the program.
    if (m_started) return;
    m_started = true;
    m_running = true;
    // Override cursors form a stack, so this one needs the matching restore in finish().
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_barTimer->start();
    // No exception may leave this function, since one that escapes a thread ends the program.
    // After a throw, r is still the empty result, to which the end is then recorded.
    m_worker = std::thread([this] {
        CalculationResult r;
        try {
            // The dialog is passed twice, once as the progress report and once as the interruption
            // poll.
            r = m_job(*this, *this);
        } catch (...) {
            // What unwinds the job outside the driver ends it as the driver's own ends do; a
            // fault no rule knows ends it too, rather than the program with the user's edits.
            try {
                // Whatever this call lets out itself is recorded as a program fault by the two
                // catches below.
                recordCalculationEnd(r, std::current_exception());
            } catch (const std::exception& e) {
                recordProgramFault(r, e.what());
            } catch (...) {
                recordProgramFault(r, "onbekende fout");
            }
        }
        m_result = std::move(r);
        // Must come after the result is stored: the GUI thread reads m_result without a lock as
        // soon as it sees this flag.
        m_done.store(true, std::memory_order_release);
    });
}

// Called from the timer when m_done is set, so the join waits only for the thread's last steps.
// m_running has to be off before the window can close, because closeEvent() and reject() hold it
// open until then.
void SolveProgressDialog::finish()
{
    if (m_worker.joinable()) m_worker.join();
    m_running = false;
    m_barTimer->stop();
    // Shows what was posted after the last tick, so the final values are on screen even when the
    // window stays open.
    showProgress();
    showLevelBars();
    QApplication::restoreOverrideCursor();
    const CalculationState state = calculationState(m_result);
    // Only this state keeps the window open, with the button that closes it. Both ways out send
    // calculationEnded() first, and the other then closes the window as accepted.
    if (state == CalculationState::NotConverged) {
        m_state->setText(calculationStateText(state) + u'\n' + convergenceDetail(m_result, m_settings));
        m_state->setWordWrap(true);
        m_state->show();
        m_close->show();
        m_close->setDefault(true);
        m_close->setFocus();
        emit calculationEnded();
        return;
    }
    emit calculationEnded();
    accept();
}

// Escape is taken here during the run; afterwards QDialog handles it and closes the window through
// reject().
void SolveProgressDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_running) {
        m_escape = true;
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closing during the run is ignored and does not interrupt the job, unlike Escape.
void SolveProgressDialog::closeEvent(QCloseEvent* e)
{
    // The window closes itself when the calculation has ended.
    if (m_running) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Any other route to reject() during the run becomes a request to stop too; the window then closes
// or stays open through finish().
void SolveProgressDialog::reject()
{
    if (m_running) {
        m_escape = true;
        return;
    }
    QDialog::reject();
}

// Runs on the worker. The values are overwritten but the kinds are added up: if Started and
// Iterated both fall between two ticks, the next one shows both parts from the latest values.
// m_pending is set after the values are in place, so a tick that sees it finds them.
void SolveProgressDialog::post(const ProgressValues& v, int what)
{
    {
        std::lock_guard lock(m_mutex);
        m_values = v;
        m_what |= what;
    }
    // One pending showing at a time: the window shows the latest values, not every iteration.
    m_pending.store(true);
}

void SolveProgressDialog::started(const ProgressValues& v) { post(v, Started); }
void SolveProgressDialog::cycleStarted(const ProgressValues& v) { post(v, CycleStarted); }
void SolveProgressDialog::iterated(const ProgressValues& v) { post(v, Iterated); }
void SolveProgressDialog::cycleEnded(const ProgressValues& v) { post(v, CycleEnded); }

// Called on the worker at each poll of the job. The count only moves the bars and guards no other
// data, so relaxed order is enough.
bool SolveProgressDialog::interruptRequested()
{
    m_polls.fetch_add(1, std::memory_order_relaxed);
    return m_escape.load();
}

// Copies the values and takes the flags under the lock, then draws without it, so the worker never
// waits for the widgets.
void SolveProgressDialog::showProgress()
{
    ProgressValues v;
    int what;
    {
        std::lock_guard lock(m_mutex);
        v = m_values;
        what = m_what;
        m_what = 0;
    }
    if (m_running) m_bar->setValue(int(m_polls.load() % 401));
    if (what & Started) value(QStringLiteral("variables"))->setText(QString::number(v.variables));
    // Must come before the block for Iterated: when both flags are set, the fields cleared here
    // are filled again below. The cycle change is not cleared and stays in view until newer values
    // arrive.
    if (what & CycleStarted) {
        value(QStringLiteral("cycle"))->setText(QString::number(v.cycle));
        for (const char* n : {"iteration", "maxDeltaT", "objectDivergence", "nodeDivergence"})
            value(QString::fromLatin1(n))->clear();
    }
    if (what & (Iterated | CycleEnded)) {
        value(QStringLiteral("cycle"))->setText(QString::number(v.cycle));
        value(QStringLiteral("iteration"))->setText(QString::number(v.iteration));
        value(QStringLiteral("maxDeltaT"))->setText(g3(v.maxDeltaT));
        value(QStringLiteral("objectDivergence"))->setText(g3(v.objectDivergence));
        value(QStringLiteral("nodeDivergence"))->setText(g3(v.nodeDivergence));
        value(QStringLiteral("cycleChange"))->setText(g3(v.cycleChange));
    }
    // finish() also calls this when nothing is new; no signal is sent then.
    if (what) emit progressShown();
}

}  // namespace velda
