/*
 * Shows the lower and upper cut plane of each axis as table cells and writes typed bounds into a
 * CutBox. An accepted edit keeps the lower bound under the upper one by moving the opposite bound
 * when needed, and reports that row so the caller can refresh it. The refusal check changes
 * nothing and is stricter than the edit: "3x" is refused there, while commitEdit stores 3, so a
 * caller wanting whole numbers only has to ask for the refusal first.
 */
#include "views/tables_model/cut_object_table_model.h"

#include <cctype>

#include "core/model/model_store.h"
#include "views/tables_model/cell_number.h"

namespace velda {

namespace {

uint16_t& lowerIndex(CutBox& b, int a) { return a == 0 ? b.xmin : a == 1 ? b.ymin : b.zmin; }
uint16_t& upperIndex(CutBox& b, int a) { return a == 0 ? b.xmax : a == 1 ? b.ymax : b.zmax; }

/// The number of the leading digits, 0 without any; −1 when it is too large for any axis.
long leadingDigits(const std::string& text)
{
    // Testing the limit after every digit keeps v at 65535 or less before the next multiplication,
    // so a long text cannot overflow: "70000" ends as −1 at its fifth digit.
    long v = 0;
    for (char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) break;
        v = v * 10 + (ch - '0');
        if (v > 0xFFFF) return -1;
    }
    return v;
}

}  // namespace

SheetCell CutObjectTableModel::cell(const ModelStore& store, int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
    if (row == 0) return column == 0 ? headerCell({}) : axisHeader(column - 1, 5);
    static const char* const rowHeaders[] = {"", "Min.", "Max.", "Grens"};
    if (column == 0) return headerCell(rowHeaders[row]);
    const int a = column - 1;
    // A copy, because the index helpers need a non-const box and the store is const here.
    CutBox box = store.cutBox;
    const int v = row == kMinRow ? lowerIndex(box, a) : row == kMaxRow ? upperIndex(box, a) : store.axis(a).n;
    SheetCell c = infoCell(std::to_string(v), v);
    if (row != kLimitRow) {
        c.readOnly = false;
        c.input = SheetInput::NonNegativeInteger;
        c.background = SheetBackground::Window;
    }
    return c;
}

std::optional<Message> CutObjectTableModel::boundRefusal(const ModelStore& store, int row, int column,
                                                         const std::string& text)
{
    if ((row != kMinRow && row != kMaxRow) || column < 1 || column >= kColumns) return std::nullopt;
    const int a = column - 1;
    const long n = store.axis(a).n;
    static const char* const kNames[3][2] = {{"Xmin", "Xmax"}, {"Ymin", "Ymax"}, {"Zmin", "Zmax"}};
    // With n = 10 the lower bound may be 0 to 9 and the upper 1 to 10, which leaves room for one
    // cell between them.
    const CellNumberRule rule{CellNumberRule::Kind::Whole, kNames[a][row == kMaxRow], row == kMinRow ? 0 : 1,
                              row == kMinRow ? n - 1 : n};
    const CellNumber v = readCellNumber(text, rule);
    if (v.value) return std::nullopt;
    return v.refusal;
}

CutObjectTableModel::Edit CutObjectTableModel::commitEdit(ModelStore& store, int row, int column,
                                                          const std::string& text)
{
    return commitEdit(store, store.cutBox, row, column, text);
}

CutObjectTableModel::Edit CutObjectTableModel::commitEdit(const ModelStore& store, CutBox& box, int row, int column,
                                                          const std::string& text)
{
    Edit e;
    if ((row != kMinRow && row != kMaxRow) || column < 1 || column >= kColumns) return e;
    const int a = column - 1;
    const long n = store.axis(a).n;
    const long v = leadingDigits(text);
    const CutBox before = box;
    uint16_t& lo = lowerIndex(box, a);
    uint16_t& hi = upperIndex(box, a);
    // The −1 of a too large number fails this test, as it does the one for the upper bound. Since
    // v < n, the pushed upper bound v + 1 stays within the axis.
    if (row == kMinRow && v >= 0 && v < n) {
        lo = uint16_t(v);
        if (v >= hi) {
            hi = uint16_t(v + 1);
            e.otherRow = kMaxRow;
        }
    } else if (row == kMaxRow && v > 0 && v <= n) {
        hi = uint16_t(v);
        if (lo >= v) {
            lo = uint16_t(v - 1);
            e.otherRow = kMinRow;
        }
    }
    // Compares whole boxes, so typing the bound that is already there counts as no change.
    e.changed = !(box == before);
    return e;
}

}  // namespace velda
