#pragma once
// The progress of a calculation as the progress window shows it.
#include <cstdint>

namespace velda {

struct ProgressValues {
    int cycle = 0;                 ///< current cycle, from 1
    int cycles = 1;                ///< number of cycles allowed
    float cycleChange = 0;         ///< largest change of a temperature between two cycles, °C
    int iteration = 0;             ///< iteration number of the current cycle
    float maxDeltaT = 0;           ///< largest temperature change of the last iteration, °C
    float objectDivergence = 200;  ///< %
    float nodeDivergence = 200;    ///< %
    int32_t variables = 0;         ///< N
};

class ProgressReport {
public:
    virtual ~ProgressReport() = default;
    /// The number of variables is known (after the zones are built).
    virtual void started(const ProgressValues&) {}
    /// A cycle starts: the iteration values are not known yet.
    virtual void cycleStarted(const ProgressValues&) {}
    /// After every iteration, and once more at the end of a cycle.
    virtual void iterated(const ProgressValues&) {}
    /// A cycle that started from a present solution has ended; cycleChange is new.
    virtual void cycleEnded(const ProgressValues&) {}
};

}  // namespace velda
