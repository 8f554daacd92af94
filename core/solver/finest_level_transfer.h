#pragma once
// The finest level's restriction and interpolation, row by row from the system's stencil: each
// row's strong neighbours come from its bits, and along a stencil run their places are fixed
// offsets, so that a row costs the same few loads and no branch whatever its bits. Each row's
// sums are taken in the order of the bits, with the bits of the row-by-row form: a neighbour
// that is not strong adds (or takes) +0.0, which leaves every sum as it is.
#include <algorithm>
#include <cstdint>

#include "core/solver/multigrid_level.h"
#include "core/solver/system_matrix.h"

namespace velda::multigrid {

/// Calls piece(a, b, run) for the rows a..b−1 of the corner rows first..last−1 that lie on one
/// stencil run, away from the first and last corner (whose −Z or +Z place lies outside), and
/// row(i) for the other rows: those two corners, the zone rows and all rows of a system without
/// runs. The rows come in ascending order.
template <class Piece, class Row>
void forStencilPieces(const SystemMatrix& m, int32_t first, int32_t last, Piece&& piece, Row&& row)
{
    const int32_t corners = std::min(last, m.nc);
    if (m.runs.empty()) {
        for (int32_t i = first; i < last; ++i) row(i);
        return;
    }
    int32_t i = first;
    if (i == 0 && i < corners) row(i++);
    const int32_t inner = std::min(corners, m.nc - 1);
    if (i < inner) {
        auto run = std::upper_bound(m.runs.begin(), m.runs.end(), i,
                                    [](int32_t r, const StencilRun& s) { return r < s.last; });
        for (; run != m.runs.end() && run->first < inner; ++run) {
            const int32_t a = std::max(i, run->first), b = std::min(inner, run->last);
            piece(a, b, *run);
        }
        i = inner;
    }
    for (; i < last; ++i) row(i);
}

/// The couplings of the corner rows as a stencil run places them: f(k, offset, a) for the six
/// neighbours of row j in the order of the strong bits (−X, −Y, −Z, +Z, +Y, +X); an absent
/// neighbour has offset 0 and coupling 0.
struct RunCouplings {
    const double* lx;
    const double* ly;
    const double* lz;
    explicit RunCouplings(const SystemMatrix& m) : lx(m.lowX.data()), ly(m.lowY.data()), lz(m.lowZ.data()) {}
    template <class F>
    void forNeighbours(int32_t j, const StencilRun& r, F&& f) const
    {
        f(0u, r.xm, lx[j]);
        f(1u, r.ym, ly[j]);
        f(2u, -1, lz[j]);
        f(3u, 1, lz[j + 1]);
        f(4u, r.yp, ly[j + r.yp]);
        f(5u, r.xp, lx[j + r.xp]);
    }
};

/// w_j = (1 − ω)·res_j − Σ a_ji·scale_i·res_i over the strong neighbours i of row j (res_j alone
/// for a zone row), for the rows first..last−1 of the finest level; rows without an aggregate
/// get a value no one reads.
inline void restrictedResiduals(const MultigridLevel& l, const SystemMatrix& m, int32_t first, int32_t last,
                                const double* res, double* w)
{
    const float* scale = l.scale.data();
    const uint8_t* bits = l.strongNeighbours.data();
    const double keep = 1 - l.omega;
    const RunCouplings couplings(m);
    auto piece = [&](int32_t a, int32_t b, const StencilRun& r) {
        for (int32_t j = a; j < b; ++j) {
            const unsigned strong = bits[j];
            double s = scale[j] > 0 ? keep * res[j] : 0.0;
            couplings.forNeighbours(j, r, [&](unsigned k, int32_t offset, double v) {
                const int32_t i = j + offset;
                s -= (strong >> k & 1u) ? v * double(scale[i]) * res[i] : 0.0;
            });
            w[j] = s;
        }
    };
    auto row = [&](int32_t j) {
        if (l.agg[size_t(j)] < 0) return;
        if (l.own(j)) {
            w[j] = res[j];
            return;
        }
        double s = scale[j] > 0 ? keep * res[j] : 0.0;
        forStrongCornerNeighbours(l, m, j, [&](int32_t i, double v) { s -= v * double(scale[i]) * res[i]; });
        w[j] = s;
    };
    forStencilPieces(m, first, last, piece, row);
}

/// y_i = x_i + (P·x_c)_i for the rows first..last−1 of the finest level.
inline void addInterpolated(const MultigridLevel& l, const SystemMatrix& m, int32_t first, int32_t last,
                            const double* xc, const double* x, double* y)
{
    const float* scale = l.scale.data();
    const uint8_t* bits = l.strongNeighbours.data();
    const int32_t* agg = l.agg.data();
    const double keep = 1 - l.omega;
    const RunCouplings couplings(m);
    auto piece = [&](int32_t a, int32_t b, const StencilRun& r) {
        for (int32_t i = a; i < b; ++i) {
            // A row with a weight has an aggregate, and so have its strong neighbours; a row
            // without one adds +0.0.
            const double s = scale[i];
            const bool on = s > 0;
            const unsigned strong = on ? bits[i] : 0u;
            double t = 0.0 + (on ? keep * xc[on ? agg[i] : 0] : 0.0);
            couplings.forNeighbours(i, r, [&](unsigned k, int32_t offset, double v) {
                const bool is = strong >> k & 1u;
                const int32_t c = is ? agg[i + offset] : 0;
                t += is ? -s * v * xc[c] : 0.0;
            });
            y[i] = x[i] + t;
        }
    };
    auto row = [&](int32_t i) {
        double t = 0;
        interpolationRow(
            l, i, [&](int32_t j, auto&& f) { forStrongCornerNeighbours(l, m, j, f); },
            [&t, xc](int32_t col, double weight) { t += weight * xc[col]; });
        y[i] = x[i] + t;
    };
    forStencilPieces(m, first, last, piece, row);
}

}  // namespace velda::multigrid
