#include "core/solver/results_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/model/atomic_file.h"
#include "core/model/cell_grid.h"
#include "core/model/line_reader.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/number_format.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_checksum.h"
#include "core/solver/coupling_matrix.h"
#include "core/solver/discretisation.h"
#include "core/solver/surface_coefficient_sets.h"

namespace velda {

std::string resultsFilePath(const std::string& modelPath)
{
    std::string model = resolvedFilePath(modelPath);
    if (model.empty()) model = modelPath;
    const size_t slash = model.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = model.find_last_of('.');
    // A dot that starts the name (a hidden file) is no extension.
    std::string path = dot != std::string::npos && dot > nameStart ? model.substr(0, dot) + ".sol" : model + ".sol";
    if (path == model) path += ".sol";  // a model named x.sol keeps its own file
    return path;
}

namespace {

/// A real in "%.10f" form.
void appendFixed10(std::string& out, double v)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    out.append(buf, r.ptr);
}

void appendInt(std::string& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

/// A real in its shortest form that reads back to the same bits.
void appendExact(std::string& out, double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendExact(std::string& out, float v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

/// The coupling coefficients of three or more environments, one value a line so that any
/// number of environments stays within a line: "S n 2D iterations", then per environment
/// "E i temperature flow", per matrix entry "L i j value", and per weighting point
/// "W w environment colour i j k" with its factors "G w j g". Exact values, so that the
/// program shows after reopening what it showed after the calculation.
void appendCoupling(std::string& out, const CouplingCoefficients& c)
{
    const size_t n = c.size();
    out += "S ";
    appendInt(out, static_cast<long long>(n));
    out += c.twoDimensional ? " 1 " : " 0 ";
    appendInt(out, c.iterations);
    out += "\r\n";
    for (size_t i = 0; i < n; ++i) {
        out += "E ";
        appendInt(out, static_cast<long long>(i));
        out += ' ';
        appendExact(out, c.environments[i].temperature);
        out += ' ';
        appendExact(out, c.environments[i].flow);
        out += "\r\n";
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            out += "L ";
            appendInt(out, static_cast<long long>(i));
            out += ' ';
            appendInt(out, static_cast<long long>(j));
            out += ' ';
            appendExact(out, c.at(i, j));
            out += "\r\n";
        }
    for (size_t w = 0; w < c.weightings.size(); ++w) {
        const TemperatureWeighting& t = c.weightings[w];
        out += "W ";
        appendInt(out, static_cast<long long>(w));
        out += ' ';
        appendInt(out, t.environment);
        out += ' ';
        appendInt(out, t.colour);
        for (uint16_t a : t.at) {
            out += ' ';
            appendInt(out, a);
        }
        out += "\r\n";
        for (size_t j = 0; j < t.g.size(); ++j) {
            out += "G ";
            appendInt(out, static_cast<long long>(w));
            out += ' ';
            appendInt(out, static_cast<long long>(j));
            out += ' ';
            appendExact(out, t.g[j]);
            out += "\r\n";
        }
    }
}

}  // namespace

std::string resultsFileText(const ModelStore& store)
{
    std::string out;
    const TemperatureField* field = store.field.get();
    const NodeGrid* nodes = store.nodeGrid.get();
    if (!field || !nodes) return out;
    const int32_t n = field->size(), nc = field->nodeCount();
    out.reserve(size_t(nc) * 32 + 4096);
    out += "D ";
    appendInt(out, store.blockCount);
    out += " 0 0\r\n";
    // The model the field belongs to; a reader that does not know the record skips it.
    out += "K " + checksumText(calculationChecksum(store)) + "\r\n";
    out += "R ";
    appendInt(out, n);
    out += ' ';
    appendInt(out, nc);
    out += ' ' + formatG(field->measures.maxDeltaT) + ' ' + formatG(field->measures.objectDivergence) + ' ' +
           formatG(field->measures.nodeDivergence) + "\r\n";
    for (int i = 0; i < nodes->pointsX(); ++i)
        for (int j = 0; j < nodes->pointsY(); ++j)
            for (int k = 0; k < nodes->pointsZ(); ++k) {
                const int32_t v = nodes->at(i, j, k);
                if (v < 0 || v >= nc) continue;
                out += "N ";
                appendFixed10(out, (*field)[size_t(v)]);
                out += ' ';
                appendInt(out, i);
                out += ' ';
                appendInt(out, j);
                out += ' ';
                appendInt(out, k);
                out += "\r\n";
            }
    for (int32_t v = nc; v < n; ++v) {
        out += "N ";
        appendFixed10(out, (*field)[size_t(v)]);
        out += "\r\n";
    }
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        if (!e.used || e.type != ColourType::ZoneBoundary || e.zone < 0 || nc + e.zone >= n) continue;
        out += "C ";
        appendInt(out, c);
        out += ' ';
        appendFixed10(out, (*field)[size_t(nc + e.zone)]);
        out += "\r\n";
    }
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        if (!e.used) continue;
        out += "T ";
        appendInt(out, c);
        out += ' ' + formatG(e.tmin);
        for (int a = 0; a < 3; ++a) out += ' ' + std::to_string(e.tminAt[a]);
        out += ' ' + formatG(e.tmax);
        for (int a = 0; a < 3; ++a) out += ' ' + std::to_string(e.tmaxAt[a]);
        out += "\r\n";
    }
    // The lowest temperatures with the coefficients for f, of a model that has them.
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        if (!e.used || !(e.tminF < kNoLowestTemperature)) continue;
        out += "F ";
        appendInt(out, c);
        out += ' ' + formatG(e.tminF);
        for (int a = 0; a < 3; ++a) out += ' ' + std::to_string(e.tminFAt[a]);
        out += "\r\n";
    }
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        if (!e.used || !e.isEnvironment()) continue;
        out += "Q ";
        appendInt(out, c);
        out += ' ' + formatG(e.heatIn) + ' ' + formatG(e.heatOut) + "\r\n";
    }
    // Only a model with three or more environments has them: others write what they always did.
    if (store.coupling.present()) appendCoupling(out, store.coupling);
    return out;
}

