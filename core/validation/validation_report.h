#pragma once
// A run of the reference cases as an engineer hands it in: program and build, grids, the table
// of every quantity per case, the verdict; as terminal text, as Markdown and as JSON.
#include <string>
#include <vector>

#include "core/validation/grid_study.h"

namespace velda {

struct ValidationRun {
    std::string program;  ///< e.g. "velda-cli 0.1.0"
    std::string build;    ///< build type, compiler, commit
    int threads = 1;
    int levels = 0;
    std::vector<CaseResult> cases;
    double seconds = 0;      ///< wall-clock time of the whole run
    long peakMemoryKiB = 0;  ///< peak resident memory of the process

    bool pass() const;
};

/// The run for a terminal: per case the grids and a table of fixed-width columns (UTF-8).
std::string validationText(const ValidationRun& run);
/// The same as a Markdown document.
std::string validationMarkdown(const ValidationRun& run);
/// The same as JSON (values that could not be computed are null).
std::string validationJson(const ValidationRun& run);

}  // namespace velda
