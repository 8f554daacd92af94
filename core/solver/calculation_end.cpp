/*
 * Turns the exception that ended a calculation, or its text, into the fields of a
 * CalculationResult, and reads the message to show back from them.
 */
#include "core/solver/calculation_end.h"

#include <new>

#include "core/model/messages.h"
#include "core/solver/zone_validation.h"

namespace velda {

void recordCalculationEnd(CalculationResult& result, const std::exception_ptr& error)
{
    result.converged = false;
    // Rethrowing lets the handlers sort the error by type, so `error` must not be null. No handler
    // takes other types: they leave with `converged` already cleared.
    try {
        std::rethrow_exception(error);
    } catch (const CalculationInterrupted&) {
        result.interrupted = true;
    } catch (const std::bad_alloc&) {
        result.outcome = Outcome::OutOfMemory;
        result.messageId = MsgOutOfMemory;
        result.message = formatMessage(MsgOutOfMemory);
    } catch (const CalculationFailure& e) {
        result.outcome = e.outcome();
        result.messageId = e.messageId();
        result.message = e.what();
        // Another failure makes the cast null and leaves zoneError as it was.
        if (const auto* zone = dynamic_cast<const ZoneValidationFailure*>(&e)) result.zoneError = zone->error();
    }
}

void recordProgramFault(CalculationResult& result, const std::string& what)
{
    result.converged = false;
    result.interrupted = false;
    result.outcome = Outcome::ProgramFault;
    result.messageId = MsgCalculationProgramFault;
    result.message = formatMessage(MsgCalculationProgramFault, {what});
}

Message failureMessage(const CalculationResult& result)
{
    // The text decides: a messageId with an empty message is ignored.
    if (result.message.empty()) return {MsgOutOfMemory, formatMessage(MsgOutOfMemory)};
    return {result.messageId, result.message};
}

}  // namespace velda