FileResult writeResultsFile(const ModelStore& store, const std::string& modelPath)
{
    return writeFileAtomically(resultsFilePath(modelPath), resultsFileText(store));
}

namespace {

bool fitsFloat(double x) { return x <= 3.4028234663852886e38 && x >= -3.4028234663852886e38; }

bool isColour(double x) { return x >= 0 && x <= 255 && x == std::trunc(x); }

/// The values a results file may hold for the model in the store. A steady field lies between
/// the lowest and highest environment temperature; an interrupted iteration may overshoot, so
/// the band is widened by its own width, and by at least 1000 K. Anything beyond is damage, and
/// would make every later calculation and picture work on nonsense.
class StoredValueLimits {
public:
    explicit StoredValueLimits(const ModelStore& s)
    {
        double lo = 0, hi = 0;
        bool any = false;
        for (const ColourEntry& c : s.colours) {
            if (!c.used || c.type != ColourType::Boundary || !std::isfinite(c.temp)) continue;
            lo = any ? std::min(lo, double(c.temp)) : double(c.temp);
            hi = any ? std::max(hi, double(c.temp)) : double(c.temp);
            any = true;
        }
        const double margin = std::max(hi - lo, 1000.0);
        m_lo = lo - margin;
        m_hi = hi + margin;
        for (int a = 0; a < 3; ++a) m_planes[a] = s.axis(a).n;
    }
    bool temperature(double t) const { return t >= m_lo && t <= m_hi; }
    double lowest() const { return m_lo; }
    double highest() const { return m_hi; }
    /// A colour's extreme: a temperature, or the start value of a colour without nodes.
    bool extreme(double t, float startValue) const
    {
        return (fitsFloat(t) && float(t) == startValue) || temperature(t);
    }
    /// A plane index 0..n of axis `a`.
    bool gridPoint(double x, int a) const { return x >= 0 && x <= m_planes[a] && x == std::trunc(x); }

private:
    double m_lo, m_hi;
    int m_planes[3];
};

/// Takes the records of a results file, line by line, into the store that has a field of the
/// right size or the grids to make one. On the first damaged record, or at the end of a file cut
/// short, `fail` takes away again what was read.
class ResultsReader {
public:
    ResultsReader(ModelStore& store, StoredResultsUse use) : m_store(store), m_limits(store), m_use(use)
    {
        if (store.field) {
            m_nc = store.field->nodeCount();
            m_n = store.field->size();
        } else {
            const NodeGrid& g = *store.nodeGrid;
            for (size_t p = 0; p < g.size(); ++p)
                if (g.data()[p] >= 0) ++m_nc;
            m_n = m_nc;
        }
    }

