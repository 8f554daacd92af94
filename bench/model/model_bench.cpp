// Model building on a 1 M-cell model (100 × 100 × 100 cells, 60 blocks, a flanking element):
// inserting a grid plane, and refining every cell by 2 (to 8 M cells). Each edit is timed alone
// and together with the rebuilt face list, the part of the 3D view's refresh that depends on the
// model's size (display lists are then made from the faces). Target: each under 200 ms.
//
// Usage: velda_model_bench [--runs R]   (default 7; prints minimum, median and maximum)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/model/bench_model.h"
#include "core/model/grid_planes.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "graphics/face_list.h"

using namespace velda;
using velda::bench::makeModel;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
    std::vector<double> edit, withFaces;
};

void report(const char* name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-34s min %8.3f  median %8.3f  max %8.3f ms\n", name, v.front(), v[v.size() / 2], v.back());
}

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

/// Times `edit` on a fresh model per run, alone and followed by the face list.
Figures timeEdit(int runs, const std::function<bool(ModelStore&)>& edit)
{
    Figures f;
    for (int r = 0; r < runs; ++r) {
        auto s = makeModel();
        FaceList faces(s->capacities().mfac);
        const auto t0 = Clock::now();
        if (!edit(*s)) {
            std::fprintf(stderr, "edit refused\n");
            std::exit(1);
        }
        const auto t1 = Clock::now();
        if (!faces.build(*s)) {
            std::fprintf(stderr, "face list too large\n");
            std::exit(1);
        }
        const auto t2 = Clock::now();
        f.edit.push_back(ms(t0, t1));
        f.withFaces.push_back(ms(t0, t2));
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    std::printf("1 M cells (100 x 100 x 100), 60 blocks, %d runs each\n", runs);
    NullMessageSink sink;
    const Figures insert = timeEdit(runs, [&](ModelStore& s) { return insertPlane(s, AxisX, 333.3, sink); });
    const Figures refine = timeEdit(runs, [&](ModelStore& s) { return refineGrid(s, 2, {true, true, true}, sink); });
    report("insert plane", insert.edit);
    report("insert plane + face list", insert.withFaces);
    report("refine by 2 (to 8 M cells)", refine.edit);
    report("refine by 2 + face list", refine.withFaces);
    return 0;
}
