#pragma once
// Line reading of the program's own text files (model, parameter and palette files).
#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/file_result.h"

namespace velda {

/// Splits file bytes into lines as a 256-byte line buffer does: CR LF counts as one line end,
/// a line holds at most 255 bytes including its end, and the last byte read is dropped as the
/// line end whatever it is (so an unterminated last line loses its last character, and a longer
/// line is taken as several). Text after a NUL byte in a line is ignored, as in a C string.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

    /// The next line without its line end; false at the end of the file.
    bool next(std::string& line);
    /// Number of lines read so far (the line number of the last line returned, from 1).
    long lineNumber() const { return m_lineNumber; }

    static constexpr size_t kBufferSize = 256;

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
    long m_lineNumber = 0;
};

/// True when `line` starts with the 4-letter key and "=", compared without regard to case.
bool matchesKey(std::string_view line, std::string_view key);

/// The most a reader of the program's own files takes: 64 MiB, several times what a model at the
/// largest capacities (65 535 planes per axis, 65 535 blocks) holds.
inline constexpr size_t kMaxInputFileBytes = size_t(64) << 20;

/// The limit of a reader as the refusal names it ("64 MB").
std::string inputLimitText(size_t bytes);

/// Reads a whole file into `bytes`. Cannot open (message 292, the reason in Dutch) when it cannot
/// be opened, is a folder, or is no regular file (a device, FIFO or socket, which could give
/// bytes without end or wait for ever: it is not read at all); cannot open with message 1006
/// when it was opened and reading failed; a format error with message 1352 when the file holds
/// more than `limit` bytes, found before they are read.
FileResult readFileBytes(const std::string& path, std::string& bytes, size_t limit = kMaxInputFileBytes);

/// The refusal of a file of more than `limit` bytes (message 1352).
FileResult fileTooLarge(const std::string& path, size_t limit);

}  // namespace velda
