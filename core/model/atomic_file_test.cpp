#include "core/model/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/line_reader.h"
#include "core/model/save_signal_guard.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "velda_atomic_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string at(const std::string& name) const { return (path / name).string(); }
    /// The names in the folder, to see that no temporary file is left.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path path;
};

std::string contents(const std::string& path)
{
    std::string bytes;
    return readFileBytes(path, bytes) ? bytes : "<unreadable>";
}

/// Runs `body` in a child process and returns its wait status.
template <class Body>
int inChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(AtomicFile, SymbolicLinksAreFollowedAlsoWhenTheyDangle)
{
    Folder dir;
    fs::create_directory(dir.path / "real");
    // A link to an existing file, a link to a file that does not exist yet, a link to a link.
    fs::create_symlink("real/a.txt", dir.path / "a.txt");
    ASSERT_TRUE(writeFileAtomically(dir.at("real/a.txt"), "old"));
    fs::create_symlink("real/b.txt", dir.path / "b.txt");
    fs::create_symlink("b.txt", dir.path / "c.txt");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const FileResult r = writeFileAtomically(dir.at(name), name);
        ASSERT_TRUE(r.ok()) << name << ": " << r.text();
        EXPECT_TRUE(fs::is_symlink(dir.path / name)) << name;
        EXPECT_EQ(contents(dir.at(name)), name);
    }
    EXPECT_EQ(contents(dir.at("real/b.txt")), "c.txt");
    EXPECT_EQ(resolvedFilePath(dir.at("c.txt")), dir.at("real/b.txt"));

    // Links that go round in a loop are refused and stay links.
    fs::create_symlink("loop2", dir.path / "loop1");
    fs::create_symlink("loop1", dir.path / "loop2");
    const FileResult loop = writeFileAtomically(dir.at("loop1"), "x");
    EXPECT_EQ(loop.status, FileStatus::CannotWrite);
    EXPECT_EQ(loop.reason, "te veel symbolische koppelingen");
    EXPECT_TRUE(fs::is_symlink(dir.path / "loop1"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "loop1", "loop2", "real"}));
}

TEST(AtomicFile, AFailedWriteSaysWhyAndLeavesNothingBehind)
{
    Folder dir;
    ASSERT_TRUE(writeFileAtomically(dir.at("plain"), "old"));
    fs::create_directory(dir.path / "folder");
    struct Case {
        std::string path, reason;
    };
    const Case cases[] = {
        {dir.at("missing/x"), "de map of het bestand bestaat niet"},
        {dir.at("plain/x"), "een deel van het pad is geen map"},
        {dir.at("folder"), "het is een map"},
    };
    for (const Case& c : cases) {
        const FileResult r = writeFileAtomically(c.path, "new");
        EXPECT_EQ(r.status, FileStatus::CannotWrite) << c.path;
        EXPECT_EQ(r.reason, c.reason) << c.path;
        EXPECT_EQ(r.path, c.path);
        // The one message says which file and why: "Opslaan bestand %s mislukt\n(%s)".
        EXPECT_EQ(r.messages,
                  (std::vector<Message>{{MsgSaveFileFailed, formatMessage(MsgSaveFileFailed, {c.path, c.reason})}}));
    }

    // A file size limit (ulimit -f) is a write error, not the end of the program.
    const int status = inChild([&] {
        const rlimit small{1000, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const FileResult r = writeFileAtomically(dir.at("plain"), std::string(5000, 'x'));
        ::_exit(!r.ok() && r.reason == "het bestand wordt groter dan is toegestaan" ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(dir.at("plain")), "old");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "plain"}));
}

TEST(AtomicFile, AFailedRenameNamesTheFileAndLeavesNothingBehind)
{
    Folder dir;
    PendingFile file;
    const std::string path = dir.at("m.vdt");
    ASSERT_TRUE(file.write(path, "new"));
    // A folder takes the file's place between the writing and the renaming.
    fs::create_directories(dir.path / "m.vdt" / "inside");
    const FileResult r = file.commit();
    EXPECT_EQ(r.status, FileStatus::CannotWrite);
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.reason, "het is een map");
    EXPECT_EQ(r.messages,
              (std::vector<Message>{{MsgSaveFileFailed, formatMessage(MsgSaveFileFailed, {path, r.reason})}}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"m.vdt"}));
}

bool isFifo(const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }

