/*
 * Collects numbers through text fields that are checked together when OK is pressed. Callers add
 * their fields before showing the dialog, use the returned index for each, and read value() after
 * it was accepted. The fields and their values lie in two vectors that grow in step, so one index
 * serves both.
 */
#include "app/number_form_dialog.h"

#include "app/dialog_focus.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace velda {

NumberFormDialog::NumberFormDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The starting value is stored as given, without a range check; the limits, both inclusive, are
// applied on OK.
int NumberFormDialog::addField(const QString& label, double value, double min, double max)
{
    auto* edit = new QLineEdit(this);
    // Nine significant digits give a float back exactly.
    edit->setText(QString::number(value, 'g', 9));
    m_form->addRow(label, edit);
    m_fields.push_back({edit, min, max});
    m_values.push_back(value);
    return int(m_fields.size()) - 1;
}

void NumberFormDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The buttons were made before the fields: without this, the focus starts on OK.
    QList<QWidget*> fields;
    for (const Field& f : m_fields) fields << f.edit;
    focusFormFields(fields, m_buttons);
}

void NumberFormDialog::accept()
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        bool ok = false;
        // Comma and point both count as the decimal sign, whatever the system's locale: " 2,5 "
        // gives 2.5 and "1,234" gives 1.234, while "1.234,5" ends up with two points and is
        // refused.
        const double v = QLocale::c().toDouble(f.edit->text().trimmed().replace(u',', u'.'), &ok);
        // The finite test is needed besides the range, because a NaN compares false with both
        // limits and would pass.
        if (!ok || !std::isfinite(v) || v < f.min || v > f.max) {
            QMessageBox::warning(this, QStringLiteral("VELDA"),
                                 QStringLiteral("Geef een getal van %1 tot %2.").arg(f.min, 0, 'g').arg(f.max, 0, 'g'));
            f.edit->setFocus();
            f.edit->selectAll();
            return;
        }
        // Values are stored field by field, so those before a refused field are already replaced.
        // Rely on value() only after the dialog was accepted.
        m_values[i] = v;
    }
    QDialog::accept();
}

}  // namespace velda
