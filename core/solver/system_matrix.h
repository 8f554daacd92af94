#pragma once
// The symmetric system A·T = b of a painted grid, in flat arrays.
//
// Corner nodes are numbered with Z fastest, so the nodes of one grid line along Z (fixed i, j)
// form a contiguous range and the −Z neighbour of node n, when there is one, is n − 1. Every
// coupling between corners joins two neighbours along an axis, so a corner row holds at most six
// corner entries: the −Z coefficient of row n is lowZ[n] and its +Z coefficient lowZ[n + 1]; the
// −Y and −X coefficients are stored with the row, and the +Y and +X ones are read from that
// neighbour's own lower coefficient, so that each coupling is held once. An absent neighbour has
// coefficient 0 and the row itself as column. Couplings between corners and zones are kept
// apart, per corner and per zone.
//
// Along most of a grid line the four neighbours in the X–Y plane lie at fixed distances in the
// numbering; the corner rows are cut into runs of such rows (`StencilRun`), which are all that
// is kept of the neighbours' columns. Loops over rows walk the runs beside the rows; a single row
// finds its run through a small index of the runs by blocks of rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solver/parallel.h"

namespace velda {

/// Consecutive corner rows first..last−1 whose −X, −Y, +Y and +X neighbours lie at the same
/// offsets from the row in the numbering; an offset of 0 means no neighbour (the row's column).
struct StencilRun {
    int32_t first = 0, last = 0;
    int32_t xm = 0, ym = 0, yp = 0, xp = 0;
};

struct SystemMatrix {
    int32_t nc = 0;     ///< corner nodes, variables 0..nc−1
    int32_t n = 0;      ///< all variables: the corners, then one per zone
    int32_t zones = 0;  ///< n − nc

    // The grid lines along Z: line (i, j) is number i·linesY + j and holds the nodes
    // lineStart[line] .. lineStart[line + 1] − 1.
    int32_t linesX = 0, linesY = 0;
    std::vector<int32_t> lineStart;

    // Corner block.
    std::vector<double> diag;        ///< n: the diagonal
    std::vector<double> lowZ;        ///< nc + 1: coupling of row n with n − 1; lowZ[nc] = 0
    std::vector<double> lowY, lowX;  ///< nc: coupling with the −Y and −X neighbour
    std::vector<double> rhs;         ///< n: the right-hand side b
    /// The corner rows in order, each in exactly one run, cut where an offset changes.
    std::vector<StencilRun> runs;
    /// (nc + kBlockRows − 1) / kBlockRows: the run that holds the first row of each block of rows,
    /// its number and a copy (so that a single row mostly finds its run in one load).
    std::vector<int32_t> blockRun;
    std::vector<StencilRun> blockRunCopy;
    static constexpr int kBlockShift = 6;
    static constexpr int32_t kBlockRows = int32_t(1) << kBlockShift;

    // Corner–zone couplings: corner c couples with zone variables couplingZone[m] by couplingCoef[m]
    // for m in cornerCouplings[c] .. cornerCouplings[c + 1] − 1 (empty vectors without zones).
    std::vector<int32_t> cornerCouplings;
    std::vector<int32_t> couplingZone;  ///< zone variable (nc + zone number)
    std::vector<double> couplingCoef;
    // The same couplings by zone: zone z couples with the corners zoneCorner[m] by zoneCoef[m] for
    // m in zoneCouplings[z] .. zoneCouplings[z + 1] − 1.
    std::vector<int32_t> zoneCouplings;
    std::vector<int32_t> zoneCorner;
    std::vector<double> zoneCoef;

    bool hasZones() const { return zones > 0; }

    /// The number of the run of corner row i, 0 ≤ i < nc: from the block's first run, a step or
    /// two on.
    int32_t runIndexOf(int32_t i) const
    {
        int32_t k = blockRun[size_t(i) >> kBlockShift];
        while (runs[size_t(k)].last <= i) ++k;
        return k;
    }
    /// The run of corner row i, 0 ≤ i < nc.
    const StencilRun& runOf(int32_t i) const
    {
        const StencilRun& r = blockRunCopy[size_t(i) >> kBlockShift];
        if (i < r.last) [[likely]]
            return r;
        return runs[size_t(runIndexOf(i))];
    }

    /// Calls f(a, b, run) for the pieces a..b−1 of the runs that cover the corner rows
    /// first ≤ i < last, in ascending order: for loops over rows, which so read no columns.
    template <class F>
    void forRunPieces(int32_t first, int32_t last, F&& f) const
    {
        if (first >= last) return;
        for (const StencilRun* r = runs.data() + runIndexOf(first); first < last; ++r) {
            const int32_t b = std::min(last, r->last);
            f(first, b, *r);
            first = b;
        }
    }

    /// The coupling of corner row i (in run r) with its +Y / +X neighbour: that neighbour's −Y /
    /// −X coefficient, 0 without one. The load is made either way (the column is the row itself
    /// then), so that the choice compiles to a select rather than a branch.
    double upY(const StencilRun& r, int32_t i) const
    {
        const double v = lowY[size_t(i + r.yp)];
        return r.yp != 0 ? v : 0.0;
    }
    double upX(const StencilRun& r, int32_t i) const
    {
        const double v = lowX[size_t(i + r.xp)];
        return r.xp != 0 ? v : 0.0;
    }
    double upY(int32_t i) const { return upY(runOf(i), i); }
    double upX(int32_t i) const { return upX(runOf(i), i); }

