/*
 * Asks for a grid unit and three lengths counted in that unit, and hands them back as one value.
 * The ask function runs the dialog modally and reads the boxes only after OK, so a cancel yields
 * no size at all.
 */
#include "app/new_model_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velda {

namespace {
QDoubleSpinBox* lengthBox(QWidget* parent, double value)
{
    auto* b = new QDoubleSpinBox(parent);
    // The decimals come before the range, since the box rounds its limits to them: with the
    // default two, the minimum 1e-6 would become 0.
    b->setDecimals(6);
    b->setRange(1e-6, 1e9);
    b->setValue(value);
    return b;
}
}  // namespace

NewModelDialog::NewModelDialog(float grun, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nieuw model"));
    auto* form = new QFormLayout;
    m_unit = lengthBox(this, grun > 0 ? grun : 1.0);
    m_unit->setObjectName(QStringLiteral("grun"));
    form->addRow(QStringLiteral("&Roostereenheid (m):"), m_unit);
    static const char* const kLabels[3] = {"Afmeting &X:", "Afmeting &Y:", "Afmeting &Z:"};
    for (int a = 0; a < 3; ++a) {
        // One metre in grid units: a unit of 0.001 gives 1000. Dividing by the box's value, which
        // its minimum keeps above zero, avoids a division by zero. The lengths are set once and
        // don't follow later changes of the unit.
        m_length[a] = lengthBox(this, 1.0 / m_unit->value());
        m_length[a]->setObjectName(QStringLiteral("length%1").arg(a));
        form->addRow(QString::fromLatin1(kLabels[a]), m_length[a]);
    }
    auto* note = new QLabel(QStringLiteral("Afmetingen in roostereenheden; elke as krijgt één cel."), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

NewModelSize NewModelDialog::size() const
{
    NewModelSize s;
    s.grun = float(m_unit->value());
    for (int a = 0; a < 3; ++a) s.length[a] = float(m_length[a]->value());
    return s;
}

std::optional<NewModelSize> NewModelDialog::ask(float grun, QWidget* parent)
{
    NewModelDialog d(grun, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.size();
}

}  // namespace velda
