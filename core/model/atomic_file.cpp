/*
 * Replaces a file in two steps: `write` fills and flushes a uniquely named temporary file in the
 * target's folder, and `commit` renames it over the target. Both steps share `m_temporary`, which
 * holds a name only while there is a file to clean up, so `abandon` and the destructor can run at
 * any moment. System errors end as an errno value that `fail` turns into a Dutch reason.
 */
#include "core/model/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    default: return "systeemfout " + std::to_string(e) + " (" + std::strerror(e) + ")";
    }
}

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

FileResult PendingFile::write(const std::string& path, std::string_view bytes)
{
    // A second `write` on the same object drops the earlier file that was not committed.
    abandon();
    m_path = path;
    m_target = resolvedFilePath(path);
    if (m_target.empty()) {
        m_target = path;
        return fail(ELOOP);
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(m_target);
    if (fs::is_directory(target, ec)) return fail(EISDIR);
    // The same folder means the same file system, which `rename` needs. A bare name has no parent,
    // so `m.vdt` gives the pattern `./.m.vdt.XXXXXX`.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // `mkstemp` puts the chosen name over the X's, so it needs a writable buffer ending in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return fail(errno);
    m_temporary = name.data();

    // `mkstemp` creates the file for its owner alone, so the mode must be set here or every save
    // would narrow the permissions.
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0)
        (void)fchmod(fd, st.st_mode & 07777);
    else {
        // The mask can only be read by setting it, so it is put back at once. With mask 022 a new
        // file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, 0666 & ~mask);
    }

    const char* p = bytes.data();
    size_t left = bytes.size();
    // One call may take fewer bytes than asked, so the loop goes on from where it stopped. Empty
    // `bytes` skip it and give an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because `close` and `unlink` may change errno.
            const int saved = errno;
            ::close(fd);
            abandon();
            return fail(saved);
        }
        p += n;
        left -= size_t(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. `close` runs even after a failed flush, so the descriptor is released.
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
    // Also the answer to a second `commit`, since success and failure both clear the name.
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