    /// One line; false when it is damaged. Lines of unknown records are skipped.
    bool record(std::string_view line)
    {
        if (line.size() < 2) return true;
        const std::string_view rest = line.substr(1);
        switch (char(line[0] | 0x20)) {
        case 'd': return blockCount(rest);
        case 'r': return sizes(rest);
        case 'n': return temperature(rest);
        case 'c': return zoneTemperature(rest);
        case 't': return extremes(rest);
        case 'f': return factorExtreme(rest);
        case 'q': return heatFlows(rest);
        case 'k': return checksum(rest);
        case 's': return couplingSize(rest);
        case 'e': return couplingEnvironment(rest);
        case 'l': return couplingEntry(rest);
        case 'w': return couplingPoint(rest);
        case 'g': return couplingFactor(rest);
        default: return true;
        }
    }

    /// The variables of the field the file must hold.
    int32_t variables() const { return m_n; }
    /// The file holds the checksum of another model than the one in the store.
    bool foreign() const { return m_foreign; }
    /// Why the coupling records were refused (Dutch), empty when they were not.
    const std::string& couplingProblem() const { return m_couplingProblem; }

    /// A file cut short is no solution: every temperature must be there.
    bool finish()
    {
        if (!m_sawD || !m_sawR || m_read < m_n) return fail();
        if (m_coupling && !finishCoupling()) return fail();
        m_store.fieldPresent = true;
        return true;
    }

