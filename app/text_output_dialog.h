#pragma once
// The text output window: one of the four reports, composed in a worker thread and shown portion
// by portion while it grows, with its fonts and underlining; saving as Rich Text, copying,
// printing, PDF export and the decimals dialog.
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "reports/report_composer.h"
#include "reports/report_decimals.h"
#include "reports/rtf_writer.h"

class QAction;
class QMenuBar;
class QPagedPaintDevice;
class QTextEdit;
class QToolBar;

namespace velda {

struct OutputWindowServices;

/// The report kind and decimals of the text output window, kept for the run of the program.
struct TextOutputChoices {
    ReportKind kind = ReportKind::Input;
    ReportDecimals decimals;
    bool decimalsSet = false;  ///< taken from the parameters at the first opening
};

class TextOutputDialog : public QDialog {
    Q_OBJECT
public:
    enum Cmd { SaveAs, Print, ExportPdf, Close, Copy, Input, Results, Analysis, Nodes, Decimals };

    TextOutputDialog(OutputWindowServices& services, TextOutputChoices& choices, bool withToolbar, QWidget* parent);
    ~TextOutputDialog() override;

    QAction* action(Cmd c) const { return m_actions.at(c); }
    QTextEdit* editor() const { return m_edit; }
    /// Composes the current report into the window; the text appears portion by portion.
    void build();
    bool composing() const { return m_worker.joinable() || !m_queue.empty(); }
    /// Waits until the report is complete in the window (tests, printing, saving).
    void waitForReport();
    /// Portions shown so far by the current build.
    int portionsShown() const { return m_portions; }
    void updateCommands();

    /// Prints the window's report on a set-up device; false with the message on failure.
    FileResult printOn(QPagedPaintDevice& device);

    void reject() override;

signals:
    void reportComplete();

private:
    struct Display;
    void createActions();
    QAction* add(Cmd id, const QString& text, const QKeySequence& key, const char* icon, std::function<void()> fn,
                 bool checkable = false);
    void setKind(ReportKind kind);
    void stopComposing();
    void drain();
    void saveAs();
    void print();
    void exportPdf();
    void decimals();

    OutputWindowServices& m_services;
    TextOutputChoices& m_choices;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTextEdit* m_edit = nullptr;
    std::map<Cmd, QAction*> m_actions;

    // The composition: the worker appends portions under the mutex; the window's thread shows
    // them in slices of a few milliseconds so that it stays responsive.
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::deque<RtfPortion> m_queue;
    QTimer m_drainTimer;
    int m_portions = 0;
    bool m_finishedShown = true;
};

}  // namespace velda
