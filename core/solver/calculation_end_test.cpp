#include "core/solver/calculation_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>

#include "core/model/messages.h"
#include "core/solver/zone_validation.h"

namespace velda {
namespace {

/// An exception that ends a calculation, and the result it must leave.
struct EndCase {
    const char* name;
    std::function<void()> thrower;
    Outcome outcome;
    int messageId;
    std::string message;
    bool interrupted;
};

ZoneError zoneError()
{
    ZoneError e;
    e.outcome = Outcome::ZoneTouchesOtherType;
    e.colour = 12;
    e.x = 3, e.y = 1, e.z = 4;
    return e;
}

const EndCase kCases[] = {
    {"OutOfMemory", [] { throw std::bad_alloc(); }, Outcome::OutOfMemory, MsgOutOfMemory, "Onvoldoende geheugen",
     false},
    // A failed array of unknown size is out of memory as well.
    {"ArrayTooLong", [] { throw std::bad_array_new_length(); }, Outcome::OutOfMemory, MsgOutOfMemory,
     "Onvoldoende geheugen", false},
    {"Failure",
     [] { throw CalculationFailure(Outcome::FieldNotFinite, 1234, "De temperaturen zijn niet meer eindig."); },
     Outcome::FieldNotFinite, 1234, "De temperaturen zijn niet meer eindig.", false},
    {"ZoneViolation", [] { throw ZoneValidationFailure(zoneError()); }, Outcome::ZoneTouchesOtherType,
     zoneErrorId(zoneError()), zoneErrorText(zoneError()), false},
    {"Interrupted", [] { throw CalculationInterrupted(); }, Outcome::Success, 0, "", true},
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class CalculationEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(CalculationEnd, TheExceptionIsTheResult)
{
    const EndCase& c = GetParam();
    CalculationResult r;
    r.converged = true;
    r.iterations = 17;  // what the calculation did before stays
    try {
        c.thrower();
    } catch (...) {
        recordCalculationEnd(r, std::current_exception());
    }
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.messageId, c.messageId);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.interrupted, c.interrupted);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 17);
    if (c.outcome == Outcome::ZoneTouchesOtherType) {
        EXPECT_EQ(r.zoneError.colour, 12);
        EXPECT_EQ(r.zoneError.z, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, CalculationEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(CalculationEndFault, AnotherExceptionIsThrownOn)
{
    // A fault of the program is no end of a calculation: it must not pass for a failed model.
    CalculationResult r;
    std::exception_ptr fault;
    try {
        throw std::logic_error("index out of range");
    } catch (...) {
        fault = std::current_exception();
    }
    EXPECT_THROW(recordCalculationEnd(r, fault), std::logic_error);
    EXPECT_EQ(r.outcome, Outcome::Success);
    EXPECT_TRUE(r.message.empty());
}

TEST(CalculationEndFault, AFailureWithoutItsOwnMessageShowsOutOfMemory)
{
    // A result made outside the driver and this rule: the one failure it can stand for.
    CalculationResult r;
    r.outcome = Outcome::OutOfMemory;
    EXPECT_EQ(failureMessage(r), (Message{MsgOutOfMemory, "Onvoldoende geheugen"}));
    r.messageId = 1234;
    r.message = "Het stelsel is niet op te lossen.";
    EXPECT_EQ(failureMessage(r), (Message{1234, "Het stelsel is niet op te lossen."}));
}

}  // namespace
}  // namespace velda
