/*
 * Writes the input data report into a ReportText from top to bottom: the title, the colours in
 * use, the interval lengths and the cell widths with their sum per axis. Both dimension tables
 * build their rows with threeColumns, which takes one pointer per axis and reads null as a column
 * that has ended, so axes of unequal length can stand side by side. The intervals come from the
 * caller and the rest from the store, which stays unchanged.
 */
#include "reports/input_report.h"

#include <algorithm>

#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "reports/report_format.h"
#include "reports/report_text.h"

namespace velda {

namespace {
// Three columns of "%10.3f"; a missing X or Y value leaves 10 spaces, a missing Z nothing.
std::string threeColumns(const double* values[3])
{
    std::string s;
    for (int a = 0; a < 3; ++a) {
        if (values[a])
            s += fixedField(*values[a], 10, 3);
        else if (a < 2)
            s += std::string(10, ' ');
    }
    return s;
}
}  // namespace

void composeInputReport(const ModelStore& store, const std::array<std::vector<double>, 3>& intervals, ReportText& text)
{
    text.head("VELDA - Invoergegevens", store);
    if (!store.title.empty()) {
        text.line(store.title);
        text.emptyLine();
    }

    text.line(cp1252("KLEUREN"));
    text.line(cp1252("Klr. Naam               lambda     t       h  "));
    text.underlinedLine(cp1252("                        [W/mK]    [°C] [W/m²K]"));
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        if (!c.used) continue;
        std::string l = intField(n, 3) + "  " + cutAndPad(c.name, 15);
        // A value that does not apply to the colour is replaced by blanks of the same width, so
        // the later columns stay in place: without a lambda the temperature still ends at position
        // 3 + 2 + 15 + 10 + 8 = 38.
        l += c.isMaterial() ? fixedField(c.lamb, 10, 3) : std::string(10, ' ');
        l += c.type == ColourType::Boundary ? fixedField(c.temp, 8, 1) : std::string(8, ' ');
        l += c.isEnvironment() ? fixedField(c.hglo, 8, 2) : std::string(8, ' ');
        text.line(l);
    }

    text.emptyLine();
    text.line(cp1252("AFMETINGEN"));
    text.line(cp1252("Rastereenheid") + " = " + formatG(store.grun) + " m");
    text.underlinedLine(cp1252("     X         Y         Z   _"));
    const size_t intervalRows = std::max({intervals[0].size(), intervals[1].size(), intervals[2].size()});
    for (size_t i = 0; i < intervalRows; ++i) {
        const double* v[3];
        // The longest axis sets the number of rows. With 4, 1 and 3 lengths, row 1 has null for Y
        // and row 3 has null for Y and Z.
        for (int a = 0; a < 3; ++a) v[a] = i < intervals[size_t(a)].size() ? &intervals[size_t(a)][i] : nullptr;
        text.line(threeColumns(v));
    }

    text.emptyLine();
    text.line(cp1252("RASTER"));
    text.underlinedLine(cp1252("Nr.            X         Y         Z   _"));
    const int cellRows = std::max({int(store.nx()), int(store.ny()), int(store.nz())});
    for (int i = 0; i < cellRows; ++i) {
        // Holds the values that v points to until the row is written. Entries of axes that have
        // ended stay unset and are not read, since their pointer is null.
        double widths[3];
        const double* v[3];
        for (int a = 0; a < 3; ++a) {
            const Axis& axis = store.axis(a);
            v[a] = nullptr;
            if (i < axis.n) {
                widths[a] = axis.w[size_t(i)];
                v[a] = &widths[a];
            }
        }
        // A cell is named by the planes on its two sides, so cell 2 is "2-3". The label takes 10
        // places, as "Som" does below.
        text.line(padRight(std::to_string(i) + "-" + std::to_string(i + 1), 10) + threeColumns(v));
    }
    std::string sum = padRight(cp1252("Som"), 10);
    for (int a = 0; a < 3; ++a) sum += fixedField(store.axis(a).length(), 10, 3);
    text.line(sum);
}

}  // namespace velda
