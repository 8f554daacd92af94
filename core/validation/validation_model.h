#pragma once
// Building a reference model in a store from plane coordinates and boxes in millimetres.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/model_settings.h"

namespace velda {

class ModelStore;

class ValidationModel {
public:
    /// Resets the store to a model with these planes (mm, physical coordinates; the model's own
    /// coordinates start at the first plane of each axis) and grid unit 1 mm.
    ValidationModel(ModelStore& store, const std::string& titleUtf8, const std::array<std::vector<double>, 3>& planes);

    void material(int colour, const char* nameUtf8, float lamb, int r, int g, int b, int pattern);
    void environment(int colour, const char* nameUtf8, float temp, float hglo, int r, int g, int b);
    /// Paints the box (physical mm) with the colour; its bounds must be planes.
    void block(int colour, double x1, double x2, double y1, double y2, double z1, double z2);
    /// Stop criteria and report options, then the derived data.
    void finish(const CalculationSettings& settings, const ReportOptions& report);

private:
    uint16_t plane(int axis, double coordinate) const;
    ModelStore& m_store;
    std::array<std::vector<double>, 3> m_planes;
};

/// The plane of `axis` at a physical coordinate (mm) of a model whose first plane is at
/// `origin`, or −1.
int planeAt(const ModelStore& store, int axis, double coordinate, double origin);

/// The temperature at the grid point of three physical coordinates, NaN where there is none.
double temperatureAtPoint(const ModelStore& store, const std::array<double, 3>& point,
                          const std::array<double, 3>& origin);

}  // namespace velda
