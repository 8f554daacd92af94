#pragma once
// The Rich Text writer of the reports: a body of text with formatting commands, turned into a
// complete Rich Text document for a file or, in portions, for the text output window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/file_result.h"

namespace velda {

enum class RtfAlignment : int { Left = 0, Centre = 1, Right = 2 };

/// The character and paragraph format that the next appended text gets.
struct RtfFormat {
    int size = 35;  ///< font size, half points
    bool bold = false;
    bool underline = false;
    bool wordUnderline = false;
    bool italic = false;
    bool strike = false;
    RtfAlignment alignment = RtfAlignment::Left;
    int font = 0;        ///< index into the font table
    int foreground = 0;  ///< index into the colour table
    int background = 0;  ///< index into the colour table
    int tab = 0;         ///< tab position, twips; none when not positive
    bool operator==(const RtfFormat&) const = default;
};

struct RtfColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const RtfColour&) const = default;
};

/// One appended piece of text with the format it was appended in. The text is Windows-1252 as
/// appended: a line feed ends a paragraph; a carriage return is not shown.
struct RtfRun {
    RtfFormat format;
    std::string text;
};

/// What a display receives at each flush: the body as a Rich Text document without page set-up,
/// and the same body as format runs for a display that does not read Rich Text.
struct RtfPortion {
    std::string document;
    std::vector<RtfRun> runs;
    std::vector<std::string> fonts;  ///< the font table the runs' font indices refer to
};

/// Takes the portions of a report built for display.
class RtfDisplay {
public:
    virtual ~RtfDisplay() = default;
    /// Inserts the portion at the display's current selection.
    virtual void insert(const RtfPortion& portion) = 0;
};

class RtfWriter {
public:
    RtfWriter();

    // Manipulators of the current format.
    RtfWriter& fontSize(int halfPoints);
    /// Makes `name` the current font, appending it to the font table when it is not there yet.
    RtfWriter& fontFace(std::string_view name);
    RtfWriter& bold(bool on);
    RtfWriter& underline(bool on);
    RtfWriter& wordUnderline(bool on);
    RtfWriter& italic(bool on);
    RtfWriter& strike(bool on);
    RtfWriter& align(RtfAlignment a);
    RtfWriter& tab(int twips);

    /// Appends Windows-1252 text in the current format; line feeds become paragraph breaks.
    RtfWriter& append(std::string_view text);

    const RtfFormat& format() const { return m_format; }
    const std::string& body() const { return m_body; }
    const std::vector<RtfRun>& runs() const { return m_runs; }
    const std::vector<std::string>& fonts() const { return m_fonts; }
    const std::vector<RtfColour>& colours() const { return m_colours; }

    /// Empties the body (the format and the tables stay).
    void clear();

    /// The complete document of the body; `pageSetup` for a file (A4 with margins).
    std::string documentText(bool pageSetup) const;

    /// Hands the body to a display as one portion and empties it.
    void flush(RtfDisplay& display);

    /// Writes the document with page set-up to `path` (through a temporary file beside it).
    /// Cannot write, with the reason, when that fails.
    FileResult writeFile(const std::string& path) const;

    /// The text a reader of the document sees, Windows-1252: the runs' texts without carriage
    /// returns, each paragraph ending in a line feed.
    std::string plainText() const;

private:
    RtfFormat m_format;
    std::string m_body;
    std::vector<RtfRun> m_runs;
    std::vector<std::string> m_fonts;
    std::vector<RtfColour> m_colours;
};

}  // namespace velda
