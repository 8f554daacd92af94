#pragma once
// "Nauwkeurigheid..." in the Berekening menu: the grid study of the open model (its own grid and
// grids whose every cell is divided into k equal cells) run on a worker thread in the
// calculation window, one bar per level, and its table in a result window.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/validation/model_convergence.h"

class QDialog;
class QPlainTextEdit;

namespace velda {

struct AppContext;
class MainWindow;
class SolveProgressDialog;

class ConvergenceCommands : public QObject {
    Q_OBJECT
public:
    ConvergenceCommands(MainWindow& window, AppContext& app);

    /// The number of levels (2..4); tests replace it to answer.
    std::function<std::optional<int>()> askLevels;

    /// Asks for the levels, runs the study and shows its result window; false when nothing ran.
    bool run();
    void update();

    /// The last study and its result window (null before the first or after it closed).
    const ConvergenceStudy& lastStudy() const { return m_study; }
    QDialog* resultWindow() const { return m_result; }
    /// The text the result window shows.
    QString resultText() const;

private:
    void showResult(const QString& modelName);

    MainWindow& m_window;
    AppContext& m_app;
    ConvergenceStudy m_study;
    QPointer<QDialog> m_result;
    QPointer<QPlainTextEdit> m_text;
};

}  // namespace velda
