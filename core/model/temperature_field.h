#pragma once
// The solved temperatures, °C: the corner nodes 0..Nc−1, then the zones.
#include <cstdint>
#include <vector>

#include "core/model/large_vector.h"

namespace velda {

/// How far the iteration that produced a field had come: the three measures of its stop test.
struct FieldMeasures {
    float maxDeltaT = 0.0f;           ///< largest temperature change of the last iteration, °C
    float objectDivergence = 200.0f;  ///< heat-balance error of the whole object, %
    float nodeDivergence = 200.0f;    ///< largest heat-balance error of one node, %
};

class TemperatureField {
public:
    TemperatureField() = default;
    TemperatureField(int32_t nodeCount, int32_t variableCount)
        : m_nc(nodeCount), m_t(largeVector(size_t(variableCount), 0.0))
    {
    }

    int32_t nodeCount() const { return m_nc; }            ///< Nc
    int32_t size() const { return int32_t(m_t.size()); }  ///< N
    double& operator[](size_t i) { return m_t[i]; }
    double operator[](size_t i) const { return m_t[i]; }
    double* data() { return m_t.data(); }
    const double* data() const { return m_t.data(); }
    std::vector<double>& values() { return m_t; }
    const std::vector<double>& values() const { return m_t; }

    FieldMeasures measures;  ///< of the iteration that computed these values, or as stored with them

private:
    int32_t m_nc = 0;
    std::vector<double> m_t;
};

}  // namespace velda