    bool fail()
    {
        if (m_fieldMade) {
            m_store.field.reset();
        } else if (m_store.field) {
            for (int32_t v = 0; v < m_read && v < m_store.field->size(); ++v) (*m_store.field)[size_t(v)] = 0;
            m_store.field->measures = FieldMeasures{};
        }
        m_store.coupling = CouplingCoefficients{};
        m_store.fieldPresent = false;
        return false;
    }

private:
    /// The checksum of the model the field was calculated for (files of older versions have
    /// none). As a starting point of a calculation any field of the same size serves.
    bool checksum(std::string_view rest)
    {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.remove_suffix(1);
        if (rest.size() != 16 || rest.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
            return false;
        if (m_use == StoredResultsUse::Results) {
            std::string own = checksumText(calculationChecksum(m_store));
            m_foreign = !std::equal(rest.begin(), rest.end(), own.begin(), own.end(),
                                    [](char a, char b) { return char(a | 0x20) == b; });
        }
        return !m_foreign;
    }

    bool blockCount(std::string_view rest)
    {
        int32_t v[1];
        if (scanInts(rest, v, 1) != 1 || v[0] != m_store.blockCount) return false;
        m_sawD = true;
        return true;
    }

    /// N, Nc, largest change, object and node divergence; N counts Nc and the zones.
    bool sizes(std::string_view rest)
    {
        double v[5];
        if (scanReals(rest, v, 5) != 5 || v[1] != m_nc || !(v[0] >= m_nc && v[0] <= 2147483647.0) ||
            v[0] != std::trunc(v[0]) || !(v[2] >= 0 && fitsFloat(v[2])) || !(v[3] >= 0 && v[3] <= 200) ||
            !(v[4] >= 0 && v[4] <= 200))
            return false;
        if (!m_store.field) {
            m_store.field = std::make_unique<TemperatureField>(m_nc, m_nc);
            m_fieldMade = true;
        }
        m_store.field->measures = FieldMeasures{float(v[2]), float(v[3]), float(v[4])};
        m_sawR = true;
        return true;
    }

    bool temperature(std::string_view rest)
    {
        if (!m_store.field) return false;
        double t;
        if (scanReals(rest, &t, 1) != 1 || !m_limits.temperature(t)) return false;
        if (m_read < m_n) (*m_store.field)[size_t(m_read++)] = t;
        return true;
    }

    bool zoneTemperature(std::string_view rest)
    {
        double v[2];
        if (scanReals(rest, v, 2) != 2 || !isColour(v[0]) || !m_limits.temperature(v[1])) return false;
        m_store.colours[size_t(v[0])].zoneTemperature = float(v[1]);
        return true;
    }

    /// Colour, lowest temperature and its i, j, k, highest temperature and its i, j, k.
    bool extremes(std::string_view rest)
    {
        double v[9];
        if (scanReals(rest, v, 9) != 9 || !isColour(v[0])) return false;
        if (!m_limits.extreme(v[1], kNoLowestTemperature) || !m_limits.extreme(v[5], kNoHighestTemperature))
            return false;
        for (int a = 0; a < 3; ++a)
            if (!m_limits.gridPoint(v[2 + a], a) || !m_limits.gridPoint(v[6 + a], a)) return false;
        ColourEntry& e = m_store.colours[size_t(v[0])];
        e.tmin = float(v[1]);
        e.tmax = float(v[5]);
        for (int a = 0; a < 3; ++a) {
            e.tminAt[a] = uint16_t(v[2 + a]);
            e.tmaxAt[a] = uint16_t(v[6 + a]);
        }
        return true;
    }

    /// Colour, lowest temperature with the coefficients for f and its i, j, k.
    bool factorExtreme(std::string_view rest)
    {
        double v[5];
        if (scanReals(rest, v, 5) != 5 || !isColour(v[0]) || !m_limits.extreme(v[1], kNoLowestTemperature))
            return false;
        for (int a = 0; a < 3; ++a)
            if (!m_limits.gridPoint(v[2 + a], a)) return false;
        ColourEntry& e = m_store.colours[size_t(v[0])];
        e.tminF = float(v[1]);
        for (int a = 0; a < 3; ++a) e.tminFAt[a] = uint16_t(v[2 + a]);
        return true;
    }

    bool heatFlows(std::string_view rest)
    {
        double v[3];
        if (scanReals(rest, v, 3) != 3 || !isColour(v[0]) || !(v[1] >= 0 && fitsFloat(v[1])) ||
            !(v[2] >= 0 && fitsFloat(v[2])))
            return false;
        ColourEntry& e = m_store.colours[size_t(v[0])];
        e.heatIn = float(v[1]);
        e.heatOut = float(v[2]);
        return true;
    }

    /// The coupling coefficients as they are read; complete only at the end of the file.
    struct PendingCoupling {
        CouplingCoefficients c;
        std::vector<char> environmentRead, entryRead;
        std::vector<std::vector<char>> factorRead;
    };

    bool couplingRefused(const char* why)
    {
        m_couplingProblem = why;
        return false;
    }

    /// Index `x` of a list of `n`, or false.
    static bool isIndex(double x, size_t n) { return x >= 0 && x < double(n) && x == std::trunc(x); }

    /// "S n 2D iterations": three to 256 environments; before any other coupling record, once.
    bool couplingSize(std::string_view rest)
    {
        double v[3];
        if (scanReals(rest, v, 3) != 3) return couplingRefused("kopregel S onvolledig");
        if (m_coupling) return couplingRefused("kopregel S dubbel");
        if (!(v[0] >= 3 && v[0] <= kColourCount && v[0] == std::trunc(v[0])))
            return couplingRefused("aantal omgevingen niet 3 tot 256");
        if (!(v[1] == 0 || v[1] == 1) || !(v[2] >= 0 && v[2] <= 2147483647.0 && v[2] == std::trunc(v[2])))
            return couplingRefused("kopregel S onjuist");
        const size_t n = size_t(v[0]);
        m_coupling = std::make_unique<PendingCoupling>();
        m_coupling->c.environments.resize(n);
        m_coupling->c.L.assign(n * n, 0.0);
        m_coupling->c.twoDimensional = v[1] == 1;
        m_coupling->c.iterations = int32_t(v[2]);
        m_coupling->environmentRead.assign(n, 0);
        m_coupling->entryRead.assign(n * n, 0);
        return true;
    }

    /// "E i temperature flow".
    bool couplingEnvironment(std::string_view rest)
    {
        if (!m_coupling) return couplingRefused("omgeving E zonder kopregel S");
        double v[3];
        const size_t n = m_coupling->c.size();
        if (scanReals(rest, v, 3) != 3 || !isIndex(v[0], n)) return couplingRefused("omgeving E onjuist");
        if (m_coupling->environmentRead[size_t(v[0])]) return couplingRefused("omgeving E dubbel");
        if (!fitsFloat(v[1]) || !m_limits.temperature(v[1]) || !fitsFloat(v[2]))
            return couplingRefused("temperatuur of warmtestroom van een omgeving onmogelijk");
        CouplingEnvironment& e = m_coupling->c.environments[size_t(v[0])];
        e.temperature = float(v[1]);
        e.flow = v[2];
        m_coupling->environmentRead[size_t(v[0])] = 1;
        return true;
    }

    /// "L i j value".
    bool couplingEntry(std::string_view rest)
    {
        if (!m_coupling) return couplingRefused("coëfficiënt L zonder kopregel S");
        double v[3];
        const size_t n = m_coupling->c.size();
        if (scanReals(rest, v, 3) != 3 || !isIndex(v[0], n) || !isIndex(v[1], n) || !fitsFloat(v[2]))
            return couplingRefused("coëfficiënt L onjuist");
        const size_t at = size_t(v[0]) * n + size_t(v[1]);
        if (m_coupling->entryRead[at]) return couplingRefused("coëfficiënt L dubbel");
        m_coupling->c.L[at] = v[2];
        m_coupling->entryRead[at] = 1;
        return true;
    }

    /// "W w environment colour i j k": the points are numbered in order, one per inner
    /// environment at most.
    bool couplingPoint(std::string_view rest)
    {
        if (!m_coupling) return couplingRefused("punt W zonder kopregel S");
        double v[6];
        CouplingCoefficients& c = m_coupling->c;
        if (scanReals(rest, v, 6) != 6 || v[0] != double(c.weightings.size()) || !isIndex(v[0], c.size()) ||
            !isIndex(v[1], c.size()) || !isColour(v[2]))
            return couplingRefused("punt W onjuist");
        for (int a = 0; a < 3; ++a)
            if (!m_limits.gridPoint(v[3 + a], a)) return couplingRefused("punt W buiten het rooster");
        TemperatureWeighting w;
        w.environment = int(v[1]);
        w.colour = int(v[2]);
        for (int a = 0; a < 3; ++a) w.at[size_t(a)] = uint16_t(v[3 + a]);
        w.g.assign(c.size(), 0.0);
        c.weightings.push_back(std::move(w));
        m_coupling->factorRead.emplace_back(c.size(), 0);
        return true;
    }

    /// "G w j g".
    bool couplingFactor(std::string_view rest)
    {
        if (!m_coupling) return couplingRefused("factor G zonder kopregel S");
        double v[3];
        CouplingCoefficients& c = m_coupling->c;
        if (scanReals(rest, v, 3) != 3 || !isIndex(v[0], c.weightings.size()) || !isIndex(v[1], c.size()) ||
            !fitsFloat(v[2]))
            return couplingRefused("factor G onjuist");
        std::vector<char>& read = m_coupling->factorRead[size_t(v[0])];
        if (read[size_t(v[1])]) return couplingRefused("factor G dubbel");
        c.weightings[size_t(v[0])].g[size_t(v[1])] = v[2];
        read[size_t(v[1])] = 1;
        return true;
    }

    /// Every value there, a symmetric matrix whose rows sum to zero, and, shown as the model's
    /// results, the environments of the model in the store; then they become the store's.
    bool finishCoupling()
    {
        CouplingCoefficients& c = m_coupling->c;
        const size_t n = c.size();
        const auto all = [](const std::vector<char>& v) {
            return std::all_of(v.begin(), v.end(), [](char x) { return x != 0; });
        };
        if (!all(m_coupling->environmentRead)) return couplingRefused("een omgeving E ontbreekt");
        if (!all(m_coupling->entryRead)) return couplingRefused("een coëfficiënt L ontbreekt");
        for (const std::vector<char>& read : m_coupling->factorRead)
            if (!all(read)) return couplingRefused("een factor G ontbreekt");
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && !(c.environments[i - 1].temperature < c.environments[i].temperature))
                return couplingRefused("de omgevingen staan niet op stijgende temperatuur");
            double sum = 0, largest = 0;
            for (size_t j = 0; j < n; ++j) {
                if (c.at(i, j) != c.at(j, i)) return couplingRefused("de matrix is niet symmetrisch");
                sum += c.at(i, j);
                largest = std::max(largest, std::fabs(c.at(i, j)));
            }
            if (!(std::fabs(sum) <= 1e-9 * largest)) return couplingRefused("een rij telt niet op tot 0");
        }
        if (m_use != StoredResultsUse::Results) return true;  // the calculation makes its own
        std::vector<CouplingEnvironment> model = couplingEnvironments(m_store);
        if (model.size() != n) return couplingRefused("ze horen bij een model met andere omgevingen");
        for (size_t i = 0; i < n; ++i) {
            if (model[i].temperature != c.environments[i].temperature)
                return couplingRefused("ze horen bij een model met andere omgevingen");
            c.environments[i].colours = std::move(model[i].colours);
        }
        for (const TemperatureWeighting& w : c.weightings) {
            const std::vector<int>& cs = c.environments[size_t(w.environment)].colours;
            if (std::find(cs.begin(), cs.end(), w.colour) == cs.end())
                return couplingRefused("een punt W hoort bij een kleur van een andere omgeving");
        }
        m_store.coupling = std::move(c);
        return true;
    }

