/*
 * Loads a whole regular file into memory under a byte limit and cuts such bytes into short lines
 * whose keys can be tested. The limit is checked against the file's size first and again while
 * reading, since the file can grow in between. LineReader holds only a view, so the bytes must
 * outlive it unchanged; its position and line number move forward with each successful call.
 */
#include "core/model/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "core/model/atomic_file.h"

namespace velda {

bool LineReader::next(std::string& line)
{
    if (m_pos >= m_bytes.size()) return false;
    line.clear();
    // Room for 255 bytes; in text mode a CR directly before LF is not seen.
    while (m_pos < m_bytes.size() && line.size() < kBufferSize - 1) {
        char c = m_bytes[m_pos];
        if (c == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n') {
            ++m_pos;
            c = '\n';
        }
        ++m_pos;
        line += c;
        if (c == '\n') break;
    }
    ++m_lineNumber;
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    // A 300-byte line plus LF arrives as two: the first call takes 255 bytes and returns 254, the
    // second takes 46 and returns 45. The check covers a line that starts with NUL, where nothing
    // is left to drop.
    if (!line.empty()) line.pop_back();
    return true;
}

bool matchesKey(std::string_view line, std::string_view key)
{
    // The length test comes first, so that reading the byte after the key stays inside the line.
    // Only the line's letters are put in lower case below, so the key must be given in lower case.
    if (line.size() < key.size() + 1 || line[key.size()] != '=') return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != key[i]) return false;
    }
    return true;
}

std::string inputLimitText(size_t bytes)
{
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

FileResult fileTooLarge(const std::string& path, size_t limit)
{
    FileResult r = FileResult::failure(FileStatus::FormatError, MsgFileTooLarge, {path, inputLimitText(limit)});
    r.path = path;
    return r;
}

FileResult readFileBytes(const std::string& path, std::string& bytes, size_t limit)
{
    auto fail = [&](bool opened, int e) {
        return opened ? FileResult::cannotRead(path, fileErrorReason(e))
                      : FileResult::cannotOpen(path, fileErrorReason(e));
    };
    // Without waiting: a FIFO opens at once, and is then refused as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(false, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : ENOTBLK;
        ::close(fd);
        return fail(false, e);
    }
    if (uint64_t(st.st_size) > limit) {
        ::close(fd);
        return fileTooLarge(path, limit);
    }
    std::string out;
    out.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            const int e = errno;
            ::close(fd);
            return fail(true, e);
        }
        if (out.size() + size_t(n) > limit) {  // grown since it was measured
            ::close(fd);
            return fileTooLarge(path, limit);
        }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    // Handed over only here, so a failed read leaves the caller's bytes as they were.
    bytes = std::move(out);
    return FileResult::done(path);
}

}  // namespace velda
