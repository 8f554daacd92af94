#pragma once
// "Temperatuurbereik": the lowest and highest temperature of the isotherms and their two
// increments, as the 3D view's temperature display and the graphical output window offer them.
// "Standaard" accepts the values and asks that they be the program's defaults as well.
#include "app/defaults_form_dialog.h"

namespace velda {

struct DisplayRanges;

class TemperatureRangeDialog : public DefaultsFormDialog {
    Q_OBJECT
public:
    /// Starts from the temperature values of `ranges`.
    explicit TemperatureRangeDialog(const DisplayRanges& ranges, QWidget* parent = nullptr);

    /// Writes the four accepted values into `ranges`; its flux values stay.
    void storeInto(DisplayRanges& ranges) const;
};

}  // namespace velda
