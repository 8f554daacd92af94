/*
 * Asks for the kind of a new colour in a modal list and turns the chosen name into its type by
 * position.
 */
#include "views/tables/colour_type_question.h"

#include <QInputDialog>
#include <QStringList>
#include <algorithm>

namespace velda {

std::optional<ColourType> askNewColourType(QWidget* parent)
{
    const QStringList types = {QStringLiteral("Materiaal"), QStringLiteral("Randvoorwaarde"), QStringLiteral("Spouw"),
                               QStringLiteral("Zone")};
    // Same order as the names above: the index of a name picks its type.
    static const ColourType kTypes[4] = {ColourType::Material, ColourType::Boundary, ColourType::Cavity,
                                         ColourType::ZoneBoundary};
    bool ok = false;
    const QString t =
        QInputDialog::getItem(parent, QStringLiteral("Nieuwe kleur"), QStringLiteral("Soort:"), types, 0, false, &ok);
    if (!ok) return std::nullopt;
    return kTypes[std::max<qsizetype>(types.indexOf(t), 0)];
}

}  // namespace velda
