#include "core/model/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/model/save_signal_guard.h"

namespace velda {

std::string resolvedFilePath(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path p(path);
    // As many links as the system itself follows before it gives up with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(p, ec);
        // A name that does not exist is no link either, so a dangling link ends here with the file
        // it names.
        if (ec || !fs::is_symlink(st)) return p.string();
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return p.string();
        // A relative link counts from the link's own folder, not from the working directory:
        // `/d/c.txt` linking to `b.txt` gives `/d/b.txt`.
        p = target.is_absolute() || !p.has_parent_path() ? target : p.parent_path() / target;
    }
    return {};
}

std::string fileErrorReason(int e)
{
    switch (e) {
    case ENOSPC: return "de schijf is vol";
#ifdef EDQUOT
    case EDQUOT: return "de schijfruimte van de gebruiker is op";
#endif
    case EFBIG: return "het bestand wordt groter dan is toegestaan";
    case EROFS: return "het bestandssysteem is alleen-lezen";
    case EACCES:
    case EPERM: return "geen toestemming";
    case ENOENT: return "de map of het bestand bestaat niet";
    case ENOTDIR: return "een deel van het pad is geen map";
    case EISDIR: return "het is een map";
    case ELOOP: return "te veel symbolische koppelingen";
    case ENAMETOOLONG: return "de naam is te lang";
    case EIO: return "invoer-/uitvoerfout van het apparaat";
    case EMFILE:
    case ENFILE: return "te veel open bestanden";
    case ENOMEM: return "onvoldoende geheugen";
    case EBUSY:
    case ETXTBSY: return "het bestand is in gebruik";
    case EXDEV: return "het bestand staat op een ander bestandssysteem";
    case ENXIO: return "er is geen apparaat of lezer aan de andere kant";
    case EPIPE: return "de lezer aan de andere kant is gestopt";
    case ENOTBLK:
    case ENOTSOCK: return "het is geen gewoon bestand";
    default: return "systeemfout " + std::to_string(e) + " (" + std::strerror(e) + ")";
    }
}

OutputKind outputKind(const std::string& path)
{
    // stat follows every link, also the kernel's own (/dev/stdout → /proc/self/fd/1 → a pipe).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return OutputKind::File;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return OutputKind::Stream;
    return OutputKind::Refused;
}

namespace {

/// Seconds after which a temporary file of ours is taken for one that an ended process left.
constexpr long kLeftoverAge = 3600;

/// Removes the temporary files named `prefix` + 6 characters in `folder` that belong to this
/// user and were last written more than an hour ago: what a save that was killed left behind.
/// A save running at the same time writes its file all the while, so it is never that old.
void removeLeftovers(const std::filesystem::path& folder, const std::string& prefix)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    const time_t now = ::time(nullptr);
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // mkstemp's letters and digits; a name of lower-case letters alone (".x.vdt.backup") is
        // more likely the user's own than one of ours.
        const std::string tail = name.substr(prefix.size());
        if (tail.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos ||
            tail.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
                std::string::npos)
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now - st.st_mtime > kLeftoverAge) (void)::unlink(it->path().c_str());
    }
}

}  // namespace

// Names `m_path`, the path the caller gave, and not the file a link led to.
FileResult PendingFile::fail(int errnoValue) const
{
    return FileResult::cannotWrite(m_path, fileErrorReason(errnoValue));
}

void PendingFile::abandon()
{
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

FileResult PendingFile::writeInPlace(std::string_view bytes)
{
    // Without waiting for a reader: a FIFO that nobody reads is an error, not a hang.
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const char* p = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            return fail(saved);
        }
        p += n;
        left -= size_t(n);
    }
    if (::close(fd) != 0 && errno != EINTR) return fail(errno);
    return FileResult::done(m_path);
}

FileResult PendingFile::write(const std::string& path, std::string_view bytes)
{
    abandon();
    m_path = path;
    m_inPlace = false;
    switch (outputKind(path)) {
    case OutputKind::Stream:
        m_target = path;
        m_inPlace = true;
        return writeInPlace(bytes);
    case OutputKind::Refused: m_target = path; return fail(ENOTBLK);
    case OutputKind::File: break;
    }
    m_target = resolvedFilePath(path);
    if (m_target.empty()) {
        m_target = path;
        return fail(ELOOP);
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(m_target);
    if (fs::is_directory(target, ec)) return fail(EISDIR);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = "." + target.filename().string() + ".";
    removeLeftovers(folder, prefix);
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return fail(errno);
    m_temporary = name.data();

    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0)
        (void)fchmod(fd, st.st_mode & 07777);
    else {
        const mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, 0666 & ~mask);
    }

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            abandon();
            return fail(saved);
        }
        p += n;
        left -= size_t(n);
    }
    const int synced = ::fsync(fd);
    const int syncError = errno;
    const int closed = ::close(fd);
    if (synced != 0 || closed != 0) {
        const int saved = synced != 0 ? syncError : errno;
        abandon();
        return fail(saved);
    }
    return FileResult::done(path);
}

FileResult PendingFile::commit()
{
    if (m_inPlace) return FileResult::done(m_path);
    if (m_temporary.empty()) return fail(ENOENT);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int saved = errno;
        abandon();
        return fail(saved);
    }
    m_temporary.clear();
    return FileResult::done(m_path);
}

FileResult writeFileAtomically(const std::string& path, std::string_view bytes)
{
    // A signal that would end the program waits until the file is in place, and a file size
    // limit is a write error rather than the end of the program.
    SaveSignalGuard signals;
    // Declared after the guard and so destroyed before it: a leftover temporary file is gone
    // before a held signal can end the program.
    PendingFile file;
    FileResult written = file.write(path, bytes);
    return written.ok() ? file.commit() : written;
}

}  // namespace velda
