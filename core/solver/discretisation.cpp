#include "core/solver/discretisation.h"

#include <algorithm>
#include <memory>

#include "core/model/cell_grid.h"
#include "core/model/large_vector.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/solver/interruption.h"
#include "core/solver/parallel.h"

namespace velda {

std::array<bool, 256> paintedColours(const CellGrid& grid)
{
    std::array<bool, 256> seen{};
    const int16_t* c = grid.data();
    for (size_t n = 0; n < grid.size(); ++n)
        if (c[n] >= 0) seen[size_t(c[n] & 0xFF)] = true;
    return seen;
}

namespace {

/// Runs rowBody(j) for the rows j = 0..py−1 of a grid of px × py × pz points in parallel, in
/// chunks of about 2²⁰ points per thread (and at least the parallel threshold), polling for
/// interruption between chunks, a few milliseconds apart. A chunk has at least four rows per
/// thread: a row of a large grid holds many more points than that, and a chunk of fewer rows
/// than threads leaves threads idle. Rows differ much in their work (a row through air has few
/// nodes): the threads take a chunk's rows one at a time, and a chunk of many rows keeps them
/// busy where one of a few rows per thread waits for its slowest.
template <class RowBody>
void forRows(int32_t px, int32_t py, int32_t pz, InterruptionPoll* poll, const ParallelSettings& par, RowBody rowBody)
{
    const int64_t perRow = std::max<int64_t>(1, int64_t(px) * pz);
    const int64_t points = std::max<int64_t>(int64_t(par.threshold) + 1, (int64_t(1) << 20) * par.threads);
    const int32_t rowsPerChunk =
        int32_t(std::max<int64_t>({1, (points + perRow - 1) / perRow, par.threads > 1 ? 4 * int64_t(par.threads) : 1}));
    ParallelFailure failure;  // a row's work buffers are made inside the region
    for (int32_t first = 0; first < py; first += rowsPerChunk) {
        const int32_t last = std::min(py, first + rowsPerChunk);
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (par.splits(int64_t(last - first) * perRow))
        for (int32_t j = first; j < last; ++j) failure.run([&] { rowBody(j); });
        failure.rethrow();
        pollInterruption(poll);
    }
}

/// Runs body(i, j, k) for every grid point: rows j in parallel, and within a row k, then i
/// innermost, so that the cell and node grids are read along their memory order. The points of
/// one line (i, j) are visited in ascending k by one thread.
template <class Body>
void forGridPoints(int32_t px, int32_t py, int32_t pz, InterruptionPoll* poll, const ParallelSettings& par, Body body)
{
    forRows(px, py, pz, poll, par, [&](int32_t j) {
        for (int32_t k = 0; k < pz; ++k)
            for (int32_t i = 0; i < px; ++i) body(i, j, k);
    });
}

/// The painted grid with the colour properties that the coefficients need.
struct GridView {
    const int16_t* cells;
    int nx, ny, nz;
    const float* w[3];
    double grun;
    float grun2;
    std::array<bool, 256> conducting{};    ///< conducting colour
    std::array<bool, 256> conductsHeat{};  ///< conducting with lamb > 0
    std::array<bool, 256> environment{};
    std::array<double, 256> lamb{};
    std::array<float, 256> h{};
    std::array<float, 256> t{};  ///< environment temperature; 0 for ZoneBoundary
    std::array<int32_t, 256> zone{};

    GridView(const ModelStore& s, const CellGrid& g)
        : cells(g.data()), nx(g.nx()), ny(g.ny()),
          nz(g.nz()), w{s.axes[0].w.data(), s.axes[1].w.data(), s.axes[2].w.data()}, grun(s.grun),
          grun2(s.grun * s.grun)
    {
        for (size_t c = 0; c < 256; ++c) {
            const ColourEntry& e = s.colours[c];
            conducting[c] = e.isMaterial();
            conductsHeat[c] = e.isMaterial() && e.lamb > 0;
            environment[c] = !e.isMaterial();
            lamb[c] = e.lamb;
            h[c] = e.hglo;
            t[c] = e.type == ColourType::Boundary ? e.temp : 0.0f;
            zone[c] = e.type == ColourType::ZoneBoundary ? e.zone : -1;
        }
    }

