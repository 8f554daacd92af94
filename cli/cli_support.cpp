/*
 * Gives the commands a common way to load a model, report failures and handle text and paths. A
 * command takes a store from makeStore, lays a CliDocument over it and calls open, which fills
 * that store and sends messages through the sink to the error stream. Failures leave as
 * exceptions: UsageError for a bad option value, RefusedError for the rest, with an empty text
 * when the messages are already printed. The text and path helpers keep no state.
 */
#include "cli/cli_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <ostream>

#include "cli/cli_command.h"
#include "core/model/atomic_file.h"
#include "core/model/colour_palette.h"
#include "core/model/model_store.h"

namespace velda::cli {

void StreamMessageSink::show(int, const std::string& text)
{
    // Messages name files, whose names may hold control characters: escaped as model texts are.
    m_err << terminalText(text, true) << '\n';
    // Messages of showResult are counted too, as they pass through here.
    ++m_count;
}

void StreamMessageSink::showResult(const FileResult& result)
{
    for (size_t i = 0; i < result.messages.size(); ++i)
        show(result.messages[i].id, i == 0 ? result.textWithReason() : result.messages[i].text);
}

std::unique_ptr<ModelStore> makeStore(const CliEnvironment& env)
{
    auto store = std::make_unique<ModelStore>(env.params.capacities);
    loadMaterialColours(*store, env.programFolder);
    return store;
}

// The document is handed the sink, so sink must stay declared before it: members are built in that
// order and destroyed in reverse.
CliDocument::CliDocument(CliEnvironment& env, ModelStore& store) : sink(env.err), document(store, env.params, sink) {}

void CliDocument::open(const std::string& path, OpenScope scope)
{
    // The document has shown why it could not open the model.
    if (!document.open(path, scope).ok()) throw RefusedError("");
}

void refuseUnlessDone(const FileResult& result)
{
    if (result.ok()) return;
    std::string text = result.textWithReason();
    for (size_t i = 1; i < result.messages.size(); ++i) text += "\n" + result.messages[i].text;
    throw RefusedError(text);
}

const char* colourTypeName(ColourType t)
{
    switch (t) {
    case ColourType::Material: return "materiaal";
    case ColourType::Boundary: return "randvoorwaarde";
    case ColourType::Cavity: return "spouw";
    case ColourType::ZoneBoundary: return "zone";
    }
    // Reached only by a value outside the four; without a default label the compiler can warn
    // about a new enumerator.
    return "?";
}

std::string terminalText(std::string_view utf8, bool keepLineBreaks)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Zero after the last byte, so a C2 at the very end is copied as it is.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (keepLineBreaks && (c == '\t' || c == '\r' || c == '\n')) {
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            // ESC, 0x1B, gives 1 and 11, hence \x1B.
            out += kHex[c & 15];
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F, e.g. CSI
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 15];
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

bool hasExtension(const std::string& path, const std::string& ext)
{
    // Without this test the subtraction below would point before the start of path.
    if (path.size() < ext.size()) return false;
    return std::equal(ext.begin(), ext.end(), path.end() - long(ext.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool isPdfPath(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".pdf";
}

std::array<bool, 3> parseAxes(const std::string& text)
{
    std::array<bool, 3> axes{};
    for (char c : text) {
        // Letters may repeat and come in any order: "zx" and "xzz" both set the first and third
        // axis.
        const int a = c == 'x' || c == 'X' ? 0 : c == 'y' || c == 'Y' ? 1 : c == 'z' || c == 'Z' ? 2 : -1;
        if (a < 0) throw UsageError("--axes expects letters of x, y and z, not '" + text + "'");
        axes[size_t(a)] = true;
    }
    if (text.empty()) throw UsageError("--axes expects letters of x, y and z");
    return axes;
}

void makeFolders(const std::string& dir)
{
    // Each prefix that ends at a slash or at the end is created in turn: "/a/b" makes "/a", then
    // "/a/b". Starting at 1 keeps a leading slash from giving an empty prefix.
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            throw RefusedError("Map " + part + " kan niet worden gemaakt: " + fileErrorReason(errno));
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the last part is tested
    // for being a folder. An empty dir skips the loop and is refused here.
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw RefusedError(dir + " is geen map");
}

}  // namespace velda::cli
