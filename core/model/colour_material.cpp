/*
 * Copies a database material into a colour, leaving its display colour and temperatures alone.
 */
#include "core/model/colour_material.h"

#include "core/model/colour_entry.h"
#include "core/model/model_file.h"

namespace velda {

void setColourMaterial(ColourEntry& c, const ColourMaterial& m)
{
    c.type = ColourType::Material;
    c.rule = 0;
    // The explicit length 3 keeps the NUL in the set of terminators.
    std::string name = m.name.substr(0, m.name.find_first_of(std::string("\r\n\0", 3)));
    if (name.size() > kMaxTextValueLength) name.resize(kMaxTextValueLength);
    c.name = name;
    c.patt = m.pattern == 0 ? 1 : m.pattern;
    c.lamb = float(m.lambda);
}

}  // namespace velda
