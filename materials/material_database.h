#pragma once
// The material database files (*.mlb) of the Materials folder: groups of materials with their
// names, thermal conductivity, fill pattern and further building-physics properties.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/file_result.h"

namespace velda {

/// Names in the four languages of the files, by their keys NE, NN, NF and ND.
enum MaterialLanguage : int { LanguageEnglish = 0, LanguageDutch = 1, LanguageFrench = 2, LanguageGerman = 3 };

struct MaterialRecord {
    std::string id;                    ///< the name of its section
    std::string name;                  ///< the Dutch name, else the last other-language name of the section
    std::array<std::string, 4> names;  ///< the last name given per language, by MaterialLanguage
    std::string comment;               ///< the C0..C9 entries in order, each followed by CR LF

    double la = 0;                  ///< thermal conductivity λ, W/(m·K)
    double re = 0;                  ///< thermal resistance R, m²·K/W
    double di = 0;                  ///< thickness d, m
    double ro = 0;                  ///< density ρ, kg/m³
    double ce = 0;                  ///< specific heat capacity c, J/(kg·K)
    double mu = 0;                  ///< vapour resistance factor µ
    double md = 0;                  ///< equivalent air layer thickness µd, m
    int32_t cp = 0;                 ///< the value labelled "hup [-]"
    double wc = 0, wm = 0, wa = 0;  ///< moisture contents wc, wm, wa, kg/m³
    double kt = 0, ka = 0, kr = 0;  ///< solar transmittance τs, absorptance αs, reflectance ρs
    int32_t pa = 0;                 ///< fill pattern number, an index into the pattern list
    double e1 = -1, e2 = -1;        ///< emissivities ε1, ε2; −1 when not given
    double r1 = -1, r2 = -1;        ///< reflectances ρ1, ρ2; −1 when not given
    double nu = -1;                 ///< the value labelled "Nu [-]"; −1 when not given
    double hr = -1;                 ///< the value labelled "hrb [W/m²K]", W/(m²·K); −1 when not given
};

struct MaterialGroup {
    std::string id;    ///< the name of its section
    std::string name;  ///< chosen as for materials
    std::array<std::string, 4> names;
    std::vector<MaterialRecord> materials;  ///< in the order of their sections
};

struct MaterialDatabase {
    std::string fileName;               ///< file name with extension
    std::string comment;                ///< GENERAL/COMMENT
    std::vector<MaterialGroup> groups;  ///< in the order of their sections

    size_t materialCount() const;
};

/// Reads a database from the bytes of a file. Sections whose name begins with "G" (but
/// "GENERAL") are groups; every other section is a material, kept when its GROUP entry names a
/// group of the file and skipped otherwise.
MaterialDatabase parseMaterialDatabase(std::string_view bytes, std::string fileName);

/// The result of reading the Materials folder.
struct MaterialDatabaseList {
    static constexpr size_t kMaxDatabases = 100;

    std::vector<MaterialDatabase> databases;  ///< in file-name order
    std::string searchPattern;                ///< the full path searched, ending in "*.mlb"
    size_t filesFound = 0;                    ///< database files in the folder
    std::vector<std::string> unreadable;      ///< listed files that could not be opened
    std::vector<std::string> leftOut;         ///< files beyond the first 100, not read

    /// No database file was found: the program cannot go on.
    bool notFound() const { return filesFound == 0; }
    /// Done when a file was found; else cannot open, with message 142 followed by the search
    /// pattern.
    FileResult result() const;
};

/// Reads the database files of a folder: the regular files whose name ends in ".mlb" (in any
/// case), in file-name order, at most 100 of them. A file that cannot be opened is left out.
MaterialDatabaseList loadMaterialDatabases(const std::string& folder);

}  // namespace velda