    ModelStore& m_store;
    const StoredValueLimits m_limits;
    const StoredResultsUse m_use;
    std::unique_ptr<PendingCoupling> m_coupling;
    std::string m_couplingProblem;
    bool m_foreign = false;
    int32_t m_nc = 0, m_n = 0;
    int32_t m_read = 0;  ///< temperatures read
    bool m_fieldMade = false, m_sawD = false, m_sawR = false;
};

/// The format error at `line`, with what was wrong when it was the coupling coefficients.
FileResult refusal(const std::string& path, long line, const ResultsReader& reader)
{
    FileResult r = FileResult::formatError(path, line);
    if (!reader.couplingProblem().empty()) r.add(MsgResultsCouplingDamaged, {reader.couplingProblem()});
    return r;
}

/// Reads the records of a results file from `nextChunk`, which gives the file's bytes in pieces
/// that end at a line end (the last one may not), so that a large file is never held whole.
template <class NextChunk>
FileResult readResults(ModelStore& store, const std::string& path, StoredResultsUse use, uint64_t fileBytes,
                       NextChunk nextChunk)
{
    store.fieldPresent = false;
    clearFactorExtremes(store);
    store.coupling = CouplingCoefficients{};
    if (store.field) store.field->measures = FieldMeasures{};
    if (!store.field) {
        if (!store.usable()) {
            FileResult r = FileResult::failure(FileStatus::FormatError, MsgModelNotUsable);
            r.path = path;
            return r;
        }
        ensureCellGrid(store);
        if (!store.nodeGrid) numberNodes(store);
    }
    ResultsReader reader(store, use);
    // Every line of a results file is shorter than 256 bytes, and it has one per variable, at
    // most four per colour and, with n ≥ 3 environments, at most 2·n² + 3·n + 1 for their
    // coupling beside a few: a larger file is none of ours, and is not read through.
    const uint64_t n = couplingEnvironments(store).size();
    const uint64_t couplingLines = n >= 3 ? 2 * n * n + 3 * n + 1 : 0;
    const uint64_t limit = 256 * (uint64_t(reader.variables()) + 4 * kColourCount + 16 + couplingLines);
    if (fileBytes > limit) {
        reader.fail();
        return fileTooLarge(path, size_t(limit));
    }
    std::string chunk, line;
    long linesBefore = 0;  // lines of the pieces read before this one
    long lineNumber = 0;   // the line being read
    while (nextChunk(chunk)) {
        LineReader lines(chunk);
        while (lines.next(line)) {
            lineNumber = linesBefore + lines.lineNumber();
            if (!reader.record(line)) {
                reader.fail();
                if (reader.foreign()) {
                    FileResult r = FileResult::failure(FileStatus::FormatError, MsgResultsNotOfModel, {path});
                    r.path = path;
                    r.line = lineNumber;
                    return r;
                }
                return refusal(path, lineNumber, reader);
            }
        }
        linesBefore += lines.lineNumber();
    }
    // Records missing at the end: the last line is where the file stops short.
    if (!reader.finish()) return refusal(path, lineNumber, reader);
    return FileResult::done(path);
}

}  // namespace

