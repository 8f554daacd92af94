/*
 * Runs a grid study of the open model on a worker thread and shows its outcome as text. The run
 * takes a snapshot of the model as file text and a copy of the parameters, and the worker writes
 * its study into a local variable that is read only after the progress window has closed. The
 * study then moves into the member from which the result window builds its table and its Markdown.
 * A modal window covers the calculation, whereas the result window stays open beside the main
 * window until it is closed or the next result replaces it.
 */
#include "app/convergence_commands.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/solve_progress_dialog.h"
#include "app/velda_document.h"
#include "core/model/atomic_file.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/thread_choice.h"
#include "core/validation/convergence_report.h"

namespace velda {

namespace {

/// Hands the study's levels and the calculation's progress to the window; called on the worker.
class WindowObserver final : public ConvergenceObserver {
public:
    // Both are held by reference and must live until the study returns.
    WindowObserver(SolveProgressDialog& window, ProgressReport& report) : m_window(window), m_report(report) {}
    void levelStarted(int index, int, const ConvergenceLevel&) override { m_window.levelStarted(index); }
    ProgressReport* progress() override { return &m_report; }
    // The end of a level is passed on as the start of the next index, so after the last level the
    // window gets an index one past it.
    void levelEnded(int index, const ConvergenceLevel&, ModelStore*) override { m_window.levelStarted(index + 1); }

private:
    SolveProgressDialog& m_window;
    ProgressReport& m_report;
};

}  // namespace

ConvergenceCommands::ConvergenceCommands(MainWindow& window, AppContext& app)
    : QObject(&window), m_window(window), m_app(app)
{
    // The input starts at 3 and keeps to 2..4; cancelling gives an empty optional, on which run()
    // stops before anything is calculated.
    askLevels = [this]() -> std::optional<int> {
        bool ok = false;
        const int levels = QInputDialog::getInt(
            &m_window, QStringLiteral("Nauwkeurigheid"),
            QStringLiteral("Aantal roosterniveaus: het eigen rooster en roosters waarin elke cel\n"
                           "in 2, 3 ... gelijke cellen is gedeeld (elk niveau kost k² of k³ keer de knopen)"),
            3, 2, 4, 1, &ok);
        return ok ? std::optional<int>(levels) : std::nullopt;
    };
    connect(window.action(CmdAccuracy), &QAction::triggered, this, [this] { run(); });
}

void ConvergenceCommands::update() { m_window.action(CmdAccuracy)->setEnabled(m_window.document().canSolve()); }

bool ConvergenceCommands::run()
{
    VeldaDocument& doc = m_window.document();
    if (!doc.canSolve()) return false;
    const std::optional<int> levels = askLevels();
    if (!levels) return false;
    ConvergenceStudyOptions options;
    // Drops the factors the options start with, so that the list holds exactly the chosen levels:
    // 3 gives 1, 2, 3, where 1 is the model's own grid.
    options.factors.clear();
    for (int k = 1; k <= *levels; ++k) options.factors.push_back(k);
    options.parallel = calculationParallelism(m_app.params.thrd);
    options.preconditioner = m_app.params.prec;
    // The study reads the model as it is now, into stores of its own: the program's store stays
    // untouched while the worker runs.
    ModelStore& store = *m_app.store;
    const std::string text = modelFileText(store);
    const ParameterSet params = m_app.params;
    ConvergenceStudy study;
    // The function holds the window, the study and the options by reference, so it may run only
    // between the window's construction and the end of exec().
    SolveProgressDialog d(
        store, doc.path(),
        [&](ProgressReport& report, InterruptionPoll& poll) {
            WindowObserver observer(d, report);
            study = runConvergenceStudy(text, params, options, &observer, &poll);
            // The window closes on its own; the levels done are the study's result.
            CalculationResult r;
            // Set whatever the study came to; a refusal is read from the study itself once the
            // window has closed.
            r.converged = true;
            return r;
        },
        &m_window);
    d.setWindowTitle(QStringLiteral("VELDA - Nauwkeurigheid [") + QFileInfo(doc.path()).fileName() + u']');
    // One name per factor in the same order, since the observer reports a level by its index
    // alone.
    QStringList names;
    for (int k : options.factors)
        names << (k == 1 ? QStringLiteral("Eigen rooster") : QStringLiteral("Elke cel in %1 gedeeld").arg(k));
    d.showLevels(names);
    // Has to be called before exec(), which does not return until the window closes.
    if (const auto& hook = m_window.hooks().studyWindow) hook(d);
    d.exec();
    // A refused study is stored too, so lastStudy() gives it while an earlier result window keeps
    // its own text.
    m_study = std::move(study);
    if (!m_study.refusal.empty()) {
        if (m_app.sink) m_app.sink->showMessage(MsgConvergenceRefused, {m_study.refusal});
        return false;
    }
    showResult(QFileInfo(doc.path()).fileName());
    return true;
}

// The guarded pointer turns null when the result window is destroyed, and the text is then empty.
QString ConvergenceCommands::resultText() const { return m_text ? m_text->toPlainText() : QString(); }

void ConvergenceCommands::showResult(const QString& modelName)
{
    // Keeps one result window at a time; the old one deletes itself on closing.
    if (m_result) m_result->close();
    auto* w = new QDialog(&m_window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(QStringLiteral("convergenceResult"));
    w->setWindowTitle(QStringLiteral("VELDA - Nauwkeurigheid [") + modelName + u']');
    auto* layout = new QVBoxLayout(w);
    auto* text = new QPlainTextEdit(w);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(QString::fromStdString(convergenceText(m_study, modelName.toStdString())));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, w);
    QPushButton* save = buttons->addButton(QStringLiteral("&Opslaan als Markdown..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::close);
    // Built now and copied into the handler, so that saving writes the study this window shows
    // even after a refused run has replaced m_study.
    const std::string markdown = convergenceMarkdown(m_study, modelName.toStdString());
    connect(save, &QPushButton::clicked, w, [this, w, markdown, modelName] {
        // The proposed name drops only the last extension: "detail.a.txt" gives
        // "detail.a-nauwkeurigheid.md".
        const QString path =
            QFileDialog::getSaveFileName(w, QStringLiteral("Roosterstudie opslaan"),
                                         QFileInfo(modelName).completeBaseName() + QStringLiteral("-nauwkeurigheid.md"),
                                         QStringLiteral("Markdown (*.md)"));
        if (path.isEmpty()) return;
        const FileResult r = writeFileAtomically(path.toStdString(), markdown);
        // Only a failure is reported; a successful save shows nothing.
        if (!r.ok() && m_app.sink) m_app.sink->showResult(r);
    });
    const QFontMetrics metrics(text->font());
    // Room for 130 digits and 30 lines in the fixed font, but at most 1400 pixels wide: digits of
    // 8 pixels give 1040, digits of 12 would give 1560 and are held to 1400.
    w->resize(std::min(metrics.horizontalAdvance(QLatin1Char('0')) * 130, 1400), metrics.height() * 30);
    m_result = w;
    m_text = text;
    w->show();
}

}  // namespace velda
