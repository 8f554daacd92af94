/*
 * Names the surface format to request and then judges the one obtained, since Qt takes a request
 * as a wish and may deliver something else.
 */
#include "views/scene/gl_context_check.h"

namespace velda {

QSurfaceFormat sceneSurfaceFormat()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(24);
    return f;
}

QString contextProblem(bool valid, const QSurfaceFormat& got)
{
    if (!valid) return QString::fromLatin1(kNoContextText);
    if (got.renderableType() == QSurfaceFormat::OpenGLES) return QString::fromLatin1(kNoPixelFormatText);
    // Asks less than sceneSurfaceFormat requests: 5 bits per colour and 16 of depth will do. Qt's
    // -1 for an unset size fails as well.
    if (got.redBufferSize() < 5 || got.greenBufferSize() < 5 || got.blueBufferSize() < 5 || got.depthBufferSize() < 16)
        return QString::fromLatin1(kNoPixelFormatText);
    const bool core = got.profile() == QSurfaceFormat::CoreProfile && got.version() >= qMakePair(3, 2);
    if (core) return QString::fromLatin1(kBadPixelFormatText);
    return {};
}

}  // namespace velda
