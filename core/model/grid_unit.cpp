#include "core/model/grid_unit.h"

#include <cmath>

#include "core/model/number_format.h"

namespace velda {

std::string gridUnitName(double grun)
{
    static const struct {
        double metres;
        const char* name;
    } kUnits[] = {{0.001, "mm"}, {0.01, "cm"}, {0.1, "dm"}, {1, "m"}, {1000, "km"}};
    // The unit is stored as a 32-bit float: 0.001f is not exactly 0.001.
    for (const auto& u : kUnits)
        if (std::abs(grun - u.metres) <= 1e-6 * u.metres) return u.name;
    return formatG(grun) + " m";
}

}  // namespace velda
