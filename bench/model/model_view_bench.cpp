// Model building on a 1 M-cell model as the program does it: the edit, then the 3D view rebuilt
// (face list, meshes, display lists) and painted once, for inserting a grid plane and for
// refining every cell by 2. Target: each under 200 ms. Runs under a virtual X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/velda_model_view_bench [--runs R]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "app/message_box_sink.h"
#include "bench/model/bench_model.h"
#include "core/model/colour_palette.h"
#include "core/model/grid_planes.h"
#include "graphics/face_list.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/graph_view.h"

using namespace velda;

namespace {

/// Milliseconds from the edit to the first frame painted after it, median of `runs`.
std::vector<double> timeEdit(int runs, const std::function<bool(ModelStore&)>& edit)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        auto s = bench::makeModel();
        for (int c = 1; c < 8; ++c) s->colours[size_t(c)].setRgb(uint8_t(30 * c), uint8_t(200 - 20 * c), 120);
        ParameterSet p;
        FaceList faces(s->capacities().mfac);
        ColourScale scale;
        MessageBoxSink sink;
        GraphView view(SceneContext{*s, faces, scale, p, sink});
        view.resize(800, 600);
        view.show();
        while (view.framesPainted() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int before = view.framesPainted();
        QElapsedTimer t;
        t.start();
        if (!edit(*s)) return {};
        view.rebuild();
        view.update();
        while (view.framesPainted() == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    QSurfaceFormat::setDefaultFormat(sceneSurfaceFormat());
    QApplication qt(argc, argv);
    NullMessageSink quiet;
    const auto insert = timeEdit(runs, [&](ModelStore& s) { return insertPlane(s, AxisX, 333.3, quiet); });
    const auto refine = timeEdit(runs, [&](ModelStore& s) { return refineGrid(s, 2, {true, true, true}, quiet); });
    if (insert.empty() || refine.empty()) return 2;
    auto line = [](const char* what, const std::vector<double>& v) {
        std::printf("%-44s min %7.1f  median %7.1f  max %7.1f ms (target < 200)\n", what, v.front(), v[v.size() / 2],
                    v.back());
    };
    std::printf("1 M cells (100 x 100 x 100), 60 blocks, %d runs each, 800 x 600 view\n", runs);
    line("insert plane, 3D view rebuilt and painted", insert);
    line("refine by 2 (8 M cells), view rebuilt+painted", refine);
    const bool ok = insert[insert.size() / 2] < 200 && refine[refine.size() / 2] < 200;
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
