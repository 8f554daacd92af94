/*
 * Offers the two drag modes as radio buttons and reports the choice as 0 or 1.
 */
#include "app/drag_mode_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velda {

// A drag of 0 starts on the object; any other value starts on the viewpoint and is read back as 1.
DragModeDialog::DragModeDialog(int drag, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sleepmodus"));
    auto* layout = new QVBoxLayout(this);
    m_object = new QRadioButton(QStringLiteral("Sleep &Object"), this);
    m_viewpoint = new QRadioButton(QStringLiteral("Sleep &Kijkpunt"), this);
    (drag == 0 ? m_object : m_viewpoint)->setChecked(true);
    layout->addWidget(m_object);
    layout->addWidget(m_viewpoint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Radio buttons with the same parent exclude each other, so testing one is enough.
int DragModeDialog::drag() const { return m_object->isChecked() ? 0 : 1; }

}  // namespace velda
