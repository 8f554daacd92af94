/*
 * Builds a form of four temperature fields from a DisplayRanges and writes the entered numbers
 * back on request, matched by position.
 */
#include "app/temperature_range_dialog.h"

#include "core/model/model_settings.h"

namespace velda {

TemperatureRangeDialog::TemperatureRangeDialog(const DisplayRanges& r, QWidget* parent)
    : DefaultsFormDialog(QStringLiteral("Temperatuurbereik"), parent, ButtonLater{})
{
    // Keep this order: storeInto reads the fields back by index, 0 to 3.
    addField(QStringLiteral("&Minimum temperatuur [°C]"), r.tmin, -1e9, 1e9);
    addField(QStringLiteral("Ma&ximum temperatuur [°C]"), r.tmax, -1e9, 1e9);
    // The lower bound 1e-9 keeps both increments above zero.
    addField(QStringLiteral("&Eerste increment [°C]"), r.tin1, 1e-9, 1e9);
    addField(QStringLiteral("&Tweede increment\n(veelvoud van 1ste increment) [°C]"), r.tin2, 1e-9, 1e9);
    addDefaultsButton();
}

void TemperatureRangeDialog::storeInto(DisplayRanges& r) const
{
    r.tmin = float(value(0));
    r.tmax = float(value(1));
    r.tin1 = float(value(2));
    r.tin2 = float(value(3));
}

}  // namespace velda
