/*
 * Shows the tip in pane 0 while there is one and the stored text otherwise. setText and showTip
 * each store their string and call show, so a text set during a tip appears when the tip ends.
 */
#include "app/status_panes.h"

#include <QLabel>
#include <QStatusBar>

namespace velda {

StatusPanes::StatusPanes(QStatusBar* bar) : QObject(bar)
{
    m_pane0 = new QLabel(bar);
    m_pane0->setObjectName(QStringLiteral("pane0"));
    m_calculation = new QLabel(bar);
    m_calculation->setObjectName(QStringLiteral("calculationPane"));
    // Hidden until setCalculationState gets a text, so an empty pane takes no room.
    m_calculation->setVisible(false);
    m_pane1 = new QLabel(bar);
    m_pane1->setMinimumWidth(80);
    // Permanent widgets stay visible whatever message the bar is asked to show.
    bar->addPermanentWidget(m_pane0, 1);
    bar->addPermanentWidget(m_calculation);
    bar->addPermanentWidget(m_pane1);
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
}

void StatusPanes::setText(const QString& text)
{
    m_text = text;
    show();
}

void StatusPanes::showTip(const QString& tip)
{
    m_tip = tip;
    show();
}

void StatusPanes::setCalculationState(const QString& text)
{
    m_calculation->setText(text);
    m_calculation->setVisible(!text.isEmpty());
}

void StatusPanes::show() { m_pane0->setText(m_tip.isEmpty() ? m_text : m_tip); }

}  // namespace velda
