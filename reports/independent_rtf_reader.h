#pragma once
// Test support: reads a Rich Text document back with pandoc, a reader that shares no code with
// ours, so that the tests check what another program makes of our files.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velda::test {

/// What pandoc makes of `document` in one of its output formats ("plain", "native", ...);
/// empty when pandoc is not installed.
inline std::optional<std::string> convertRtfIndependently(const std::string& document, const std::string& format)
{
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) return std::nullopt;
    const auto path = std::filesystem::temp_directory_path() / ("velda_rtf_" + std::to_string(::getpid()) + ".rtf");
    std::ofstream(path, std::ios::binary) << document;
    const std::string command = "pandoc -f rtf -t " + format + " --wrap=none '" + path.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string text;
    char buf[4096];
    for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    if (pipe) ::pclose(pipe);
    std::filesystem::remove(path);
    return text;
}

/// The paragraphs pandoc finds in `document` as UTF-8 lines, blanks collapsed as every Rich Text
/// reader shows them, empty paragraphs left out; empty when pandoc is not installed.
inline std::optional<std::vector<std::string>> readRtfIndependently(const std::string& document)
{
    const auto text = convertRtfIndependently(document, "plain");
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

/// The non-empty lines of a report's plain text with runs of blanks collapsed to one and
/// leading and trailing blanks removed: what a Rich Text reader is expected to return.
inline std::vector<std::string> collapsedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string out;
        for (char c : line) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        if (!out.empty()) lines.push_back(out);
    }
    return lines;
}

}  // namespace velda::test
