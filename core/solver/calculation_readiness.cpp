/*
 * Decides from the colour table alone whether a model can be solved: one pass looks for a used
 * material kind and a used environment kind, and the refusal text doubles as the yes-or-no answer.
 */
#include "core/solver/calculation_readiness.h"

#include "core/model/model_store.h"

namespace velda {

std::string calculationRefusal(const ModelStore& store)
{
    bool material = false, environment = false;
    for (const ColourEntry& c : store.colours) {
        if (!c.used) continue;
        material = material || c.isMaterial();
        environment = environment || c.isEnvironment();
    }
    // Tested first, because either single test below would also catch this case and name only one
    // lack.
    if (!material && !environment)
        return "Berekening niet mogelijk: het model heeft geen materiaal en geen randvoorwaarde.";
    if (!material)
        return "Berekening niet mogelijk: het model heeft geen materiaal "
               "(geen gebruikte kleur van het type materiaal of spouw).";
    if (!environment)
        return "Berekening niet mogelijk: het model heeft geen randvoorwaarde "
               "(geen gebruikte kleur van het type randvoorwaarde of zone).";
    return {};
}

bool canCalculate(const ModelStore& store) { return calculationRefusal(store).empty(); }

}  // namespace velda
