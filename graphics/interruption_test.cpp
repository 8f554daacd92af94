#include "graphics/interruption.h"

#include <gtest/gtest.h>

#include "core/model/messages.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/interruption.h"

namespace velda {
namespace {

struct EscapeHeld final : InterruptionPoll {
    bool interruptRequested() override { return true; }
};

// A picture drawn while a calculation's caller waits (and the other way round) unwinds to either
// catch site: there is one interruption, and it and the calculation's failures share one base.
TEST(Interruption, PicturesAndCalculationsStopWithOneExceptionOfTheUnwindBase)
{
    EscapeHeld escape;
    EXPECT_THROW(Interruption(&escape).poll(), CalculationInterrupted);
    EXPECT_THROW(pollInterruption(&escape), DrawingInterrupted);
    EXPECT_THROW(pollInterruption(&escape), Unwind);
    EXPECT_NO_THROW(pollInterruption(nullptr));
    EXPECT_NO_THROW(Interruption().poll());
    try {
        throw CalculationFailure(Outcome::OutOfMemory, MsgOutOfMemory, "no memory");
    } catch (const Unwind& u) {
        EXPECT_STREQ(u.what(), "no memory");
    }
}

}  // namespace
}  // namespace velda