    /// Calls f(column, coefficient) for the six grid neighbours of corner row i in the order −X,
    /// −Y, −Z, +Z, +Y, +X; an absent neighbour comes with coefficient 0 (the row itself as column).
    template <class F>
    void forEachNeighbour(int32_t i, F&& f) const
    {
        forEachNeighbour(runOf(i), i, f);
    }
    /// The same for a row of run r.
    template <class F>
    void forEachNeighbour(const StencilRun& r, int32_t i, F&& f) const
    {
        const size_t u = size_t(i);
        f(i + r.xm, lowX[u]);
        f(i + r.ym, lowY[u]);
        f(i > 0 ? i - 1 : i, lowZ[u]);
        f(i + 1 < nc ? i + 1 : i, lowZ[u + 1]);
        f(i + r.yp, upY(r, i));
        f(i + r.xp, upX(r, i));
    }
    /// (A·p)_i of corner row i, its zones included: one expression without a branch per
    /// neighbour, shared by the product and the multigrid's finest level.
    double cornerProduct(int32_t i, const double* p) const { return cornerProduct(runOf(i), i, p); }
    /// The same for a row of run r.
    double cornerProduct(const StencilRun& r, int32_t i, const double* p) const
    {
        const size_t u = size_t(i);
        const int32_t zm = i > 0 ? i - 1 : 0, zp = i + 1 < nc ? i + 1 : i;
        const int32_t yp = i + r.yp, xp = i + r.xp;
        const double vy = lowY[size_t(yp)], vx = lowX[size_t(xp)];
        const double uy = yp != i ? vy : 0.0, ux = xp != i ? vx : 0.0;
        double s = diag[u] * p[i] + lowZ[u] * p[zm] + lowZ[u + 1] * p[zp] + lowY[u] * p[i + r.ym] + uy * p[yp] +
                   lowX[u] * p[i + r.xm] + ux * p[xp];
        if (hasZones())
            for (int32_t c = cornerCouplings[u]; c < cornerCouplings[u + 1]; ++c)
                s += couplingCoef[size_t(c)] * p[couplingZone[size_t(c)]];
        return s;
    }

    /// Calls f(i, (A·p)_i) for the corner rows first ≤ i < last in ascending order, with the
    /// same bits as cornerProduct: over the runs as a stencil with fixed offsets, which the
    /// compiler turns into vector code; row by row where the system has zones.
    template <class F>
    void cornerProducts(int32_t first, int32_t last, const double* p, F&& f) const
    {
        if (hasZones()) {
            forRunPieces(first, last, [&](int32_t a, int32_t b, const StencilRun& r) {
                for (int32_t i = a; i < b; ++i) f(i, cornerProduct(r, i, p));
            });
            return;
        }
        // The first and last corner have no row beyond them along Z: they take the general form.
        if (first == 0 && first < last) f(0, cornerProduct(0, p)), ++first;
        const bool lastRow = last == nc && first < last;
        if (lastRow) --last;
        forRunPieces(first, last, [&](int32_t a, int32_t b, const StencilRun& run) {
            if (run.yp != 0 && run.xp != 0)
                stencilProducts<true, true>(a, b, run, p, f);
            else if (run.yp != 0)
                stencilProducts<true, false>(a, b, run, p, f);
            else if (run.xp != 0)
                stencilProducts<false, true>(a, b, run, p, f);
            else
                stencilProducts<false, false>(a, b, run, p, f);
        });
        if (lastRow) f(nc - 1, cornerProduct(nc - 1, p));
    }

    /// Sets blockRun from the runs; after the runs are set.
    void indexRuns();

    /// q := A·p; returns p·q.
    double multiply(const double* p, double* q, const ParallelSettings& parallel = {}) const;
    /// Bytes held by the arrays.
    size_t bytes() const;

private:
    /// cornerProduct over the rows a..b−1 of one run, 0 < a, b < nc, with or without a +Y and a
    /// +X neighbour.
    template <bool HasYp, bool HasXp, class F>
    void stencilProducts(int32_t a, int32_t b, const StencilRun& r, const double* p, F& f) const
    {
        const double* d = diag.data();
        const double* lz = lowZ.data();
        const double* ly = lowY.data();
        const double* lx = lowX.data();
        const int32_t xm = r.xm, ym = r.ym, yp = r.yp, xp = r.xp;
        for (int32_t i = a; i < b; ++i) {
            const double uy = HasYp ? ly[i + yp] : 0.0, ux = HasXp ? lx[i + xp] : 0.0;
            const double s = d[i] * p[i] + lz[i] * p[i - 1] + lz[i + 1] * p[i + 1] + ly[i] * p[i + ym] +
                             uy * p[i + yp] + lx[i] * p[i + xm] + ux * p[i + xp];
            f(i, s);
        }
    }

public:
    /// Releases every array.
    void clear() { *this = SystemMatrix{}; }
};

}  // namespace velda
