/*
 * Checks the size asked for and, once it passes, rebuilds the store around it. The check comes
 * before any change, so a refusal leaves the model as it was, and it stops at the first fault: the
 * unit, then X, Y and Z.
 */
#include "core/model/new_model.h"

#include <cmath>

#include "core/model/model_store.h"
#include "core/model/parameter_set.h"

namespace velda {

std::optional<NewModelRefusal> newModelRefusal(const NewModelSize& size)
{
    if (!(std::isfinite(size.grun) && size.grun > 0))
        return NewModelRefusal{0, {MsgNewModelBadUnit, formatMessage(MsgNewModelBadUnit)}};
    static const char* const kAxis[3] = {"X", "Y", "Z"};
    // A fault in Y has a = 1 and so gives field 2; field 0 is the unit.
    for (int a = 0; a < 3; ++a)
        if (!(std::isfinite(size.length[a]) && size.length[a] > 0))
            return NewModelRefusal{1 + a, {MsgNewModelBadSize, formatMessage(MsgNewModelBadSize, {kAxis[a]})}};
    return std::nullopt;
}

bool makeNewModel(ModelStore& store, const ParameterSet& params, const NewModelSize& size, MessageSink& sink)
{
    if (const auto refused = newModelRefusal(size)) {
        sink.show(refused->message.id, refused->message.text);
        return false;
    }
    store.resetModel(params);
    store.grun = size.grun;
    for (int a = 0; a < 3; ++a) {
        Axis& axis = store.axis(a);
        axis.n = 1;
        axis.w[0] = size.length[a];
    }
    store.documentPath.clear();
    store.recomputeDerived();
    // Cleared after the steps above, so that the finished model starts unmodified and without
    // results.
    store.modified = false;
    store.fieldPresent = false;
    return true;
}

}  // namespace velda
