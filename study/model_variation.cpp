/*
 * Changes one property of a model at a time, a colour's value, rule or name or the width of a
 * dimension interval, and returns a message when it refuses or nothing when it succeeds. The
 * setters check their target first. Values and names then go through the colour table's own edit
 * and widths through DimensionIntervals, while a rule is written straight into the colour. After
 * an accepted edit, applyRulesAfterEdit runs before markModelChanged; a new name skips both.
 */
#include "study/model_variation.h"

#include <charconv>
#include <cmath>

#include "core/model/model_change.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/solver/cavity_rules.h"
#include "views/tables_model/colour_table_model.h"
#include "views/tables_model/dimension_intervals.h"

namespace velda {

namespace {

const char* const kAxisNames[] = {"X", "Y", "Z"};

Message message(int id, std::initializer_list<MessageArg> args) { return {id, formatMessage(id, args)}; }

ColourColumn columnOf(ColourValue value)
{
    switch (value) {
    case ColourValue::Lambda: return ColourLambdaColumn;
    case ColourValue::Temperature: return ColourTemperatureColumn;
    case ColourValue::Coefficient: return ColourCoefficientColumn;
    }
    return ColourLambdaColumn;
}

// The range test has to come first, since the second test uses the number as an index. An empty
// result lets the caller continue.
std::optional<Message> usedColourRefusal(const ModelStore& store, int colour)
{
    if (colour < 0 || colour >= kColourCount) return message(MsgBadColourNumber, {colour});
    if (!store.colours[size_t(colour)].used) return message(MsgColourNotUsed, {colour});
    return std::nullopt;
}

}  // namespace

// One applyRules call handles the whole store, hence the return at the first used non-material
// colour with a rule. If there is none, nothing is recalculated.
void applyRulesAfterEdit(ModelStore& store)
{
    for (const ColourEntry& c : store.colours)
        if (c.used && c.type != ColourType::Material && c.rule != 0) {
            applyRules(store, false, false);
            return;
        }
}

const char* colourValueName(ColourValue value)
{
    switch (value) {
    case ColourValue::Lambda: return "lamb";
    case ColourValue::Temperature: return "temp";
    case ColourValue::Coefficient: return "hglo";
    }
    return "?";
}

std::optional<Message> setColourValue(ModelStore& store, int colour, ColourValue value, double v)
{
    if (auto refused = usedColourRefusal(store, colour)) return refused;
    const ColourColumn column = columnOf(value);
    // Tested before the number itself, so a bad value for a cell that cannot be edited is reported
    // as not taken rather than as a bad value.
    if (colourCell(store, colour, column).readOnly)
        return message(MsgVaryValueNotTaken, {colour, colourValueName(value)});
    // The model holds floats, so the limits are tested on the converted number too: 1e-50 is
    // positive as a double but becomes 0 and is refused as a lambda, and 1e39 is finite as a
    // double but too large for a float.
    const float f = float(v);
    const bool finite = std::isfinite(v) && std::isfinite(f);
    if (value == ColourValue::Lambda && !(finite && f > 0)) return message(MsgVaryBadLambda, {colour, formatG(v)});
    if (value == ColourValue::Coefficient && !(finite && f >= 0))
        return message(MsgVaryBadCoefficient, {colour, formatG(v)});
    if (!finite) return message(MsgVaryBadTemperature, {colour, formatG(v)});
    // The table's edit takes the exact number in its shortest form.
    char text[32];
    // Without a format, to_chars writes the shortest text that reads back as the same float, so
    // 0.035 is passed as "0.035". It adds no terminating null, which is why the string is built
    // from both ends.
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    if (!storeColourEdit(store, colour, column, std::string(text, end)))
        return message(MsgVaryValueNotTaken, {colour, colourValueName(value)});
    applyRulesAfterEdit(store);
    markModelChanged(store);
    return std::nullopt;
}

std::optional<Message> setColourFactorCoefficient(ModelStore& store, int colour, double v)
{
    if (auto refused = usedColourRefusal(store, colour)) return refused;
    if (colourCell(store, colour, ColourFactorColumn).readOnly) return message(MsgVaryValueNotTaken, {colour, "hfrs"});
    const float f = float(v);
    if (!(std::isfinite(v) && std::isfinite(f) && f >= 0))
        return message(MsgSecondCoefficientNotPositive, {colour, formatG(v)});
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    // Zero is handed to the table as an empty text, not as "0".
    if (!storeColourEdit(store, colour, ColourFactorColumn, f == 0 ? std::string() : std::string(text, end)))
        return message(MsgSecondCoefficientNotPositive, {colour, formatG(v)});
    applyRulesAfterEdit(store);
    markModelChanged(store);
    return std::nullopt;
}

std::optional<Message> setColourRule(ModelStore& store, int colour, int rule)
{
    if (auto refused = usedColourRefusal(store, colour)) return refused;
    ColourEntry& c = store.colours[size_t(colour)];
    // The highest rule depends on the kind of colour: 3 for an environment, 12 for a cavity, and 0
    // for the rest, which therefore accept only "no rule". Rule 5 is taken for a cavity but
    // refused for an environment. The choice text below is derived from these same numbers, so
    // they must change together.
    const int highest = c.isEnvironment() ? 3 : c.type == ColourType::Cavity ? 12 : 0;
    if (rule < 0 || rule > highest) {
        const char* kind = c.isEnvironment() ? "omgeving" : c.type == ColourType::Cavity ? "spouw" : "materiaal";
        const char* choice = highest == 3 ? "0 tot en met 3" : highest == 12 ? "0 tot en met 12" : "0";
        return message(MsgColourRuleRefused, {colour, kind, rule, choice});
    }
    c.rule = rule;
    // When this sets the last remaining rule to 0, no rules are run and the colour keeps the
    // values it had.
    applyRulesAfterEdit(store);
    markModelChanged(store);
    return std::nullopt;
}

std::optional<Message> setColourName(ModelStore& store, int colour, const std::string& utf8)
{
    if (auto refused = usedColourRefusal(store, colour)) return refused;
    if (!storeColourEdit(store, colour, ColourNameColumn, utf8)) return message(MsgVaryBadName, {colour});
    // Only the modified flag is set: a new name neither reapplies the rules nor goes through
    // markModelChanged.
    store.modified = true;
    return std::nullopt;
}

int dimensionIntervalCount(const ModelStore& store, int axis)
{
    if (axis < 0 || axis > 2) return 0;
    DimensionIntervals intervals;
    // Computed from the store at each call, so the count follows earlier edits; nothing is kept
    // between calls.
    intervals.compute(store);
    return intervals.count(axis);
}

double dimensionIntervalWidth(const ModelStore& store, int axis, int interval)
{
    DimensionIntervals intervals;
    intervals.compute(store);
    // Intervals are numbered from 1 here and from 0 in DimensionIntervals. A result of 0 means
    // there is no such interval.
    if (axis < 0 || axis > 2 || interval < 1 || interval > intervals.count(axis)) return 0;
    return intervals.width(axis, interval - 1);
}

std::optional<Message> setDimensionIntervalWidth(ModelStore& store, int axis, int interval, double v)
{
    // An axis outside 0 to 2 has no entry in kAxisNames, so the message shows "?" and a count of
    // 0.
    if (axis < 0 || axis > 2) return message(MsgVaryNoInterval, {"?", interval, 0});
    DimensionIntervals intervals;
    intervals.compute(store);
    const int count = intervals.count(axis);
    if (interval < 1 || interval > count) return message(MsgVaryNoInterval, {kAxisNames[axis], interval, count});
    // The negated test also catches NaN, and setWidth is tried only with a finite, positive width.
    // Its own refusal gives the same message.
    if (!(std::isfinite(v) && v > 0) || !intervals.setWidth(store, axis, interval - 1, v))
        return message(MsgVaryBadWidth, {interval, kAxisNames[axis], formatG(v)});
    applyRulesAfterEdit(store);
    markModelChanged(store);
    return std::nullopt;
}

}  // namespace velda
