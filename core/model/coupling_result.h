#pragma once
// The coupling coefficients of a model with three or more environment temperatures, found by
// superposition (EN ISO 10211): the matrix L_ij between the environments and, for the inner
// environments, the temperature weighting factors g at their lowest surface point. A result of
// the last calculation, like the field; empty otherwise.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velda {

/// One environment: the taking-part Boundary colours of one temperature.
struct CouplingEnvironment {
    float temperature = 0;     ///< °C
    std::vector<int> colours;  ///< colour numbers, ascending
    double flow = 0;           ///< heat entering the object from it in the calculation, W (W/m in 2D)
};

/// The weighting factors at the lowest surface point of an inner environment: the surface
/// temperature there is Σ g_j·θ_j for any environment temperatures θ_j.
struct TemperatureWeighting {
    int environment = 0;           ///< index into the environments
    int colour = 0;                ///< the colour whose surface point it is
    std::array<uint16_t, 3> at{};  ///< its plane indices
    std::vector<double> g;         ///< one per environment; they sum to 1
};

struct CouplingCoefficients {
    std::vector<CouplingEnvironment> environments;  ///< by rising temperature
    /// L_ij, row-major, W/K (W/(m·K) for a two-dimensional model): the heat from i to j is
    /// L_ij·(θ_i − θ_j); symmetric; the diagonal makes each row sum to zero.
    std::vector<double> L;
    std::vector<TemperatureWeighting> weightings;
    bool twoDimensional = false;
    int32_t iterations = 0;  ///< of the unit solves together

    bool present() const { return !environments.empty(); }
    size_t size() const { return environments.size(); }
    double at(size_t i, size_t j) const { return L[i * environments.size() + j]; }
    /// The heat entering the object from environment i for the calculation's temperatures,
    /// from the matrix: Σ_j L_ij·(θ_i − θ_j).
    double flowFromMatrix(size_t i) const
    {
        double q = 0;
        for (size_t j = 0; j < size(); ++j)
            q += at(i, j) * (double(environments[i].temperature) - environments[j].temperature);
        return q;
    }
};

}  // namespace velda
