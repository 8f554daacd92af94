// Speed of the output windows on the balcony of the solver benchmark at about 1.2 million nodes,
// solved once at the start:
//  1. opening the graphical output window to its first complete picture (target under 1 s), in
//     the perspective; then a section and the perspective with temperature bands and isotherms;
//  2. one zoom step of the section redrawn (target under 300 ms);
//  3. the text output window composing the nodes report (the longest report) while its thread
//     stays responsive: the longest gap between the ticks of a 5 ms timer (target under 100 ms).
// Medians of several runs. Exit status 1 when a target is missed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/app_context.h"
#include "app/graphic_output_dialog.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/output_windows.h"
#include "app/text_output_dialog.h"
#include "app/velda_application.h"
#include "bench/common/balcony_model.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_driver.h"
#include "core/solver/thread_choice.h"

using namespace velda;
using bench::makeBalcony;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void load()
{
    double l[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &l[0], &l[1], &l[2]) != 3) l[0] = -1;
        std::fclose(f);
    }
    std::printf("load average: %.2f %.2f %.2f\n", l[0], l[1], l[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("balcony12.vdt"));
    {
        ParameterSet params;
        ModelStore s(params.capacities);
        makeBalcony(s, std::cbrt(bench::kBalconyVolume / 1.2e6));
        QElapsedTimer t;
        t.start();
        CalculationOptions options;
        options.parallel = calculationParallelism(params.thrd);  // the threads the program would take
        const CalculationResult r = runCalculation(s, nullptr, nullptr, options);
        if (r.outcome != Outcome::Success) {
            std::printf("the calculation failed\n");
            return 1;
        }
        std::printf("model: %d x %d x %d cells, %ld nodes, solved in %.1f s\n", s.nx(), s.ny(), s.nz(),
                    long(s.field->size()), t.elapsed() / 1000.0);
        if (!writeModelFile(s, path.toStdString()) || !writeResultsFile(s, path.toStdString())) {
            std::printf("cannot write the model\n");
            return 1;
        }
    }
    VeldaApplication app(QStringLiteral(VELDA_PROGRAM_DIR));
    if (!app.ready()) return 1;
    app.sink().setRecording(true);
    MainWindow& w = app.window();
    w.resize(1280, 960);
    w.show();
    if (!w.openPath(path) || !app.context().store->fieldPresent) {
        std::printf("cannot open the solved model\n");
        return 1;
    }
    OutputWindows& out = w.outputWindows();
    load();

    // 1 and 2: the graphical window.
    std::vector<double> perspective, section, zoom, banded;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        double opened = 0;
        out.hooks().graphicalOutput = [&](GraphicOutputDialog& d) {
            d.show();
            d.redraw();
            d.pictureView()->waitForPicture();
            QCoreApplication::processEvents();
            opened = t.nsecsElapsed() / 1e6;
            d.action(GraphicOutputDialog::Proj3)->trigger();
            d.action(GraphicOutputDialog::FillTemperatures)->trigger();
            QElapsedTimer s;
            s.start();
            if (!d.action(GraphicOutputDialog::Isotherms)->isChecked())
                d.action(GraphicOutputDialog::Isotherms)->trigger();
            d.pictureView()->waitForPicture();
            QCoreApplication::processEvents();
            section.push_back(s.nsecsElapsed() / 1e6);
            QElapsedTimer z;
            z.start();
            d.action(GraphicOutputDialog::ZoomOut)->trigger();
            d.pictureView()->waitForPicture();
            QCoreApplication::processEvents();
            zoom.push_back(z.nsecsElapsed() / 1e6);
            QElapsedTimer b;
            b.start();
            d.action(GraphicOutputDialog::Proj0)->trigger();  // the bands and isotherms stay on
            d.pictureView()->waitForPicture();
            QCoreApplication::processEvents();
            banded.push_back(b.nsecsElapsed() / 1e6);
            d.done(QDialog::Rejected);
        };
        // The window keeps its choices: each run opens in the perspective with the last fill.
        out.graphicChoices().picture = PictureSettings{};
        t.start();
        w.action(CmdGraphicalOutput)->trigger();
        perspective.push_back(opened);
    }

    // 3: the text window with the nodes report.
    std::vector<double> composed, gaps;
    size_t characters = 0;
    for (int run = 0; run < runs; ++run) {
        out.textChoices().kind = ReportKind::Nodes;
        out.hooks().textOutput = [&](TextOutputDialog& d) {
            d.show();
            QElapsedTimer t, tick;
            double longest = 0;
            QTimer ticker;
            ticker.setInterval(5);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                longest = std::max(longest, tick.nsecsElapsed() / 1e6);
                tick.restart();
            });
            QEventLoop loop;
            QObject::connect(&d, &TextOutputDialog::reportComplete, &loop, &QEventLoop::quit);
            t.start();
            tick.start();
            ticker.start();
            d.build();
            loop.exec();
            composed.push_back(t.nsecsElapsed() / 1e6);
            gaps.push_back(longest);
            characters = size_t(d.editor()->document()->characterCount());
            d.done(QDialog::Rejected);
        };
        w.action(CmdTextOutput)->trigger();
    }
    load();

    const double p = median(perspective), s = median(section), z = median(zoom), c = median(composed), g = median(gaps);
    std::printf("graphical window, first picture (perspective): median %.0f ms of %d runs (target < 1000)\n", p, runs);
    std::printf("section with temperature bands and isotherms:  median %.0f ms (target < 1000)\n", s);
    std::printf("perspective with temperature bands, isotherms: median %.0f ms (target < 1000)\n", median(banded));
    std::printf("zoom step of the section:                      median %.0f ms (target < 300)\n", z);
    std::printf("nodes report composed and shown:               median %.0f ms, %zu characters\n", c, characters);
    std::printf("longest gap of the window's thread meanwhile:  median %.0f ms (target < 100)\n", g);
    return p < 1000 && s < 1000 && median(banded) < 1000 && z < 300 && g < 100 ? 0 : 1;
}
