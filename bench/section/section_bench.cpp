// Speed of the section editor on the balcony meshed to about a million cells: drawing a block,
// moving it and deleting it with the mouse, each timed from the mouse event that ends the action
// to the moment both the editor and the 3D view have painted the result (target: median of 20
// under 50 ms each). The model goes back by undo between the runs, outside the clock.
// Then "DXF onderlegger..." with a drawing of 100 000 lines, from the command to the painted
// editor (target: under 1 s), and a repaint of the editor with it, seen whole and zoomed in.
// Exit status 1 when a target is missed.
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/section_commands.h"
#include "app/velda_application.h"
#include "bench/common/balcony_model.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/graph_view.h"
#include "views/section/section_view.h"

using namespace velda;

namespace {

/// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    long paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(sceneSurfaceFormat());
    QApplication qt(argc, argv);
    QTemporaryDir dir;
    ParameterSet params;
    ModelStore model(params.capacities);
    // The cell size whose mesh is nearest to a million cells.
    double h = 30;
    for (int i = 0; i < 40; ++i) {
        bench::makeBalcony(model, h);
        const double cells = double(model.nx()) * model.ny() * model.nz();
        if (cells >= 1e6) break;
        h *= 0.97;
    }
    const long cells = long(model.nx()) * model.ny() * model.nz();
    const QString path = dir.filePath(QStringLiteral("balcony-1M.vdt"));
    if (!writeModelFile(model, path.toStdString()).ok()) return 2;

