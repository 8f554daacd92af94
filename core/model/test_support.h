#pragma once
// Fixtures shared by the model tests.
#include <string>
#include <vector>

#include "core/model/messages.h"
#include "core/model/model_store.h"

namespace velda::test {

/// Collects the messages a reader would show.
class RecordingSink final : public MessageSink {
public:
    void show(const std::string& text) override { messages.push_back(text); }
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

/// The two-dimensional example model "Detail A": one material between two environments.
inline void makeDetailA(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    s.title = "Detail A";
    ColourEntry& in = s.colours[1];
    in.used = true;
    in.setRgb(255, 0, 0);
    in.type = ColourType::Boundary;
    in.rule = 1;
    in.name = "Binnen";
    in.temp = 20;
    in.hglo = 7.7f;
    ColourEntry& out = s.colours[2];
    out.used = true;
    out.setRgb(0, 0, 255);
    out.type = ColourType::Boundary;
    out.rule = 3;
    out.name = "Buiten";
    out.temp = 0;
    out.hglo = 25;
    ColourEntry& concrete = s.colours[5];
    concrete.used = true;
    concrete.setRgb(128, 128, 128);
    concrete.type = ColourType::Material;
    concrete.rule = 0;
    concrete.name = "Beton";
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