    int colour(int i, int j, int k) const
    {
        if (i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz) return -1;
        return cells[size_t(i) + size_t(nx) * (size_t(j) + size_t(ny) * size_t(k))];
    }
    bool conductingAt(int i, int j, int k) const
    {
        const int c = colour(i, j, k);
        return c >= 0 && conducting[size_t(c)];
    }
    /// Edge conductance of cell (i, j, k) along `axis` (one of its four edges), or 0.
    double edgeConductance(int i, int j, int k, int axis) const
    {
        const int c = colour(i, j, k);
        if (c < 0 || !conductsHeat[size_t(c)]) return 0.0;
        const double d[3] = {w[0][i], w[1][j], w[2][k]};
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        return grun * lamb[size_t(c)] * d[a1] * d[a2] / (4.0 * d[axis]);
    }
    /// Sum of the three edge conductances of a cell at one of its corners.
    double cornerConductance(int i, int j, int k) const
    {
        const int c = colour(i, j, k);
        if (c < 0 || !conductsHeat[size_t(c)]) return 0.0;
        const double dx = w[0][i], dy = w[1][j], dz = w[2][k];
        const double gl = grun * lamb[size_t(c)];
        return gl * dy * dz / (4.0 * dx) + gl * dx * dz / (4.0 * dy) + gl * dx * dy / (4.0 * dz);
    }
    /// Surface conductance K of a quarter of the face between cells a and b (extents w1, w2),
    /// when one is an environment and the other conducts with lamb > 0; `t` gets the temperature.
    float quarterFace(int ca, int cb, float w1, float w2, float& temperature) const
    {
        int env;
        if (ca >= 0 && cb >= 0 && environment[size_t(ca)] && conductsHeat[size_t(cb)])
            env = ca;
        else if (ca >= 0 && cb >= 0 && environment[size_t(cb)] && conductsHeat[size_t(ca)])
            env = cb;
        else
            return 0.0f;
        temperature = t[size_t(env)];
        const float area = w1 * w2;
        return h[size_t(env)] * grun2 * area / 4.0f;
    }
    /// Zone and coupling coefficient of the face between cells a and b: a zone cell against a
    /// conducting cell (any lamb). Returns the zone number or −1.
    int32_t zoneFace(int ca, int cb, float w1, float w2, double& g) const
    {
        int zc;
        if (ca >= 0 && cb >= 0 && zone[size_t(ca)] >= 0 && conducting[size_t(cb)])
            zc = ca;
        else if (ca >= 0 && cb >= 0 && zone[size_t(cb)] >= 0 && conducting[size_t(ca)])
            zc = cb;
        else
            return -1;
        const double area = double(w1) * double(w2) * grun * grun;
        g = -double(h[size_t(zc)]) * area / 4.0;
        return zone[size_t(zc)];
    }
    float width(int axis, int cell) const { return w[axis][cell]; }

    /// Calls f(colourA, colourB, w1, w2) for the twelve cell faces that have grid point (i, j, k)
    /// as a corner: across X, then Y, then Z. Faces with a cell outside the grid are skipped.
    template <class F>
    void forFacesAt(int i, int j, int k, F f) const
    {
        for (int cj = j - 1; cj <= j; ++cj)
            for (int ck = k - 1; ck <= k; ++ck) {
                const int a = colour(i - 1, cj, ck), b = colour(i, cj, ck);
                if (a >= 0 && b >= 0) f(a, b, width(1, cj), width(2, ck));
            }
        for (int ci = i - 1; ci <= i; ++ci)
            for (int ck = k - 1; ck <= k; ++ck) {
                const int a = colour(ci, j - 1, ck), b = colour(ci, j, ck);
                if (a >= 0 && b >= 0) f(a, b, width(0, ci), width(2, ck));
            }
        for (int ci = i - 1; ci <= i; ++ci)
            for (int cj = j - 1; cj <= j; ++cj) {
                const int a = colour(ci, cj, k - 1), b = colour(ci, cj, k);
                if (a >= 0 && b >= 0) f(a, b, width(0, ci), width(1, cj));
            }
    }