    VeldaApplication app(QStringLiteral(VELDA_PROGRAM_DIR));
    if (!app.ready()) return 2;
    app.sink().setRecording(true);
    MainWindow& w = app.window();
    w.resize(1600, 1000);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w) || !w.openPath(path)) return 2;
    w.action(CmdShowSection)->trigger();
    auto* view = qobject_cast<SectionView*>(w.frame(ViewKind::Section)->widget());
    GraphView* graph = w.graphView();
    if (!view || !graph || !QTest::qWaitForWindowExposed(view->canvas())) return 2;
    view->zoomAll();
    PaintCounter counter;
    view->canvas()->installEventFilter(&counter);
    const ModelStore& s = *app.context().store;

    // Waits until both views have painted since the given counts; milliseconds since `t` started.
    std::vector<double> edits;  // the part before the paints: the edit, the undo state, the views' rebuilds
    auto painted = [&](QElapsedTimer& t, long editorBefore, long graphBefore) {
        edits.push_back(double(t.nsecsElapsed()) / 1e6);
        while ((counter.paints == editorBefore || graph->framesPainted() == graphBefore) && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return double(t.nsecsElapsed()) / 1e6;
    };
    QWidget* c = view->canvas();
    // A rectangle in the outside air, left of the wall, off the existing planes.
    const double u0 = s.axis(0).length() * 0.05 + 3.3, u1 = s.axis(0).length() * 0.2 + 1.7;
    const double v0 = s.axis(2).length() * 0.1 + 2.9, v1 = s.axis(2).length() * 0.3 + 4.1;
    const QPoint a = view->pixelOf({u0, v0}), b = view->pixelOf({u1, v1});
    const QPoint shift(40, -25);
    {
        // The paints alone: the editor, the 3D view, both.
        for (int which = 0; which < 3; ++which) {
            std::vector<double> times;
            for (int i = 0; i < 10; ++i) {
                QCoreApplication::processEvents();
                QElapsedTimer t;
                const long e0 = counter.paints, g0 = graph->framesPainted();
                t.start();
                if (which != 1) c->update();
                if (which != 0) graph->update();
                while ((which != 1 && counter.paints == e0) || (which != 0 && graph->framesPainted() == g0))
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                times.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::printf("a repaint of the %s alone: %.1f ms\n",
                        which == 0   ? "editor"
                        : which == 1 ? "3D view"
                                     : "editor and 3D view",
                        median(times));
        }
    }
    {
        QImage image(c->size(), QImage::Format_RGB32);
        std::vector<double> times;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            c->render(&image);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("editor into an image: %.1f ms (%d x %d)\n", median(times), c->width(), c->height());
    }
    std::vector<double> draw, move, remove;
    const int runs = 20;
    for (int run = 0; run < runs; ++run) {
        QCoreApplication::processEvents();
        const int blocksBefore = s.blockCount;
        view->setTool(SectionView::Tool::Rectangle);
        QTest::mousePress(c, Qt::LeftButton, {}, a);
        QTest::mouseMove(c, b);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        long e0 = counter.paints, g0 = graph->framesPainted();
        t.start();
        QTest::mouseRelease(c, Qt::LeftButton, {}, b);
        draw.push_back(painted(t, e0, g0));
        if (s.blockCount != blocksBefore + 1) {
            std::fprintf(stderr, "the block was not drawn\n");
            return 2;
        }

        view->setTool(SectionView::Tool::Select);
        const QPoint mid = (a + b) / 2;
        QTest::mousePress(c, Qt::LeftButton, {}, mid);
        QTest::mouseMove(c, mid + shift / 2);
        QTest::mouseMove(c, mid + shift);
        QCoreApplication::processEvents();
        e0 = counter.paints, g0 = graph->framesPainted();
        t.restart();
        QTest::mouseRelease(c, Qt::LeftButton, {}, mid + shift);
        move.push_back(painted(t, e0, g0));

        QCoreApplication::processEvents();
        e0 = counter.paints, g0 = graph->framesPainted();
        t.restart();
        QTest::keyClick(c, Qt::Key_Delete);
        remove.push_back(painted(t, e0, g0));
        if (s.blockCount != blocksBefore) {
            std::fprintf(stderr, "the block was not deleted\n");
            return 2;
        }
        for (int k = 0; k < 3; ++k) w.action(CmdUndo)->trigger();  // back to the model as opened
    }
    if (!app.sink().recorded.empty()) {
        std::fprintf(stderr, "message: %s\n", app.sink().recorded.front().c_str());
        return 2;
    }
    std::printf("section editor on %ld cells (%d x %d x %d), %d blocks, median of %d:\n", cells, s.nx(), s.ny(), s.nz(),
                int(s.blockCount), runs);
    std::printf("  of which the edit with the undo state and the views' rebuilds, median %.1f ms\n", median(edits));
    bool ok = true;
    for (auto [name, times] : {std::pair{"draw", &draw}, {"move", &move}, {"delete", &remove}}) {
        const double m = median(*times);
        std::printf("  %-6s %6.1f ms to both views repainted (min %.1f, max %.1f; target < 50 ms)\n", name, m,
                    *std::min_element(times->begin(), times->end()), *std::max_element(times->begin(), times->end()));
        ok = ok && m < 50;
    }
    {
        // A section drawing of 100 000 lines in millimetres over the model's box.
        const QString dxf = dir.filePath(QStringLiteral("lines.dxf"));
        {
            std::ofstream out(dxf.toStdString());
            out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
            const double w = s.axis(0).length(), hgt = s.axis(2).length();
            for (int i = 0; i < 100000; ++i) {
                const double f = (i % 1000) / 1000.0, g = (i / 1000) / 100.0;
                out << "0\nLINE\n8\nWand\n10\n"
                    << f * w << "\n20\n"
                    << g * hgt << "\n11\n"
                    << f * w + 7 << "\n21\n"
                    << g * hgt + 5 << "\n";
            }
            out << "0\nENDSEC\n0\nEOF\n";
        }
        SectionCommands& commands = w.sectionCommands();
        commands.askDxfPath = [dxf] { return std::optional<QString>(dxf); };
        commands.askDxfUnit = [] { return std::optional<DxfUnit>(DxfUnit::FromFile); };
        std::vector<double> loads, repaints;
        const double zoomAllScale = view->transform().scale;
        for (int run = 0; run < 5; ++run) {
            QCoreApplication::processEvents();
            QElapsedTimer t;
            const long e0 = counter.paints;
            t.start();
            if (!commands.loadDxfUnderlay()) return 2;
            while (counter.paints == e0 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents);
            loads.push_back(double(t.nsecsElapsed()) / 1e6);
            for (int i = 0; i < 3; ++i) {
                const long e1 = counter.paints;
                t.restart();
                c->update();
                while (counter.paints == e1 && t.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                repaints.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        const double load = median(loads);
        std::printf(
            "DXF underlay of %zu segments: %.0f ms from the command to the painted editor (target < 1000 ms); "
            "a repaint with it %.1f ms\n",
            view->underlay().size(), load, median(repaints));
        ok = ok && load < 1000 && view->underlay().size() == 100000;
        // Zoomed in about 20 times at the middle with the wheel, as a user looks at a detail: most
        // of the drawing lies beyond the view.
        const QPointF middle(c->width() / 2.0, c->height() / 2.0);
        for (int i = 0; i < 17; ++i) {
            QWheelEvent wheel(middle, c->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(c, &wheel);
        }
        QCoreApplication::processEvents();
        std::vector<double> zoomed;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            const long e1 = counter.paints;
            t.start();
            c->update();
            while (counter.paints == e1 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents);
            zoomed.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // The paint alone, into an image: seen whole, and zoomed in.
        QImage image(c->size(), QImage::Format_RGB32);
        auto paintOnly = [&] {
            std::vector<double> times;
            for (int i = 0; i < 15; ++i) {
                QElapsedTimer t;
                t.start();
                c->render(&image);
                times.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            return median(times);
        };
        const double zoomFactor = view->transform().scale / zoomAllScale;
        const double zoomedPaint = paintOnly();
        view->zoomAll();
        const double wholePaint = paintOnly();
        std::printf("the editor with it into an image: %.2f ms seen whole, %.2f ms zoomed in\n", wholePaint,
                    zoomedPaint);
        std::printf("a repaint with it zoomed in %.0f times: %.1f ms (min %.1f, max %.1f)\n", zoomFactor,
                    median(zoomed), *std::min_element(zoomed.begin(), zoomed.end()),
                    *std::max_element(zoomed.begin(), zoomed.end()));
    }
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