FileResult readResultsText(ModelStore& store, const std::string& bytes, const std::string& displayPath,
                           StoredResultsUse use)
{
    bool given = false;
    return readResults(store, displayPath, use, bytes.size(), [&](std::string& chunk) {
        if (given) return false;
        chunk = bytes;
        given = true;
        return true;
    });
}

FileResult readResultsFile(ModelStore& store, const std::string& modelPath, StoredResultsUse use)
{
    const std::string path = resultsFilePath(modelPath);
    store.fieldPresent = false;
    clearFactorExtremes(store);
    store.coupling = CouplingCoefficients{};
    if (store.field) store.field->measures = FieldMeasures{};
    // Opened without waiting (a FIFO opens at once) and read only when it is a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FileResult::cannotOpen(path, fileErrorReason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::cannotOpen(path, fileErrorReason(S_ISDIR(st.st_mode) ? EISDIR : ENOTBLK));
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        const int e = errno;
        ::close(fd);
        return FileResult::cannotOpen(path, fileErrorReason(e));
    }
    std::string carry;
    std::vector<char> buf(size_t(1) << 20);
    bool ended = false;
    FileResult result = readResults(store, path, use, uint64_t(st.st_size), [&](std::string& chunk) {
        if (ended) return false;
        chunk.swap(carry);
        carry.clear();
        const size_t got = std::fread(buf.data(), 1, buf.size(), f);
        if (got == 0) {
            ended = true;
            return !chunk.empty();
        }
        chunk.append(buf.data(), got);
        // Keep the bytes after the last line end for the next piece.
        const size_t last = chunk.find_last_of('\n');
        if (last == std::string::npos) {
            carry.swap(chunk);
            chunk.clear();
            return true;
        }
        carry.assign(chunk, last + 1, std::string::npos);
        chunk.resize(last + 1);
        return true;
    });
    std::fclose(f);
    return result;
}