    /// The coefficient of the edge from grid point (i, j, k) to its +axis neighbour: minus the
    /// conductances of the four cells around it plus K/4 of each environment face along it.
    double edgeCoefficient(int i, int j, int k, int axis) const
    {
        const int p[3] = {i, j, k};
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        double e = 0;
        int c[3];
        c[axis] = p[axis];
        for (int u = p[a1] - 1; u <= p[a1]; ++u)
            for (int v = p[a2] - 1; v <= p[a2]; ++v) {
                c[a1] = u;
                c[a2] = v;
                e -= edgeConductance(c[0], c[1], c[2], axis);
            }
        // Faces across a1 (at plane p[a1]) and across a2 (at plane p[a2]) that contain the edge.
        float temperature = 0;
        for (int v = p[a2] - 1; v <= p[a2]; ++v) {
            int lo[3], hi[3];
            lo[axis] = hi[axis] = p[axis];
            lo[a1] = p[a1] - 1;
            hi[a1] = p[a1];
            lo[a2] = hi[a2] = v;
            const int ca = colour(lo[0], lo[1], lo[2]), cb = colour(hi[0], hi[1], hi[2]);
            if (ca >= 0 && cb >= 0)
                e += double(quarterFace(ca, cb, width(axis, p[axis]), width(a2, v), temperature)) / 4.0;
        }
        for (int u = p[a1] - 1; u <= p[a1]; ++u) {
            int lo[3], hi[3];
            lo[axis] = hi[axis] = p[axis];
            lo[a1] = hi[a1] = u;
            lo[a2] = p[a2] - 1;
            hi[a2] = p[a2];
            const int ca = colour(lo[0], lo[1], lo[2]), cb = colour(hi[0], hi[1], hi[2]);
            if (ca >= 0 && cb >= 0)
                e += double(quarterFace(ca, cb, width(axis, p[axis]), width(a1, u), temperature)) / 4.0;
        }
        return e;
    }
};

/// What assembly takes from one cell: its colour (−1 outside the grid) and, for a cell that
/// conducts heat, the conductance at a corner and along each axis (0 otherwise).
struct CellValues {
    int colour = -1;
    /// 0 outside the grid, 1 conducting heat, 2 an environment, 3 a material with lamb = 0: a
    /// face between two cells is an environment face that takes part in the coefficients only
    /// when the product of their kinds is 2.
    int kind = 0;
    double corner = 0;
    double edge[3] = {0, 0, 0};
};

/// The cells (ci, cj, ck) of one line along X, ci = −1 .. nx (the two ends outside the grid),
/// computed once for the grid points beside them.
class CellLine {
public:
    explicit CellLine(int nx) : m_cells(static_cast<size_t>(nx) + 2) {}
    void fill(const GridView& view, int cj, int ck)
    {
        const int nx = int(m_cells.size()) - 2;
        const bool inside = cj >= 0 && ck >= 0 && cj < view.ny && ck < view.nz;
        for (int ci = -1; ci <= nx; ++ci) {
            CellValues& v = m_cells[size_t(ci + 1)];
            v = CellValues{};
            if (!inside || ci < 0 || ci >= nx) continue;
            v.colour = view.colour(ci, cj, ck);
            if (v.colour < 0) continue;
            const size_t c = size_t(v.colour);
            v.kind = view.conductsHeat[c] ? 1 : view.environment[c] ? 2 : 3;
            if (v.kind != 1) continue;
            // GridView's cornerConductance and edgeConductance, term by term: the −X and −Z edge
            // conductances are the corner's first and last terms, the −Y one has its factors in
            // another order.
            const double dx = view.w[0][ci], dy = view.w[1][cj], dz = view.w[2][ck];
            const double gl = view.grun * view.lamb[size_t(v.colour)];
            const double tx = gl * dy * dz / (4.0 * dx), ty = gl * dx * dz / (4.0 * dy), tz = gl * dx * dy / (4.0 * dz);
            v.corner = tx + ty + tz;
            v.edge[0] = tx;
            v.edge[1] = gl * dz * dx / (4.0 * dy);
            v.edge[2] = tz;
        }
    }
    const CellValues& at(int ci) const { return m_cells[size_t(ci + 1)]; }

private:
    std::vector<CellValues> m_cells;
};

/// The eight cells around the grid points (·, j, k): line[dy][dz] holds the cells
/// (·, j − 1 + dy, k − 1 + dz).
struct CellsAround {
    const CellLine* line[2][2];
    const CellValues& at(int ci, int dy, int dz) const { return line[dy][dz]->at(ci); }

