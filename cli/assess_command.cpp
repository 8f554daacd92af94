// velda-cli assess: the assessment of a detail as a short Dutch text for a report: its
// temperature factor against the required value and the ISO 13788 monthly method.
#include <charconv>
#include <cmath>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/option_parser.h"
#include "core/model/assessment_settings.h"
#include "core/model/model_store.h"
#include "core/solver/detail_assessment.h"
#include "core/solver/solve_driver.h"
#include "core/solver/thread_choice.h"
#include "reports/assessment_text.h"

namespace velda::cli {

namespace {

/// The whole text as a number, or empty.
std::optional<double> number(const std::string& text)
{
    double v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with end short of
    // last and is refused. It also reads "inf" and "nan" as numbers, which only the isfinite test
    // turns away.
    const auto [end, ec] = std::from_chars(first, last, v);
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The part after the last slash, used for the heading and for a climate without a name; a path
// without a slash comes back whole.
std::string reportName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Bad options and an unreadable climate file end the command before the model is opened. A stored
// result is assessed as it is; otherwise the model is calculated in memory and assessed again. The
// verdict itself does not alter the exit status.
int runAssess(CliEnvironment& env, const std::vector<std::string>& args)
{
    std::string model, climatePath;
    AssessmentOptions options;
    bool months = false;
    // The class and the required factor follow the rules the program's "Rapportage..." applies;
    // each range is the assessment's own refusal, with its message number.
    OptionParser()
        .positional(model)
        .value("--humidity-class",
               [&](const std::string& v) {
                   int32_t k = 0;
                   if (const auto why = readHumidityClass(v, k)) throw RefusedError(why->text);
                   options.humidityClass = int(k);
               })
        .value("--vapour-excess",
               [&](const std::string& v) {
                   const auto p = number(v);
                   // Both ends are valid: 0 and 5000 pass, -1 and 5001 do not.
                   if (!p || *p < 0 || *p > 5000) throw RefusedError(formatMessage(MsgVapourExcessRange, {v}));
                   options.vapourExcess = *p;
               })
        .value("--required",
               [&](const std::string& v) {
                   float f = 0;
                   if (const auto why = readRequiredFactor(v, f)) throw RefusedError(why->text);
                   options.requiredFactor = f;
               })
        .value("--climate", climatePath)
        .flag("--months", months)
        .parse(args);
    // Checked after parse, so the order in which the two were typed makes no difference.
    if (options.humidityClass && options.vapourExcess)
        throw UsageError("--humidity-class and --vapour-excess exclude each other");
    if (!climatePath.empty()) {
        refuseUnlessDone(readClimateFile(climatePath, options.climate));
        // A name already set by the read is kept.
        if (options.climate.name.empty()) options.climate.name = reportName(climatePath);
    }

    auto owned = makeStore(env);
    ModelStore& store = *owned;
    CliDocument opened(env, store);
    opened.open(model, OpenScope::WithResults);
    std::optional<CondensationAssessment> a = assessDetail(store, options);
    // Both are needed: an assessment made while fieldPresent is false is dropped too, and the
    // model calculated.
    if (!a || !store.fieldPresent) {
        // No stored result to assess: calculate, without saving.
        if (const std::string refusal = opened.document.calculationRefusal(); !refusal.empty())
            throw RefusedError(refusal);
        CalculationOptions calc;
        calc.parallel = calculationParallelism(env.params.thrd);
        calc.preconditioner = env.params.prec;
        // The result is dereferenced at once, so a refusal must have been ruled out before this
        // call.
        const CalculationResult r =
            *opened.document.calculate([&] { return runCalculation(store, nullptr, nullptr, calc); });
        if (!r.succeeded()) return 1;
        a = assessDetail(store, options);
    }
    // Still empty here means that even a fresh calculation gave nothing to assess, since an empty
    // first attempt leads into the branch above.
    if (!a) throw RefusedError(formatMessage(MsgAssessmentNoFactor));

    env.out << "Beoordeling van " << reportName(model) << "\n";
    for (const std::string& l : assessmentVerdictLines(store, *a, options.climate.name)) env.out << l << "\n";
    if (months) {
        env.out << "\n";
        for (const std::string& l : assessmentMonthLines(*a)) env.out << l << "\n";
    }
    return 0;
}

}  // namespace velda::cli
