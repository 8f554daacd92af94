/*
 * Shows one of four reports in a read-only window while a worker thread is still composing it.
 * build() starts the worker, Display puts each portion in a queue guarded by a mutex, and a timer
 * on the window's thread calls drain() to move portions into the editor. Widgets are touched only
 * on the window's thread; the queue and two atomic flags are what the threads exchange.
 * stopComposing() must run before a new build and before the window is destroyed. Printing, PDF
 * export and saving first wait for the report; saving then composes it afresh for the file instead
 * of reading the editor.
 */
#include "app/text_output_dialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <ctime>

#include "app/app_context.h"
#include "app/defaults_form_dialog.h"
#include "app/graphic_output_dialog.h"
#include "app/number_form_dialog.h"
#include "app/output_files.h"
#include "app/velda_document.h"
#include "app/window_action.h"
#include "core/model/messages.h"
#include "core/model/unwind.h"
#include "graphics_qt/pdf_file.h"
#include "reports_qt/report_document.h"
#include "reports_qt/report_printer.h"

namespace velda {

namespace {

/// "Decimalen" with "Standaard", which also stores the values as the program's defaults.
class DecimalsDialog : public DefaultsFormDialog {
public:
    DecimalsDialog(const ReportDecimals& d, QWidget* parent)
        : DefaultsFormDialog(QStringLiteral("Decimalen"), parent, ButtonLater{})
    {
        // The order of the fields is their index: 0 for temperatures, 1 for heat flows. accept()
        // below and TextOutputDialog::decimals() address them by that number.
        addField(QStringLiteral("Decimalen in &temperaturen"), d.dect, 0, kMaxReportDecimals);
        addField(QStringLiteral("Decimalen in &warmtestromen"), d.decq, 0, kMaxReportDecimals);
        addDefaultsButton();
    }
    void accept() override
    {
        // Whole numbers only.
        for (int i = 0; i < 2; ++i) {
            // "1.5" or an empty field fails toInt and is overwritten with "x"; " 2 " passes
            // because the text is trimmed first.
            bool ok = false;
            field(i)->text().trimmed().toInt(&ok);
            if (!ok) field(i)->setText(QStringLiteral("x"));  // refused by the range check below
        }
        DefaultsFormDialog::accept();
    }
};

}  // namespace

/// Hands the composer's portions to the window's queue; a cancelled build ends at the next one.
struct TextOutputDialog::Display : RtfDisplay {
    TextOutputDialog& w;
    explicit Display(TextOutputDialog& d) : w(d) {}
    void insert(const RtfPortion& portion) override
    {
        // Runs on the worker thread. Throwing is what gets out of composeReport() halfway; the
        // worker in build() catches it, so cancelling takes effect only when the next portion
        // arrives.
        if (w.m_cancel) throw Interrupted();
        std::lock_guard lock(w.m_mutex);
        w.m_queue.push_back(portion);
    }
};

TextOutputDialog::TextOutputDialog(OutputWindowServices& services, TextOutputChoices& choices, bool withToolbar,
                                   QWidget* parent)
    : QDialog(parent), m_services(services), m_choices(choices)
{
    ModelStore& store = *services.app.store;
    // The choices belong to the caller and outlive this window, so the parameters are read once
    // and a later window starts with the decimals last used.
    if (!m_choices.decimalsSet) {
        m_choices.decimals = ReportDecimals::fromParameters(services.app.params);
        m_choices.decimalsSet = true;
    }
    m_choices.kind = openingReportKind(m_choices.kind, store);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    // The menus and toolbar below look actions up with at(), which throws for a missing key, so
    // the actions have to exist first.
    createActions();
    auto menu = [this](const char* title, std::initializer_list<int> ids) {
        QMenu* m = m_menuBar->addMenu(QString::fromUtf8(title));
        for (int id : ids) {
            // Commands count up from 0, which leaves -1 free to mean a separator.
            if (id < 0)
                m->addSeparator();
            else
                m->addAction(m_actions.at(Cmd(id)));
        }
    };
    menu("&Bestand", {SaveAs, ExportPdf, -1, Print, -1, Close});
    menu("Be&werken", {Copy});
    menu("Weerg&ave", {Input, Results, Analysis, Nodes});
    menu("&Instellingen", {Decimals});
    if (withToolbar) {
        m_toolBar = new QToolBar(this);
        m_toolBar->setIconSize(QSize(24, 24));
        for (int id : {int(SaveAs), int(Print), int(Copy), -1, int(Input), int(Results), int(Analysis), int(Nodes)}) {
            if (id < 0)
                m_toolBar->addSeparator();
            else
                m_toolBar->addAction(m_actions.at(Cmd(id)));
        }
        layout->addWidget(m_toolBar);
    }
    m_edit = new QTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setUndoRedoEnabled(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->document()->setUndoRedoEnabled(false);
    layout->addWidget(m_edit, 1);
    // Copy follows the selection, so its state is refreshed whenever a selection appears or
    // disappears.
    connect(m_edit, &QTextEdit::copyAvailable, this, [this] { updateCommands(); });

    // An interval of 0 fires each time the event loop has handled its pending events, so input and
    // repainting get their turn between two slices.
    m_drainTimer.setInterval(0);
    connect(&m_drainTimer, &QTimer::timeout, this, &TextOutputDialog::drain);

    setWindowTitle(QStringLiteral("VELDA - Tekstuitvoer [") + services.document.documentTitle() +
                   (store.modified ? QStringLiteral(" *") : QString()) + QStringLiteral("]"));
    if (parent) setGeometry(parent->window()->geometry());
    setSizeGripEnabled(true);
    updateCommands();
}

// Destroying a std::thread that is still joinable ends the program, and the worker uses this
// object's queue and flags, so it is joined before the members go.
TextOutputDialog::~TextOutputDialog() { stopComposing(); }

QAction* TextOutputDialog::add(Cmd id, const QString& text, const QKeySequence& key, const char* icon,
                               std::function<void()> fn, bool checkable)
{
    QAction* a = newWindowAction(this, text, key, icon, checkable);
    a->setIconText(a->toolTip());
    // Triggering a checkable action flips its check mark by itself; updateCommands() afterwards
    // sets the marks back to match the current report kind.
    connect(a, &QAction::triggered, this, [this, fn] {
        fn();
        updateCommands();
    });
    addAction(a);
    m_actions[id] = a;
    return a;
}

void TextOutputDialog::createActions()
{
    using K = QKeySequence;
    add(SaveAs, QStringLiteral("Op&slaan Als...\tCtrl+S"), K(Qt::CTRL | Qt::Key_S), "save", [this] { saveAs(); });
    add(Print, QStringLiteral("&Afdrukken...\tCtrl+P"), K(Qt::CTRL | Qt::Key_P), nullptr, [this] { print(); });
    add(ExportPdf, QStringLiteral("&Exporteren als PDF..."), {}, nullptr, [this] { exportPdf(); });
    add(Close, QStringLiteral("A&fsluiten"), {}, nullptr, [this] { QDialog::reject(); });
    add(Copy, QStringLiteral("&Kopiëren\tCtrl+C"), K(Qt::CTRL | Qt::Key_C), "copy-row", [this] { m_edit->copy(); });
    add(
        Input, QStringLiteral("&Invoergegevens"), {}, nullptr, [this] { setKind(ReportKind::Input); }, true);
    add(
        Results, QStringLiteral("&Rekenresultaten"), {}, nullptr, [this] { setKind(ReportKind::Results); }, true);
    add(
        Analysis, QStringLiteral("Reken&analyse"), {}, nullptr, [this] { setKind(ReportKind::Analysis); }, true);
    add(
        Nodes, QStringLiteral("&Hoekknooppunten"), {}, nullptr, [this] { setKind(ReportKind::Nodes); }, true);
    add(Decimals, QStringLiteral("&Decimalen..."), {}, nullptr, [this] { decimals(); });
}

// The current kind is checked and disabled, so it can't be chosen again. With Results shown and a
// field present, Input, Analysis and Nodes are enabled; without a field, Input is the only kind
// that can be.
void TextOutputDialog::updateCommands()
{
    const bool field = m_services.app.store->fieldPresent;
    const ReportKind k = m_choices.kind;
    m_actions.at(Copy)->setEnabled(m_edit && m_edit->textCursor().hasSelection());
    const std::pair<Cmd, ReportKind> kinds[] = {{Input, ReportKind::Input},
                                                {Results, ReportKind::Results},
                                                {Analysis, ReportKind::Analysis},
                                                {Nodes, ReportKind::Nodes}};
    for (auto [c, kind] : kinds) {
        QAction* a = m_actions.at(c);
        a->setChecked(k == kind);
        a->setEnabled(k != kind && (kind == ReportKind::Input || field));
    }
}

void TextOutputDialog::setKind(ReportKind kind)
{
    m_choices.kind = kind;
    build();
}

void TextOutputDialog::stopComposing()
{
    // The flag goes up before the join so the worker gives up at its next portion, and comes down
    // after it, or the next build would be cancelled at once. The queue is emptied last, when no
    // worker can add to it any more.
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
    m_cancel = false;
    m_drainTimer.stop();
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void TextOutputDialog::build()
{
    // Has to come first: assigning to a joinable std::thread ends the program, and an old worker
    // still running could set m_done after it is reset below.
    stopComposing();
    m_edit->clear();
    m_portions = 0;
    m_done = false;
    m_finishedShown = false;
    // Kind and decimals are copied for the worker, so changing m_choices during composition does
    // not affect the report under way. The store is shared by reference.
    const ReportKind kind = m_choices.kind;
    const ReportDecimals decimals = m_choices.decimals;
    ModelStore& store = *m_services.app.store;
    m_worker = std::thread([this, kind, decimals, &store] {
        Display display(*this);
        RtfWriter writer;
        try {
            composeReport(kind, store, decimals, writer, &display);
        } catch (const Interrupted&) {
        } catch (const std::bad_alloc&) {
        }
        // Set after either exception too, because drain() keeps the timer running until it sees
        // this flag. When memory runs out, the portions already queued are still shown.
        m_done = true;
    });
    m_drainTimer.start();
}

void TextOutputDialog::drain()
{
    // A slice of at most ~20 ms of inserting, then back to the event loop.
    QElapsedTimer clock;
    clock.start();
    // A cursor of its own appends at the end, leaving a selection the user makes in the editor
    // alone.
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    bool any = false;
    // The time is checked between portions only, so one large portion can take a slice past the 20
    // ms.
    while (clock.elapsed() < 20) {
        RtfPortion portion;
        {
            // The lock covers just taking the portion out; the slow insertion happens without it,
            // so the worker can go on queueing.
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) break;
            portion = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // One edit block spans the whole slice, so the document is laid out once per slice and not
        // once per portion. A pass that finds nothing opens no block.
        if (!any) cursor.beginEditBlock();
        any = true;
        appendRuns(cursor, portion.runs, portion.fonts);
        ++m_portions;
    }
    if (any) cursor.endEditBlock();
    bool empty;
    {
        std::lock_guard lock(m_mutex);
        empty = m_queue.empty();
    }
    if (m_done && empty) {
        // waitForReport() may have joined the worker already, hence the test.
        if (m_worker.joinable()) m_worker.join();
        m_drainTimer.stop();
        if (!m_finishedShown) {
            m_finishedShown = true;
            // The editor's cursor sat at the end of the emptied document and was pushed along by
            // the text inserted there, so it is taken back to the top.
            m_edit->moveCursor(QTextCursor::Start);
            m_edit->ensureCursorVisible();
            emit reportComplete();
        }
    }
}

void TextOutputDialog::waitForReport()
{
    // Blocks the window's thread. The worker never waits for that thread, only briefly for the
    // mutex, so the join can't deadlock. With the worker finished, repeated drain() calls empty
    // the queue and stop the timer; with no build under way both steps do nothing.
    if (m_worker.joinable()) m_worker.join();
    while (m_drainTimer.isActive()) drain();
}

void TextOutputDialog::saveAs()
{
    const QString base = QFileInfo(m_services.document.path()).completeBaseName();
    const QString proposed = QDir(m_services.lastFolder).filePath(base);
    const std::optional<QString> path = m_services.askSavePath(proposed, [this](const QString& p) {
        QFileDialog f(this, QStringLiteral("Opslaan Als"), p, QStringLiteral("Word Document (*.doc)"));
        f.setAcceptMode(QFileDialog::AcceptSave);
        f.setFileMode(QFileDialog::AnyFile);
        f.setDefaultSuffix(QStringLiteral("doc"));
        return f.exec() == QDialog::Accepted && !f.selectedFiles().isEmpty() ? f.selectedFiles().first() : QString();
    });
    // No path and an empty path both mean nothing is saved; the dialog function above returns an
    // empty one when the user cancels.
    if (!path || path->isEmpty()) return;
    m_services.lastFolder = QFileInfo(*path).absolutePath();
    // Once this returns the worker is gone, so the composition below never reads the store
    // alongside it.
    waitForReport();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RtfWriter writer;
    composeReport(m_choices.kind, *m_services.app.store, m_choices.decimals, writer);
    FileResult written = writer.writeFile(QFile::encodeName(*path).toStdString());
    QApplication::restoreOverrideCursor();
    if (!written.ok()) m_services.app.sink->showResult(written);
}

FileResult TextOutputDialog::printOn(QPagedPaintDevice& device)
{
    // Without the wait, a report still growing would be printed only as far as it had been shown.
    // Printer and PDF output both come through here.
    waitForReport();
    // A copy of the window's document is laid out for the page, so the window keeps its layout.
    std::unique_ptr<QTextDocument> doc(m_edit->document()->clone());
    return reportPrintOutcome(printReport(*doc, device, std::time(nullptr)));
}

void TextOutputDialog::print()
{
    QPrinter& printer = m_services.printerSetup.printer();
    printer.setDocName(QStringLiteral("VELDA - Tekstuitvoer"));
    // Selection and page range are switched off because printOn() takes the whole document.
    if (!m_services.askPrint(printer, this, [](QPrintDialog& d) {
            d.setOption(QAbstractPrintDialog::PrintSelection, false);
            d.setOption(QAbstractPrintDialog::PrintPageRange, false);
        }))
        return;
    // A file name is set when the user prints to a file; the output then goes through
    // printToFileAtomically(), which supplies the device that printOn() draws on.
    const QString target = printer.outputFileName();
    const FileResult printed =
        target.isEmpty() ? printOn(printer)
                         : printToFileAtomically(printer, target, [this](QPagedPaintDevice& d) { return printOn(d); });
    m_services.printerSetup.save();  // the printer and paper chosen in the dialog stay the set-up
    showPrintFailure(*m_services.app.sink, printed);
}

void TextOutputDialog::exportPdf()
{
    const QString base = QFileInfo(m_services.document.path()).completeBaseName();
    // Only the last suffix is dropped from the document's name: "wall.v2.dat" is proposed as
    // "wall.v2.pdf".
    const QString proposed = QDir(m_services.lastFolder).filePath(base + QStringLiteral(".pdf"));
    const std::optional<QString> path = m_services.askSavePath(proposed, [this](const QString& p) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exporteren als PDF"), p,
                                            QStringLiteral("PDF-document (*.pdf)"));
    });
    if (!path || path->isEmpty()) return;
    m_services.lastFolder = QFileInfo(*path).absolutePath();
    // The page layout comes from the printer set-up, so the PDF uses the same paper as a print.
    const FileResult written = writePdfAtomically(
        *path, QStringLiteral("VELDA - Tekstuitvoer"), [this](QPagedPaintDevice& d) { return printOn(d); },
        m_services.printerSetup.pageLayout());
    showPrintFailure(*m_services.app.sink, written);
}

void TextOutputDialog::decimals()
{
    DecimalsDialog d(m_choices.decimals, this);
    if (m_services.execDialog(d) != QDialog::Accepted) return;
    // The casts lose nothing, since the dialog's accept() lets only whole numbers through.
    m_choices.decimals = {int(d.value(0)), int(d.value(1))};
    // Comes after the return for a cancelled dialog, so "Standaard" followed by cancelling changes
    // no defaults.
    if (d.defaults()) m_choices.decimals.storeAsDefaults(m_services.app.params);
    // The Input and Results texts on screen are left standing; the new decimals are still kept in
    // the choices.
    if (m_choices.kind == ReportKind::Analysis || m_choices.kind == ReportKind::Nodes) build();
}

void TextOutputDialog::reject()
{
    // Escape and the window's close button arrive here. Stopping first keeps the worker from
    // composing for a window that is no longer visible.
    stopComposing();
    QDialog::reject();
}

}  // namespace velda
