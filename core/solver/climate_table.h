#pragma once
// The outer climate of the surface-humidity assessment (ISO 13788): a monthly table of mean
// temperature and relative humidity. One is built in (De Bilt), and a user's table is read from
// a small text file:
//
//   # comments and empty lines are skipped
//   naam=Eindhoven
//   1  3.4  86      (month 1..12, temperature °C, relative humidity %)
//   ...
//
// Every month exactly once; the temperature from −60 to 60 °C, the humidity from 0 to 100 %.
#include <array>
#include <string>
#include <string_view>

#include "core/model/file_result.h"

namespace velda {

struct MonthClimate {
    double temperature = 0;  ///< mean outer temperature, °C
    double humidity = 0;     ///< mean outer relative humidity, %
};

struct MonthlyClimate {
    std::string name;  ///< UTF-8
    std::array<MonthClimate, 12> months{};
};

/// De Bilt, the long-term monthly means of temperature and relative humidity, rounded (the same
/// table as the shipped file DeBilt.klimaat).
const MonthlyClimate& deBiltClimate();

/// Reads a climate table from its text; `displayPath` names the file in the messages. On a
/// fault the result names the line (or the missing month) and `out` is unchanged.
FileResult readClimateText(std::string_view text, const std::string& displayPath, MonthlyClimate& out);
/// Reads a climate table from a file.
FileResult readClimateFile(const std::string& path, MonthlyClimate& out);

/// The short Dutch names of the months, "jan" .. "dec".
const char* monthName(int month0);

}  // namespace velda
