// EN ISO 10211 case 2: a composite section with an aluminium web through insulation between a
// concrete and an aluminium layer, a two-dimensional field with strong contrasts.
#include <array>

#include "core/model/grid_grading.h"
#include "core/model/model_store.h"
#include "core/solver/thermal_quantities.h"
#include "core/validation/iso10211_cases.h"
#include "core/validation/validation_model.h"

namespace velda {

namespace {

constexpr double kEnv = 10;  // width of the environment cells, mm

struct Point {
    const char* name;
    double x, y, t;
};
// x along the section (0..500 mm), y the depth from the exterior surface (0..47.5 mm); the
// model lays the section in X and Z (y up), one cell of 1000 mm deep in Y.
const Point kPoints[] = {{"A", 0, 0, 7.1},    {"B", 500, 0, 0.8},   {"C", 0, 6, 7.9},
                         {"D", 15, 6, 6.3},   {"E", 500, 6, 0.8},   {"F", 0, 11, 16.4},
                         {"G", 15, 11, 16.3}, {"H", 0, 47.5, 16.8}, {"I", 500, 47.5, 18.3}};

class Case2 final : public ValidationCase {
public:
    int number() const override { return 2; }
    std::string title() const override
    {
        return "samengestelde doorsnede: beton, isolatie, hout en aluminium; buiten 0 °C (Rse 0,06), binnen 20 °C "
               "(Rsi 0,11) (tweedimensionaal)";
    }
    std::vector<ValidationQuantity> quantities() const override
    {
        std::vector<ValidationQuantity> q;
        for (const Point& p : kPoints) q.push_back({std::string("θ") + p.name, "°C", p.t, 0.1, false, 2});
        q.push_back({"Φ", "W/m", 9.5, 0.1, false, 3});
        return q;
    }
    void build(ModelStore& s, int level) const override
    {
        const std::vector<double> x = gradedPlanes({0, 1.5, 15, 500}, {0, 1.5, 15}, 1.0, 1.3, 40);
        const std::vector<double> y = gradedPlanes({0, 6, 11, 12.5, 46, 47.5}, {0, 6, 11, 12.5, 46, 47.5}, 1.0, 1.3, 4);
        ValidationModel m(s,
                          "EN ISO 10211 validatie, geval 2\nSamengestelde doorsnede; buiten 0 °C (Rse 0,06), binnen "
                          "20 °C (Rsi 0,11)",
                          {axisPlanes(x, level, 0, 0), {0, 1000}, axisPlanes(y, level, kEnv, kEnv)});
        m.environment(1, "Binnen", 20, float(1 / 0.11), 255, 120, 120);
        m.environment(2, "Buiten", 0, float(1 / 0.06), 120, 160, 255);
        m.material(5, "Beton", 1.15f, 150, 150, 150, 3);
        m.material(6, "Hout", 0.12f, 190, 140, 90, 7);
        m.material(7, "Aluminium", 230, 210, 210, 230, 1);
        m.material(8, "Isolatie", 0.029f, 255, 240, 120, 9);
        m.block(2, 0, 500, 0, 1000, -kEnv, 0);
        m.block(1, 0, 500, 0, 1000, 47.5, 47.5 + kEnv);
        m.block(5, 0, 500, 0, 1000, 0, 6);
        m.block(8, 0, 500, 0, 1000, 6, 46);
        m.block(6, 0, 15, 0, 1000, 6, 11);
        m.block(7, 0, 15, 0, 1000, 11, 12.5);
        m.block(7, 0, 1.5, 0, 1000, 12.5, 46);
        m.block(7, 0, 500, 0, 1000, 46, 47.5);
        CalculationSettings st;
        st.iter = 100000;
        st.mxdt = 1e-6f;
        st.mxod = 1e-4f;
        st.mxnd = 0.1f;
        m.finish(st, ReportOptions{1, 1, 0, 0, "Ufloor"});
    }
    std::vector<double> evaluate(const ModelStore& s) const override
    {
        std::vector<double> v;
        for (const Point& p : kPoints) v.push_back(temperatureAtPoint(s, {p.x, 0, p.y}, {0, 0, -kEnv}));
        v.push_back(double(s.summary.heat) / twoDimensionalDepth(s));
        return v;
    }
};

}  // namespace

std::unique_ptr<ValidationCase> makeIso10211Case2() { return std::make_unique<Case2>(); }

}  // namespace velda