    /// Whether the face between cells a and b takes part: both inside the grid, or (Surface)
    /// an environment face against a cell that conducts heat.
    template <bool Surface>
    static bool takesPart(const CellValues& a, const CellValues& b)
    {
        return Surface ? a.kind * b.kind == 2 : a.colour >= 0 && b.colour >= 0;
    }
    /// forFacesAt of grid point (i, j, k) from the lines: f(colourA, colourB, w1, w2) for the
    /// faces between two cells inside the grid (Surface: only the environment faces against a
    /// cell that conducts heat), across X, then Y, then Z.
    template <bool Surface, class F>
    void forFacesAt(const GridView& view, int i, int j, int k, F f) const
    {
        for (int dy = 0; dy <= 1; ++dy)
            for (int dz = 0; dz <= 1; ++dz) {
                const CellValues &a = at(i - 1, dy, dz), &b = at(i, dy, dz);
                if (takesPart<Surface>(a, b))
                    f(a.colour, b.colour, view.width(1, j - 1 + dy), view.width(2, k - 1 + dz));
            }
        for (int ci = i - 1; ci <= i; ++ci)
            for (int dz = 0; dz <= 1; ++dz) {
                const CellValues &a = at(ci, 0, dz), &b = at(ci, 1, dz);
                if (takesPart<Surface>(a, b)) f(a.colour, b.colour, view.width(0, ci), view.width(2, k - 1 + dz));
            }
        for (int ci = i - 1; ci <= i; ++ci)
            for (int dy = 0; dy <= 1; ++dy) {
                const CellValues &a = at(ci, dy, 0), &b = at(ci, dy, 1);
                if (takesPart<Surface>(a, b)) f(a.colour, b.colour, view.width(0, ci), view.width(1, j - 1 + dy));
            }
    }

