#pragma once
// The commands of velda-cli: each a function over its arguments, with one small error family
// that main maps to exit codes.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/parameter_set.h"

namespace velda::cli {

/// What every command may use: the parameters read at start-up and the two output streams.
struct CliEnvironment {
    /// The folder of the data files (`dataFolder`): the program folder in a build tree.
    std::string programFolder;
    ParameterSet params;
    std::ostream& out;
    std::ostream& err;
};

/// A wrong command line: exit 2 after the message and a hint to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A refused model or file, or a failed job: exit 1 after the message (which may be empty when
/// the messages were printed already).
class RefusedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The exit status of solve when the calculation stopped at its iteration limit: its results
/// are printed and saved, marked as not converged, but are no answer to rely on.
inline constexpr int kExitNotConverged = 3;

using CliRun = int (*)(CliEnvironment& env, const std::vector<std::string>& args);

struct CliCommand {
    const char* name;
    const char* usage;    ///< arguments after the command name
    const char* summary;  ///< one line for --help
    CliRun run;           ///< returns the exit code
};

// The commands, one file each.
int runCheck(CliEnvironment& env, const std::vector<std::string>& args);
int runConvert(CliEnvironment& env, const std::vector<std::string>& args);
int runSolve(CliEnvironment& env, const std::vector<std::string>& args);
int runReport(CliEnvironment& env, const std::vector<std::string>& args);
int runPicture(CliEnvironment& env, const std::vector<std::string>& args);
int runValidate(CliEnvironment& env, const std::vector<std::string>& args);
int runRefine(CliEnvironment& env, const std::vector<std::string>& args);
int runGrade(CliEnvironment& env, const std::vector<std::string>& args);
int runAssess(CliEnvironment& env, const std::vector<std::string>& args);
int runStudy(CliEnvironment& env, const std::vector<std::string>& args);
int runConverge(CliEnvironment& env, const std::vector<std::string>& args);

}  // namespace velda::cli
