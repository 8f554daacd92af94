/*
 * Reads a cell's text in stages: it trims spaces and tabs, parses the rest as one number, then
 * checks the float range and the rule's kind. The first check that fails ends the reading with a
 * message built by refused, so a result carries either a value or a refusal.
 */
#include "views/tables_model/cell_number.h"

#include <charconv>
#include <cmath>

namespace velda {

namespace {

CellNumber refused(int id, std::initializer_list<MessageArg> args)
{
    return {std::nullopt, {id, formatMessage(id, args)}};
}

}  // namespace

CellNumber readCellNumber(std::string_view text, const CellNumberRule& rule)
{
    const size_t b = text.find_first_not_of(" \t");
    const std::string_view t =
        b == std::string_view::npos ? std::string_view() : text.substr(b, text.find_last_not_of(" \t") + 1 - b);
    const std::string shown(t);
    double v = 0;
    if (t.empty()) {
        if (!rule.emptyIsZero) return refused(MsgCellNotANumber, {shown});
    } else {
        const char* first = t.data();
        const char* last = t.data() + t.size();
        // std::from_chars takes a minus but no leading plus, so the plus is skipped here.
        if (*first == '+') ++first;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec == std::errc::result_out_of_range) return refused(MsgCellOutOfRange, {shown});
        if (ec != std::errc() || end != last || first == last) return refused(MsgCellNotANumber, {shown});
    }
    // std::from_chars also reads "inf" and "nan", which stop here, as does 1e39, finite as a
    // double but not as a float.
    if (!std::isfinite(v) || !std::isfinite(float(v))) return refused(MsgCellOutOfRange, {shown});
    switch (rule.kind) {
    case CellNumberRule::Kind::Any: break;
    case CellNumberRule::Kind::Positive:
        // Tested as a float, because 1e-50 is above 0 as a double but becomes 0 once stored. The
        // sign of the double then picks the message.
        if (!(float(v) > 0))
            return refused(v < 0 ? MsgCellNegative : MsgCellNotPositive, {rule.what, shown.empty() ? "0" : shown});
        break;
    case CellNumberRule::Kind::NonNegative:
        if (v < 0) return refused(MsgCellNegative, {rule.what, shown});
        break;
    case CellNumberRule::Kind::Whole:
        if (v != std::floor(v) || v < double(rule.low) || v > double(rule.high))
            return refused(MsgCellNotWhole, {rule.what, rule.low, rule.high, shown});
        break;
    }
    return {v, {}};
}

}  // namespace velda
