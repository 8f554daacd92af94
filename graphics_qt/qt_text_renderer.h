#pragma once
// Text for the pixel surface through QtGui: each line is drawn into a QImage and handed over as
// a coverage mask.
#include "graphics/text_renderer.h"

namespace velda {

/// Makes sure a QGuiApplication exists (with the "offscreen" platform when none is chosen), so
/// that fonts work in command-line tools and tests. Does nothing when one exists already.
void ensureGuiApplication();

class QtTextRenderer final : public TextRenderer {
public:
    TextExtent measure(const TextFont& font, std::string_view text) override;
    TextMask render(const TextFont& font, std::string_view text) override;
};

}  // namespace velda
