/*
 * Puts a camera's numbers in a form and reads them back by position: fields 0 to 2 are the angles,
 * 3 to 5 the focus. The order of the addField calls must therefore match the accessors.
 */
#include "app/camera_numbers_dialog.h"

#include <algorithm>

#include "graphics/view_state.h"

namespace velda {

CameraNumbersDialog::CameraNumbersDialog(const ViewState& s, const float (&centre)[3], QWidget* parent)
    : NumberFormDialog(QStringLiteral("Zoomgetallen"), parent)
{
    addField(QStringLiteral("Azi&mut"), s.azimuth, 0, 360);
    addField(QStringLiteral("&Altitude"), s.altitude, 0, 360);
    addField(QStringLiteral("&Kijkhoek"), s.viewAngle, 0, 60);
    const float* t = s.aimAtCentre ? centre : s.target;
    addField(QStringLiteral("&X Focus"), t[0], -1e30, 1e30);
    addField(QStringLiteral("&Y Focus"), t[1], -1e30, 1e30);
    addField(QStringLiteral("&Z Focus"), t[2], -1e30, 1e30);
}

// The field itself accepts 0, which comes back as 0.001.
float CameraNumbersDialog::viewAngle() const { return std::max(float(value(2)), 0.001f); }

void CameraNumbersDialog::target(float (&t)[3]) const
{
    for (int i = 0; i < 3; ++i) t[i] = float(value(3 + i));
}

}  // namespace velda
