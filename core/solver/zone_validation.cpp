/*
 * Groups face-connected cells of ZoneBoundary colours into numbered zones and turns violations
 * into message texts. A scan over the grid starts a walk at a zone cell not yet marked; the walk
 * marks cells in the grid itself and gives their colours the zone number. The marks are taken off
 * again on return and on the failures handled here, so callers find plain colours. The grid's
 * colours must be valid indices into the store's colour table.
 */
#include "core/solver/zone_validation.h"

#include <array>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/solver/interruption.h"

namespace velda {

ZoneValidationFailure::ZoneValidationFailure(const ZoneError& e)
    : CalculationFailure(e.outcome, zoneErrorId(e), zoneErrorText(e)), m_error(e)
{
}

int zoneErrorId(const ZoneError& e)
{
    return e.outcome == Outcome::ZoneInSeveralZones ? MsgZoneInSeveralZones : MsgZoneTouchesOtherType;
}

std::string zoneErrorText(const ZoneError& e)
{
    return formatMessage(zoneErrorId(e), {e.colour}) + formatMessage(MsgSeeCell, {e.x, e.y, e.z});
}

void showZoneError(const ZoneError& e, MessageSink& sink) { sink.show(zoneErrorId(e), zoneErrorText(e)); }

namespace {

// A visited cell holds its colour plus this value, so colour 7 becomes 263 and subtraction
// restores it; colours must stay below 256 to be told from marks.
constexpr int16_t kVisited = 256;

struct Cell {
    uint16_t i, j, k;
};

/// Gives every visited cell its colour back.
void clearMarks(CellGrid& grid)
{
    int16_t* c = grid.data();
    for (size_t n = 0; n < grid.size(); ++n)
        if (c[n] >= kVisited) c[n] = int16_t(c[n] - kVisited);
}

}  // namespace

int32_t validateZones(ModelStore& store, CellGrid& grid, InterruptionPoll* poll)
{
    // Every colour starts without a zone, used or not: a stale number of an unused colour that is
    // painted would otherwise pass for a second zone.
    for (ColourEntry& c : store.colours) c.zone = -1;
    store.zoneCount = 0;
    std::vector<Cell> stack;
    stack.reserve(1024);

    auto typeOf = [&](int16_t colour) { return store.colours[size_t(colour)].type; };
    int32_t zones = 0;
    // Clears the marks itself, as the handlers below are there for interruption and lack of
    // memory.
    auto fail = [&](Outcome outcome, int colour, int i, int j, int k) {
        clearMarks(grid);
        throw ZoneValidationFailure(ZoneError{outcome, colour, i, j, k});
    };

    static constexpr std::array<std::array<int, 3>, 6> kSteps{
        {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};

    try {
        for (int i = 0; i < grid.nx(); ++i)
            for (int j = 0; j < grid.ny(); ++j)
                for (int k = 0; k < grid.nz(); ++k) {
                    const int16_t c = grid.at(i, j, k);
                    // The range tests come first because typeOf indexes the colour table with the
                    // value; a marked cell belongs to a finished walk.
                    if (c < 0 || c >= kVisited || typeOf(c) != ColourType::ZoneBoundary) continue;
                    // An unmarked cell whose colour already has a number was not reached by the
                    // walk that gave it, so the colour lies in two separate places.
                    if (store.colours[size_t(c)].zone >= 0) fail(Outcome::ZoneInSeveralZones, c, i, j, k);

                    // Walk the zone: depth first, the neighbours in the order −X, +X, −Y, +Y, −Z, +Z.
                    const int32_t zone = zones;
                    store.colours[size_t(c)].zone = zone;
                    grid.ref(i, j, k) = int16_t(c + kVisited);
                    Cell cur{uint16_t(i), uint16_t(j), uint16_t(k)};
                    stack.clear();
                    for (;;) {
                        bool moved = false;
                        for (int s = 0; s < 6; ++s) {
                            const int ni = cur.i + kSteps[s][0], nj = cur.j + kSteps[s][1], nk = cur.k + kSteps[s][2];
                            const int16_t nc = grid.at(ni, nj, nk);
                            if (nc < 0 || nc >= kVisited) continue;
                            const ColourType t = typeOf(nc);
                            if (isMaterialKind(t)) continue;
                            if (t == ColourType::ZoneBoundary) {
                                // The cell is kept to return to while directions remain; its scan
                                // then restarts at −X and passes over the marked neighbours. After
                                // +Z nothing is left to look at.
                                if (s < 5) stack.push_back(cur);
                                store.colours[size_t(nc)].zone = zone;
                                grid.ref(ni, nj, nk) = int16_t(nc + kVisited);
                                cur = Cell{uint16_t(ni), uint16_t(nj), uint16_t(nk)};
                                moved = true;
                                break;
                            }
                            fail(Outcome::ZoneTouchesOtherType, nc, ni, nj, nk);
                        }
                        if (moved) continue;
                        if (stack.empty()) break;
                        cur = stack.back();
                        stack.pop_back();
                    }
                    ++zones;
                    // Stored per zone, so a stop in the poll leaves the count of the zones
                    // finished so far.
                    store.zoneCount = zones;
                    pollInterruption(poll);
                }
    } catch (const CalculationInterrupted&) {
        clearMarks(grid);
        throw;
    } catch (const std::bad_alloc&) {
        clearMarks(grid);
        throw;
    }
    clearMarks(grid);
    pollInterruption(poll);
    store.zoneCount = zones;
    return zones;
}

}  // namespace velda
