#pragma once
// Small models for the solver tests, built in a store directly.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda::test {

/// FNV-1a over the bytes of values: the bits of a calculation's numbers in one value.
class BitHash {
public:
    template <class T>
    void add(const T& v)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) m_h = (m_h ^ b) * 1099511628211ull;
    }
    uint64_t value() const { return m_h; }

private:
    uint64_t m_h = 14695981039346656037ull;
};

inline std::vector<float> uniform(int n, float w) { return std::vector<float>(size_t(n), w); }

inline ColourEntry& material(ModelStore& s, int colour, float lamb)
{
    ColourEntry& c = s.colours[size_t(colour)];
    c.used = true;
    c.type = ColourType::Material;
    c.lamb = lamb;
    return c;
}

inline ColourEntry& environment(ModelStore& s, int colour, float temp, float hglo,
                                ColourType type = ColourType::Boundary)
{
    ColourEntry& c = s.colours[size_t(colour)];
    c.used = true;
    c.type = type;
    c.temp = temp;
    c.hglo = hglo;
    c.rule = 0;
    return c;
}

inline void addBlock(ModelStore& s, int colour, int x1, int x2, int y1, int y2, int z1, int z2)
{
    s.blocks[s.blockCount++] =
        Block{uint8_t(colour), uint16_t(x1), uint16_t(x2), uint16_t(y1), uint16_t(y2), uint16_t(z1), uint16_t(z2)};
}

/// A wall of layers along X between a warm (colour 1, 20 °C) and a cold (colour 2, 0 °C)
/// environment, one environment cell on each side; layers of `cells` cells each, widths in mm.
/// Y and Z: `ny` × `nz` cells of 100 mm.
struct Layer {
    int colour;
    float lamb;
    float thickness;  ///< mm
    int cells;
};
inline void makeLayeredWall(ModelStore& s, const std::vector<Layer>& layers, float hi, float he, int ny = 1, int nz = 1)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    std::vector<float> wx{50};
    for (const Layer& l : layers)
        for (int c = 0; c < l.cells; ++c) wx.push_back(l.thickness / float(l.cells));
    wx.push_back(50);
    setWidths(s, wx, uniform(ny, 100), uniform(nz, 100));
    environment(s, 1, 20, hi);
    environment(s, 2, 0, he);
    const int nx = int(wx.size());
    addBlock(s, 1, 0, 1, 0, ny, 0, nz);
    int x = 1;
    for (const Layer& l : layers) {
        material(s, l.colour, l.lamb);
        addBlock(s, l.colour, x, x + l.cells, 0, ny, 0, nz);
        x += l.cells;
    }
    addBlock(s, 2, nx - 1, nx, 0, ny, 0, nz);
    s.recomputeDerived();
}

/// warm | wall | room (zone) | wall | cold along X, two cells across Y and Z: the model of the
/// results-file tests and the seeds of its fuzzer.
inline void zoneWall(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.01f;
    setWidths(s, {5, 10, 30, 10, 5}, uniform(2, 10), uniform(2, 10));
    environment(s, 1, 20, 8);
    environment(s, 2, 0, 8);
    environment(s, 7, 0, 4, ColourType::ZoneBoundary);
    material(s, 5, 0.5f);
    addBlock(s, 1, 0, 1, 0, 2, 0, 2);
    addBlock(s, 5, 1, 2, 0, 2, 0, 2);
    addBlock(s, 7, 2, 3, 0, 2, 0, 2);
    addBlock(s, 5, 3, 4, 0, 2, 0, 2);
    addBlock(s, 2, 4, 5, 0, 2, 0, 2);
    s.recomputeDerived();
}

/// The zone wall with half of its cold side a third environment (colour 3, 10 °C), so that a
/// calculation also solves by superposition: the model of the coupling records of the results
/// file and their fuzzing.
inline void threeEnvironmentWall(ModelStore& s)
{
    zoneWall(s);
    environment(s, 3, 10, 8);
    addBlock(s, 3, 4, 5, 1, 2, 0, 2);
    s.recomputeDerived();
}

}  // namespace velda::test
