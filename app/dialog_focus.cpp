/*
 * Links the widgets in pairs into one tab chain and then looks for the first field that can take
 * the focus.
 */
#include "app/dialog_focus.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <algorithm>

namespace velda {

void focusFormFields(const QList<QWidget*>& fields, QDialogButtonBox* buttons)
{
    QList<QWidget*> chain = fields;
    if (buttons) {
        QList<QAbstractButton*> b = buttons->buttons();
        // The button box orders its buttons by platform, so their list order need not be the order
        // seen; the screen position decides.
        std::stable_sort(b.begin(), b.end(), [](const QAbstractButton* x, const QAbstractButton* y) {
            return x->mapToGlobal(QPoint()).x() < y->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* button : b) chain << button;
    }
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
    for (QWidget* f : fields) {
        // A disabled field cannot take the focus, so it is passed over, though it stays in the tab
        // chain.
        if (!f->isEnabled()) continue;
        f->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(f)) line->selectAll();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(f)) spin->selectAll();
        break;
    }
}

}  // namespace velda