// An output that exists and is no regular file is never replaced by one: a device or FIFO is
// written in place (as a shell redirection would), a socket is refused.
TEST(AtomicFile, ADeviceOrFifoIsWrittenInPlaceAndNeverReplaced)
{
    Folder dir;
    // A FIFO with a reader gets the bytes; the FIFO stays.
    const std::string fifo = dir.at("f.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(outputKind(fifo), OutputKind::Stream);
    const pid_t reader = ::fork();
    if (reader == 0) {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char bytes[16] = {};
        const ssize_t n = fd >= 0 ? ::read(fd, bytes, sizeof bytes) : -1;
        ::_exit(n == 7 && std::string(bytes, 7) == "picture" ? 0 : 1);
    }
    // Until the reader has opened its end, the write finds nobody and says so.
    FileResult r;
    for (int tries = 0; tries < 500; ++tries) {
        r = writeFileAtomically(fifo, "picture");
        if (r.ok()) break;
        EXPECT_EQ(r.reason, "er is geen apparaat of lezer aan de andere kant");
        ::usleep(2000);
    }
    EXPECT_TRUE(r.ok()) << r.text();
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(isFifo(fifo));
    // Without a reader: refused at once, not a hang.
    r = writeFileAtomically(fifo, "picture");
    EXPECT_EQ(r.status, FileStatus::CannotWrite);
    EXPECT_EQ(r.reason, "er is geen apparaat of lezer aan de andere kant");
    EXPECT_TRUE(isFifo(fifo));

    // The null device, also through a link (as /dev/stdout leads to a terminal or pipe), with a
    // model and its results: the model goes into the device, no results file is made beside it.
    const std::string device = dir.at("mynull");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        fs::create_symlink("mynull", dir.path / "out.vdt");
        for (const std::string& path : {device, dir.at("out.vdt")}) {
            EXPECT_EQ(outputKind(path), OutputKind::Stream);
            EXPECT_TRUE(writeFileAtomically(path, "bytes")) << path;
            PendingFile pending;
            EXPECT_TRUE(pending.write(path, "more"));
            EXPECT_TRUE(pending.inPlace());
            EXPECT_TRUE(pending.commit());
            EXPECT_TRUE(fs::is_character_file(device)) << path;
        }
    }
    EXPECT_TRUE(writeFileAtomically("/dev/null", "nothing"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A socket is no output at all.
    const std::string socketPath = dir.at("s.pdf");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(outputKind(socketPath), OutputKind::Refused);
    r = writeFileAtomically(socketPath, "page");
    EXPECT_EQ(r.status, FileStatus::CannotWrite);
    EXPECT_EQ(r.reason, "het is geen gewoon bestand");
    EXPECT_TRUE(fs::is_socket(socketPath));
    ::close(sock);
    // No temporary file was left, nor any file beside the special ones.
    std::vector<std::string> expected{"f.png", "s.pdf"};
    if (fs::exists(fs::symlink_status(device))) expected = {"f.png", "mynull", "out.vdt", "s.pdf"};
    EXPECT_EQ(dir.names(), expected);
}

// A save that was killed left its temporary file; the next save of the same file removes it
// once it is an hour old, and nothing else.
TEST(AtomicFile, LeftoversOfAKilledSaveGoWithTheNextSave)
{
    Folder dir;
    auto make = [&](const std::string& name, int hoursAgo) {
        ASSERT_TRUE(writeFileAtomically(dir.at(name), "x"));
        const auto when = fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo);
        fs::last_write_time(dir.path / name, when);
    };
    make(".m.sol.Ab3xQz", 2);      // ours, old: goes
    make(".m.sol.Zz9876", 0);      // ours, but a save may be writing it now: stays
    make(".m.sol.backup", 2);      // lower-case letters alone: the user's own
    make(".m.sol.Ab3xQz7", 2);     // another name
    make(".other.sol.Ab3xQz", 2);  // another file's
    ASSERT_TRUE(writeFileAtomically(dir.at("m.sol"), "results"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".m.sol.Ab3xQz7", ".m.sol.Zz9876", ".m.sol.backup",
                                                     ".other.sol.Ab3xQz", "m.sol"}));
}

TEST(SaveSignalGuard, TerminationWaitsUntilTheFilesAreInPlace)
{
    Folder dir;
    ASSERT_TRUE(writeFileAtomically(dir.at("m.vdt"), "old model"));
    ASSERT_TRUE(writeFileAtomically(dir.at("m.sol"), "old results"));
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // The signal arrives between the writing of two files and their renaming.
        const int status = inChild([&] {
            SaveSignalGuard guard;
            PendingFile results, model;
            if (!results.write(dir.at("m.sol"), "new results") || !model.write(dir.at("m.vdt"), "new model"))
                ::_exit(3);
            ::raise(sig);
            if (guard.signalNoted() != sig) ::_exit(4);
            if (!results.commit() || !model.commit()) ::_exit(5);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << sig << ": exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(contents(dir.at("m.sol")), "new results") << sig;
        EXPECT_EQ(contents(dir.at("m.vdt")), "new model") << sig;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"m.sol", "m.vdt"})) << sig;
        ASSERT_TRUE(writeFileAtomically(dir.at("m.vdt"), "old model"));
    }

    // A signal the caller takes is not raised again; nested guards pass it on outward.
    SaveSignalGuard outer;
    {
        SaveSignalGuard inner;
        ::raise(SIGINT);
    }
    EXPECT_EQ(outer.takeSignal(), SIGINT);
}

}  // namespace
}  // namespace velda
