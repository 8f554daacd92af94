#pragma once
// Grouping the cells of ZoneBoundary colours into zones, with the two checks that keep a zone
// well formed: one colour belongs to one zone, and a zone touches no environment of another type.
#include <cstdint>
#include <string>

#include "core/solver/calculation_outcome.h"

namespace velda {

class CellGrid;
class ModelStore;
class InterruptionPoll;
class MessageSink;

/// The violation that stopped the zone numbering: a colour and a cell.
struct ZoneError {
    Outcome outcome = Outcome::Success;  ///< ZoneInSeveralZones or ZoneTouchesOtherType
    int colour = 0;
    int x = 0, y = 0, z = 0;  ///< cell indices
};

/// Thrown by validateZones: the calculation ends with the error's outcome.
class ZoneValidationFailure : public CalculationFailure {
public:
    explicit ZoneValidationFailure(const ZoneError& e);
    const ZoneError& error() const { return m_error; }

private:
    ZoneError m_error;
};

/// Numbers the zones of the painted grid: sets the zone number of every ZoneBoundary colour met
/// and the store's zone count, and returns that count. The grid holds colours again afterwards,
/// also on failure. Throws ZoneValidationFailure on a violation, CalculationInterrupted when the
/// poll asks to stop (between zones), std::bad_alloc when the walk stack cannot be had.
int32_t validateZones(ModelStore& store, CellGrid& grid, InterruptionPoll* poll = nullptr);

/// The number of the message of a zone violation: 298 or 299.
int zoneErrorId(const ZoneError& e);

/// The text of the message box for a zone violation: 298 or 299 directly followed by 301.
std::string zoneErrorText(const ZoneError& e);

/// Shows that text in one message box (called by the solve command for outcome 4 or 5).
void showZoneError(const ZoneError& e, MessageSink& sink);

}  // namespace velda
