/*
 * Renders a finished run as terminal text, Markdown or JSON without changing it. The two readable
 * forms share the header, grid, criteria and footer lines and take their tables from tableRows,
 * which has already turned the numbers into text; they differ only in layout. JSON bypasses those
 * helpers and writes the numbers themselves, unrounded. A computed value that is not finite
 * appears as "-" in the tables and as null in JSON.
 */
#include "core/validation/validation_report.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/model/number_format.h"

namespace velda {

namespace {

/// "%.*f" without the locale; "-" for a value that is not finite.
std::string fixed(double v, int decimals)
{
    if (!std::isfinite(v)) return "-";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    // -0.004 at two decimals comes out as "-0.00"; with nothing but zeros, point and minus left,
    // the sign goes.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.00"
    return s;
}

/// The number of characters of UTF-8 text (for padding columns).
size_t characters(const std::string& s)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "°C" takes three bytes
    // but counts as two characters.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string padRight(const std::string& s, size_t width)
{
    const size_t n = characters(s);
    // Text that is already wide enough is returned whole, never cut; the test also keeps the
    // unsigned subtraction from wrapping.
    return n >= width ? s : s + std::string(width - n, ' ');
}

std::string padLeft(const std::string& s, size_t width)
{
    const size_t n = characters(s);
    return n >= width ? s : std::string(width - n, ' ') + s;
}

std::string toleranceText(const ValidationQuantity& q)
{
    if (q.relative) return "± " + fixed(q.tolerance * 100, 0) + " %";
    // A tolerance below one unit of the last decimal gets an extra decimal, or it could be rounded
    // away: 0.05 at one decimal is less than 0.1 and shows as "0.05".
    return "± " + fixed(q.tolerance, q.decimals + (q.tolerance < std::pow(10.0, -q.decimals) ? 1 : 0));
}

std::string deviationText(const QuantityResult& q)
{
    if (!std::isfinite(q.deviation)) return "-";
    const ValidationQuantity& v = q.quantity;
    // Only the plus sign is added by hand, as fixed writes the minus itself. With two decimals,
    // 0.1 on a reference of 20 gives "+0.100 (0.50 %)".
    std::string s = (q.deviation >= 0 ? "+" : "") + fixed(q.deviation, v.decimals + 1);
    // A zero reference has no percentage, so the division is skipped.
    if (v.relative && v.reference != 0) s += " (" + fixed(100 * q.deviation / v.reference, 2) + " %)";
    return s;
}

std::string orderText(const ConvergenceEstimate& e) { return std::isfinite(e.order) ? fixed(e.order, 2) : "-"; }

std::string richardsonText(const QuantityResult& q)
{
    if (!std::isfinite(q.estimate.value)) return "-";
    // The mark "(p=2)" tells the reader that the extrapolated value does not rest on an order
    // observed in the run.
    return fixed(q.estimate.value, q.quantity.decimals + 1) + (q.estimate.observed ? "" : " (p=2)");
}

std::string gridLine(const LevelRun& l)
{
    std::string s = "niveau " + std::to_string(l.level) + ": " + std::to_string(l.cells[0]) + " x " +
                    std::to_string(l.cells[1]) + " x " + std::to_string(l.cells[2]) + " cellen, " +
                    std::to_string(l.nodes) + " knopen, " + std::to_string(l.iterations) + " iteraties, " +
                    (l.converged ? "geconvergeerd" : "niet geconvergeerd") + ", " + fixed(l.seconds, 2) + " s";
    if (!l.failure.empty()) s += " (" + l.failure + ")";
    return s;
}

std::string criteriaLine(const CalculationSettings& s)
{
    return "stopcriteria: max dT " + formatG(s.mxdt) + " °C, obj.div. " + formatG(s.mxod) + " %, knoopdiv. " +
           formatG(s.mxnd) + " %, ten hoogste " + std::to_string(s.iter) + " iteraties";
}

/// The rows of a case's table, a header first.
std::vector<std::vector<std::string>> tableRows(const CaseResult& c)
{
    // The columns are three fixed ones, one for each level, then five more. A quantity must
    // therefore have as many values as the case has levels, or its cells shift away from their
    // headings.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> head{"Grootheid", "Eenheid", "Referentie"};
    for (const LevelRun& l : c.levels) head.push_back("Niveau " + std::to_string(l.level));
    for (const char* h : {"Afwijking", "Tolerantie", "Oordeel", "Orde", "Richardson"}) head.push_back(h);
    rows.push_back(head);
    for (const QuantityResult& q : c.quantities) {
        std::vector<std::string> r{q.quantity.name, q.quantity.unit, fixed(q.quantity.reference, q.quantity.decimals)};
        // Computed values get one decimal more than the reference, the same as the deviation, so
        // that small differences stay visible.
        for (double v : q.values) r.push_back(fixed(v, q.quantity.decimals + 1));
        r.push_back(deviationText(q));
        r.push_back(toleranceText(q.quantity));
        r.push_back(q.pass ? "voldoet" : "VOLDOET NIET");
        r.push_back(orderText(q.estimate));
        r.push_back(richardsonText(q));
        rows.push_back(r);
    }
    return rows;
}

std::string verdict(const ValidationRun& run)
{
    int failed = 0;
    std::string which;
    for (const CaseResult& c : run.cases)
        if (!c.pass) which += (failed++ ? ", " : "") + std::to_string(c.number);
    if (failed == 0)
        return run.cases.size() == 1 ? "Geval " + std::to_string(run.cases[0].number) + " voldoet."
                                     : "Alle " + std::to_string(run.cases.size()) + " gevallen voldoen.";
    return (failed == 1 ? "Geval " : "Gevallen ") + which + (failed == 1 ? " voldoet niet." : " voldoen niet.");
}

std::string headerLines(const ValidationRun& run, const char* prefix)
{
    std::string cases;
    for (const CaseResult& c : run.cases) cases += (cases.empty() ? "" : ", ") + std::to_string(c.number);
    // The prefix starts both lines: empty for the terminal, "- " to make list items in Markdown.
    // The Dutch plural comes from the ending, "referentiegeval" with "len " added.
    return std::string(prefix) + run.program + " (" + run.build + ")\n" + prefix + "EN ISO 10211, referentiegeval" +
           (run.cases.size() == 1 ? " " : "len ") + cases + ": " + std::to_string(run.levels) +
           " roosterniveaus, elk niveau halveert de celbreedtes; " + std::to_string(run.threads) +
           (run.threads == 1 ? " rekenthread" : " rekenthreads") + "\n";
}

std::string footerLines(const ValidationRun& run)
{
    return verdict(run) + "\nRekentijd " + fixed(run.seconds, 1) + " s, piekgeheugen " +
           fixed(double(run.peakMemoryKiB) / 1024.0, 0) + " MiB\n";
}

}  // namespace

bool ValidationRun::pass() const
{
    for (const CaseResult& c : cases)
        if (!c.pass) return false;
    // A run without cases has proved nothing and does not pass.
    return !cases.empty();
}

std::string validationText(const ValidationRun& run)
{
    std::string out = headerLines(run, "");
    for (const CaseResult& c : run.cases) {
        out += "\nGeval " + std::to_string(c.number) + ": " + c.title + "\n";
        out += "  " + criteriaLine(c.settings) + "\n";
        for (const LevelRun& l : c.levels) out += "  " + gridLine(l) + "\n";
        const auto rows = tableRows(c);
        // Widths are sized from the header row, so no later row may have more cells than the
        // header. They are measured over all rows before the first line is written.
        std::vector<size_t> width(rows[0].size(), 0);
        for (const auto& r : rows)
            for (size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], characters(r[i]));
        for (const auto& r : rows) {
            std::string line = " ";
            // Name, unit and verdict are text and go left, the rest right. The verdict is found
            // from the end because the number of levels varies: with three levels there are 11
            // columns and it is at index 8.
            for (size_t i = 0; i < r.size(); ++i)
                line += " " + (i < 2 || i + 3 == r.size() ? padRight(r[i], width[i]) : padLeft(r[i], width[i]));
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
        out += "  Geval " + std::to_string(c.number) + (c.pass ? ": voldoet\n" : ": VOLDOET NIET\n");
    }
    return out + "\n" + footerLines(run);
}

std::string validationMarkdown(const ValidationRun& run)
{
    std::string out = "# VELDA: EN ISO 10211 validatie\n\n" + headerLines(run, "- ") + "\n";
    for (const CaseResult& c : run.cases) {
        out += "\n## Geval " + std::to_string(c.number) + (c.pass ? ": voldoet" : ": voldoet niet") + "\n\n" + c.title +
               "\n\n";
        out += "- " + criteriaLine(c.settings) + "\n";
        for (const LevelRun& l : c.levels) out += "- " + gridLine(l) + "\n";
        out += "\n";
        const auto rows = tableRows(c);
        for (size_t n = 0; n < rows.size(); ++n) {
            std::string line = "|";
            for (const std::string& cell : rows[n]) line += " " + cell + " |";
            out += line + "\n";
            // Markdown recognises a table by the rule line directly below the header. The rule
            // repeats the alignment of the terminal table, with "---:" for right-aligned columns.
            if (n == 0) {
                std::string rule = "|";
                for (size_t i = 0; i < rows[n].size(); ++i)
                    rule += i < 2 || i + 3 == rows[n].size() ? " --- |" : " ---: |";
                out += rule + "\n";
            }
        }
    }
    // Markdown joins adjacent lines into one paragraph; two spaces before the newline force a
    // break between the verdict and the computing time.
    return out + "\n" + footerLines(run).replace(footerLines(run).find('\n'), 1, "  \n");
}

std::string validationJson(const ValidationRun& run)
{
    using nlohmann::json;
    // JSON has no notation for NaN or infinity, hence null. Both branches are wrapped in json to
    // give the conditional one type.
    auto number = [](double v) { return std::isfinite(v) ? json(v) : json(nullptr); };
    json j;
    j["program"] = run.program;
    j["build"] = run.build;
    j["threads"] = run.threads;
    j["levels"] = run.levels;
    j["pass"] = run.pass();
    j["seconds"] = run.seconds;
    j["peakMemoryKiB"] = run.peakMemoryKiB;
    json cases = json::array();
    for (const CaseResult& c : run.cases) {
        json jc{{"case", c.number}, {"title", c.title}, {"pass", c.pass}};
        json levels = json::array();
        // The library reads a braced list of pairs that start with a string as an object, and the
        // three cell counts as an array.
        for (const LevelRun& l : c.levels)
            levels.push_back({{"level", l.level},
                              {"cells", {l.cells[0], l.cells[1], l.cells[2]}},
                              {"nodes", l.nodes},
                              {"iterations", l.iterations},
                              {"converged", l.converged},
                              {"seconds", l.seconds},
                              {"failure", l.failure.empty() ? json(nullptr) : json(l.failure)}});
        jc["grids"] = levels;
        jc["criteria"] = {{"mxdt", shortestDouble(c.settings.mxdt)},
                          {"mxod", shortestDouble(c.settings.mxod)},
                          {"mxnd", shortestDouble(c.settings.mxnd)},
                          {"iter", c.settings.iter}};
        json qs = json::array();
        for (const QuantityResult& q : c.quantities) {
            json values = json::array();
            for (double v : q.values) values.push_back(number(v));
            qs.push_back({{"name", q.quantity.name},
                          {"unit", q.quantity.unit},
                          {"reference", q.quantity.reference},
                          {"tolerance", q.quantity.tolerance},
                          {"relativeTolerance", q.quantity.relative},
                          {"values", values},
                          {"deviation", number(q.deviation)},
                          {"pass", q.pass},
                          {"order", number(q.estimate.order)},
                          {"richardson", number(q.estimate.value)},
                          {"orderObserved", q.estimate.observed}});
        }
        jc["quantities"] = qs;
        cases.push_back(jc);
    }
    j["cases"] = cases;
    // The default json type sorts its keys, so the order of the assignments above does not show in
    // the output. dump throws on text that is not valid UTF-8, so titles, names and failure texts
    // must be UTF-8.
    return j.dump(2) + "\n";
}

}  // namespace velda
