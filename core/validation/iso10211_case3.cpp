// EN ISO 10211 case 3: the three-dimensional corner of two insulated walls with a concrete floor
// slab that runs through the wall into a balcony; two rooms at different temperatures.
#include <array>
#include <cmath>

#include "core/model/grid_grading.h"
#include "core/model/model_store.h"
#include "core/validation/iso10211_cases.h"
#include "core/validation/validation_model.h"

namespace velda {

namespace {

constexpr double kEnv = 10;  // width of the environment cells, mm
constexpr int kAlpha = 1, kGamma = 2, kBeta = 3;

class Case3 final : public ValidationCase {
public:
    int number() const override { return 3; }
    std::string title() const override
    {
        return "hoek van twee geïsoleerde wanden met een doorlopende vloerplaat en balkon; ruimte α 20 °C en β 15 °C "
               "(Rs 0,20), buiten γ 0 °C (Rs 0,05) (driedimensionaal)";
    }
    std::vector<ValidationQuantity> quantities() const override
    {
        return {{"Φα", "W", 46.09, 0.01, true, 2},
                {"Φβ", "W", 13.89, 0.01, true, 2},
                {"Φγ", "W", 59.98, 0.01, true, 2},
                {"θα,min", "°C", 11.32, 0.1, false, 2},
                {"θβ,min", "°C", 11.11, 0.1, false, 2}};
    }
    void build(ModelStore& s, int level) const override
    {
        // Origin at the outer corner; walls along both axes, the balcony towards −Y.
        const std::vector<double> x = gradedPlanes({0, 100, 150, 300, 1300}, {0, 100, 150, 300}, 20, 1.5, 200);
        const std::vector<double> y =
            gradedPlanes({-600, 0, 100, 150, 300, 1300}, {-600, 0, 100, 150, 300}, 20, 1.5, 200);
        const std::vector<double> z = gradedPlanes({0, 1000, 1150, 1200, 2150}, {1000, 1150, 1200}, 20, 1.5, 200);
        ValidationModel m(s,
                          "EN ISO 10211 validatie, geval 3\nHoek met doorlopende vloerplaat en balkon; alfa 20 °C, "
                          "beta 15 °C, gamma 0 °C",
                          {axisPlanes(x, level, kEnv, 0), axisPlanes(y, level, kEnv, 0), axisPlanes(z, level, 0, 0)});
        m.environment(kAlpha, "Ruimte alfa", 20, 5, 255, 120, 120);
        m.environment(kGamma, "Buiten gamma", 0, 20, 120, 160, 255);
        m.environment(kBeta, "Ruimte beta", 15, 5, 255, 190, 120);
        m.material(5, "Metselwerk", 1.0f, 190, 90, 60, 5);
        m.material(6, "Isolatie", 0.04f, 255, 240, 120, 9);
        m.material(7, "Cellenbeton", 0.7f, 200, 200, 190, 4);
        m.material(8, "Betonvloer", 2.5f, 150, 150, 150, 3);
        m.material(9, "Dekvloer", 1.0f, 170, 170, 160, 2);
        // Outside: beyond both wall faces, round the balcony and at its end.
        m.block(kGamma, -kEnv, 0, -600 - kEnv, 1300, 0, 2150);
        m.block(kGamma, 0, 1300, -600 - kEnv, 0, 0, 2150);
        // The walls by their depth d = min(x, y) from the outside surface.
        const double depth[3] = {300, 150, 100};
        const int layer[3] = {7, 6, 5};
        for (int l = 0; l < 3; ++l) {
            m.block(layer[l], 0, 1300, 0, depth[l], 0, 2150);
            m.block(layer[l], 0, depth[l], 0, 1300, 0, 2150);
        }
        m.block(8, 150, 1300, -600, 1300, 1000, 1150);
        m.block(9, 300, 1300, 300, 1300, 1150, 1200);
        m.block(kAlpha, 300, 1300, 300, 1300, 0, 1000);
        m.block(kBeta, 300, 1300, 300, 1300, 1200, 2150);
        CalculationSettings st;
        st.iter = 100000;
        st.mxdt = 1e-5f;
        st.mxod = 1e-4f;
        st.mxnd = 0.1f;
        m.finish(st, ReportOptions{1, 0, 0, 0, "Ufloor"});
    }
    std::vector<double> evaluate(const ModelStore& s) const override
    {
        const ColourEntry& a = s.colours[kAlpha];
        const ColourEntry& b = s.colours[kBeta];
        const ColourEntry& g = s.colours[kGamma];
        return {double(a.heatIn) - a.heatOut, double(b.heatIn) - b.heatOut, double(g.heatOut) - g.heatIn,
                a.tmin <= a.tmax ? double(a.tmin) : std::nan(""), b.tmin <= b.tmax ? double(b.tmin) : std::nan("")};
    }
};

}  // namespace

std::unique_ptr<ValidationCase> makeIso10211Case3() { return std::make_unique<Case3>(); }

}  // namespace velda
