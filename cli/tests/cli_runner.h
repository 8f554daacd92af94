#pragma once
// Runs velda-cli in a child process for the command-line tests.
#include <string>
#include <vector>

namespace velda::cli::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs the built velda-cli with `args` (no shell involved); stdin is empty. With `stdoutFile`,
/// standard output goes to that file (e.g. /dev/full) instead of `CliRun::out`.
CliRun runCli(const std::vector<std::string>& args, const std::string& stdoutFile = {});

/// The same with a terminal (a pseudo-terminal in raw mode) as standard output.
CliRun runCliOnTerminal(const std::vector<std::string>& args);

/// A fresh temporary folder for one test, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace velda::cli::test
