/*
 * Feeds the calculation data of a store, value by value as text, through one running FNV-1a state
 * and prints the result in hexadecimal. The state depends on order, so reordering, adding or
 * dropping a call changes the checksum of an unchanged model. Counts precede the lists they
 * describe.
 */
#include "core/solver/calculation_checksum.h"

#include <cstdio>
#include <string_view>

#include "core/model/model_store.h"
#include "core/model/number_format.h"

namespace velda {

namespace {

class Fnv1a {
public:
    void text(std::string_view s)
    {
        // Unsigned, since a negative char would sign-extend and flip the upper bits of the state
        // too.
        for (unsigned char c : s) {
            m_state ^= c;
            m_state *= 0x100000001b3ull;
        }
        separator();
    }
    void real(double v) { text(formatG(v)); }
    void integer(long long v) { text(std::to_string(v)); }
    uint64_t value() const { return m_state; }

private:
    void separator()
    {
        m_state ^= 0xFFu;  // no byte of a number's text: "1" "23" differs from "12" "3"
        m_state *= 0x100000001b3ull;
    }
    uint64_t m_state = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t calculationChecksum(const ModelStore& s)
{
    Fnv1a h;
    h.text("velda calculation 1");
    for (int a = 0; a < 3; ++a) {
        const Axis& ax = s.axis(a);
        // The count marks where an axis ends: widths {1, 2}, {3} give 2 1 2 1 3, but {1}, {2, 3}
        // give 1 1 2 2 3.
        h.integer(ax.n);
        for (uint16_t i = 0; i < ax.n; ++i) h.real(ax.w[i]);
    }
    h.real(s.grun);
    h.integer(s.blockCount);
    for (const Block* b = s.blockBegin(); b != s.blockEnd(); ++b)
        for (long v : {long(b->colour), long(b->x1), long(b->x2), long(b->y1), long(b->y2), long(b->z1), long(b->z2)})
            h.integer(v);
    // The values the model file keeps for each type, as it keeps them.
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        const int t = int(c.type);
        // Unused colours are skipped, so the index tells an entry at 3 from the same one at 7.
        h.integer(n);
        h.integer(t);
        if (t != 0) h.integer(c.rule);
        if (t == 0 || t == 5) h.real(c.lamb);
        if (t == 1) h.real(c.temp);
        if (t == 1 || t == 6) h.real(c.hglo);
        if ((t == 1 || t == 6) && c.hfrs > 0) h.real(c.hfrs);
        if (t == 5 && c.rule != 0)
            for (float v : {c.con1, c.con2, c.con3}) h.real(v);
    }
    h.integer(s.settings.ccen);
    h.integer(s.settings.cycl);
    h.real(s.settings.dtas);
    return h.value();
}

std::string checksumText(uint64_t checksum)
{
    // 16 digits and the closing null; 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
    return text;
}

}  // namespace velda
