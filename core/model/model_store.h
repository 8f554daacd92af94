#pragma once
// The model that the program works on, with its settings, flanking elements and the results of
// the last calculation. The application owns one; tests and previews may make their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/model/axis.h"
#include "core/model/block.h"
#include "core/model/colour_entry.h"
#include "core/model/coupling_result.h"
#include "core/model/cut_box.h"
#include "core/model/flanking_element.h"
#include "core/model/model_settings.h"
#include "core/model/parameter_set.h"

namespace velda {

class CellGrid;
class NodeGrid;
class TemperatureField;

/// Object box extents, model units.
struct Extents {
    float X = 0, Y = 0, Z = 0;  ///< lengths along the axes
    float centre[3] = {0, 0, 0};
    float halfDiagonal = 0;
};

class ModelStore {
public:
    explicit ModelStore(const Capacities& capacities = {});
    ~ModelStore();
    ModelStore(const ModelStore&) = delete;
    ModelStore& operator=(const ModelStore&) = delete;

    const Capacities& capacities() const { return m_capacities; }

    // Model data.
    float grun = 1.0f;  ///< metres per model unit
    std::array<Axis, 3> axes;
    uint16_t blockCount = 0;
    std::vector<Block> blocks;  ///< capacity mblk; the first blockCount are the model's
    std::array<ColourEntry, kColourCount> colours;
    CalculationSettings settings;
    DisplayRanges ranges;
    float vwpt[2] = {30, 30};  ///< azimuth and altitude of the 3D view, degrees
    std::array<FlankingElement, kFlankingCount> flanking;
    ReportOptions report;
    ResultSummary summary;
    std::string title;  ///< Windows-1252 bytes, line breaks as CR LF
    std::string documentPath;
    CutBox cutBox;
    bool modified = false;
    bool fieldPresent = false;
    Extents extents;
    LineStyleSet lineStyles;  ///< working line styles of the graphical output
    int32_t faceCount = 0;    ///< faces of the visible-face list
    int32_t zoneCount = 0;    ///< zones found by the last zone numbering

    // Results of the last calculation; live until the next calculation or the closing of the model.
    std::unique_ptr<CellGrid> cellGrid;
    std::unique_ptr<NodeGrid> nodeGrid;
    std::unique_ptr<TemperatureField> field;
    /// L_ij and the factors g of the last calculation of a model with three or more environment
    /// temperatures; empty otherwise.
    CouplingCoefficients coupling;

    Axis& axis(int a) { return axes[size_t(a)]; }
    const Axis& axis(int a) const { return axes[size_t(a)]; }
    uint16_t nx() const { return axes[0].n; }
    uint16_t ny() const { return axes[1].n; }
    uint16_t nz() const { return axes[2].n; }
    float planeCoordinate(int a, int plane) const { return axes[size_t(a)].planeCoordinate(plane); }

    /// The model's blocks in list order.
    const Block* blockBegin() const { return blocks.data(); }
    const Block* blockEnd() const { return blocks.data() + blockCount; }

    /// Empties the model and takes the defaults of a reset model from the parameter set.
    void resetModel(const ParameterSet& params);
    /// Recomputes everything derived after a model file was read.
    void recomputeDerived();
    /// Recomputes the cumulative coordinates and the extents (after an undo or redo).
    void recomputeCoordinatesAndExtents();
    /// Releases the cell grid, node grid and temperature field.
    void releaseSolverArrays();
    /// Sets the cut box to the whole grid.
    void resetCutBox();

    /// True when every axis has at least one cell and every block lies within the axes.
    bool usable() const;

    /// The colour number of the n-th used colour (n from 1), or −1.
    int nthUsedColour(int n) const;
    /// The number of used colours before `colour`, plus 1.
    int usedColourRow(int colour) const;
    /// True when some used colour has this type.
    bool hasUsedColourOfType(ColourType t) const;

private:
    Extents computeExtents() const;
    Capacities m_capacities;
};

/// Resets the colour fields that a reset model takes back (used, type, name, patt, lamb, temp, hglo,
/// hfrs).
void resetColourFields(ColourEntry& c);

}  // namespace velda
