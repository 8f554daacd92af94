#pragma once
// The program-wide defaults of one installation, kept in Kerno.prm.
#include <cstdint>

#include "core/model/model_settings.h"

namespace velda {

/// Sizes of the store's arrays, fixed for a run.
struct Capacities {
    uint16_t mcrd = 1000;  ///< greatest number of cells on one axis
    uint16_t mblk = 100;   ///< greatest number of blocks
    int32_t mfac = 10000;  ///< greatest number of faces of the visible-face list
    bool operator==(const Capacities&) const = default;
};

/// Limits of the parameter values that the program's dialogs also keep to.
constexpr int kMaxDecimals = 9;          ///< decimals of temperatures and heat flows in reports
constexpr int kMaxLineWidth = 1000;      ///< pixels of a line of the graphical output
constexpr int32_t kMaxFaces = 10000000;  ///< faces of the visible-face list, allocated at start-up

struct ParameterSet {
    Capacities capacities;
    float grun = 1.0f;  ///< grid unit of a reset model, metres per model unit
    CalculationSettings settings;
    DisplayRanges ranges;
    LineStyleSet lines;
    int32_t dect = 2;  ///< decimals of temperatures in reports
    int32_t decq = 2;  ///< decimals of heat flows in reports
    int32_t drag = 0;  ///< drag mode of the 3D view: 0 turns the object, 1 moves the viewpoint
    int32_t thrd = 0;  ///< threads of a calculation; 0: as many as the machine offers
    int32_t prec = 0;  ///< preconditioner of a calculation: 0 chosen by the program, 1 IC(0), 2 multigrid

    /// A parameter field was changed during the run, so the file is written at exit.
    bool changed = false;

    bool sameFields(const ParameterSet& o) const
    {
        return capacities == o.capacities && grun == o.grun && settings == o.settings && ranges == o.ranges &&
               lines == o.lines && dect == o.dect && decq == o.decq && drag == o.drag && thrd == o.thrd &&
               prec == o.prec;
    }
};

}  // namespace velda
