// Reading DXF underlays: a section of 100 000 segments (60 000 lines, 10 000 closed four-sided
// lightweight polylines) must load in under 1 s; a file of two million lines is refused at the
// segment limit. Each file is written once to a temporary folder and read R times; the figures
// are the minimum, median and maximum, with the peak resident memory and the load average.
//
// Usage: velda_dxf_bench [--runs R]   (default 7)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/drawing/dxf_underlay.h"
#include "core/model/process_memory.h"

using namespace velda;
using Clock = std::chrono::steady_clock;

namespace {

void line(std::ofstream& out, double x1, double y1, double x2, double y2)
{
    out << "0\nLINE\n5\n1F\n100\nAcDbEntity\n8\nWand\n100\nAcDbLine\n10\n"
        << x1 << "\n20\n"
        << y1 << "\n30\n0.0\n11\n"
        << x2 << "\n21\n"
        << y2 << "\n31\n0.0\n";
}

/// A section drawing in millimetres: `lines` lines and `boxes` closed rectangles.
void writeDxf(const std::string& path, int lines, int boxes)
{
    std::ofstream out(path);
    out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
    out << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nWand\n70\n0\n62\n3\n"
           "0\nLAYER\n2\nIsolatie\n70\n0\n62\n2\n0\nENDTAB\n0\nENDSEC\n";
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < lines; ++i) line(out, i * 0.5, 0.25 * (i % 400), i * 0.5 + 12.5, 0.25 * (i % 400) + 7.5);
    for (int i = 0; i < boxes; ++i) {
        const double x = (i % 100) * 30.0, y = (i / 100) * 30.0;
        out << "0\nLWPOLYLINE\n8\nIsolatie\n90\n4\n70\n1\n10\n"
            << x << "\n20\n"
            << y << "\n10\n"
            << x + 20 << "\n20\n"
            << y << "\n10\n"
            << x + 20 << "\n20\n"
            << y + 20 << "\n10\n"
            << x << "\n20\n"
            << y + 20 << "\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
}

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void timeRead(const char* name, const std::string& path, int runs, bool expectOk)
{
    std::vector<double> t;
    size_t segments = 0;
    for (int r = 0; r < runs; ++r) {
        DxfUnderlay u;
        const auto t0 = Clock::now();
        const FileResult result = readDxfUnderlay(path, {}, u);
        const auto t1 = Clock::now();
        if (result.ok() != expectOk) {
            std::fprintf(stderr, "%s: unexpected result: %s\n", name, result.text().c_str());
            std::exit(1);
        }
        segments = u.segments.size();
        t.push_back(ms(t0, t1));
    }
    std::sort(t.begin(), t.end());
    std::printf("%-44s %9zu segments  min %8.1f  median %8.1f  max %8.1f ms  (%.0f MB file)\n", name, segments,
                t.front(), t[t.size() / 2], t.back(), double(std::filesystem::file_size(path)) / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velda_dxf_bench";
    std::filesystem::create_directories(dir);
    const std::string section = (dir / "section_100k.dxf").string();
    const std::string huge = (dir / "lines_2m.dxf").string();
    writeDxf(section, 60000, 10000);
    writeDxf(huge, 2000000, 0);
    std::printf("%d runs each\n", runs);
    timeRead("100 000 segments (60 000 lines, 10 000 boxes)", section, runs, true);
    const long afterSection = long(peakMemoryBytes() >> 20);
    timeRead("2 000 000 lines: refused at the limit", huge, runs, false);
    std::printf("peak resident memory: %ld MB after the section, %ld MB after the refusals\n", afterSection,
                long(peakMemoryBytes() >> 20));
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        char load[128] = {};
        if (std::fgets(load, sizeof load, f)) std::printf("load average: %s", load);
        std::fclose(f);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
