/*
 * Lays the intervals of the three axes out as table columns and passes typed widths on to them.
 * The cell function alone decides what is editable; editText and commitEdit ask it through
 * readOnly. Interval widths come from the intervals kept here but totals from the store, so
 * computeIntervals must run again after the store changes by another route, or the two disagree.
 */
#include "views/tables_model/dimensions_table_model.h"

#include <algorithm>
#include <string_view>

#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "reports/report_format.h"
#include "views/tables_model/cell_number.h"

namespace velda {

namespace {
CellNumberRule widthRule() { return {CellNumberRule::Kind::Positive, "De breedte"}; }
}  // namespace

int DimensionsTableModel::rowCount() const
{
    int m = 0;
    for (int a = 0; a < 3; ++a) m = std::max(m, m_intervals.count(a));
    return m + 2;
}

SheetCell DimensionsTableModel::cell(const ModelStore& store, int row, int column) const
{
    if (column < 0 || column >= kColumns || row < 0 || row >= rowCount()) return {};
    if (row == 0) return axisHeader(column, 10);
    const int n = m_intervals.count(column);
    // Tested before the empty rows, because the totals row also lies beyond n and would otherwise
    // come out blank.
    if (row == rowCount() - 1) {
        const double total = store.planeCoordinate(column, store.axis(column).n);
        return infoCell(fixedText(total, 3), total);
    }
    if (row > n) return infoCell({});
    const double w = m_intervals.width(column, row - 1);
    SheetCell c = infoCell(fixedText(w, 3), w);
    c.readOnly = false;
    c.input = SheetInput::NonNegativeReal;
    c.background = SheetBackground::Window;
    return c;
}

std::optional<std::string> DimensionsTableModel::editText(const ModelStore& store, int row, int column) const
{
    const SheetCell c = cell(store, row, column);
    if (c.readOnly) return std::nullopt;
    // Formats the value and not the shown text: 7.25 is displayed as "7.250" but edited as "7.25".
    return formatG(c.value);
}

bool DimensionsTableModel::commitEdit(ModelStore& store, int row, int column, const std::string& text)
{
    // This also keeps row - 1 a valid interval index for the calls below.
    if (cell(store, row, column).readOnly) return false;
    // The whole text is the width: "1e" is no number, not 1.
    const std::optional<double> v = readCellNumber(text, widthRule()).value;
    if (!v) return false;
    // The same width again (an edit left unchanged) changes nothing and must not clear the results.
    if (float(*v) == m_intervals.width(column, row - 1)) return false;
    return m_intervals.setWidth(store, column, row - 1, *v);
}

std::optional<Message> DimensionsTableModel::widthRefusal(const std::string& text)
{
    const CellNumber n = readCellNumber(text, widthRule());
    if (n.value) return std::nullopt;
    return n.refusal;
}

int DimensionsTableModel::clampRow(int row, int column) const
{
    if (column < 0 || column >= kColumns) return row;
    // The inner max holds the upper limit at 1 or more, as std::clamp needs limits in order.
    return std::clamp(row, 1, std::max(1, m_intervals.count(column)));
}

PlaneRange DimensionsTableModel::highlight(const ModelStore& store, int row, int column) const
{
    if (column < 0 || column >= kColumns) return {};
    const int n = m_intervals.count(column);
    if (row < 1 || row > n) {
        const int last = store.axis(column).n;
        return {column, last, last};
    }
    // For the last interval, row equals n and lowerPlane gives the closing plane of the axis.
    return {column, m_intervals.lowerPlane(column, row - 1), m_intervals.lowerPlane(column, row)};
}

}  // namespace velda
