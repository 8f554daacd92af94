/*
 * Fills a store with a reference model and reads temperatures back at physical coordinates. The
 * constructor resets the store and sets the grid, then colours and blocks go in, and finish comes
 * last to bring the derived data up to date. The builder copies the planes, to turn block bounds
 * into plane numbers, but holds only a reference to the store, which must outlive it.
 */
#include "core/validation/validation_model.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/model/model_store.h"
#include "core/model/text_codec.h"
#include "core/solver/heat_flows.h"

namespace velda {

namespace {

/// The model's Windows-1252 form of a fixed text of the cases.
std::string cp1252(std::string_view utf8)
{
    auto bytes = utf8ToCp1252(utf8);
    if (!bytes) throw std::logic_error("a validation model text outside Windows-1252");
    return *bytes;
}

}  // namespace

ValidationModel::ValidationModel(ModelStore& store, const std::string& titleUtf8,
                                 const std::array<std::vector<double>, 3>& planes)
    : m_store(store), m_planes(planes)
{
    ParameterSet params;
    params.capacities = store.capacities();
    store.resetModel(params);
    store.grun = 0.001f;
    for (int a = 0; a < 3; ++a) {
        const std::vector<double>& p = planes[size_t(a)];
        // The test for two planes comes first because size() - 1 would wrap round on an empty
        // list.
        if (p.size() < 2 || p.size() - 1 > store.axis(a).w.size())
            throw std::length_error("validation grid exceeds the capacity");
        store.axis(a).n = uint16_t(p.size() - 1);
        // Only differences are stored, so the physical origin drops out: planes 500, 510, 530 give
        // widths 10 and 20.
        for (size_t i = 0; i + 1 < p.size(); ++i) store.axis(a).w[i] = float(p[i + 1] - p[i]);
    }
    // Line breaks of a title are CR LF.
    store.title.clear();
    for (char ch : cp1252(titleUtf8)) {
        if (ch == '\n') store.title += '\r';
        store.title += ch;
    }
}

void ValidationModel::material(int colour, const char* nameUtf8, float lamb, int r, int g, int b, int pattern)
{
    ColourEntry& c = m_store.colours[size_t(colour)];
    c.used = true;
    c.type = ColourType::Material;
    c.rule = 0;
    c.lamb = lamb;
    c.patt = pattern;
    c.setRgb(uint8_t(r), uint8_t(g), uint8_t(b));
    c.name = cp1252(nameUtf8);
}

void ValidationModel::environment(int colour, const char* nameUtf8, float temp, float hglo, int r, int g, int b)
{
    ColourEntry& c = m_store.colours[size_t(colour)];
    c.used = true;
    c.type = ColourType::Boundary;
    c.rule = 0;
    c.temp = temp;
    c.hglo = hglo;
    c.setRgb(uint8_t(r), uint8_t(g), uint8_t(b));
    c.name = cp1252(nameUtf8);
}

uint16_t ValidationModel::plane(int axis, double coordinate) const
{
    const std::vector<double>& p = m_planes[size_t(axis)];
    // The margin scales with the coordinate to absorb rounding: at 1000 mm it is about 1e-6 mm.
    for (size_t i = 0; i < p.size(); ++i)
        if (std::fabs(p[i] - coordinate) < 1e-9 * (1 + std::fabs(coordinate))) return uint16_t(i);
    throw std::logic_error("a block bound that is not a plane");
}

void ValidationModel::block(int colour, double x1, double x2, double y1, double y2, double z1, double z2)
{
    if (m_store.blockCount >= m_store.blocks.size()) throw std::length_error("too many blocks for a validation model");
    // The right side of an assignment is evaluated first (C++17), so a bound that is not a plane
    // throws before the block count rises.
    m_store.blocks[m_store.blockCount++] =
        Block{uint8_t(colour), plane(0, x1), plane(0, x2), plane(1, y1), plane(1, y2), plane(2, z1), plane(2, z2)};
}

void ValidationModel::finish(const CalculationSettings& settings, const ReportOptions& report)
{
    m_store.settings = settings;
    m_store.report = report;
    m_store.recomputeDerived();
}

int planeAt(const ModelStore& store, int axis, double coordinate, double origin)
{
    const double target = coordinate - origin;
    const Axis& a = store.axis(axis);
    // The cumulative coordinates are floats: nearest plane within a thousandth of a millimetre.
    int best = -1;
    // Floats get coarser with distance, so the margin grows: 0.001 mm at 0, 0.002 mm at 1000 mm.
    // It also starts the search, which leaves best at -1 when no plane is near enough.
    double bestDistance = 1e-3 * (1 + std::fabs(target) * 1e-3);
    for (int p = 0; p <= a.n; ++p) {
        const double d = std::fabs(double(a.planeCoordinate(p)) - target);
        if (d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

double temperatureAtPoint(const ModelStore& store, const std::array<double, 3>& point,
                          const std::array<double, 3>& origin)
{
    int p[3];
    for (int a = 0; a < 3; ++a) {
        p[a] = planeAt(store, a, point[size_t(a)], origin[size_t(a)]);
        // ValidationQuantity::passes refuses NaN, so a point off the grid cannot count as a match.
        if (p[a] < 0) return std::numeric_limits<double>::quiet_NaN();
    }
    return temperatureAt(store, p[0], p[1], p[2]);
}

}  // namespace velda
