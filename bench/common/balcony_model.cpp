/*
 * Builds the test model from fixed coordinates in millimetres. The listed planes of each axis are
 * subdivided to the cell size, the gaps between neighbouring planes become the cell widths of the
 * store, and blocks are placed by looking up their corners as plane indices. Every corner is
 * itself a listed plane, so another cell size changes the indices but not the geometry. The
 * derived data is recomputed last, once axes, colours and blocks are all in place.
 */
#include "balcony_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace velda::bench {

std::vector<double> planes(std::initializer_list<double> points, double h)
{
    // The first point opens the result, so `points` must not be empty; each later interval adds
    // only its own end planes.
    std::vector<double> p(points), out{p.front()};
    for (size_t i = 1; i < p.size(); ++i) {
        // The number of equal cells is rounded up: with h = 50, the 120 mm from 100 to 220 give
        // ceil(2.4) = 3 cells of 40 mm. The 1e-9 keeps a quotient that rounds to just above a
        // whole number from adding a cell.
        const int n = std::max(1, int(std::ceil((p[i] - p[i - 1]) / h - 1e-9)));
        for (int k = 1; k <= n; ++k) out.push_back(p[i - 1] + (p[i] - p[i - 1]) * k / n);
    }
    return out;
}

int planeIndex(const std::vector<double>& axis, double v)
{
    size_t best = 0;
    // The strict comparison keeps the lower index when two planes are equally near.
    for (size_t i = 1; i < axis.size(); ++i)
        if (std::fabs(axis[i] - v) < std::fabs(axis[best] - v)) best = i;
    return int(best);
}

std::vector<double> balconyPlanes(int a, double h)
{
    switch (a) {
    case 0: return planes({-850, -800, -300, -50, 0, 100, 220, 370, 570}, h);
    case 1: return planes({0, 950, 980, 1000, 1200, 1250, 2000}, h);
    default: return planes({0, 200, 300, 600, 650, 1200}, h);
    }
}

void makeBalcony(ModelStore& s, double h)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    const std::vector<double> X = balconyPlanes(0, h), Y = balconyPlanes(1, h), Z = balconyPlanes(2, h);
    const std::vector<double>* axes[3] = {&X, &Y, &Z};
    for (int a = 0; a < 3; ++a) {
        // n planes bound n - 1 cells. The check has to precede the writes to `w`, and a cell size
        // that is too fine ends the whole process.
        if (axes[a]->size() - 1 > s.axis(a).w.size()) {
            std::fprintf(stderr, "a cell size of %g mm gives %zu cells along an axis, more than a model holds (%zu)\n",
                         h, axes[a]->size() - 1, s.axis(a).w.size());
            std::exit(2);
        }
        s.axis(a).n = uint16_t(axes[a]->size() - 1);
        for (size_t i = 0; i + 1 < axes[a]->size(); ++i) s.axis(a).w[i] = float((*axes[a])[i + 1] - (*axes[a])[i]);
    }
    auto colour = [&](int c, ColourType t, float lamb, float temp, float hglo, uint8_t r, uint8_t g, uint8_t b,
                      const char* name) {
        ColourEntry& e = s.colours[size_t(c)];
        e.used = true;
        e.type = t;
        e.lamb = lamb;
        e.temp = temp;
        e.hglo = hglo;
        e.setRgb(r, g, b);
        e.name = name;
    };
    colour(1, ColourType::Boundary, 1, 20, 7.7f, 255, 160, 160, "Binnen");
    colour(2, ColourType::Boundary, 1, 0, 25, 160, 200, 255, "Buiten");
    colour(10, ColourType::Material, 2.3f, 0, 0, 150, 150, 150, "Gewapend beton");
    colour(11, ColourType::Material, 0.75f, 0, 0, 190, 90, 60, "Baksteen");
    colour(12, ColourType::Material, 0.035f, 0, 0, 255, 240, 120, "Minerale wol");
    colour(13, ColourType::Material, 1.0f, 0, 0, 220, 220, 200, "Kalkzandsteen");
    colour(14, ColourType::Material, 50, 0, 0, 60, 60, 90, "Staal");
    auto block = [&](int c, double x1, double x2, double y1, double y2, double z1, double z2) {
        // Appends at `blockCount`, which therefore has to be zeroed before the first call.
        s.blocks[s.blockCount++] = Block{uint8_t(c),
                                         uint16_t(planeIndex(X, x1)),
                                         uint16_t(planeIndex(X, x2)),
                                         uint16_t(planeIndex(Y, y1)),
                                         uint16_t(planeIndex(Y, y2)),
                                         uint16_t(planeIndex(Z, z1)),
                                         uint16_t(planeIndex(Z, z2))};
    };
    s.blockCount = 0;
    block(2, -850, 0, 950, 1250, 0, 650);       // outside air around the balcony
    block(2, -50, 0, 0, 2000, 0, 1200);         // outside air along the wall
    block(1, 370, 570, 0, 2000, 0, 1200);       // inside air
    block(11, 0, 100, 0, 2000, 0, 1200);        // outer leaf
    block(12, 100, 220, 0, 2000, 0, 1200);      // insulation
    block(13, 220, 370, 0, 2000, 0, 1200);      // inner leaf
    block(10, 220, 570, 1000, 1200, 0, 1200);   // floor slab
    // Fills the outer leaf and the insulation (x = 0 to 220) and meets the floor slab at x = 220,
    // so the concrete runs on without a gap.
    block(10, -800, 220, 1000, 1200, 0, 600);   // balcony slab through the wall
    block(14, -300, 100, 980, 1000, 200, 300);  // steel bracket
    s.title = "Balkon, 1,2 miljoen knooppunten";
    s.recomputeDerived();
}

}  // namespace velda::bench
