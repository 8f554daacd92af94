#pragma once
// Fixtures of the report tests: a small two-dimensional detail with every kind of colour, and
// the plain text of a composed report.
#include <string>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/model/text_codec.h"
#include "reports/report_composer.h"
#include "reports/report_decimals.h"
#include "reports/rtf_writer.h"

namespace velda::test {

inline void setAxis(ModelStore& s, int a, const std::vector<float>& widths)
{
    s.axis(a).n = uint16_t(widths.size());
    for (size_t i = 0; i < widths.size(); ++i) s.axis(a).w[i] = widths[i];
}

inline ColourEntry& defineColour(ModelStore& s, int n, ColourType type, const std::string& name)
{
    ColourEntry& c = s.colours[size_t(n)];
    c.used = true;
    c.type = type;
    c.name = name;
    return c;
}

/// A floor detail one cell deep along Y (1 m with grun 0.001): outside, reinforced concrete with
/// a cavity, insulation and inside, and an unpainted crawl-space zone. Names hold a backslash,
/// braces and an é; the title has two lines.
inline void makeFloorDetail(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    s.documentPath = "/data/projecten/vloer.detail.vdt";
    s.title = "Detail \\ {B}\r\nTweede regel \xb0";
    s.grun = 0.001f;
    defineColour(s, 1, ColourType::Boundary, "Binnen");
    s.colours[1].temp = 20;
    s.colours[1].hglo = 7.7f;
    defineColour(s, 2, ColourType::Boundary, "Buiten");
    s.colours[2].temp = 0;
    s.colours[2].hglo = 25;
    defineColour(s, 5, ColourType::Material, "Gewapend beton C30/37").lamb = 2.3f;
    defineColour(s, 7, ColourType::Material, "Isolatie {\xe9}\\").lamb = 0.035f;
    defineColour(s, 9, ColourType::Cavity, "Spouw").lamb = 0.18f;
    defineColour(s, 12, ColourType::ZoneBoundary, "Kruipruimte").hglo = 5.9f;
    s.colours[12].temp = 10;
    setAxis(s, 0, {100, 200, 150, 50, 60});
    setAxis(s, 1, {1000});
    setAxis(s, 2, {100, 300, 100, 100});
    const Block blocks[] = {{2, 0, 1, 0, 1, 0, 4},
                            {5, 1, 3, 0, 1, 0, 4},
                            {7, 3, 5, 0, 1, 1, 4},
                            {1, 3, 5, 0, 1, 0, 1},
                            {9, 2, 3, 0, 1, 1, 2}};
    s.blockCount = uint16_t(std::size(blocks));
    for (size_t b = 0; b < std::size(blocks); ++b) s.blocks[b] = blocks[b];
    s.flanking[0].area = {0, 5, 0, 1, 0, 0};
    s.flanking[0].uline = {1, 4, 0, 0, 0, 0};
    s.recomputeDerived();
}

/// Numbers every grid point at a conducting cell (i outermost, k innermost) and gives it the
/// temperature t(i, j, k); sets fieldPresent.
template <class T>
void fillField(ModelStore& s, T t)
{
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    s.nodeGrid = std::make_unique<NodeGrid>(s.nx(), s.ny(), s.nz());
    std::vector<double> temps;
    for (int i = 0; i <= s.nx(); ++i)
        for (int j = 0; j <= s.ny(); ++j)
            for (int k = 0; k <= s.nz(); ++k) {
                bool conducts = false;
                for (int c = 0; c < 8; ++c) {
                    const int colour = s.cellGrid->at(i - 1 + (c & 1), j - 1 + ((c >> 1) & 1), k - 1 + ((c >> 2) & 1));
                    if (colour >= 0 && s.colours[size_t(colour)].isMaterial()) conducts = true;
                }
                if (!conducts) continue;
                s.nodeGrid->ref(i, j, k) = int32_t(temps.size());
                temps.push_back(t(i, j, k));
            }
    s.field = std::make_unique<TemperatureField>(int32_t(temps.size()), int32_t(temps.size()));
    s.field->values() = temps;
    s.fieldPresent = true;
}

/// The report as its reader sees it, UTF-8.
inline std::string reportPlainText(ReportKind kind, ModelStore& s, ReportDecimals d = {})
{
    RtfWriter w;
    composeReport(kind, s, d, w);
    return cp1252ToUtf8(w.plainText());
}

}  // namespace velda::test
