#pragma once
// Helpers shared by the commands of velda-cli.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/model_document.h"
#include "core/model/colour_entry.h"
#include "core/model/file_result.h"
#include "core/model/messages.h"

namespace velda {
class ModelStore;
}

namespace velda::cli {

struct CliEnvironment;

/// Prints the program's messages on stderr, each followed by a line end.
class StreamMessageSink final : public MessageSink {
public:
    explicit StreamMessageSink(std::ostream& err) : m_err(err) {}
    void show(int id, const std::string& text) override;
    /// As the base, with the reason of a file that cannot be opened after its message.
    void showResult(const FileResult& result) override;
    int count() const { return m_count; }

private:
    std::ostream& m_err;
    int m_count = 0;
};

/// A store as the program makes one at start-up: the capacities of the parameters and the
/// display colours of the palette file.
std::unique_ptr<ModelStore> makeStore(const CliEnvironment& env);

/// A command's document over a store, which prints the document's messages on stderr.
struct CliDocument {
    CliDocument(CliEnvironment& env, ModelStore& store);
    /// Opens a model as the program does (full read, checksum; its results file with
    /// `OpenScope::WithResults`); throws RefusedError after printing the reader's messages (with
    /// the reason of a file that cannot be opened).
    void open(const std::string& path, OpenScope scope);

    StreamMessageSink sink;
    ModelDocument document;
};

/// Throws RefusedError with the messages of a file that could not be read or written, one per
/// line; the first with its reason when it does not hold it already (cannot open). Returns when
/// the result is done.
void refuseUnlessDone(const FileResult& result);

/// True for an output name ending in ".pdf" without regard to case: the document is a PDF.
bool isPdfPath(const std::string& path);

/// The Dutch name of a colour type, as the summaries print it.
const char* colourTypeName(ColourType t);

/// UTF-8 text from a model (a title, a name) made safe for a terminal: control characters
/// (U+0000..U+001F, U+007F..U+009F) are written \xHH or \u00HH, so that a model cannot send escape
/// sequences to the user's terminal. With `keepLineBreaks`, tab, CR and LF stay (a report's
/// lines); everything else stays as it is.
std::string terminalText(std::string_view utf8, bool keepLineBreaks = false);

/// The axes an --axes value names: letters of x, y and z ("xz"); throws UsageError otherwise.
std::array<bool, 3> parseAxes(const std::string& text);

/// Creates the folder and its missing parents; throws RefusedError when it cannot.
void makeFolders(const std::string& dir);

/// True when `path` ends in `ext` (".vdt"), compared without regard to case.
bool hasExtension(const std::string& path, const std::string& ext);

}  // namespace velda::cli
