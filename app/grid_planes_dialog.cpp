/*
 * Lets the user describe one change to the grid planes and applies such a change to the model. The
 * dialog only reads the store, to limit its fields to the chosen axis; ask returns the filled-in
 * PlaneEdit, or nothing on Cancel. applyPlaneEdit then turns that value into one call on the
 * store, so asking and changing stay separate steps.
 */
#include "app/grid_planes_dialog.h"

#include "app/dialog_focus.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/model/grid_planes.h"
#include "core/model/model_store.h"

namespace velda {

bool applyPlaneEdit(ModelStore& store, const PlaneEdit& e, MessageSink& sink)
{
    switch (e.operation) {
    case PlaneEdit::Operation::Insert: return insertPlane(store, e.axis, e.coordinate, sink);
    case PlaneEdit::Operation::Delete: return deletePlane(store, e.axis, e.plane, sink);
    case PlaneEdit::Operation::Divide: return divideCell(store, e.axis, e.plane, e.count, sink);
    case PlaneEdit::Operation::Refine: {
        // An axis of 1 gives {false, true, false}; an axis outside 0 to 2, such as −1, leaves the
        // default axes in place.
        std::array<bool, 3> axes = defaultRefineAxes(store);
        if (e.axis >= 0 && e.axis < 3) axes = {e.axis == 0, e.axis == 1, e.axis == 2};
        return refineGrid(store, e.count, axes, sink);
    }
    }
    // Reached only with an operation value outside the enum; nothing is changed then.
    return false;
}

GridPlanesDialog::GridPlanesDialog(const ModelStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("Rastervlakken"));
    m_operation = new QComboBox(this);
    m_operation->setObjectName(QStringLiteral("operation"));
    // The items stand in the order of PlaneEdit::Operation, because follow and edit cast the index
    // straight to it.
    m_operation->addItems({QStringLiteral("Vlak invoegen op coördinaat"), QStringLiteral("Vlak verwijderen"),
                           QStringLiteral("Cel verdelen in gelijke cellen"), QStringLiteral("Rooster verfijnen")});
    m_axis = new QComboBox(this);
    m_axis->setObjectName(QStringLiteral("axis"));
    m_axis->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    m_coordinate = new QDoubleSpinBox(this);
    m_coordinate->setObjectName(QStringLiteral("coordinate"));
    m_coordinate->setDecimals(6);
    m_plane = new QSpinBox(this);
    m_plane->setObjectName(QStringLiteral("plane"));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setRange(2, 1000);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Bewerking:"), m_operation);
    form->addRow(QStringLiteral("&As:"), m_axis);
    form->addRow(QStringLiteral("&Coördinaat:"), m_coordinate);
    form->addRow(QStringLiteral("&Vlak (cel na vlak):"), m_plane);
    form->addRow(QStringLiteral("Aa&ntal / factor:"), m_count);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    connect(m_operation, &QComboBox::currentIndexChanged, this, &GridPlanesDialog::follow);
    connect(m_axis, &QComboBox::currentIndexChanged, this, &GridPlanesDialog::follow);
    // The signals were connected after the lists were filled, so the first ranges and enabled
    // fields have to be set by hand.
    follow();
}

void GridPlanesDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    focusFormFields({m_operation, m_axis, m_coordinate, m_plane, m_count}, m_buttons);
}

void GridPlanesDialog::follow()
{
    const auto op = PlaneEdit::Operation(m_operation->currentIndex());
    const Axis& a = m_store.axis(m_axis->currentIndex());
    m_coordinate->setRange(0, a.length());
    // With a.n at 10, Divide offers 0 to 9 and the other operations 1 to 9. With a.n at 1 the
    // maximum stays 1, so it does not fall below the minimum.
    m_plane->setRange(op == PlaneEdit::Operation::Divide ? 0 : 1, std::max(1, a.n - 1));
    m_coordinate->setEnabled(op == PlaneEdit::Operation::Insert);
    m_plane->setEnabled(op == PlaneEdit::Operation::Delete || op == PlaneEdit::Operation::Divide);
    m_count->setEnabled(op == PlaneEdit::Operation::Divide || op == PlaneEdit::Operation::Refine);
}

PlaneEdit GridPlanesDialog::edit() const
{
    PlaneEdit e;
    // Disabled fields are copied too; applyPlaneEdit reads only those its operation uses. The axis
    // list has no entry for the default axes, so Refine from this dialog names one axis.
    e.operation = PlaneEdit::Operation(m_operation->currentIndex());
    e.axis = m_axis->currentIndex();
    e.coordinate = m_coordinate->value();
    e.plane = m_plane->value();
    e.count = m_count->value();
    return e;
}

std::optional<PlaneEdit> GridPlanesDialog::ask(const ModelStore& store, QWidget* parent)
{
    GridPlanesDialog d(store, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.edit();
}

}  // namespace velda
