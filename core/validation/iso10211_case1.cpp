// EN ISO 10211 case 1: the temperatures in half of a square column with fixed surface
// temperatures, a two-dimensional field with a known analytical solution.
#include <array>
#include <cstdio>

#include "core/model/grid_grading.h"
#include "core/model/model_store.h"
#include "core/validation/iso10211_cases.h"
#include "core/validation/validation_model.h"

namespace velda {

namespace {

constexpr double kEnv = 10;  // width of the environment cells, mm
const double kX[4] = {250, 500, 750, 1000};
const double kY[7] = {1750, 1500, 1250, 1000, 750, 500, 250};
// The standard's table, rows from y = 1750 down, columns x = 250 .. 1000.
const double kReference[7][4] = {{9.7, 13.4, 14.7, 15.1}, {5.3, 8.6, 10.3, 10.8}, {3.2, 5.6, 7.0, 7.5},
                                 {2.0, 3.6, 4.7, 5.0},    {1.3, 2.3, 3.0, 3.2},   {0.7, 1.4, 1.8, 1.9},
                                 {0.3, 0.6, 0.8, 0.9}};

class Case1 final : public ValidationCase {
public:
    int number() const override { return 1; }
    std::string title() const override
    {
        return "halve vierkante kolom 1000 × 2000 mm, boven 20 °C, links en onder 0 °C, Rs = 0 (tweedimensionaal)";
    }
    std::vector<ValidationQuantity> quantities() const override
    {
        std::vector<ValidationQuantity> q;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 4; ++c) {
                char name[48];
                std::snprintf(name, sizeof name, "θ(%g, %g)", kX[c], kY[r]);
                q.push_back({name, "°C", kReference[r][c], 0.1, false, 2});
            }
        return q;
    }
    void build(ModelStore& s, int level) const override
    {
        // The standard's section (x across, y up) lies in X and Z, one cell of 1000 mm deep in Y.
        // Cells of 62.5 mm on level 0: every reference point is a plane on every level.
        std::vector<double> x, y;
        for (int i = 0; i <= 16; ++i) x.push_back(62.5 * i);
        for (int j = 0; j <= 32; ++j) y.push_back(62.5 * j);
        ValidationModel m(s, "EN ISO 10211 validatie, geval 1\nHalve vierkante kolom; boven 20 °C, links en onder 0 °C",
                          {axisPlanes(x, level, kEnv, 0), {0, 1000}, axisPlanes(y, level, kEnv, kEnv)});
        // A surface temperature: an environment with a very large coefficient.
        m.environment(1, "Oppervlak 20 °C", 20, 1e6f, 255, 120, 120);
        m.environment(2, "Oppervlak 0 °C", 0, 1e6f, 120, 160, 255);
        m.material(5, "Materiaal", 1.0f, 200, 200, 200, 3);
        m.block(5, 0, 1000, 0, 1000, 0, 2000);
        m.block(1, 0, 1000, 0, 1000, 2000, 2000 + kEnv);
        m.block(2, -kEnv, 0, 0, 1000, 0, 2000);
        m.block(2, 0, 1000, 0, 1000, -kEnv, 0);
        CalculationSettings st;
        st.iter = 100000;
        st.mxdt = 1e-6f;
        st.mxod = 1e-4f;
        st.mxnd = 0.1f;
        m.finish(st, ReportOptions{1, 0, 0, 0, "Ufloor"});
    }
    std::vector<double> evaluate(const ModelStore& s) const override
    {
        std::vector<double> v;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 4; ++c) v.push_back(temperatureAtPoint(s, {kX[c], 0, kY[r]}, {-kEnv, 0, -kEnv}));
        return v;
    }
};

}  // namespace

std::unique_ptr<ValidationCase> makeIso10211Case1() { return std::make_unique<Case1>(); }

}  // namespace velda
