/*
 * Parses a monthly outer climate table from text and supplies a built-in one. The file reader
 * loads the bytes and passes them to the text reader, which walks the lines, splits each data line
 * into words and turns these into numbers. Accepted rows collect in a local table beside a flag
 * per month, so the caller's table is written only once the whole text has passed. The first fault
 * ends the reading.
 */
#include "core/solver/climate_table.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "core/model/line_reader.h"
#include "core/model/number_format.h"

namespace velda {

namespace {

// De Bilt: long-term monthly means of the outer air (temperature °C, relative humidity %),
// rounded to 0.1 °C and 1 %.
const MonthlyClimate kDeBilt{"De Bilt",
                             {{{3.6, 88},
                               {4.0, 85},
                               {6.5, 80},
                               {9.8, 74},
                               {13.4, 74},
                               {16.2, 75},
                               {18.3, 76},
                               {17.9, 78},
                               {14.7, 83},
                               {10.9, 86},
                               {7.0, 89},
                               {4.2, 90}}}};

/// The whitespace-separated words of a line.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave i equal to b, so no empty word is added and the word count can be
        // trusted. The words are views into the line and live only as long as its text.
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

/// A whole word as a number; a decimal comma is taken as a point.
bool number(std::string_view word, double& out)
{
    std::string w(word);
    for (char& c : w)
        if (c == ',') c = '.';
    const char* first = w.data();
    // from_chars accepts a minus sign but no leading plus, so the plus is skipped here.
    if (!w.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, w.data() + w.size(), out);
    // The whole word must be used up, so "5x" is refused. from_chars also reads "inf" and "nan",
    // which the last test keeps out.
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

}  // namespace

const MonthlyClimate& deBiltClimate() { return kDeBilt; }

const char* monthName(int month0)
{
    static const char* const names[12] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                          "jul", "aug", "sep", "okt", "nov", "dec"};
    return month0 >= 0 && month0 < 12 ? names[month0] : "";
}

FileResult readClimateText(std::string_view text, const std::string& displayPath, MonthlyClimate& out)
{
    MonthlyClimate table;
    std::array<bool, 12> seen{};
    long lineNumber = 0;
    // Captures lineNumber by reference, so a fault carries the line being read at the moment of
    // the call.
    auto fault = [&](const std::string& what) {
        FileResult r = FileResult::failure(FileStatus::FormatError, MsgClimateLine, {displayPath, lineNumber, what});
        r.path = displayPath;
        r.line = lineNumber;
        return r;
    };
    size_t at = 0;
    // The <= gives an empty text, or one that ends in a newline, a last empty line. For "a\n" the
    // second round starts at 2, the size, and stops there.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        line.remove_prefix(first);
        // The name is the rest of the line, inner and trailing blanks included; a later naam= line
        // replaces an earlier one.
        if (line.substr(0, 5) == "naam=") {
            table.name = std::string(line.substr(5));
            continue;
        }
        const std::vector<std::string_view> w = words(line);
        double month = 0, temperature = 0, humidity = 0;
        if (w.size() != 3 || !number(w[0], month) || !number(w[1], temperature) || !number(w[2], humidity))
            return fault("verwacht maand, temperatuur [°C] en relatieve vochtigheid [%]");
        // Checked before the conversion to int, so 3.5 is refused rather than cut to 3, and the
        // index below stays within 0..11.
        if (month != std::trunc(month) || month < 1 || month > 12)
            return fault("maand " + formatG(month) + " bestaat niet");
        const int m = int(month) - 1;
        if (seen[size_t(m)]) return fault("maand " + std::to_string(m + 1) + " komt twee keer voor");
        if (temperature < -60 || temperature > 60)
            return fault("temperatuur " + formatG(temperature) + " °C ligt buiten -60 tot 60 °C");
        if (humidity < 0 || humidity > 100)
            return fault("relatieve vochtigheid " + formatG(humidity) + " % ligt buiten 0 tot 100 %");
        seen[size_t(m)] = true;
        table.months[size_t(m)] = MonthClimate{temperature, humidity};
        if (end == text.size()) break;
    }
    // Runs only when each line was valid, and reports the first month missing in calendar order.
    // It sets no line number, since an absent month belongs to no line.
    for (int m = 0; m < 12; ++m)
        if (!seen[size_t(m)]) {
            FileResult r = FileResult::failure(FileStatus::FormatError, MsgClimateMonthMissing, {displayPath, m + 1});
            r.path = displayPath;
            return r;
        }
    out = table;
    return FileResult::done(displayPath);
}

FileResult readClimateFile(const std::string& path, MonthlyClimate& out)
{
    std::string bytes;
    // A read failure is returned as it came, before `out` is touched.
    if (FileResult r = readFileBytes(path, bytes); !r.ok()) return r;
    return readClimateText(bytes, path, out);
}

}  // namespace velda
