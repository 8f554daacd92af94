/*
 * Turns sectioned text into groups of materials and gathers the databases of a folder.
 * parseMaterialDatabase passes over the sections twice, first for the groups and then for the
 * materials, so a material may stand before the group it names. loadMaterialDatabases selects,
 * sorts and limits the files before it parses them, and records those it could not read or left
 * out. MaterialDatabaseList::result then turns the outcome of the search into a status with a
 * message.
 */
#include "materials/material_database.h"

#include <algorithm>
#include <filesystem>

#include "core/model/line_reader.h"
#include "core/model/messages.h"
#include "core/model/number_format.h"
#include "materials/sectioned_text.h"

namespace velda {

namespace {

/// The leading decimal number of a value, 0 when there is none.
double leadingReal(std::string_view value) { return scanReal(value).value_or(0.0); }

// Only the leading whole number counts: "7.9" gives 7, and a value without a number gives 0.
int32_t leadingInt(std::string_view value) { return scanInt(value).value_or(0); }

/// The language of a name key (NE, NN, NF, ND by its first two characters), or −1.
int nameLanguage(std::string_view key2)
{
    if (key2 == "NE") return LanguageEnglish;
    if (key2 == "NN") return LanguageDutch;
    if (key2 == "NF") return LanguageFrench;
    if (key2 == "ND") return LanguageGerman;
    return -1;
}

/// Collects the names of a section: the Dutch one is shown; without it (or when empty) the name
/// of the last other-language entry.
class NameChooser {
public:
    // Returns false when the key is no name key, so that the caller can try it as a property. The
    // last entry wins per language, and m_other follows file order whatever the language: NE=Steel
    // and then NF=Acier leaves Acier as the fallback.
    bool take(std::string_view key2, const std::string& value, std::array<std::string, 4>& names)
    {
        const int lang = nameLanguage(key2);
        if (lang < 0) return false;
        names[size_t(lang)] = value;
        if (lang == LanguageDutch)
            m_dutch = value;
        else
            m_other = value;
        return true;
    }
    std::string chosen() const { return m_dutch.empty() ? m_other : m_dutch; }

private:
    std::string m_dutch, m_other;
};

// The test is case-sensitive: "Glas" is a group, while "g12" counts as a material section.
bool isGroupSection(const std::string& name) { return !name.empty() && name[0] == 'G' && name != "GENERAL"; }

// key2 must hold at least two characters, since key2[1] is read below; the caller skips shorter
// keys. Unknown keys are ignored.
void applyProperty(MaterialRecord& m, std::string_view key2, const std::string& value)
{
    struct Real {
        const char* key;
        double MaterialRecord::*field;
    };
    // Pairs each key with the member it fills, so a further decimal property needs only a row here
    // and a field in MaterialRecord.
    static constexpr Real reals[] = {
        {"LA", &MaterialRecord::la}, {"RE", &MaterialRecord::re}, {"DI", &MaterialRecord::di},
        {"RO", &MaterialRecord::ro}, {"CE", &MaterialRecord::ce}, {"MU", &MaterialRecord::mu},
        {"MD", &MaterialRecord::md}, {"WC", &MaterialRecord::wc}, {"WM", &MaterialRecord::wm},
        {"WA", &MaterialRecord::wa}, {"KT", &MaterialRecord::kt}, {"KA", &MaterialRecord::ka},
        {"KR", &MaterialRecord::kr}, {"E1", &MaterialRecord::e1}, {"E2", &MaterialRecord::e2},
        {"R1", &MaterialRecord::r1}, {"R2", &MaterialRecord::r2}, {"NU", &MaterialRecord::nu},
        {"HR", &MaterialRecord::hr},
    };
    for (const Real& r : reals)
        if (key2 == r.key) {
            m.*r.field = leadingReal(value);
            return;
        }
    if (key2 == "CP") {
        m.cp = leadingInt(value);
    } else if (key2 == "PA") {
        m.pa = leadingInt(value);
    } else if (key2[0] == 'C' && key2[1] >= '0' && key2[1] <= '9') {
        // Lines are added in file order, not by their digit, so C1 before C0 stays that way round.
        m.comment += value;
        m.comment += "\r\n";
    }
}

}  // namespace

size_t MaterialDatabase::materialCount() const
{
    size_t n = 0;
    for (const MaterialGroup& g : groups) n += g.materials.size();
    return n;
}

MaterialDatabase parseMaterialDatabase(std::string_view bytes, std::string fileName)
{
    const SectionedText text = SectionedText::parse(bytes);
    MaterialDatabase db;
    db.fileName = std::move(fileName);
    if (const TextSection* general = text.find("GENERAL")) db.comment = general->value("COMMENT").value_or("");

    for (const TextSection& s : text.sections()) {
        if (!isGroupSection(s.name)) continue;
        MaterialGroup g;
        g.id = s.name;
        NameChooser names;
        for (const TextEntry& e : s.entries)
            if (e.key.size() >= 2) names.take(std::string_view(e.key).substr(0, 2), e.value, g.names);
        g.name = names.chosen();
        db.groups.push_back(std::move(g));
    }

    for (const TextSection& s : text.sections()) {
        // The capital G skips the groups and GENERAL alike; sections without a name are dropped
        // too.
        if (s.name.empty() || s.name[0] == 'G') continue;
        const std::string groupId = s.value("GROUP").value_or("");
        auto group =
            std::find_if(db.groups.begin(), db.groups.end(), [&](const MaterialGroup& g) { return g.id == groupId; });
        // A missing GROUP entry gives an empty id, which matches no group because group sections
        // have non-empty names. If two groups share an id, the first one gets the material.
        if (group == db.groups.end()) continue;
        MaterialRecord m;
        m.id = s.name;
        NameChooser names;
        for (const TextEntry& e : s.entries) {
            if (e.key.size() < 2) continue;
            // Two characters decide, so LAMBDA=1.0 is read as LA.
            const std::string_view key2 = std::string_view(e.key).substr(0, 2);
            if (!names.take(key2, e.value, m.names)) applyProperty(m, key2, e.value);
        }
        m.name = names.chosen();
        // The iterator is still valid here because this pass adds nothing to db.groups.
        group->materials.push_back(std::move(m));
    }
    return db;
}

FileResult MaterialDatabaseList::result() const
{
    FileResult r = FileResult::done(searchPattern);
    // Only an empty search is a failure; files that could not be read leave the status at done.
    if (!notFound()) return r;
    r.status = FileStatus::CannotOpen;
    r.addText(MsgMaterialDatabaseNotFound, formatMessage(MsgMaterialDatabaseNotFound) + "\n" + searchPattern);
    return r;
}

MaterialDatabaseList loadMaterialDatabases(const std::string& folder)
{
    namespace fs = std::filesystem;
    MaterialDatabaseList list;
    // Serves the message in result; the loop below compares the extensions itself.
    list.searchPattern = (fs::path(folder) / "*.mlb").string();

    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code overloads a missing or unreadable folder ends the loop instead of
    // throwing, and the list then reports notFound if nothing was collected.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string ext = p.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        // Kept apart from ec, so that a failed check of one entry does not end the whole loop.
        std::error_code fileEc;
        if (ext == ".mlb" && it->is_regular_file(fileEc)) files.push_back(p);
    }
    // Directory order is unspecified, so sorting must come before the cut to make the choice of
    // files repeatable. The comparison is case-sensitive: "B.mlb" comes before "a.mlb".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    list.filesFound = files.size();
    // Has to run before the resize below, which discards these paths.
    for (size_t i = MaterialDatabaseList::kMaxDatabases; i < files.size(); ++i)
        list.leftOut.push_back(files[i].string());
    if (files.size() > MaterialDatabaseList::kMaxDatabases) files.resize(MaterialDatabaseList::kMaxDatabases);

    for (const fs::path& p : files) {
        std::string bytes;
        if (!readFileBytes(p.string(), bytes)) {
            list.unreadable.push_back(p.string());
            continue;
        }
        list.databases.push_back(parseMaterialDatabase(bytes, p.filename().string()));
    }
    return list;
}

}  // namespace velda
