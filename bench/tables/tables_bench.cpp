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
    void setModified() override { m_store.modified = true; }
    void recomputeQuantities() override {}
    void updateAllViews() override { emit modelChanged(); }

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

/// The balcony of the solver benchmark at cell size h (mm): a concrete slab through an insulated
/// cavity wall on a steel bracket, with the inside and outside air.
std::vector<double> planes(std::initializer_list<double> points, double h)
{
    std::vector<double> p(points), out{p.front()};
    for (size_t i = 1; i < p.size(); ++i) {
        const int n = std::max(1, int(std::ceil((p[i] - p[i - 1]) / h - 1e-9)));
        for (int k = 1; k <= n; ++k) out.push_back(p[i - 1] + (p[i] - p[i - 1]) * k / n);
    }
    return out;
}

int planeIndex(const std::vector<double>& axis, double v)
{
    size_t best = 0;
    for (size_t i = 1; i < axis.size(); ++i)
        if (std::fabs(axis[i] - v) < std::fabs(axis[best] - v)) best = i;
    return int(best);
}

void makeBalcony(ModelStore& s, double h)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    const std::vector<double> X = planes({-850, -800, -300, -50, 0, 100, 220, 370, 570}, h);
    const std::vector<double> Y = planes({0, 950, 980, 1000, 1200, 1250, 2000}, h);
    const std::vector<double> Z = planes({0, 200, 300, 600, 650, 1200}, h);
    const std::vector<double>* axes[3] = {&X, &Y, &Z};
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(axes[a]->size() - 1);
        for (size_t i = 0; i + 1 < axes[a]->size(); ++i) s.axis(a).w[i] = float((*axes[a])[i + 1] - (*axes[a])[i]);
    }
    auto colour = [&](int c, ColourType t, float lamb, float temp, float hglo, uint8_t r, uint8_t g, uint8_t b) {
        ColourEntry& e = s.colours[size_t(c)];
        e.used = true;
        e.type = t;
        e.lamb = lamb;
        e.temp = temp;
        e.hglo = hglo;
        e.setRgb(r, g, b);
        e.name = "kleur " + std::to_string(c);
    };
    colour(1, ColourType::Boundary, 1, 20, 7.7f, 255, 160, 160);
    colour(2, ColourType::Boundary, 1, 0, 25, 160, 200, 255);
    colour(10, ColourType::Material, 2.3f, 0, 0, 150, 150, 150);
    colour(11, ColourType::Material, 0.75f, 0, 0, 190, 90, 60);
    colour(12, ColourType::Material, 0.035f, 0, 0, 255, 240, 120);
    colour(13, ColourType::Material, 1.0f, 0, 0, 220, 220, 200);
    colour(14, ColourType::Material, 50, 0, 0, 60, 60, 80);
    auto block = [&](int c, double x1, double x2, double y1, double y2, double z1, double z2) {
        s.blocks[s.blockCount++] =
            Block{uint8_t(c), uint16_t(planeIndex(X, x1)), uint16_t(planeIndex(X, x2)), uint16_t(planeIndex(Y, y1)),
                  uint16_t(planeIndex(Y, y2)), uint16_t(planeIndex(Z, z1)), uint16_t(planeIndex(Z, z2))};
    };
    s.blockCount = 0;
    block(2, -850, 0, 950, 1250, 0, 650);
    block(2, -50, 0, 0, 2000, 0, 1200);
    block(1, 370, 570, 0, 2000, 0, 1200);
    block(11, 0, 100, 0, 2000, 0, 1200);
    block(12, 100, 220, 0, 2000, 0, 1200);
    block(13, 220, 370, 0, 2000, 0, 1200);
    block(10, 220, 570, 1000, 1200, 0, 1200);
    block(10, -800, 220, 1000, 1200, 0, 600);
    block(14, -300, 100, 980, 1000, 200, 300);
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
        makeBalcony(s, std::cbrt(1.09e9 / 1.2e6));
        NullMessageSink quiet;
        const QString path = dir.filePath(QStringLiteral("balcony.vdt"));
        if (!writeModelFile(s, path.toStdString(), quiet)) return 2;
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
        const int row = d->model().intervals().intervalOfCell(0, planeIndex(planes({-850, -800, -300, -50, 0, 100, 220, 370, 570},
                                                                             std::cbrt(1.09e9 / 1.2e6)), 150)) + 1;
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
        std::printf("width edit on the balcony, about 1.2 million conducting nodes (%ld grid points), to the painted 3D "
                    "view: %.1f ms (median of %d; target < 200 ms)\n",
                    nodes, ms, int(times.size()));
        ok = ok && ms < 200;
    }
    std::printf("%s\n", ok ? "targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
