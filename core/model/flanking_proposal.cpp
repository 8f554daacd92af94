#include "core/model/flanking_proposal.h"

#include <algorithm>
#include <new>
#include <optional>
#include <set>

#include "core/model/cell_grid.h"
#include "core/model/flanking.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

bool takesPart(const ColourEntry& c) { return c.used && c.isEnvironment() && c.hglo != 0; }

/// The colours of the cells along axis `a` in the row where the other section axis `b` has cell
/// `rb` (the thin axis at its one cell).
std::vector<int> rowOf(const CellGrid& g, int a, int b, int rb, int thin)
{
    const int length = a == 0 ? g.nx() : a == 1 ? g.ny() : g.nz();
    std::vector<int> row(static_cast<size_t>(length));
    int idx[3] = {0, 0, 0};
    idx[b] = rb;
    idx[thin] = 0;
    for (int i = 0; i < length; ++i) {
        idx[a] = i;
        row[size_t(i)] = g.at(idx[0], idx[1], idx[2]);
    }
    return row;
}

}  // namespace

bool wantsFlankingProposal(const ModelStore& store)
{
    for (const FlankingElement& f : store.flanking)
        if (f.areaDefined() || f.ulineDefined()) return false;
    std::set<float> temps;
    for (const ColourEntry& c : store.colours)
        if (takesPart(c)) temps.insert(c.temp);
    return temps.size() == 2;
}

std::vector<FlankingElement> proposeFlankingElements(const ModelStore& store)
{
    std::vector<FlankingElement> out;
    const int n[3] = {store.nx(), store.ny(), store.nz()};
    const int thin = n[2] == 1 ? 2 : n[1] == 1 ? 1 : n[0] == 1 ? 0 : -1;
    if (thin < 0 || !store.usable()) return out;
    std::optional<CellGrid> painted;
    const CellGrid* grid = store.cellGrid.get();
    if (!grid || grid->nx() != n[0] || grid->ny() != n[1] || grid->nz() != n[2]) {
        try {
            const int lo[3] = {0, 0, 0};
            painted.emplace(paintCellWindow(store, lo, n));
        } catch (const std::bad_alloc&) {
            return out;
        }
        grid = &*painted;
    }
    auto entry = [&](int c) -> const ColourEntry* { return c < 0 ? nullptr : &store.colours[size_t(c)]; };
    auto environment = [&](int c) { return entry(c) && takesPart(*entry(c)); };
    auto material = [&](int c) { return entry(c) && entry(c)->isMaterial(); };
    const auto full = [&] { return out.size() >= size_t(kFlankingCount); };

    for (int a = 0; a < 3 && !full(); ++a) {
        if (a == thin) continue;
        const int b = 3 - a - thin;  // the other axis of the section
        for (int end = 1; end >= 0 && !full(); --end) {
            const int bPlane = end ? n[b] : 0, rb = end ? n[b] - 1 : 0, inward = end ? -1 : 1;
            const std::vector<int> row = rowOf(*grid, a, b, rb, thin);
            // Each run of material cells m0..m1 with an environment on either side, the two at
            // different temperatures.
            for (int m0 = 1; m0 + 1 < n[a] && !full(); ++m0) {
                if (!material(row[size_t(m0)]) || !environment(row[size_t(m0 - 1)])) continue;
                int m1 = m0;
                while (m1 + 1 < n[a] && material(row[size_t(m1 + 1)])) ++m1;
                const int before = row[size_t(m0 - 1)], after = m1 + 1 < n[a] ? row[size_t(m1 + 1)] : -1;
                const int first = m0;
                m0 = m1;  // the scan goes on after this run
                if (!environment(after) || entry(before)->temp == entry(after)->temp) continue;
                // The construction is plain as far as the rows over its span stay the same; the
                // row next to the end must, so that the line lies in an undisturbed part.
                auto sameSpan = [&](int r) {
                    const std::vector<int> other = rowOf(*grid, a, b, r, thin);
                    return std::equal(row.begin() + (first - 1), row.begin() + (m1 + 2), other.begin() + (first - 1));
                };
                int rows = 1;
                while (rows < n[b] && sameSpan(rb + inward * rows)) ++rows;
                if (rows < 2 && n[b] > 1) continue;

                FlankingElement f;
                f.uline[size_t(2 * a)] = uint16_t(first);
                f.uline[size_t(2 * a + 1)] = uint16_t(m1 + 1);
                f.uline[size_t(2 * b)] = f.uline[size_t(2 * b + 1)] = uint16_t(bPlane);
                if (checkULine(store, f.uline, &f.U) != ULineCheck::Valid) continue;
                // The area on the warm surface, one cell deep, from the end as far as it is plain.
                const int warm = entry(before)->temp > entry(after)->temp ? first : m1 + 1;
                f.area[size_t(2 * a)] = f.area[size_t(2 * a + 1)] = uint16_t(warm);
                f.area[size_t(2 * b)] = uint16_t(end ? n[b] - rows : 0);
                f.area[size_t(2 * b + 1)] = uint16_t(end ? n[b] : rows);
                f.area[size_t(2 * thin)] = 0;
                f.area[size_t(2 * thin + 1)] = 1;
                const double d = double(store.planeCoordinate(b, f.area[size_t(2 * b + 1)])) -
                                 store.planeCoordinate(b, f.area[size_t(2 * b)]);
                const double depth = double(store.planeCoordinate(thin, 1)) - store.planeCoordinate(thin, 0);
                f.A = d * depth * double(store.grun) * store.grun;
                out.push_back(f);
            }
        }
    }
    return out;
}

void applyFlankingProposal(ModelStore& store, const std::vector<FlankingElement>& elements)
{
    for (size_t e = 0; e < size_t(kFlankingCount); ++e)
        store.flanking[e] = e < elements.size() ? elements[e] : FlankingElement{};
    ReportOptions& r = store.report;
    if (!r.rptf && !r.rptp && !r.rptq && !r.rpte) r.rptf = r.rptp = 1;
}

}  // namespace velda
