#include "core/document/neighbour_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "materials/test_folder.h"
namespace velda {
namespace {

namespace fs = std::filesystem;

using Folder = test::TestFolder;

TEST(NeighbourFile, GoesRoundTheFolderInNameOrder)
{
    Folder dir;
    for (const char* n : {"b.vdt", "c.vdt", "a.vdt"}) dir.write(n, "x");
    struct Case {
        const char* from;
        bool next;
        const char* to;
    };
    for (const Case& c : {Case{"a.vdt", true, "b.vdt"}, Case{"b.vdt", true, "c.vdt"}, Case{"c.vdt", true, "a.vdt"},
                          Case{"a.vdt", false, "c.vdt"}, Case{"c.vdt", false, "b.vdt"}})
        EXPECT_EQ(neighbourModelFile(dir.at(c.from), c.next), dir.at(c.to)) << c.from << (c.next ? " next" : " prev");

    // The only model file of its folder is its own neighbour.
    Folder alone;
    alone.write("only.vdt", "x");
    EXPECT_EQ(neighbourModelFile(alone.at("only.vdt"), true), alone.at("only.vdt"));
}

TEST(NeighbourFile, ListsOnlyVisibleModelFiles)
{
    Folder dir;
    // By byte order capitals come first; the extension counts in any capitals.
    for (const char* n : {"a.vdt", "B.VDT", "c.vdt", ".hidden.vdt", "notes.txt", "vdt", "d.vdt.bak"}) dir.write(n, "x");
    fs::create_directory(dir.at("folder.vdt"));
    fs::create_symlink(dir.at("a.vdt"), dir.at("link.vdt"));
    fs::create_symlink(dir.at("nothing"), dir.at("broken.vdt"));
    EXPECT_EQ(neighbourModelFile(dir.at("B.VDT"), true), dir.at("a.vdt"));
    EXPECT_EQ(neighbourModelFile(dir.at("B.VDT"), false), dir.at("link.vdt"));
    EXPECT_EQ(neighbourModelFile(dir.at("c.vdt"), true), dir.at("link.vdt"));
    EXPECT_EQ(neighbourModelFile(dir.at("link.vdt"), true), dir.at("B.VDT"));
}

TEST(NeighbourFile, AnUnlistedNameReopensTheSameFile)
{
    Folder dir;
    for (const char* n : {"a.vdt", "b.vdt", ".hidden.vdt"}) dir.write(n, "x");
    // A name in other capitals than the folder shows, a file that is gone, a hidden file, a
    // folder that does not exist, an empty path.
    for (const std::string& p :
         {dir.at("A.vdt"), dir.at("gone.vdt"), dir.at(".hidden.vdt"), dir.at("no/a.vdt"), std::string()}) {
        EXPECT_EQ(neighbourModelFile(p, true), p);
        EXPECT_EQ(neighbourModelFile(p, false), p);
    }
}

TEST(NeighbourFile, AnswersAnAbsolutePath)
{
    Folder dir;
    for (const char* n : {"a.vdt", "b.vdt"}) dir.write(n, "x");
    fs::create_directory(dir.at("sub"));
    EXPECT_EQ(neighbourModelFile(dir.at("sub/.././a.vdt"), true), dir.at("b.vdt"));
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(neighbourModelFile("b.vdt", true), dir.at("a.vdt"));
    fs::current_path(here);
}

}  // namespace
}  // namespace velda