FileResult resultsStorable(const ModelStore& store)
{
    // The reader's own tests: a file it would refuse is never written.
    const StoredValueLimits limits(store);
    const TemperatureField* field = store.field.get();
    bool fits = field != nullptr;
    for (int32_t v = 0; fits && v < field->size(); ++v) fits = limits.temperature((*field)[size_t(v)]);
    if (fits) {
        const FieldMeasures& m = field->measures;
        fits = m.maxDeltaT >= 0 && fitsFloat(m.maxDeltaT) && m.objectDivergence >= 0 && m.objectDivergence <= 200 &&
               m.nodeDivergence >= 0 && m.nodeDivergence <= 200;
    }
    for (const ColourEntry& e : store.colours) {
        if (!fits) break;
        if (!e.used) continue;
        fits = limits.extreme(e.tmin, kNoLowestTemperature) && limits.extreme(e.tmax, kNoHighestTemperature) &&
               limits.extreme(e.tminF, kNoLowestTemperature);
        if (fits && e.isEnvironment())
            fits = e.heatIn >= 0 && fitsFloat(e.heatIn) && e.heatOut >= 0 && fitsFloat(e.heatOut);
    }
    if (fits) return FileResult::done();
    FileResult r =
        FileResult::failure(FileStatus::CannotWrite, MsgResultsOutOfRange, {limits.lowest(), limits.highest()});
    return r;
}

}  // namespace velda
