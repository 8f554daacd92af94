#pragma once
// The panes of the main window's status bar: pane 0 for the active view's text, a pane for the
// state of the last calculation, and pane 1, the indicator. All are permanent widgets, so a
// temporary message never hides them; the status tips of menus and toolbar buttons are shown in
// pane 0 while the pointer is on them, and the view's text comes back when it leaves.
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace velda {

class StatusPanes : public QObject {
    Q_OBJECT
public:
    explicit StatusPanes(QStatusBar* bar);

    /// Pane 0 as shown (the tip while one is shown).
    QLabel* pane0() const { return m_pane0; }
    QLabel* calculationPane() const { return m_calculation; }

    /// The normal text of pane 0, chosen by the active view.
    void setText(const QString& text);
    QString text() const { return m_text; }
    /// A status tip; empty ends it.
    void showTip(const QString& tip);
    /// The state of the last calculation ("Berekening onderbroken", ...); empty when there is
    /// nothing to say.
    void setCalculationState(const QString& text);

private:
    void show();

    QLabel* m_pane0 = nullptr;
    QLabel* m_calculation = nullptr;
    QLabel* m_pane1 = nullptr;
    QString m_text;
    QString m_tip;
};

}  // namespace velda
