#pragma once
// A reference case of EN ISO 10211 as the program proves itself on it: the quantities with the
// standard's values and tolerances, the model on any level of grid refinement, and the values
// that a solved model gives for them.
#include <memory>
#include <string>
#include <vector>

#include "core/model/parameter_set.h"

namespace velda {

class ModelStore;

struct ValidationQuantity {
    std::string name;       ///< e.g. "θ(250, 1750)" or "Φα" (UTF-8)
    std::string unit;       ///< "°C", "W", "W/m"
    double reference = 0;   ///< the standard's value
    double tolerance = 0;   ///< allowed deviation: in the unit, or a fraction of the reference
    bool relative = false;  ///< the tolerance is a fraction of the reference
    int decimals = 2;       ///< decimals for showing the values

    /// The finest value lies within the tolerance of the reference.
    bool passes(double value) const;
};

class ValidationCase {
public:
    virtual ~ValidationCase() = default;
    virtual int number() const = 0;
    /// What the case is, one line (UTF-8).
    virtual std::string title() const = 0;
    virtual std::vector<ValidationQuantity> quantities() const = 0;
    /// Builds the model on refinement level `level` (0 the coarsest; each level halves every cell
    /// width) into a store made with `validationCapacities()`.
    virtual void build(ModelStore& store, int level) const = 0;
    /// The computed values of the quantities, in their order, from the solved model.
    virtual std::vector<double> evaluate(const ModelStore& store) const = 0;
};

/// The four cases of EN ISO 10211, in their order.
std::vector<std::unique_ptr<ValidationCase>> iso10211Cases();

/// Room enough for the finest grids of the default run, and within what the program opens.
Capacities validationCapacities();

}  // namespace velda
