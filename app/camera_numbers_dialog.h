#pragma once
// "Zoomgetallen" of a 3D camera: azimuth, altitude, view angle and the focus point, as the 3D
// view and the graphical output window's 3D picture offer them.
#include "app/number_form_dialog.h"

namespace velda {

struct ViewState;

class CameraNumbersDialog : public NumberFormDialog {
    Q_OBJECT
public:
    /// Starts from the camera's numbers; the focus is `centre` (model units) while the camera
    /// aims at the object's centre.
    CameraNumbersDialog(const ViewState& state, const float (&centre)[3], QWidget* parent = nullptr);

    float azimuth() const { return float(value(0)); }   ///< degrees
    float altitude() const { return float(value(1)); }  ///< degrees
    /// Degrees; at least a thousandth of a degree, since an angle of 0 shows nothing.
    float viewAngle() const;
    /// The focus point, model units.
    void target(float (&t)[3]) const;
};

}  // namespace velda
