// Speed of the desktop program under Mesa's software renderer:
//  1. from the start of the process to the first painted frame of the 3D view of a 100-block
//     model (target: under 1 s);
//  2. turning a model of about 10 000 visible faces (target: 30 frames per second or more),
//     against the frame time of an empty view in the same run.
// Exit status 1 when a target is missed.
#include <GL/gl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/velda_application.h"
#include "core/model/colour_palette.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "graphics/face_list.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/graph_view.h"

using namespace velda;

namespace {

QElapsedTimer g_sinceStart;

void defineColours(ModelStore& s)
{
    for (int c = 10; c < 20; ++c) {
        ColourEntry& e = s.colours[size_t(c)];
        e.used = true;
        e.type = ColourType::Material;
        e.setRgb(uint8_t(40 + 20 * (c - 10)), uint8_t(200 - 15 * (c - 10)), 120);
        e.name = "materiaal " + std::to_string(c);
        e.lamb = 0.1f * float(c);
    }
    ColourEntry& out = s.colours[1];
    out.used = true;
    out.type = ColourType::Boundary;
    out.setRgb(160, 200, 255);
    out.name = "buiten";
}

/// A model of n × n × m blocks of one cell each with a cell of air between them, so that every
/// block shows its six faces.
void makeLattice(ModelStore& s, const ParameterSet& p, int n, int m)
{
    s.resetModel(p);
    const int cells[3] = {2 * n - 1, 2 * n - 1, 2 * m - 1};
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(cells[a]);
        for (int i = 0; i < cells[a]; ++i) s.axis(a).w[size_t(i)] = 10;
    }
    defineColours(s);
    s.blockCount = 0;
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const auto u = [](int v) { return uint16_t(2 * v); };
                s.blocks[s.blockCount++] = {uint8_t(10 + (i + j + k) % 10),
                                            u(i),
                                            uint16_t(u(i) + 1),
                                            u(j),
                                            uint16_t(u(j) + 1),
                                            u(k),
                                            uint16_t(u(k) + 1)};
            }
    s.recomputeDerived();
}

/// Mean milliseconds per frame of `frames` turns of the view by one step each.
double frameTime(GraphView& view, int frames)
{
    // Each frame: turn, ask for a paint, let the event loop paint and compose it, finish the GL work.
    auto paintOnce = [&view] {
        const long before = view.framesPainted();
        view.update();
        while (view.framesPainted() == before) QCoreApplication::processEvents(QEventLoop::AllEvents);
        view.makeCurrent();
        glFinish();
        view.doneCurrent();
    };
    paintOnce();
    QElapsedTimer t;
    t.start();
    for (int f = 0; f < frames; ++f) {
        view.camera().rotateBy(3, 1);
        paintOnce();
    }
    return double(t.nsecsElapsed()) / 1e6 / frames;
}

}  // namespace

int main(int argc, char** argv)
{
    g_sinceStart.start();
    QSurfaceFormat::setDefaultFormat(sceneSurfaceFormat());
    QApplication qt(argc, argv);
    bool ok = true;

    QTemporaryDir dir;
    {
        // 1. Start-up to the first frame of a 100-block model, as `velda MODEL.vdt` does it (the
        // model file is written before the clock starts).
        ParameterSet p;
        ModelStore s(p.capacities);
        makeLattice(s, p, 5, 4);
        const QString path = dir.filePath(QStringLiteral("hundred.vdt"));
        writeModelFile(s, path.toStdString());
        g_sinceStart.restart();
        VeldaApplication app(QStringLiteral(VELDA_PROGRAM_DIR));
        if (!app.ready()) return 2;
        app.window().resize(1200, 900);
        app.window().show();
        app.runCommandLine({path});
        GraphView* view = app.window().graphView();
        while (!view || view->framesPainted() == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            view = app.window().graphView();
            if (g_sinceStart.elapsed() > 20000) break;
        }
        const double ms = double(g_sinceStart.nsecsElapsed()) / 1e6;
        std::printf("start to first 3D frame, %d blocks: %.0f ms (target < 1000 ms)\n", int(s.blockCount), ms);
        ok = ok && ms < 1000;
    }
    {
        // 2. Turning a model of about 10 000 visible faces, and an empty view, at 800 × 600.
        ParameterSet p;
        p.capacities.mblk = 4000;
        p.capacities.mfac = 20000;
        ModelStore s(p.capacities);
        FaceList faces(p.capacities.mfac);
        ColourScale scale;
        MessageBoxSink sink;
        makeLattice(s, p, 12, 12);
        GraphView view(SceneContext{s, faces, scale, p, sink});
        view.resize(800, 600);
        view.show();
        while (view.framesPainted() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        int visible = 0;
        for (const Face& f : faces.faces()) visible += !f.hidden;
        const int frames = 120;
        const double full = frameTime(view, frames);
        s.blockCount = 0;
        view.rebuild();
        const double empty = frameTime(view, frames);
        std::printf("turning %d visible faces: %.2f ms per frame, %.0f frames per second (target >= 30)\n", visible,
                    full, 1000 / full);
        std::printf("turning an empty view:     %.2f ms per frame\n", empty);
        ok = ok && 1000 / full >= 30;
    }
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
