#pragma once
// The model of the model-building benchmarks: 100 × 100 × 100 cells (1 M), 60 blocks (layers
// along X, boxes scattered through them, an environment on one face) and a flanking element.
#include <memory>

#include "core/model/model_store.h"
#include "core/model/parameter_set.h"

namespace velda::bench {

inline std::unique_ptr<ModelStore> makeModel()
{
    auto s = std::make_unique<ModelStore>(Capacities{1000, 100, 200000});
    s->resetModel(ParameterSet{});
    for (int a = 0; a < 3; ++a) {
        s->axis(a).n = 100;
        for (int i = 0; i < 100; ++i) s->axis(a).w[size_t(i)] = 10.0f + float(i % 7);
    }
    s->grun = 0.001f;
    for (int c = 0; c < 8; ++c) {
        s->colours[size_t(c)].used = true;
        s->colours[size_t(c)].type = c == 0 ? ColourType::Boundary : ColourType::Material;
    }
    // Layers along X, then boxes scattered through them, then an environment on one face.
    uint16_t n = 0;
    for (uint16_t l = 0; l < 20; ++l)
        s->blocks[n++] = Block{uint8_t(1 + l % 7), uint16_t(l * 5), uint16_t(l * 5 + 5), 0, 100, 0, 100};
    for (uint16_t b = 0; b < 39; ++b) {
        const uint16_t x = uint16_t((b * 37) % 90), y = uint16_t((b * 53) % 90), z = uint16_t((b * 71) % 90);
        s->blocks[n++] = Block{uint8_t(1 + b % 7), x, uint16_t(x + 10), y, uint16_t(y + 10), z, uint16_t(z + 10)};
    }
    s->blocks[n++] = Block{0, 0, 1, 0, 100, 0, 100};
    s->blockCount = n;
    s->flanking[0].area = {0, 0, 0, 100, 0, 100};
    s->recomputeDerived();
    return s;
}

}  // namespace velda::bench
