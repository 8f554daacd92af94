/*
 * Builds a modal form of one grid unit and three lengths and turns it into a NewModelSize. OK goes
 * through the overridden accept(), which lets newModelRefusal judge the values and keeps the
 * dialog open on a refusal. The static ask() wraps this, so a caller gets either a size that
 * passed the check or nothing.
 */
#include "app/new_model_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/model/messages.h"

namespace velda {

namespace {
QDoubleSpinBox* lengthBox(QWidget* parent, double value)
{
    auto* b = new QDoubleSpinBox(parent);
    // The order matters: a spin box rounds a value to its decimals and clips it to its range. With
    // Qt's defaults 0.0125 would become 0.01 and 200 would become 99.99.
    b->setDecimals(6);
    // 0 is let in, so that OK can refuse it with a word rather than the box putting back the
    // previous value unasked.
    b->setRange(0, 1e9);
    b->setValue(value);
    return b;
}
}  // namespace

NewModelDialog::NewModelDialog(float grun, MessageSink& sink, QWidget* parent) : QDialog(parent), m_sink(sink)
{
    setWindowTitle(QStringLiteral("Nieuw model"));
    auto* form = new QFormLayout;
    // A grid unit that is zero or negative cannot be divided by below, so 1 takes its place.
    m_unit = lengthBox(this, grun > 0 ? grun : 1.0);
    m_unit->setObjectName(QStringLiteral("grun"));
    form->addRow(QStringLiteral("&Roostereenheid (m):"), m_unit);
    static const char* const kLabels[3] = {"Afmeting &X:", "Afmeting &Y:", "Afmeting &Z:"};
    for (int a = 0; a < 3; ++a) {
        // One metre in model units: a grid unit of 0.05 gives 20. This is worked out once, so
        // changing the unit afterwards leaves the lengths as they are.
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

void NewModelDialog::accept()
{
    // The check sees the values already narrowed to float, the same ones ask() returns. The
    // refusal's field number follows field(): 0 is the unit, 1 to 3 are X, Y and Z.
    if (const auto refused = newModelRefusal(size())) {
        m_sink.show(refused->message.id, refused->message.text);
        field(refused->field)->setFocus();
        field(refused->field)->selectAll();
        return;
    }
    QDialog::accept();
}

std::optional<NewModelSize> NewModelDialog::ask(float grun, MessageSink& sink, QWidget* parent)
{
    NewModelDialog d(grun, sink, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.size();
}

}  // namespace velda
