#include "core/model/line_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
    if (!line.empty()) line.pop_back();
    return true;
}

bool matchesKey(std::string_view line, std::string_view key)
{
    if (line.size() < key.size() + 1 || line[key.size()] != '=') return false;
    for (size_t i = 0; i < key.size(); ++i)
    {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != key[i]) return false;
    }
    return true;
}

bool readFileBytes(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    bytes = std::move(ss).str();
    return true;
}

}  // namespace velda
