#pragma once
// Fixtures shared by the model tests.
#include <string>
#include <vector>

#include "core/model/messages.h"
#include "core/model/model_store.h"

namespace velda::test {

/// Collects the messages the program would show: their texts and, in `ids`, their numbers.
class RecordingSink final : public MessageSink {
public:
    void show(int id, const std::string& text) override
    {
        ids.push_back(id);
        messages.push_back(text);
    }
    std::vector<int> ids;
    std::vector<std::string> messages;
};

/// Sets the cell widths of the three axes.
inline void setWidths(ModelStore& s, const std::vector<float>& wx, const std::vector<float>& wy,
                      const std::vector<float>& wz)
{
    const std::vector<float>* all[3] = {&wx, &wy, &wz};
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(all[a]->size());
        for (size_t i = 0; i < all[a]->size(); ++i) s.axis(a).w[i] = (*all[a])[i];
    }
}

/// Makes colour `n` a used colour of the given display colour, type and name.
inline ColourEntry& useColour(ModelStore& s, int n, uint8_t r, uint8_t g, uint8_t b, ColourType type, const char* name)
{
    ColourEntry& c = s.colours[size_t(n)];
    c.used = true;
    c.setRgb(r, g, b);
    c.type = type;
    c.name = name;
    return c;
}

/// The two-dimensional example model "Detail A": one material between two environments.
inline void makeDetailA(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    s.title = "Detail A";
    ColourEntry& in = useColour(s, 1, 255, 0, 0, ColourType::Boundary, "Binnen");
    in.rule = 1;
    in.temp = 20;
    in.hglo = 7.7f;
    ColourEntry& out = useColour(s, 2, 0, 0, 255, ColourType::Boundary, "Buiten");
    out.rule = 3;
    out.temp = 0;
    out.hglo = 25;
    ColourEntry& concrete = useColour(s, 5, 128, 128, 128, ColourType::Material, "Beton");
    concrete.rule = 0;
    concrete.patt = 3;
    concrete.lamb = 2;
    setWidths(s, {10, 20, 10}, {100}, {30, 30});
    s.blockCount = 3;
    s.blocks[0] = Block{5, 0, 3, 0, 1, 0, 2};
    s.blocks[1] = Block{1, 0, 1, 0, 1, 0, 2};
    s.blocks[2] = Block{2, 2, 3, 0, 1, 0, 2};
    s.grun = 0.01f;
    s.recomputeDerived();
}

}  // namespace velda::test
