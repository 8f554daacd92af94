#pragma once
// A temporary folder for the readers' tests, removed with its contents.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velda::test {

class TestFolder {
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velda-materials-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string path() const { return m_path.string(); }
    /// The path of a name in the folder.
    std::string at(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path p = m_path / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    std::filesystem::path m_path;
};

}  // namespace velda::test
