#pragma once
// Whether a window's OpenGL surface can draw the fixed-function scene: one of the three context
// messages when it cannot, an empty text when it can.
#include <QString>
#include <QSurfaceFormat>

namespace velda {

inline const char* const kNoPixelFormatText = "Could not select a compatible pixel format!";
inline const char* const kBadPixelFormatText = "Could not set a valid pixel format!";
inline const char* const kNoContextText = "Could not create rendering context!";
inline const char* const kInvalidContextText = "Invalid Rendering Context!";

/// The surface format the scene asks for: RGBA, 24 colour bits, a depth buffer, double
/// buffering, and a compatibility profile for display lists and lighting.
QSurfaceFormat sceneSurfaceFormat();

/// `valid`: a context was created. A context without RGBA colour or a depth buffer has no
/// compatible pixel format; a core-profile context cannot run display lists.
QString contextProblem(bool valid, const QSurfaceFormat& got);

}  // namespace velda