    /// e += view.quarterFace(a, b, …) / 4: an environment face's share of an edge coefficient.
    /// Other faces give +0.0, which leaves e as it is (e is never −0.0), and are passed by.
    static void addFace(double& e, const GridView& view, const CellValues& a, const CellValues& b, int axis1, int at1,
                        int axis2, int at2)
    {
        if (!takesPart<true>(a, b)) return;
        float temperature = 0;
        e += double(view.quarterFace(a.colour, b.colour, view.width(axis1, at1), view.width(axis2, at2), temperature)) /
             4.0;
    }
    /// view.edgeCoefficient(i − 1, j, k, 0), (i, j − 1, k, 1) and (i, j, k − 1, 2) from the
    /// lines, with the same operations in the same order.
    double edgeX(const GridView& view, int i, int j, int k) const
    {
        double e = 0;
        for (int dy = 0; dy <= 1; ++dy)
            for (int dz = 0; dz <= 1; ++dz) e -= at(i - 1, dy, dz).edge[0];
        for (int dz = 0; dz <= 1; ++dz) {
            addFace(e, view, at(i - 1, 0, dz), at(i - 1, 1, dz), 0, i - 1, 2, k - 1 + dz);
        }
        for (int dy = 0; dy <= 1; ++dy) {
            addFace(e, view, at(i - 1, dy, 0), at(i - 1, dy, 1), 0, i - 1, 1, j - 1 + dy);
        }
        return e;
    }
    double edgeY(const GridView& view, int i, int j, int k) const
    {
        double e = 0;
        for (int dz = 0; dz <= 1; ++dz)
            for (int ci = i - 1; ci <= i; ++ci) e -= at(ci, 0, dz).edge[1];
        for (int ci = i - 1; ci <= i; ++ci) {
            addFace(e, view, at(ci, 0, 0), at(ci, 0, 1), 1, j - 1, 0, ci);
        }
        for (int dz = 0; dz <= 1; ++dz) {
            addFace(e, view, at(i - 1, 0, dz), at(i, 0, dz), 1, j - 1, 2, k - 1 + dz);
        }
        return e;
    }
    double edgeZ(const GridView& view, int i, int j, int k) const
    {
        double e = 0;
        for (int ci = i - 1; ci <= i; ++ci)
            for (int dy = 0; dy <= 1; ++dy) e -= at(ci, dy, 0).edge[2];
        for (int dy = 0; dy <= 1; ++dy) {
            addFace(e, view, at(i - 1, dy, 0), at(i, dy, 0), 2, k - 1, 1, j - 1 + dy);
        }
        for (int ci = i - 1; ci <= i; ++ci) {
            addFace(e, view, at(ci, 0, 0), at(ci, 1, 0), 2, k - 1, 0, ci);
        }
        return e;
    }
};

}  // namespace

struct SurfaceCouplings::View {
    GridView grid;
    const NodeGrid& nodes;
};

SurfaceCouplings::SurfaceCouplings(const ModelStore& store)
    : m_view(std::make_unique<View>(View{GridView(store, *store.cellGrid), *store.nodeGrid}))
{
}

SurfaceCouplings::~SurfaceCouplings() = default;

int SurfaceCouplings::at(int i, int j, int k, SurfaceCoupling out[12]) const
{
    const GridView& view = m_view->grid;
    const NodeGrid& nodes = m_view->nodes;
    const int p[3] = {i, j, k};
    int count = 0;
    // Every face below lies between two of the eight cells around the point: without an
    // environment among them (most points) there is none to find.
    bool environment = false;
    for (int c = 0; c < 8 && !environment; ++c) {
        const int colour = view.colour(i - 1 + (c & 1), j - 1 + (c >> 1 & 1), k - 1 + (c >> 2));
        environment = colour >= 0 && view.environment[size_t(colour)];
    }
    if (!environment) return 0;
    // The twelve faces with (i, j, k) as a corner: across each axis, the four cells beside the
    // plane through the point; the face's other corners along its two edges through the point.
    for (int axis = 0; axis < 3; ++axis) {
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (int u = p[a1] - 1; u <= p[a1]; ++u)
            for (int v = p[a2] - 1; v <= p[a2]; ++v) {
                int lo[3], hi[3];
                lo[axis] = p[axis] - 1;
                hi[axis] = p[axis];
                lo[a1] = hi[a1] = u;
                lo[a2] = hi[a2] = v;
                const int ca = view.colour(lo[0], lo[1], lo[2]), cb = view.colour(hi[0], hi[1], hi[2]);
                if (ca < 0 || cb < 0) continue;
                const int env = view.environment[size_t(ca)] ? ca : view.environment[size_t(cb)] ? cb : -1;
                if (env < 0) continue;
                const float w1 = view.width(a1, u), w2 = view.width(a2, v);
                float t = 0;
                const float K = view.quarterFace(ca, cb, w1, w2, t);
                double g = 0;
                if (view.zoneFace(ca, cb, w1, w2, g) < 0) g = 0;
                if (K == 0 && g == 0) continue;
                int c[3] = {i, j, k}, d[3] = {i, j, k};
                c[a1] = 2 * u + 1 - p[a1];
                d[a2] = 2 * v + 1 - p[a2];
                const int32_t nodeC = nodes.at(c[0], c[1], c[2]), nodeD = nodes.at(d[0], d[1], d[2]);
                if (nodeC < 0 || nodeD < 0) continue;  // corners of a conducting cell: always nodes
                out[count++] = SurfaceCoupling{uint8_t(env), K, g, nodeC, nodeD};
            }
    }
    return count;
}

int32_t numberNodes(ModelStore& store, InterruptionPoll* poll, const ParallelSettings& par)
{
    const CellGrid& grid = *store.cellGrid;
    const int nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    store.nodeGrid.reset();
    store.nodeGrid = std::make_unique<NodeGrid>(nx, ny, nz);
    NodeGrid& nodes = *store.nodeGrid;
    GridView view(store, grid);
    const int32_t px = nx + 1, py = ny + 1, pz = nz + 1;
    const int32_t lines = px * py;
    std::vector<int32_t> count(size_t(lines) + 1, 0);
    // A point is a node when one of its eight cells conducts: per row of lines, plane by plane,
    // whether a cell of the two lines along X beside the row conducts (ci + 1 for cell ci, the
    // ends outside the grid), the plane before kept. The first pass marks the nodes (0) and
    // counts them per line, the second numbers the marked points.
    int32_t* points = nodes.data();
    const size_t plane = size_t(px) * size_t(py);
    // Counts and running numbers per line are kept per row, so that threads working on
    // neighbouring rows do not share the cache lines of their counters.
    forRows(px, py, pz, poll, par, [&](int32_t j) {
        std::vector<int32_t> row(size_t(px), 0);
        std::vector<uint8_t> before(size_t(nx) + 2), after(size_t(nx) + 2);
        auto conducts = [&](std::vector<uint8_t>& out, int ck) {
            for (int ci = -1; ci <= nx; ++ci)
                out[size_t(ci + 1)] = view.conductingAt(ci, j - 1, ck) || view.conductingAt(ci, j, ck) ? 1 : 0;
        };
        conducts(before, -1);
        for (int32_t k = 0; k < pz; ++k) {
            conducts(after, k);
            int32_t* line = points + size_t(k) * plane + size_t(j) * size_t(px);
            for (int32_t i = 0; i < px; ++i)
                if (before[size_t(i)] | before[size_t(i) + 1] | after[size_t(i)] | after[size_t(i) + 1]) {
                    line[i] = 0;
                    ++row[size_t(i)];
                }
            std::swap(before, after);
        }
        for (int32_t i = 0; i < px; ++i) count[size_t(i * py + j) + 1] = row[size_t(i)];
    });
    for (int32_t l = 0; l < lines; ++l) count[size_t(l) + 1] += count[size_t(l)];
    forRows(px, py, pz, poll, par, [&](int32_t j) {
        std::vector<int32_t> next(static_cast<size_t>(px));
        for (int32_t i = 0; i < px; ++i) next[size_t(i)] = count[size_t(i * py + j)];
        for (int32_t k = 0; k < pz; ++k) {
            int32_t* line = points + size_t(k) * plane + size_t(j) * size_t(px);
            for (int32_t i = 0; i < px; ++i)
                if (line[i] >= 0) line[i] = next[size_t(i)]++;
        }
    });
    return count[size_t(lines)];
}

void buildPattern(const ModelStore& store, SystemMatrix& m, InterruptionPoll* poll, const ParallelSettings& par)
{
    const CellGrid& grid = *store.cellGrid;
    const NodeGrid& nodes = *store.nodeGrid;
    GridView view(store, grid);
    const int32_t px = nodes.pointsX(), py = nodes.pointsY(), pz = nodes.pointsZ();
    const int32_t lines = px * py;
    m.clear();
    m.linesX = px;
    m.linesY = py;
    m.lineStart.assign(size_t(lines) + 1, 0);
    // One pass over the node grid, row by row: the nodes of each line and the stencil runs of
    // its rows, cut where the offset of an X–Y neighbour changes. A row's runs are kept in the
    // order they close, with their line, and put in line order once the counts are known.
    struct RowRuns {
        std::vector<StencilRun> runs;
        std::vector<int32_t> line;  ///< the line i of each run
    };
    std::vector<RowRuns> rowRuns(static_cast<size_t>(py));
    std::vector<int32_t> lineRuns(size_t(lines), 0);
    const int32_t* points = nodes.data();
    const size_t plane = size_t(px) * size_t(py);
    forRows(px, py, pz, poll, par, [&](int32_t j) {
        std::vector<StencilRun> open(static_cast<size_t>(px));
        std::vector<int32_t> count(size_t(px), 0);
        RowRuns& out = rowRuns[size_t(j)];
        for (int32_t k = 0; k < pz; ++k) {
            const int32_t* row = points + size_t(k) * plane + size_t(j) * size_t(px);
            const int32_t* below = j > 0 ? row - px : nullptr;
            const int32_t* above = j + 1 < py ? row + px : nullptr;
            for (int32_t i = 0; i < px; ++i) {
                const int32_t n = row[i];
                if (n < 0) continue;
                auto offset = [n](int32_t v) { return v >= 0 ? v - n : 0; };
                const int32_t xm = i > 0 ? offset(row[i - 1]) : 0, xp = i + 1 < px ? offset(row[i + 1]) : 0;
                const int32_t ym = below ? offset(below[i]) : 0, yp = above ? offset(above[i]) : 0;
                StencilRun& r = open[size_t(i)];
                if (count[size_t(i)]++ > 0) {
                    if (r.xm == xm && r.ym == ym && r.yp == yp && r.xp == xp) {
                        r.last = n + 1;
                        continue;
                    }
                    out.runs.push_back(r);
                    out.line.push_back(i);
                }
                r = StencilRun{n, n + 1, xm, ym, yp, xp};
            }
        }
        for (int32_t i = 0; i < px; ++i)
            if (count[size_t(i)] > 0) {
                out.runs.push_back(open[size_t(i)]);
                out.line.push_back(i);
            }
        for (int32_t i = 0; i < px; ++i) m.lineStart[size_t(i * py + j) + 1] = count[size_t(i)];
        for (int32_t line : out.line) ++lineRuns[size_t(line * py + j)];
    });
    for (int32_t l = 0; l < lines; ++l) m.lineStart[size_t(l) + 1] += m.lineStart[size_t(l)];
    const int32_t nc = m.lineStart[size_t(lines)];
    // The runs in line order; a line's runs in the order they closed, which is theirs along it.
    std::vector<int32_t> runStart(size_t(lines) + 1, 0);
    for (int32_t l = 0; l < lines; ++l) runStart[size_t(l) + 1] = runStart[size_t(l)] + lineRuns[size_t(l)];
    std::vector<StencilRun> lineOrdered(static_cast<size_t>(runStart[size_t(lines)]));
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(nc))
    for (int32_t j = 0; j < py; ++j) {
        const RowRuns& row = rowRuns[size_t(j)];
        for (size_t r = 0; r < row.runs.size(); ++r)
            lineOrdered[size_t(runStart[size_t(row.line[r] * py + j)]++)] = row.runs[r];
    }
    rowRuns = {};
    // A line's last run and the next line's first are one run when their offsets agree.
    m.runs.reserve(lineOrdered.size());
    for (const StencilRun& r : lineOrdered) {
        StencilRun* back = m.runs.empty() ? nullptr : &m.runs.back();
        if (back && back->last == r.first && back->xm == r.xm && back->ym == r.ym && back->yp == r.yp &&
            back->xp == r.xp)
            back->last = r.last;
        else
            m.runs.push_back(r);
    }
    m.runs.shrink_to_fit();
    m.nc = nc;
    m.indexRuns();
    m.zones = store.zoneCount;
    m.n = nc + m.zones;
    assignLarge(m.diag, size_t(m.n), 0.0);
    assignLarge(m.rhs, size_t(m.n), 0.0);
    assignLarge(m.lowZ, size_t(nc) + 1, 0.0);
    assignLarge(m.lowY, size_t(nc), 0.0);
    assignLarge(m.lowX, size_t(nc), 0.0);

