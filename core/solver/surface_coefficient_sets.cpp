/*
 * Puts a second surface coefficient in place of hglo for the length of a scope, and keeps and
 * selects the lowest temperatures that belong to it. The selection follows the model's present
 * hfrs values, not a record of what was solved.
 */
#include "core/solver/surface_coefficient_sets.h"

#include "core/model/model_store.h"

namespace velda {

namespace {
bool hasOwnFactorCoefficient(const ColourEntry& c) { return c.used && c.isEnvironment() && c.hfrs > 0; }
}  // namespace

bool hasFactorCoefficientSet(const ModelStore& store)
{
    for (const ColourEntry& c : store.colours)
        if (hasOwnFactorCoefficient(c)) return true;
    return false;
}

FactorCoefficients::FactorCoefficients(ModelStore& store) : m_store(store)
{
    for (size_t n = 0; n < m_store.colours.size(); ++n) {
        ColourEntry& c = m_store.colours[n];
        // Saved for every colour, swapped or not, so that the destructor restores them all even if
        // used or hfrs changes meanwhile.
        m_hglo[n] = c.hglo;
        if (hasOwnFactorCoefficient(c)) c.hglo = c.hfrs;
    }
}

FactorCoefficients::~FactorCoefficients()
{
    for (size_t n = 0; n < m_store.colours.size(); ++n) m_store.colours[n].hglo = m_hglo[n];
}

void clearFactorExtremes(ModelStore& store)
{
    for (ColourEntry& c : store.colours) {
        c.tminF = kNoLowestTemperature;
        c.tminFAt[0] = c.tminFAt[1] = c.tminFAt[2] = 0;
    }
}

void keepFactorExtremes(ModelStore& store)
{
    for (ColourEntry& c : store.colours) {
        c.tminF = c.tmin;
        for (int a = 0; a < 3; ++a) c.tminFAt[a] = c.tminAt[a];
    }
}

float factorLowestTemperature(const ModelStore& store, const ColourEntry& c)
{
    // The test is on the whole model: once one colour has its own coefficient, tminF is also read
    // for colours without one.
    return hasFactorCoefficientSet(store) ? c.tminF : c.tmin;
}

const uint16_t* factorLowestPlace(const ModelStore& store, const ColourEntry& c)
{
    return hasFactorCoefficientSet(store) ? c.tminFAt : c.tminAt;
}

bool factorLowestEvaluated(const ModelStore& store, const ColourEntry& c)
{
    return factorLowestTemperature(store, c) < kNoLowestTemperature;
}

const char* coefficientSetName(bool temperatureFactor, const ModelStore& store)
{
    return temperatureFactor && hasFactorCoefficientSet(store) ? "h voor f" : "h";
}

}  // namespace velda
