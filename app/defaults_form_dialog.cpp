/*
 * Adds a button to a number form that accepts it as OK does and leaves a flag for the caller to
 * read.
 */
#include "app/defaults_form_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace velda {

DefaultsFormDialog::DefaultsFormDialog(const QString& title, QWidget* parent) : NumberFormDialog(title, parent)
{
    addDefaultsButton();
}

// No button is made here: the derived form has to call addDefaultsButton() itself after its
// fields.
DefaultsFormDialog::DefaultsFormDialog(const QString& title, QWidget* parent, ButtonLater)
    : NumberFormDialog(title, parent)
{
}

void DefaultsFormDialog::addDefaultsButton()
{
    if (auto* box = findChild<QDialogButtonBox*>()) {
        QPushButton* b = box->addButton(QStringLiteral("&Standaard"), QDialogButtonBox::ApplyRole);
        b->setObjectName(QStringLiteral("defaults"));
        // accept() is virtual: a form's own checks run, and a refused form stores nothing.
        connect(b, &QPushButton::clicked, this, [this] {
            // Taken back when the form stays open, or a later OK would count as "Standaard" too.
            m_defaults = true;
            accept();
            if (result() != Accepted) m_defaults = false;
        });
    }
}

}  // namespace velda