    if (m.zones == 0) return;
    // Corner–zone couplings: every zone face at a corner, whatever its coefficient, so that a
    // surface coefficient changed by a rule finds its entry.
    assignLarge(m.cornerCouplings, size_t(nc) + 1, int32_t(0));
    auto zonesAt = [&](int i, int j, int k, int32_t* out) {
        int count = 0;
        view.forFacesAt(i, j, k, [&](int a, int b, float w1, float w2) {
            double g;
            const int32_t z = view.zoneFace(a, b, w1, w2, g);
            if (z < 0 || std::find(out, out + count, z) != out + count) return;
            out[count++] = z;
        });
        for (int a = 1; a < count; ++a)  // at most seven: insertion sort
            for (int b = a; b > 0 && out[b - 1] > out[b]; --b) std::swap(out[b - 1], out[b]);
        return count;
    };
    forGridPoints(px, py, pz, poll, par, [&](int i, int j, int k) {
        int32_t found[12];
        const int32_t n = nodes.at(i, j, k);
        if (n >= 0) m.cornerCouplings[size_t(n) + 1] = zonesAt(i, j, k, found);
    });
    for (int32_t c = 0; c < nc; ++c) m.cornerCouplings[size_t(c) + 1] += m.cornerCouplings[size_t(c)];
    const int32_t couplings = m.cornerCouplings[size_t(nc)];
    m.couplingZone.resize(size_t(couplings));
    m.couplingCoef.assign(size_t(couplings), 0.0);
    forGridPoints(px, py, pz, poll, par, [&](int i, int j, int k) {
        int32_t found[12];
        const int32_t n = nodes.at(i, j, k);
        if (n < 0) return;
        const int count = zonesAt(i, j, k, found);
        for (int q = 0; q < count; ++q) m.couplingZone[size_t(m.cornerCouplings[size_t(n)] + q)] = nc + found[q];
    });
    // The zone rows: the same couplings by zone, corners in ascending order.
    m.zoneCouplings.assign(size_t(m.zones) + 1, 0);
    for (int32_t q = 0; q < couplings; ++q) ++m.zoneCouplings[size_t(m.couplingZone[size_t(q)] - nc) + 1];
    for (int32_t z = 0; z < m.zones; ++z) m.zoneCouplings[size_t(z) + 1] += m.zoneCouplings[size_t(z)];
    m.zoneCorner.resize(size_t(couplings));
    m.zoneCoef.assign(size_t(couplings), 0.0);
    std::vector<int32_t> fill(m.zoneCouplings.begin(), m.zoneCouplings.end() - 1);
    for (int32_t c = 0; c < nc; ++c)
        for (int32_t q = m.cornerCouplings[size_t(c)]; q < m.cornerCouplings[size_t(c) + 1]; ++q)
            m.zoneCorner[size_t(fill[size_t(m.couplingZone[size_t(q)] - nc)]++)] = c;
    pollInterruption(poll);
}

