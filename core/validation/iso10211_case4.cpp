// EN ISO 10211 case 4: an iron bar through an insulation layer, a three-dimensional point
// thermal bridge with a conductivity contrast of 500; a quarter of it by symmetry.
#include <array>

#include "core/model/grid_grading.h"
#include "core/model/model_store.h"
#include "core/validation/iso10211_cases.h"
#include "core/validation/validation_model.h"

namespace velda {

namespace {

constexpr double kEnv = 10;  // width of the environment cells, mm
constexpr int kInside = 1, kOutside = 2;

class Case4 final : public ValidationCase {
public:
    int number() const override { return 4; }
    std::string title() const override
    {
        return "ijzeren staaf (λ 50) door een isolatielaag (λ 0,1); buiten 0 °C (Rse 0,10), binnen 1 °C (Rsi 0,10); "
               "een kwart door symmetrie (driedimensionaal)";
    }
    std::vector<ValidationQuantity> quantities() const override
    {
        return {{"Φ", "W", 0.540, 0.01, true, 4}, {"θmax buiten", "°C", 0.805, 0.005, false, 4}};
    }
    void build(ModelStore& s, int level) const override
    {
        // The quarter x 0..500, z 0..500 of the layer; the bar's quarter at x 450..500, z 475..500,
        // through the layer (y 0..200) and 400 mm beyond it. x = 500 and z = 500 are symmetry planes.
        const std::vector<double> x = gradedPlanes({0, 450, 500}, {450, 500}, 10, 1.4, 100);
        const std::vector<double> z = gradedPlanes({0, 475, 500}, {475, 500}, 10, 1.4, 100);
        const std::vector<double> y = gradedPlanes({0, 200, 600}, {0, 200, 600}, 10, 1.4, 100);
        ValidationModel m(s, "EN ISO 10211 validatie, geval 4\nIJzeren staaf door een isolatielaag (een kwart)",
                          {axisPlanes(x, level, 0, 0), axisPlanes(y, level, kEnv, kEnv), axisPlanes(z, level, 0, 0)});
        m.environment(kInside, "Binnen 1 °C", 1, 10, 255, 120, 120);
        m.environment(kOutside, "Buiten 0 °C", 0, 10, 120, 160, 255);
        m.material(5, "Isolatie", 0.1f, 255, 240, 120, 9);
        m.material(6, "IJzer", 50, 120, 120, 140, 1);
        m.block(kOutside, 0, 500, -kEnv, 0, 0, 500);
        m.block(kInside, 0, 500, 200, 600 + kEnv, 0, 500);
        m.block(5, 0, 500, 0, 200, 0, 500);
        m.block(6, 450, 500, 0, 600, 475, 500);
        CalculationSettings st;
        st.iter = 100000;
        st.mxdt = 1e-7f;
        st.mxod = 1e-4f;
        st.mxnd = 0.1f;
        m.finish(st, ReportOptions{1, 0, 0, 0, "Ufloor"});
    }
    std::vector<double> evaluate(const ModelStore& s) const override
    {
        // Four quarters; the highest outer surface temperature is at the bar's end on its axis.
        return {4.0 * double(s.summary.heat), temperatureAtPoint(s, {500, 0, 500}, {0, -kEnv, 0})};
    }
};

}  // namespace

std::unique_ptr<ValidationCase> makeIso10211Case4() { return std::make_unique<Case4>(); }

}  // namespace velda
