/*
 * Turns a ConvergenceStudy into terminal text, Markdown or JSON, with the reader's sentences in
 * Dutch. The text and Markdown forms are built from the same rows, remarks, verdict and
 * explanation and differ in layout; the first row of each table is its header. The JSON form reads
 * the study directly and takes its notes from the same convergenceNote. A convergence figure that
 * is not finite becomes "-" in the tables and null in JSON. The study is read and never changed.
 */
#include "core/validation/convergence_report.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace velda {

namespace {

using Rows = std::vector<std::vector<std::string>>;

/// `digits` significant digits without the locale; "-" for a value that is not finite.
std::string number(double v, int digits = 6)
{
    if (!std::isfinite(v)) return "-";
    // Zero is caught first so that -0.0 does not print as "-0".
    if (v == 0) return "0";
    char buf[64];
    // The general format drops trailing zeros and turns to an exponent for large or small values:
    // with 6 digits 20.0 gives 20 and 1234567 gives 1.23457e+06.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    return std::string(buf, r.ptr);
}

std::string fixed(double v, int decimals)
{
    if (!std::isfinite(v)) return "-";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Counts UTF-8 code points by skipping continuation bytes, which have the form 10xxxxxx. "± 0.5"
// is six bytes but counts as 5, the width textTable has to pad from.
size_t characters(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Zero bytes counts as no measurement and shows "-", while a small amount above zero can round to
// "0 MiB".
std::string megabytes(uint64_t bytes) { return bytes ? fixed(double(bytes) / (1024.0 * 1024.0), 0) + " MiB" : "-"; }

std::string oneLine(std::string s)
{
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

const char* statusText(LevelStatus s)
{
    switch (s) {
    case LevelStatus::Solved: return "geconvergeerd";
    case LevelStatus::NotConverged: return "niet geconvergeerd, weggelaten";
    case LevelStatus::Failed: return "niet berekend, weggelaten";
    case LevelStatus::TooLarge: return "te groot, niet berekend";
    case LevelStatus::Interrupted: return "onderbroken";
    case LevelStatus::NotRun: return "niet berekend";
    }
    return "";
}

const char* statusKey(LevelStatus s)
{
    switch (s) {
    case LevelStatus::Solved: return "solved";
    case LevelStatus::NotConverged: return "notConverged";
    case LevelStatus::Failed: return "failed";
    case LevelStatus::TooLarge: return "tooLarge";
    case LevelStatus::Interrupted: return "interrupted";
    case LevelStatus::NotRun: return "notRun";
    }
    return "";
}

const char* kindKey(ConvergenceKind k)
{
    switch (k) {
    case ConvergenceKind::TooFewLevels: return "tooFewLevels";
    case ConvergenceKind::Exact: return "exact";
    case ConvergenceKind::Observed: return "observed";
    case ConvergenceKind::TwoLevels: return "twoLevels";
    case ConvergenceKind::LastTwoEqual: return "lastTwoEqual";
    case ConvergenceKind::OrderOutOfRange: return "orderOutOfRange";
    case ConvergenceKind::NotMonotone: return "notMonotone";
    }
    return "";
}

std::string cellsText(const ConvergenceLevel& l)
{
    return std::to_string(l.cells[0]) + " x " + std::to_string(l.cells[1]) + " x " + std::to_string(l.cells[2]);
}

Rows levelRows(const ConvergenceStudy& s)
{
    Rows rows{{"Niveau", "Factor", "Cellen", "Knopen", "Iteraties", "Tijd [s]", "Piekgeheugen", "Toestand"}};
    for (size_t n = 0; n < s.levels.size(); ++n) {
        const ConvergenceLevel& l = s.levels[n];
        // A failed, interrupted or unconverged level still shows its cost; a level that was too
        // large or not run gets "-" instead of figures that mean nothing.
        const bool ran = l.status != LevelStatus::TooLarge && l.status != LevelStatus::NotRun;
        rows.push_back({std::to_string(n + 1), std::to_string(l.factor), cellsText(l),
                        ran ? std::to_string(l.nodes) : "-", ran ? std::to_string(l.iterations) : "-",
                        ran ? fixed(l.seconds, 2) : "-", ran ? megabytes(l.peakBytes) : "-", statusText(l.status)});
    }
    return rows;
}

std::string bandText(const ConvergenceQuantity& q)
{
    // The test is for a finite band, not for zero: an exact result has a band of 0 and shows "±
    // 0".
    return std::isfinite(q.convergence.gci) ? "± " + number(q.convergence.gci, 3) : "-";
}

std::string criterionText(const ConvergenceQuantity& q)
{
    // Without a finite difference there is no judgement, just as verdict leaves such a quantity
    // out of its count. A difference of 0.4 with converged set gives "0.400 % voldoet".
    if (!std::isfinite(q.convergence.differencePercent)) return "-";
    return fixed(q.convergence.differencePercent, 3) + " %" + (q.converged ? " voldoet" : " VOLDOET NIET");
}

// The columns are name, unit, one per level and four results, so 9 for three levels. Each quantity
// must hold one value per level, in level order, because textTable sizes its widths from the
// header row.
Rows quantityRows(const ConvergenceStudy& s)
{
    std::vector<std::string> head{"Grootheid", "Eenheid"};
    for (const ConvergenceLevel& l : s.levels) head.push_back("k=" + std::to_string(l.factor));
    for (const char* h : {"Orde", "Richardson", "GCI-band", "Verschil laatste 2"}) head.push_back(h);
    Rows rows{head};
    for (const ConvergenceQuantity& q : s.quantities) {
        std::vector<std::string> r{q.name, q.unit};
        for (double v : q.values) r.push_back(number(v));
        r.push_back(std::isfinite(q.convergence.order) ? fixed(q.convergence.order, 2) : "-");
        // gridConvergence returns the value of a single level as its estimate. That is no
        // extrapolation, so the kind keeps it out of the Richardson column.
        r.push_back(std::isfinite(q.convergence.estimate) && q.convergence.kind != ConvergenceKind::TooFewLevels
                        ? number(q.convergence.estimate)
                        : "-");
        r.push_back(bandText(q));
        r.push_back(criterionText(q));
        rows.push_back(r);
    }
    return rows;
}

// Needs at least the header row. The first pass finds the widest cell of each column and the
// second pads to it: after the text in the first leftColumns and the last column, before it in the
// others, so that numbers line up at their right edge. In a column 6 wide, "12" gets 4 spaces in
// front.
std::string textTable(const Rows& rows, size_t leftColumns)
{
    std::vector<size_t> width(rows[0].size(), 0);
    for (const auto& r : rows)
        for (size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], characters(r[i]));
    std::string out;
    for (const auto& r : rows) {
        std::string line = " ";
        for (size_t i = 0; i < r.size(); ++i) {
            const std::string pad(width[i] - characters(r[i]), ' ');
            line += " " + (i < leftColumns || i + 1 == r.size() ? r[i] + pad : pad + r[i]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

// Cells are not padded; the rule row after the header carries the alignment, with ---: for right,
// by the same choice of columns as in textTable.
std::string markdownTable(const Rows& rows, size_t leftColumns)
{
    std::string out;
    for (size_t n = 0; n < rows.size(); ++n) {
        std::string line = "|";
        for (const std::string& cell : rows[n]) line += " " + cell + " |";
        out += line + "\n";
        if (n == 0) {
            std::string rule = "|";
            for (size_t i = 0; i < rows[n].size(); ++i)
                rule += i < leftColumns || i + 1 == rows[n].size() ? " --- |" : " ---: |";
            out += rule + "\n";
        }
    }
    return out;
}

/// The lines under the tables: each level left out and why, each quantity's note, the verdict.
std::vector<std::string> remarks(const ConvergenceStudy& s)
{
    std::vector<std::string> lines;
    for (size_t n = 0; n < s.levels.size(); ++n) {
        const ConvergenceLevel& l = s.levels[n];
        if (!l.message.empty())
            lines.push_back("Niveau " + std::to_string(n + 1) + " (factor " + std::to_string(l.factor) +
                            "): " + oneLine(l.message) + ".");
    }
    if (s.interrupted) lines.push_back("De studie is onderbroken; de berekende niveaus zijn gehouden.");
    for (const ConvergenceQuantity& q : s.quantities)
        if (const std::string note = convergenceNote(q); !note.empty()) lines.push_back(q.name + ": " + note);
    return lines;
}

// There are three outcomes: nothing could be checked, everything checked passed, or the failing
// quantities are named. One without a finite difference is skipped, so it neither passes nor
// fails.
std::string verdict(const ConvergenceStudy& s)
{
    int checked = 0, failed = 0;
    std::string which;
    for (const ConvergenceQuantity& q : s.quantities) {
        if (!std::isfinite(q.convergence.differencePercent)) continue;
        ++checked;
        // failed++ yields the old count, so the comma comes before the second and later names, as
        // in "Q, tmin".
        if (!q.converged) which += (failed++ ? ", " : "") + q.name;
    }
    const std::string limit = fixed(kRefinementLimitPercent, 0) + " %";
    if (checked == 0) return "Te weinig berekende niveaus voor het criterium van EN ISO 10211.";
    if (failed == 0)
        return "Verfijnen verandert elke grootheid minder dan " + limit +
               " (EN ISO 10211): het fijnste rooster volstaat.";
    return "Verfijnen verandert " + which + " " + limit +
           " of meer: het rooster is niet fijn genoeg volgens EN ISO 10211.";
}

std::string heading(const ConvergenceStudy& s, const std::string& model)
{
    return "Roosterstudie van " + model + ": " + std::to_string(s.levels.size()) +
           " niveaus, elke cel gedeeld in k gelijke cellen; " + std::to_string(s.threads) +
           (s.threads == 1 ? " rekenthread" : " rekenthreads");
}

// The safety factors are written out in this text, as are the order limits and the two-level
// factor in convergenceNote. A change to the constants that gridConvergence uses has to be
// repeated in both.
std::string explanation()
{
    return "Orde: waargenomen orde van convergentie uit de drie fijnste niveaus.\n"
           "Richardson: geschatte roosteronafhankelijke waarde.\n"
           "GCI-band: onzekerheid van de fijnste waarde (Roache; Fs = 1.25 bij drie niveaus, 3 bij twee).\n"
           "Verschil laatste 2: de fijnste twee niveaus in % van de fijnste waarde (tmin: van het\n"
           "temperatuurverschil), grens " +
           fixed(kRefinementLimitPercent, 0) + " %.\nPiekgeheugen: van het hele proces tijdens het niveau.";
}

}  // namespace

std::string convergenceNote(const ConvergenceQuantity& q)
{
    const GridConvergence& c = q.convergence;
    const std::string twoLevelBand = "de band komt uit de laatste twee niveaus (Fs = 3, orde 2 aangenomen).";
    switch (c.kind) {
    case ConvergenceKind::TooFewLevels: return "minder dan twee berekende niveaus: geen schatting van de fout.";
    case ConvergenceKind::Exact: return "op elk niveau dezelfde waarde: de orde is niet gedefinieerd, de band is 0.";
    case ConvergenceKind::Observed: return {};
    case ConvergenceKind::TwoLevels: return "twee niveaus: de orde is niet waargenomen; " + twoLevelBand;
    case ConvergenceKind::LastTwoEqual:
        return "de twee fijnste niveaus geven dezelfde waarde, het grofste niet: de orde is niet te bepalen; " +
               twoLevelBand;
    // The order is NaN when the ratio of the differences fits no order within the search range of
    // orderOfRatio; the note then prints no number.
    case ConvergenceKind::OrderOutOfRange:
        return (std::isfinite(c.order) ? "de waargenomen orde " + fixed(c.order, 2) + " ligt buiten 0.5 .. 3"
                                       : std::string("de orde is niet te bepalen")) +
               ": geen Richardson-schatting; " + twoLevelBand;
    case ConvergenceKind::NotMonotone:
        return "de waarden convergeren niet monotoon: geen Richardson-schatting; " + twoLevelBand;
    }
    return {};
}

std::string convergenceText(const ConvergenceStudy& s, const std::string& model)
{
    std::string out = heading(s, model) + "\n\n" + textTable(levelRows(s), 3);
    if (!s.quantities.empty()) out += "\n" + textTable(quantityRows(s), 2);
    out += "\n";
    for (const std::string& line : remarks(s)) out += line + "\n";
    out += verdict(s) + "\n" + explanation() + "\nDuur van de studie " + fixed(s.seconds, 1) + " s\n";
    return out;
}

std::string convergenceMarkdown(const ConvergenceStudy& s, const std::string& model)
{
    std::string out =
        "# VELDA: roosterstudie\n\n" + heading(s, model) + ".\n\n## Niveaus\n\n" + markdownTable(levelRows(s), 3);
    if (!s.quantities.empty()) out += "\n## Grootheden\n\n" + markdownTable(quantityRows(s), 2);
    out += "\n";
    for (const std::string& line : remarks(s)) out += "- " + line + "\n";
    // The blank line ends the bullet list, so that the verdict becomes a paragraph of its own.
    out += "\n" + verdict(s) + "\n\n" + explanation() + "\n\nDuur van de studie " + fixed(s.seconds, 1) + " s.\n";
    return out;
}

std::string convergenceJson(const ConvergenceStudy& s, const std::string& model)
{
    using nlohmann::json;
    // JSON has no number for NaN or infinity, so those become null.
    auto value = [](double v) { return std::isfinite(v) ? json(v) : json(nullptr); };
    json j;
    j["model"] = model;
    j["threads"] = s.threads;
    j["seconds"] = s.seconds;
    j["interrupted"] = s.interrupted;
    j["limitPercent"] = kRefinementLimitPercent;
    // Starts as an array so that a study without levels writes [] and not null.
    json levels = json::array();
    for (const ConvergenceLevel& l : s.levels)
        levels.push_back({{"factor", l.factor},
                          {"cells", {l.cells[0], l.cells[1], l.cells[2]}},
                          {"nodes", l.nodes},
                          {"iterations", l.iterations},
                          {"seconds", l.seconds},
                          {"peakBytes", l.peakBytes},
                          {"status", statusKey(l.status)},
                          {"message", l.message.empty() ? json(nullptr) : json(l.message)}});
    j["levels"] = levels;
    json quantities = json::array();
    for (const ConvergenceQuantity& q : s.quantities) {
        json values = json::array();
        for (double v : q.values) values.push_back(value(v));
        const GridConvergence& c = q.convergence;
        const std::string note = convergenceNote(q);
        // safetyFactor starts at 0 in gridConvergence and stays 0 when no band is made, hence the
        // null. converged remains a bool even where differencePercent is null, so a reader has to
        // look at both.
        quantities.push_back({{"name", q.name},
                              {"unit", q.unit},
                              {"values", values},
                              {"order", value(c.order)},
                              {"estimate", c.kind == ConvergenceKind::TooFewLevels ? json(nullptr) : value(c.estimate)},
                              {"gci", value(c.gci)},
                              {"safetyFactor", c.safetyFactor > 0 ? json(c.safetyFactor) : json(nullptr)},
                              {"differencePercent", value(c.differencePercent)},
                              {"converged", q.converged},
                              {"kind", kindKey(c.kind)},
                              {"note", note.empty() ? json(nullptr) : json(note)}});
    }
    j["quantities"] = quantities;
    // Unlike message and note, which become null, this key is absent when its text is empty.
    if (!s.refusal.empty()) j["refusal"] = s.refusal;
    // dump throws on invalid UTF-8, so the model name, quantity names, units and messages must be
    // UTF-8. Its argument indents by two spaces.
    return j.dump(2) + "\n";
}

}  // namespace velda
