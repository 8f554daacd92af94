#pragma once
// The working numbers of decimals of the reports: temperatures and heat flows.
#include "core/model/parameter_set.h"

namespace velda {

/// The decimals dialog accepts 0..9 for each.
constexpr int kMaxReportDecimals = kMaxDecimals;

struct ReportDecimals {
    int dect = 2;  ///< decimals of temperatures
    int decq = 2;  ///< decimals of heat flows

    /// The working copy taken from the program parameters after they were read.
    static ReportDecimals fromParameters(const ParameterSet& p) { return {p.dect, p.decq}; }
    /// Stores the working values as the program defaults ("Standaard"), to be written at exit.
    void storeAsDefaults(ParameterSet& p) const
    {
        p.dect = dect;
        p.decq = decq;
        p.changed = true;
    }
    bool operator==(const ReportDecimals&) const = default;
};

/// True for a number of decimals the decimals dialog accepts.
constexpr bool validReportDecimals(int n) { return n >= 0 && n <= kMaxReportDecimals; }

}  // namespace velda