void assemble(const ModelStore& store, SystemMatrix& m, InterruptionPoll* poll, const ParallelSettings& par)
{
    const CellGrid& grid = *store.cellGrid;
    const NodeGrid& nodes = *store.nodeGrid;
    GridView view(store, grid);
    const int32_t px = nodes.pointsX(), py = nodes.pointsY(), pz = nodes.pointsZ();
    const bool zoned = m.zones > 0;
    // Row by row of grid lines (fixed j), plane by plane: the cells around the points of a plane
    // are computed once into four lines along X, the two of the plane before kept.
    forRows(px, py, pz, poll, par, [&](int32_t j) {
        const int nx = view.nx;
        // Line 2·slot + dy, one after the other: an array's aggregate initialisation from
        // temporaries is destroyed twice by GCC 12 when one of them fails to allocate.
        std::vector<CellLine> lines;
        lines.reserve(4);
        for (int l = 0; l < 4; ++l) lines.emplace_back(nx);
        int before = 0;  // the slot of the plane's lower cells, k − 1
        lines[size_t(2 * before)].fill(view, j - 1, -1);
        lines[size_t(2 * before + 1)].fill(view, j, -1);
        for (int k = 0; k < pz; ++k) {
            const int after = 1 - before;
            lines[size_t(2 * after)].fill(view, j - 1, k);
            lines[size_t(2 * after + 1)].fill(view, j, k);
            const CellsAround cells{{{&lines[size_t(2 * before)], &lines[size_t(2 * after)]},
                                     {&lines[size_t(2 * before + 1)], &lines[size_t(2 * after + 1)]}}};
            for (int i = 0; i < px; ++i) {
                const int32_t n = nodes.at(i, j, k);
                if (n < 0) continue;
                // Diagonal: the conductances of the cells around the corner, then half of the
                // quarter-face conductance of every environment face at it; b: K·T of those faces.
                double d = 0, b = 0;
                for (int ci = i - 1; ci <= i; ++ci)
                    for (int dy = 0; dy <= 1; ++dy)
                        for (int dz = 0; dz <= 1; ++dz) d += cells.at(ci, dy, dz).corner;
                cells.forFacesAt<true>(view, i, j, k, [&](int ca, int cb, float w1, float w2) {
                    float t = 0;
                    const float K = view.quarterFace(ca, cb, w1, w2, t);
                    if (K == 0) return;
                    d += double(K) / 2.0;
                    b += double(K) * double(t);
                });
                m.diag[size_t(n)] = d;
                m.rhs[size_t(n)] = b;
                m.lowX[size_t(n)] = nodes.at(i - 1, j, k) >= 0 ? cells.edgeX(view, i, j, k) : 0.0;
                m.lowY[size_t(n)] = nodes.at(i, j - 1, k) >= 0 ? cells.edgeY(view, i, j, k) : 0.0;
                m.lowZ[size_t(n)] = nodes.at(i, j, k - 1) >= 0 ? cells.edgeZ(view, i, j, k) : 0.0;
                if (zoned) {
                    const int32_t first = m.cornerCouplings[size_t(n)], last = m.cornerCouplings[size_t(n) + 1];
                    for (int32_t q = first; q < last; ++q) m.couplingCoef[size_t(q)] = 0.0;
                    cells.forFacesAt<false>(view, i, j, k, [&](int ca, int cb, float w1, float w2) {
                        double g = 0;
                        const int32_t z = view.zoneFace(ca, cb, w1, w2, g);
                        if (z < 0) return;
                        for (int32_t q = first; q < last; ++q)
                            if (m.couplingZone[size_t(q)] == m.nc + z) m.couplingCoef[size_t(q)] += g;
                    });
                }
            }
            before = after;
        }
    });
    // A diagonal of 1 for variables that nothing couples.
    const int32_t nc = m.nc;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(nc))
    for (int32_t n = 0; n < nc; ++n)
        if (m.diag[size_t(n)] == 0) m.diag[size_t(n)] = 1.0;
    pollInterruption(poll);
    if (!zoned) return;
    // Zone rows: the couplings by zone, the diagonal the total h·area, the heat source 0.
    std::vector<int32_t> fill(m.zoneCouplings.begin(), m.zoneCouplings.end() - 1);
    for (int32_t c = 0; c < nc; ++c)
        for (int32_t q = m.cornerCouplings[size_t(c)]; q < m.cornerCouplings[size_t(c) + 1]; ++q) {
            const int32_t z = m.couplingZone[size_t(q)] - nc;
            m.zoneCoef[size_t(fill[size_t(z)]++)] = m.couplingCoef[size_t(q)];
        }
    for (int32_t z = 0; z < m.zones; ++z) {
        double sum = 0;
        for (int32_t q = m.zoneCouplings[size_t(z)]; q < m.zoneCouplings[size_t(z) + 1]; ++q)
            sum += m.zoneCoef[size_t(q)];
        const size_t row = size_t(nc + z);
        m.diag[row] = -sum;
        m.rhs[row] = 0.0;
        if (m.diag[row] == 0) m.diag[row] = 1.0;
    }
    pollInterruption(poll);
}

}  // namespace velda
