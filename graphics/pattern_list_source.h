#pragma once
// The program's pattern list as the source of the pattern fills. Header only, so that the
// graphics library itself does not depend on the pattern file reader.
#include "graphics/pattern_source.h"
#include "materials/pattern_list.h"

namespace velda {

class PatternListSource final : public PatternSource {
public:
    explicit PatternListSource(const PatternList& list) : m_list(list) {}
    bool brush(int number, PatternBrush& out) const override
    {
        const FillPattern& p = m_list.pattern(m_list.validNumber(number));
        // The list keeps each row in its low 8 bits; the brush in the high 8. A set bit takes
        // the pattern's first colour, which is the brush's background.
        for (int r = 0; r < 8; ++r) out.rows[r] = uint16_t((p.rows[size_t(r)] & 0xFF) << 8);
        out.background = p.colour1;
        out.foreground = p.colour2;
        return true;
    }

private:
    const PatternList& m_list;
};

}  // namespace velda
