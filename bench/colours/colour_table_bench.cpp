// Speed of the colours table in the program:
//  1. filling the table with all 256 colours used (a new table: shape, cells, fitting), and
//     refilling it after an undo (target: each under 50 ms);
//  2. the 3D view's first frame after a λ edit in the table, on the balcony of the solver
//     benchmark at about 1.2 million nodes: the edit's after-change steps (face list and display
//     lists rebuilt) and the frame painted and finished (target: under 100 ms).
// Medians of several runs (first argument, default 7). Exit status 1 when a target is missed.
#include <GL/gl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/app_context.h"
#include "app/colour_commands.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/velda_application.h"
#include "bench/common/balcony_model.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "views/scene/graph_view.h"
#include "views/tables/colour_view.h"
#include "views/tables_model/colour_table_model.h"

using namespace velda;
using bench::makeBalcony;

namespace {

/// All 256 colours defined (materials, with a boundary every 16th colour) on a 16 × 16 × 1 grid
/// painted by 16 row blocks of some of them.
void makeAllColours(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(a == 2 ? 1 : 16);
        for (int i = 0; i < s.axis(a).n; ++i) s.axis(a).w[size_t(i)] = 10;
    }
    s.blockCount = 0;
    for (int c = 0; c < kColourCount; ++c) {
        ColourEntry& e = s.colours[size_t(c)];
        e.used = true;
        e.type = c % 16 == 1 ? ColourType::Boundary : ColourType::Material;
        e.setRgb(uint8_t(c), uint8_t(255 - c), uint8_t(c * 7));
        e.name = "Kleur nummer " + std::to_string(c);
        e.lamb = 0.01f * float(c + 1);
        e.patt = 1 + c % 16;
        if (c % 16 == 0 || c == 1) {
            const uint16_t y = uint16_t(c / 16);
            s.blocks[s.blockCount++] = Block{uint8_t(c), 0, uint16_t(c == 1 ? 1 : 16), y, uint16_t(y + 1), 0, 1};
        }
    }
    s.recomputeDerived();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void waitForFrame(GraphView& g, long before)
{
    while (g.framesPainted() == before) QCoreApplication::processEvents(QEventLoop::AllEvents);
    g.makeCurrent();
    glFinish();
    g.doneCurrent();
}

/// Types `text` into a cell of the table and presses Enter.
void typeInto(ColourView& v, int row, int column, const QString& text)
{
    GridCtrl& g = v.grid();
    g.setFocusCell(row, column);
    QTest::keyClick(g.tableView(), text[0].toLatin1());
    auto* e = qobject_cast<QLineEdit*>(g.editor());
    QTest::keyClicks(e, text.mid(1));
    QTest::keyClick(e, Qt::Key_Return);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    double load[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("load average: %.2f %.2f %.2f, %d runs each\n", load[0], load[1], load[2], runs);

    QTemporaryDir dir;
    const QString allPath = dir.filePath(QStringLiteral("all256.vdt"));
    const QString balconyPath = dir.filePath(QStringLiteral("balcony12.vdt"));
    {
        ParameterSet params;
        ModelStore s(params.capacities);
        makeAllColours(s);
        if (!writeModelFile(s, allPath.toStdString())) return 2;
        makeBalcony(s, std::cbrt(bench::kBalconyVolume / 1.2e6));
        if (!writeModelFile(s, balconyPath.toStdString())) return 2;
    }

    VeldaApplication app(QStringLiteral(VELDA_PROGRAM_DIR));
    if (!app.ready()) return 2;
    MainWindow& w = app.window();
    w.hooks().saveChanges = [](const QString&) { return DocumentUi::SaveChoice::Discard; };
    w.resize(1280, 900);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 2;
    bool ok = true;

    // 1. 256 colours: a new table, and a refill after an undo.
    if (!w.openPath(allPath)) return 2;
    QCoreApplication::processEvents();
    std::vector<double> fills, refills, undos;
    for (int i = 0; i < runs; ++i) {
        w.frame(ViewKind::Colours)->close();
        while (w.frame(ViewKind::Colours)) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer t;
        t.start();
        w.showView(ViewKind::Colours);
        ColourView* v = w.colourCommands().colourView();
        v->ensureCreated();
        fills.push_back(ms(t));
        QCoreApplication::processEvents();
        typeInto(*v, 100, ColourNameColumn, QStringLiteral("Nieuwe naam"));
        t.restart();
        w.document().undo();
        undos.push_back(ms(t));
        t.restart();
        v->refill();
        refills.push_back(ms(t));
        if (v->grid().rowCount() != kColourCount + 1) return 3;
    }
    const double fill = median(fills), refill = median(refills), undo = median(undos);
    std::printf(
        "colours table, 256 colours: fill %.1f ms, refill %.1f ms (target 50 ms each); "
        "the whole undo with the 3D view's rebuild %.1f ms\n",
        fill, refill, undo);
    ok = ok && fill < 50 && refill < 50;

    // 2. The 3D view's first frame after a λ edit on the large balcony.
    if (!w.openPath(balconyPath)) return 2;
    GraphView* g = w.graphView();
    ColourView* v = w.colourCommands().colourView();
    while (g->framesPainted() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    long cells = long(app.context().store->nx()) * app.context().store->ny() * app.context().store->nz();
    std::vector<double> frames;
    for (int i = 0; i < runs; ++i) {
        QCoreApplication::processEvents();
        const long before = g->framesPainted();
        QElapsedTimer t;
        t.start();
        typeInto(*v, app.context().store->usedColourRow(12), ColourLambdaColumn,
                 QString::number(0.035 + 0.001 * (i + 1)));
        waitForFrame(*g, before);
        frames.push_back(ms(t));
    }
    const double frame = median(frames);
    std::printf("3D view's first frame after a λ edit, balcony of %ld cells (%d faces): %.1f ms (target 100 ms)\n",
                cells, app.context().faces->count(), frame);
    ok = ok && frame < 100;
    return ok ? 0 : 1;
}
