#include "cli/tests/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velda::cli::test {

namespace {
std::string slurp(int fd)
{
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
}
}  // namespace

namespace {

/// Runs velda-cli with `childOut` as its standard output and collects what `parentIn` gives.
CliRun run(const std::vector<std::string>& args, const std::string& childOut, int parentIn, int childOnlyFd, bool raw)
{
    const std::string exe = std::string(VELDA_PROGRAM_DIR) + "/velda-cli";
    std::filesystem::path errPath =
        std::filesystem::temp_directory_path() / ("velda_cli_err_" + std::to_string(::getpid()) + ".txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, 0);
        const int out = childOnlyFd >= 0 ? childOnlyFd : ::open(childOut.c_str(), O_RDWR | O_NOCTTY);
        if (raw) {  // a terminal that passes the bytes as they are (no CR added before LF)
            struct termios t;
            ::tcgetattr(out, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(out, TCSANOW, &t);
        }
        ::dup2(out, 1);
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(errFd, 2);
        if (parentIn >= 0) ::close(parentIn);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    if (childOnlyFd >= 0) ::close(childOnlyFd);
    CliRun r;
    if (parentIn >= 0) {
        r.out = slurp(parentIn);  // a terminal ends with EIO once the child has closed it
        ::close(parentIn);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = readFile(errPath.string());
    std::filesystem::remove(errPath);
    return r;
}

}  // namespace

CliRun runCli(const std::vector<std::string>& args, const std::string& stdoutFile)
{
    if (!stdoutFile.empty()) return run(args, stdoutFile, -1, -1, false);
    int outPipe[2];
    if (::pipe(outPipe) != 0) return {};
    return run(args, {}, outPipe[0], outPipe[1], false);
}

CliRun runCliOnTerminal(const std::vector<std::string>& args)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    // The slave side is opened here, before the child runs, so that reading the master waits for
    // the child's output instead of failing while no side is open.
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return {};
    return run(args, {}, master, slave, true);
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velda_cli_XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace velda::cli::test
