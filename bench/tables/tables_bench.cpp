// Speed of the table views, as medians of several runs:
//  1. filling each of the five geometry and results tables of a model with 1000 planes on each
//     axis and an interval at every cell (target: under 100 ms each), both the first showing
//     (shape, cells, sizes to contents) and a refill after undo;
//  2. a width edit typed into the dimensions table of the balcony of the solver benchmark at
//     about 1.2 million nodes, from the Enter key to the painted 3D view (target: under 200 ms).
// Exit status 1 when a target is missed.
#include <GL/gl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/velda_application.h"
#include "bench/common/balcony_model.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/thermal_quantities.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/graph_view.h"
#include "views/tables/cut_object_table_view.h"
#include "views/tables/dimensions_table_view.h"
#include "views/tables/plane_table_view.h"
#include "views/tables/results_table_view.h"
#include "views/tables/table_host.h"

using namespace velda;
using bench::makeBalcony;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

/// The tables on their own: the store, no 3D view.
class BenchHost : public TableHost {
public:
    explicit BenchHost(ModelStore& s) : m_store(s) {}
    ModelStore& store() override { return m_store; }
    GraphView* graphView() override { return nullptr; }
    void recordState(int, int, int) override {}
    void afterModelEdit(int, int, int) override { emit modelChanged(); }
    void afterDefinitionEdit(int, int, int) override { emit modelChanged(); }
    bool setCutBox(const CutBox& box, int, int) override
    {
        m_store.cutBox = box;
        return true;
    }

private:
    ModelStore& m_store;
};

/// 999 cells of 10 on each axis with a one-cell block on the diagonal at every cell, so that
/// every cell is an interval of the dimensions table.
void makeLargeGrid(ModelStore& s, const ParameterSet& p)
{
    s.resetModel(p);
    const int n = 999;
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(n);
        for (int i = 0; i < n; ++i) s.axis(a).w[size_t(i)] = 10 + float(i % 7);
    }
    ColourEntry& c = s.colours[10];
    c.used = true;
    c.type = ColourType::Material;
    s.blockCount = 0;
    for (int i = 0; i < n; ++i) {
        const auto u = uint16_t(i);
        s.blocks[s.blockCount++] = {10, u, uint16_t(u + 1), u, uint16_t(u + 1), u, uint16_t(u + 1)};
    }
    s.recomputeDerived();
}

/// Milliseconds to show a table for the first time and to refill it, medians of `runs`.
struct FillTimes {
    double first = 0, refill = 0;
};

template <class Make>
FillTimes timeTable(Make make, int runs)
{
    std::vector<double> first, refill;
    for (int r = 0; r < runs; ++r) {
        std::unique_ptr<TableView> v(make());
        v->resize(400, 600);
        first.push_back(msOf([&] { v->ensureCreated(); }));
        refill.push_back(msOf([&] { v->refill(); }));
    }
    return {median(first), median(refill)};
}

}  // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(sceneSurfaceFormat());
    QApplication qt(argc, argv);
    bool ok = true;
    const int runs = 5;
    {
        ParameterSet p;
        p.capacities.mblk = 1000;
        ModelStore s(p.capacities);
        makeLargeGrid(s, p);
        BenchHost host(s);
        ResultList results = buildResultList(s, true);
        std::printf("filling the tables of a model with %d planes on each axis (median of %d runs):\n", s.nx() + 1,
                    runs);
        struct Row {
            const char* name;
            std::function<TableView*()> make;
        } rows[] = {
            {"dimensions", [&] { return new DimensionsTableView(host); }},
            {"coordinates", [&] { return new PlaneTableView(host, PlaneTableView::Kind::Coordinates); }},
            {"raster", [&] { return new PlaneTableView(host, PlaneTableView::Kind::Raster); }},
            {"cut object", [&] { return new CutObjectTableView(host); }},
            {"results", [&] { return new ResultsTableView(host, results); }},
        };
        for (const Row& r : rows) {
            const FillTimes t = timeTable(r.make, runs);
            std::printf("  %-12s first showing %7.2f ms, refill %7.2f ms (target < 100 ms)\n", r.name, t.first,
                        t.refill);
            ok = ok && t.first < 100 && t.refill < 100;
        }
    }
    {
        QTemporaryDir dir;
        ModelStore s;
        const double h = std::cbrt(bench::kBalconyVolume / 1.2e6);
        makeBalcony(s, h);
        const QString path = dir.filePath(QStringLiteral("balcony.vdt"));
        if (!writeModelFile(s, path.toStdString())) return 2;
        const long nodes = long(s.nx() + 1) * (s.ny() + 1) * (s.nz() + 1);
        VeldaApplication app(QStringLiteral(VELDA_PROGRAM_DIR));
        if (!app.ready()) return 2;
        app.sink().setRecording(true);
        MainWindow& w = app.window();
        w.resize(1200, 900);
        w.show();
        if (!w.openPath(path)) return 2;
        GraphView* g = w.graphView();
        while (g->framesPainted() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        auto* d = qobject_cast<DimensionsTableView*>(w.frame(ViewKind::Dimensions)->widget());
        GridCtrl& grid = d->grid();
        // The insulation interval on X: typed widths alternate so that every edit changes the model.
        const int row =
            d->model().intervals().intervalOfCell(0, bench::planeIndex(bench::balconyPlanes(0, h), 150)) + 1;
        std::vector<double> times;
        for (int r = 0; r < 2 * runs; ++r) {
            grid.setFocusCell(row, 0);
            grid.tableView()->setFocus();
            QTest::keyClick(grid.tableView(), Qt::Key_Return);
            auto* editor = qobject_cast<QLineEdit*>(grid.editor());
            if (!editor) return 2;
            editor->setText(r % 2 ? QStringLiteral("120") : QStringLiteral("160"));
            const long before = g->framesPainted();
            const float length = app.context().store->axis(0).length();
            times.push_back(msOf([&] {
                QTest::keyClick(editor, Qt::Key_Return);
                while (g->framesPainted() == before) QCoreApplication::processEvents(QEventLoop::AllEvents);
                g->makeCurrent();
                glFinish();
                g->doneCurrent();
            }));
            if (app.context().store->axis(0).length() == length) {
                std::printf("the width edit was not stored\n");
                return 2;
            }
        }
        const double ms = median(times);
        std::printf(
            "width edit on the balcony, about 1.2 million conducting nodes (%ld grid points), to the painted 3D "
            "view: %.1f ms (median of %d; target < 200 ms)\n",
            nodes, ms, int(times.size()));
        ok = ok && ms < 200;
    }
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
