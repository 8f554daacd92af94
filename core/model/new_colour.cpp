/*
 * Turns the lowest unused colour entry into a used one: defaults first, then the name after its
 * type, then material or environment values, so that later steps override earlier ones. With no
 * entry free, it reports this before anything is written.
 */
#include "core/model/new_colour.h"

#include "core/model/model_change.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"

namespace velda {

int lowestUnusedColour(const ModelStore& store)
{
    for (int c = 0; c < kColourCount; ++c)
        if (!store.colours[size_t(c)].used) return c;
    return -1;
}

const char* newColourName(ColourType type)
{
    switch (type) {
    case ColourType::Material: return "Nieuw materiaal";
    case ColourType::Boundary: return "Nieuwe randvoorwaarde";
    case ColourType::Cavity: return "Nieuwe spouw";
    case ColourType::ZoneBoundary: return "Nieuwe zone";
    }
    return "";
}

int addNewColour(ModelStore& store, const NewColour& colour, MessageSink& sink)
{
    const int n = lowestUnusedColour(store);
    if (n < 0) {
        sink.showMessage(MsgAllColoursUsed);
        return -1;
    }
    ColourEntry& c = store.colours[size_t(n)];
    const ColourEntry fresh;
    resetColourFields(c);
    // resetColourFields leaves these four alone, so without this a reused number would inherit
    // them from its former colour.
    c.rule = fresh.rule;
    c.con1 = fresh.con1;
    c.con2 = fresh.con2;
    c.con3 = fresh.con3;
    c.used = true;
    c.type = colour.type;
    c.name = newColourName(colour.type);
    if (colour.material) setColourMaterial(c, *colour.material);
    if (const auto& e = colour.environment) {
        // An empty name keeps the one after the type; a longer one is cut to the text limit, one
        // byte per character.
        if (!e->name.empty()) c.name = e->name.substr(0, kMaxTextValueLength);
        c.temp = float(e->temperature);
        c.hglo = float(e->coefficient);
    }
    markModelChanged(store);
    return n;
}

int addNewColour(ModelStore& store, ColourType type, MessageSink& sink)
{
    NewColour colour;
    colour.type = type;
    return addNewColour(store, colour, sink);
}

}  // namespace velda
