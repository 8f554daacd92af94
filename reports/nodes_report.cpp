/*
 * Lists the temperatures at the corners of the conducting region. The head is written first and
 * stands alone when the store has no node grid or no field. Otherwise the loops visit every grid
 * point, X slowest and Z fastest, and isConductingCorner picks the points to print.
 */
#include "reports/nodes_report.h"

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "reports/corner_points.h"
#include "reports/report_decimals.h"
#include "reports/report_format.h"
#include "reports/report_text.h"

namespace velda {

void composeNodesReport(ModelStore& store, const ReportDecimals& decimals, ReportText& text)
{
    text.head("VELDA - Temperaturen in hoekpunten", store);
    text.convergenceNote(store);
    text.line(cp1252("     X     Y     Z         t"));
    text.underlinedLine(cp1252("                        [°C]"));
    if (!store.nodeGrid || !store.field) return;
    // Must come before the loops: isConductingCorner dereferences the store's cell grid without a
    // check.
    ensureCellGrid(store);
    const NodeGrid& nodes = *store.nodeGrid;
    const TemperatureField& field = *store.field;
    // The loops run over planes, one more than there are cells: two cells have planes 0, 1 and 2.
    for (int i = 0; i <= store.nx(); ++i)
        for (int j = 0; j <= store.ny(); ++j)
            for (int k = 0; k <= store.nz(); ++k) {
                const int32_t node = nodes.at(i, j, k);
                // The range test also guards the field access below.
                if (node < 0 || node >= field.size() || !isConductingCorner(store, i, j, k)) continue;
                text.line(intField(i, 6) + intField(j, 6) + intField(k, 6) +
                          fixedField(field[size_t(node)], 10, decimals.dect));
            }
}

}  // namespace velda
