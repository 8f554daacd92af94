#pragma once
// Small hand-made models for the graphics tests.
#include <initializer_list>
#include <vector>

#include "core/model/block.h"
#include "core/model/model_store.h"

namespace velda::testing_models {

/// Resets the store and gives it the cell widths and blocks; the cut box is the whole grid.
inline void makeModel(ModelStore& s, std::vector<float> wx, std::vector<float> wy, std::vector<float> wz,
                      std::initializer_list<Block> blocks)
{
    s.resetModel(ParameterSet{});
    const std::vector<float>* ws[3] = {&wx, &wy, &wz};
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(ws[a]->size());
        for (size_t i = 0; i < ws[a]->size(); ++i) s.axis(a).w[i] = (*ws[a])[i];
    }
    s.blockCount = 0;
    for (const Block& b : blocks) s.blocks[s.blockCount++] = b;
    s.recomputeDerived();
}

/// Marks colour c used with a type, display colour and conductivity.
inline void defineColour(ModelStore& s, int c, ColourType t, uint32_t rgb, float lamb = 1.0f, float temp = 0,
                         float hglo = 20)
{
    ColourEntry& e = s.colours[size_t(c)];
    e.used = true;
    e.type = t;
    e.setRgb(uint8_t(rgb & 0xFF), uint8_t(rgb >> 8 & 0xFF), uint8_t(rgb >> 16 & 0xFF));
    e.lamb = lamb;
    e.temp = temp;
    e.hglo = hglo;
    e.name = "colour " + std::to_string(c);
}

}  // namespace velda::testing_models
