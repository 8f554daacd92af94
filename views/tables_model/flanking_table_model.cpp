/*
 * Turns the stored flanking elements into table cells, writes typed plane indices back to the
 * store, and words the outcome of the area and line checks in Dutch. `indexOf` maps a column to an
 * index for drawing, refusing and committing alike, so the three agree on which columns are
 * editable. `indexRefusal` and `commitEdit` read the text by the same rule, so a text with a
 * refusal is not committed. The cells show the stored A and U, while the checks look at the
 * indices as they are at the call.
 */
#include "views/tables_model/flanking_table_model.h"

#include <cstdio>
#include <cstdlib>

#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "views/tables_model/cell_number.h"

namespace velda {

namespace {

constexpr uint32_t kInvalidTextColour = 0x0000C0u;  // dark red

const std::array<uint16_t, 6>& partIndices(const FlankingElement& f, FlankingPart p)
{
    return p == FlankingPart::Area ? f.area : f.uline;
}

std::string threeDecimals(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

/// The rule of an index cell: a whole plane number, named as the column header names it.
CellNumberRule indexRule(int k)
{
    static const char* const kNames[6] = {"x1", "x2", "y1", "y2", "z1", "z2"};
    // The upper bound is the largest value the uint16_t index can hold, not the end of the axis.
    // With 17 X cells, 18 passes here and it is `setFlankingIndex` that turns it down.
    return {CellNumberRule::Kind::Whole, kNames[k], 0, 65535};
}

/// As the results table shows a value: three decimals, a dash for exactly 0.
std::string fixed3(double v) { return v == 0 ? std::string("-     ") : threeDecimals(v); }

}  // namespace

bool FlankingTableModel::indexOf(int column, FlankingPart& part, int& k)
{
    // Index and coordinate columns alternate, so an even offset is an index: column 24 has offset
    // 10 and gives k = 5, the line's z2. Column 15 has offset 1 and is refused, with `part`
    // already set but `k` untouched.
    int offset;
    if (column >= kFirstAreaColumn && column < kAreaColumn) {
        part = FlankingPart::Area;
        offset = column - kFirstAreaColumn;
    } else if (column >= kFirstLineColumn && column < kULineColumn) {
        part = FlankingPart::ULine;
        offset = column - kFirstLineColumn;
    } else {
        return false;
    }
    if (offset % 2 != 0) return false;
    k = offset / 2;
    return true;
}

SheetCell FlankingTableModel::cell(const ModelStore& store, int row, int column)
{
    static const char* const kIndexNames[6] = {"x1", "x2", "y1", "y2", "z1", "z2"};
    const bool area = column < kFirstLineColumn;
    const int offset = column - (area ? kFirstAreaColumn : kFirstLineColumn);
    if (row == 0) {
        if (column == 0) return headerCell("Element");
        if (column == kAreaColumn) return headerCell("\nA  [m²]", 0, true);
        if (column == kULineColumn) return headerCell("\nU  [W/(m².K)]", 0, true);
        // An axis takes four columns, two limits with their coordinates: column 20 has offset 6,
        // so axis 1 and the name y2. Column 0 and the A and U columns have returned above, because
        // their offsets of −1 and 12 fit neither the names nor the axes.
        const int axis = offset / 4;
        const std::string first = area ? "Vlak\n" : "U-lijn\n";
        if (offset % 2 == 0) return headerCell(first + kIndexNames[offset / 2], kAxisTextColour[axis], true);
        return headerCell(std::string("\n") + char('X' + axis), kAxisTextColour[axis], true);
    }
    const int e = elementOf(row);
    if (e < 0) return {};
    const FlankingElement& f = store.flanking[size_t(e)];
    if (column == 0) return headerCell(std::to_string(e + 1), 0, true);
    if (column == kAreaColumn) {
        SheetCell c = infoCell(fixed3(f.A), f.A);
        const AreaCheck check = checkArea(store, f.area);
        // An undefined box shows its dash in the normal colour; red is kept for a box that is set
        // but fails the check.
        if (check != AreaCheck::Valid && check != AreaCheck::Undefined) c.textColour = kInvalidTextColour;
        return c;
    }
    if (column == kULineColumn) {
        SheetCell c = infoCell(fixed3(f.U), f.U);
        if (f.ulineDefined() && f.U == 0) c.textColour = kInvalidTextColour;
        return c;
    }
    FlankingPart part = FlankingPart::Area;
    int k = 0;
    if (indexOf(column, part, k)) {
        SheetCell c;
        const int v = partIndices(f, part)[size_t(k)];
        c.text = std::to_string(v);
        c.value = v;
        c.readOnly = false;
        c.input = SheetInput::NonNegativeInteger;
        c.background = SheetBackground::Window;
        return c;
    }
    // A coordinate beside its plane index.
    indexOf(column - 1, part, k);
    const int plane = partIndices(f, part)[size_t(k)];
    // The indices come in pairs per axis, so k = 3 (y2) gives axis 1. An axis of n cells ends at
    // plane n, hence the <=; an index past that shows 0 instead of being looked up.
    const int axis = k / 2;
    const double x = plane <= store.axis(axis).n ? store.planeCoordinate(axis, plane) : 0.0;
    return infoCell(formatG(x), x);
}

std::optional<Message> FlankingTableModel::indexRefusal(int column, const std::string& text)
{
    FlankingPart part;
    int k;
    if (!indexOf(column, part, k)) return std::nullopt;
    const CellNumber n = readCellNumber(text, indexRule(k));
    if (n.value) return std::nullopt;
    return n.refusal;
}

bool FlankingTableModel::commitEdit(ModelStore& store, int row, int column, const std::string& text)
{
    FlankingPart part;
    int k;
    const int e = elementOf(row);
    if (e < 0 || !indexOf(column, part, k)) return false;
    const std::optional<double> value = readCellNumber(text, indexRule(k)).value;
    if (!value) return false;
    // The rule lets through whole numbers from 0 to 65535, so the casts to long and int lose
    // nothing.
    const long v = long(*value);
    if (partIndices(store.flanking[size_t(e)], part)[size_t(k)] == v) return false;
    return setFlankingIndex(store, e, part, k, int(v));
}

std::string areaCheckText(AreaCheck check, double A)
{
    switch (check) {
    case AreaCheck::Undefined: return "geen vlak";
    case AreaCheck::Valid: return "A = " + threeDecimals(A) + " m²";
    case AreaCheck::NotInOnePlane:
        return "A = 0: het vlak heeft drie afmetingen; één paar grenzen (x1 = x2, y1 = y2 of z1 = z2) moet gelijk zijn";
    case AreaCheck::NoRectangle: return "A = 0: het vlak is een lijn of een punt";
    case AreaCheck::Reversed: return "A = 0: een bovengrens ligt onder de ondergrens";
    }
    return {};
}

std::string ulineCheckText(ULineCheck check, double U)
{
    switch (check) {
    case ULineCheck::Undefined: return "geen U-lijn";
    case ULineCheck::Valid: return "U = " + threeDecimals(U) + " W/(m².K)";
    case ULineCheck::NotStraight:
        return "U = 0: de U-lijn is niet recht; precies één van x, y, z moet van laag naar hoog lopen";
    case ULineCheck::NotUniform: return "U = 0: de cellen rond de U-lijn verschillen; de constructie is er niet vlak";
    case ULineCheck::NoStartEnvironment:
        return "U = 0: de U-lijn begint niet in een randvoorwaarde met een warmteovergangscoëfficiënt";
    case ULineCheck::ZeroLayer: return "U = 0: een laag op de U-lijn heeft breedte 0 of lambda 0";
    case ULineCheck::Interrupted: return "U = 0: de lagen op de U-lijn worden onderbroken";
    case ULineCheck::NoEndEnvironment: return "U = 0: de U-lijn eindigt niet in een randvoorwaarde";
    }
    return {};
}

std::string flankingStatusText(const ModelStore& store, int element)
{
    if (element < 0 || element >= kFlankingCount) return {};
    const FlankingElement& f = store.flanking[size_t(element)];
    const std::string head = "Element " + std::to_string(element + 1) + ": ";
    if (!f.areaDefined() && !f.ulineDefined())
        return head + "niet gedefinieerd; geef het vlak en de U-lijn als vlaknummers";
    double U = 0;
    // U comes from this check and not from `f.U`, so the number and the reason stem from the same
    // look at the line. For the area the stored `f.A` is printed.
    const ULineCheck line = checkULine(store, f.uline, &U);
    return head + areaCheckText(checkArea(store, f.area), f.A) + "; " + ulineCheckText(line, U);
}

}  // namespace velda
