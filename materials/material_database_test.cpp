/*
 * Checks the reading of material databases at two levels: text literals handed to the parser, and
 * folders handed to the loader. The loader first meets temporary folders filled by the tests,
 * which fix the file filter, the order and the limit of 100, and then the data folder of the
 * source tree. The two tests of that folder check data as much as code, so an edit of the data
 * files can fail them. Sizes and pointers are asserted ahead of the lines that index or
 * dereference them, and that order must stay.
 */
#include "materials/material_database.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "materials/pattern_list.h"
#include "materials/test_folder.h"

namespace velda {
namespace {

using test::TestFolder;

// Compares the chosen display name, not the section id; the first match wins and null means none.
// The pointer leads into `db`, so it is valid only while that database lives unchanged.
const MaterialGroup* findGroup(const MaterialDatabase& db, const std::string& name)
{
    for (const MaterialGroup& g : db.groups)
        if (g.name == name) return &g;
    return nullptr;
}

TEST(MaterialDatabase, GroupAndMaterialOfTheExample)
{
    // The lines end with CR LF here and with LF alone in the next test, so both line ends are
    // covered.
    const MaterialDatabase db = parseMaterialDatabase(
        "[GENERAL]\r\nCOMMENT=Test database\r\n"
        "[G1]\r\nNN=Isolatie\r\n"
        "[M1]\r\nGROUP=G1\r\nNN=Minerale wol\r\nLA=0.04\r\nPA=5\r\n",
        "test.mlb");
    EXPECT_EQ(db.fileName, "test.mlb");
    EXPECT_EQ(db.comment, "Test database");
    ASSERT_EQ(db.groups.size(), 1u);
    const MaterialGroup& g = db.groups[0];
    EXPECT_EQ(g.id, "G1");
    EXPECT_EQ(g.name, "Isolatie");
    ASSERT_EQ(g.materials.size(), 1u);
    const MaterialRecord& m = g.materials[0];
    EXPECT_EQ(m.name, "Minerale wol");
    EXPECT_DOUBLE_EQ(m.la, 0.04);
    EXPECT_EQ(m.pa, 5);
    // Values not given: 0, and −1 for the emissivities, reflectances, Nu and hrb.
    EXPECT_EQ(m.ro, 0);
    EXPECT_EQ(m.cp, 0);
    EXPECT_EQ(m.e1, -1);
    EXPECT_EQ(m.r2, -1);
    EXPECT_EQ(m.nu, -1);
    EXPECT_EQ(m.hr, -1);
}

TEST(MaterialDatabase, SectionKindsNamesAndKeys)
{
    // The first letter is tested with case: "Glas" is a group, "g12" a material. GENERAL stands
    // last here and first in the test above, so its place must not matter.
    const MaterialDatabase db = parseMaterialDatabase(
        "[Glas]\nNE=Glass\n"
        "[G2]\nNE=Metals\nNF=Metaux\nNN=\n"
        "[g12]\nGROUP=Glas\nNE=Float glass\nLAMBDA=1.0\n"
        "[M2]\nGROUP=G9\nNN=Nowhere\n"
        "[M3]\nGROUP=G2\nNE=Steel\nNF=Acier\nLA=50 W/mK\nRO=7800\nCE=450\nMU=abc\nCP=3\n"
        "C0=first\nC1=second\nE1=0.9\nHR=4.5\nPA=7.9\nKT=0,5\nX=1\nL=2\n"
        "[GENERAL]\nCOMMENT=c\n",
        "x.mlb");
    ASSERT_EQ(db.groups.size(), 2u);  // Glas and G2; GENERAL is neither group nor material
    EXPECT_EQ(db.groups[0].id, "Glas");
    EXPECT_EQ(db.groups[0].name, "Glass");
    EXPECT_EQ(db.groups[1].name, "Metaux");  // empty NN: the last other name

    // g12 is a material section; LAMBDA is taken as LA.
    ASSERT_EQ(db.groups[0].materials.size(), 1u);
    EXPECT_EQ(db.groups[0].materials[0].id, "g12");
    EXPECT_DOUBLE_EQ(db.groups[0].materials[0].la, 1.0);

    // M2 names no group of the file and appears nowhere.
    EXPECT_EQ(db.materialCount(), 2u);
    ASSERT_EQ(db.groups[1].materials.size(), 1u);
    const MaterialRecord& steel = db.groups[1].materials[0];
    EXPECT_EQ(steel.name, "Acier");  // NF comes after NE
    EXPECT_EQ(steel.names[LanguageEnglish], "Steel");
    // "50 W/mK" gives 50: the text after the leading number is ignored. The later entry L=2 must
    // not overwrite it.
    EXPECT_DOUBLE_EQ(steel.la, 50);
    EXPECT_DOUBLE_EQ(steel.ro, 7800);
    EXPECT_DOUBLE_EQ(steel.ce, 450);
    EXPECT_EQ(steel.mu, 0);  // no leading number
    EXPECT_EQ(steel.cp, 3);
    // Each part ends in CR LF although this input uses LF alone, so the line ends are added and
    // not copied from the file.
    EXPECT_EQ(steel.comment, "first\r\nsecond\r\n");
    EXPECT_DOUBLE_EQ(steel.e1, 0.9);
    EXPECT_EQ(steel.e2, -1);
    EXPECT_DOUBLE_EQ(steel.hr, 4.5);
    // An integer field stops at the decimal point: 7.9 gives 7, not 8.
    EXPECT_EQ(steel.pa, 7);
    EXPECT_DOUBLE_EQ(steel.kt, 0);  // a decimal comma ends the number
}

TEST(MaterialDatabase, FolderListing)
{
    TestFolder dir;
    MaterialDatabaseList none = loadMaterialDatabases(dir.path());
    EXPECT_TRUE(none.notFound());
    EXPECT_EQ(none.result().status, FileStatus::CannotOpen);
    // Compares the whole message list, so the number, the wording and the searched path are all
    // fixed here.
    EXPECT_EQ(none.result().messages,
              (std::vector<Message>{{MsgMaterialDatabaseNotFound,
                                     "Material database not found.\nProgram exiting.\n" + dir.path() + "/*.mlb"}}));
    EXPECT_TRUE(loadMaterialDatabases(dir.path() + "/missing").notFound());

    // Written out of name order, with one extension in capitals. "A.MLB" comes before "b.mlb"
    // whether or not case counts.
    dir.write("b.mlb", "[G1]\nNN=B\n");
    dir.write("A.MLB", "[G1]\nNN=A\n");
    dir.write("c.txt", "[G1]\nNN=C\n");
    std::filesystem::create_directory(dir.path() + "/d.mlb");  // a folder is no database
    const MaterialDatabaseList list = loadMaterialDatabases(dir.path());
    EXPECT_FALSE(list.notFound());
    EXPECT_TRUE(list.result().ok());
    EXPECT_TRUE(list.result().messages.empty());
    ASSERT_EQ(list.databases.size(), 2u);
    EXPECT_EQ(list.databases[0].fileName, "A.MLB");
    EXPECT_EQ(list.databases[1].fileName, "b.mlb");
    EXPECT_EQ(list.databases[1].groups.at(0).name, "B");
}

TEST(MaterialDatabase, AtMostHundredFiles)
{
    TestFolder dir;
    for (int i = 0; i < 102; ++i) {
        char name[16];
        // Three digits with leading zeros make name order equal number order, so the first 100
        // names are db000 to db099. Such a name takes 9 characters and its terminator, within the
        // 16 of the buffer.
        snprintf(name, sizeof name, "db%03d.mlb", i);
        dir.write(name, "[G1]\nNN=x\n");
    }
    const MaterialDatabaseList list = loadMaterialDatabases(dir.path());
    // Counts the files read and those left out: 100 + 2.
    EXPECT_EQ(list.filesFound, 102u);
    ASSERT_EQ(list.databases.size(), 100u);
    EXPECT_EQ(list.databases.back().fileName, "db099.mlb");
    ASSERT_EQ(list.leftOut.size(), 2u);
    EXPECT_EQ(std::filesystem::path(list.leftOut[0]).filename(), "db100.mlb");
}

TEST(ShippedMaterials, DatabasesHoldUsableMaterials)
{
    const std::string data = std::string(VELDA_SOURCE_DIR) + "/data";
    PatternList patterns;
    // Must succeed before the materials are looked at: a failed load would leave the 16 default
    // patterns, and the upper limit for `pa` below would be wrong.
    ASSERT_TRUE(loadPatterns(data + "/Patterns.pat", patterns));
    const MaterialDatabaseList list = loadMaterialDatabases(data + "/Materials");
    ASSERT_FALSE(list.notFound());
    EXPECT_TRUE(list.unreadable.empty());
    size_t materials = 0;
    for (const MaterialDatabase& db : list.databases) {
        EXPECT_FALSE(db.comment.empty()) << db.fileName;
        // Started anew for each database: an id may recur in another file, but not in two groups
        // of the same one.
        std::set<std::string> ids;
        for (const MaterialGroup& g : db.groups) {
            EXPECT_FALSE(g.name.empty()) << g.id;
            EXPECT_FALSE(g.materials.empty()) << g.id;
            for (const MaterialRecord& m : g.materials) {
                SCOPED_TRACE(db.fileName + " " + m.id);
                EXPECT_TRUE(ids.insert(m.id).second);
                EXPECT_FALSE(m.names[LanguageDutch].empty());
                EXPECT_FALSE(m.names[LanguageEnglish].empty());
                // A material without a conductivity keeps the default 0 and fails here.
                EXPECT_GT(m.la, 0);
                // Pattern numbers start at 1, so a material without a PA entry, left at 0, fails
                // as well.
                EXPECT_GE(m.pa, 1);
                EXPECT_LE(m.pa, patterns.count());
                ++materials;
            }
        }
    }
    EXPECT_GE(materials, 40u);
    // Values of the design tables that the program loads into colours.
    const MaterialDatabase& db = list.databases.at(0);
    const MaterialGroup* metals = findGroup(db, "Metalen");
    ASSERT_NE(metals, nullptr);
    bool aluminium = false;
    // The flag stays false when no material has this name, so a missing entry fails like a wrong
    // value.
    for (const MaterialRecord& m : metals->materials)
        if (m.names[LanguageEnglish] == "Aluminium alloy") aluminium = m.la == 160;
    EXPECT_TRUE(aluminium);
}

TEST(ShippedMaterials, DutchNamesCarryTheirDiaeresis)
{
    // The files are Windows-1252: "ë" is the byte 0xEB. "geexpandeerd" is no Dutch word.
    const MaterialDatabaseList list = loadMaterialDatabases(std::string(VELDA_SOURCE_DIR) + "/data/Materials");
    std::set<std::string> names;
    for (const MaterialDatabase& db : list.databases)
        for (const MaterialGroup& g : db.groups)
            for (const MaterialRecord& m : g.materials) {
                std::string lower = m.names[LanguageDutch];
                // The cast is needed for bytes such as 0xEB, which are negative where char is
                // signed; std::tolower is undefined for negative values other than EOF.
                for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(lower.find("geexpand"), std::string::npos) << m.names[LanguageDutch];
                names.insert(m.names[LanguageDutch]);
            }
    // The names are expected in the bytes of the file, so the letter is one byte here; typed into
    // a UTF-8 source it would be two.
    const char e = '\xEB';
    EXPECT_TRUE(names.count(std::string("Ge") + e + "xpandeerd polystyreen (EPS)"));
    EXPECT_TRUE(names.count(std::string("Kurk, ge") + e + "xpandeerd"));
}

}  // namespace
}  // namespace velda
