#include "views/grid/grid_input_filter.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace velda;

namespace {

/// Types `keys` one by one at the end of an empty text, as the editor does; refused keys are dropped.
QString typeInto(GridInputKind kind, const char* keys)
{
    QString text;
    for (const char* k = keys; *k; ++k)
        if (acceptsCharacter(kind, text, int(text.size()), false, QChar(*k))) text += QChar(*k);
    return text;
}

struct Typed {
    GridInputKind kind;
    const char* keys;
    const char* result;
};

void PrintTo(const Typed& t, std::ostream* os)
{
    *os << "kind " << int(t.kind) << ", \"" << t.keys << "\" -> \"" << t.result << '"';
}

class TypedSequence : public testing::TestWithParam<Typed> {};

TEST_P(TypedSequence, KeepsTheAcceptedCharacters)
{
    EXPECT_EQ(typeInto(GetParam().kind, GetParam().keys), QString::fromLatin1(GetParam().result)) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TypedSequence,
                         testing::Values(Typed{GridInputKind::SignedReal, "-1.5e-3", "-1.5e-3"},
                                         Typed{GridInputKind::SignedReal, "1..5", "1.5"},  // a second '.' is dropped
                                         Typed{GridInputKind::SignedReal, "1e5e", "1e5"},  // a second 'e' too
                                         Typed{GridInputKind::SignedReal, "1-2", "12"},    // '-' after a digit
                                         Typed{GridInputKind::SignedReal, "--1", "-1"},
                                         Typed{GridInputKind::SignedReal, "e1", "1"},      // no 'e' at position 0
                                         Typed{GridInputKind::SignedReal, "-e1", "-1"},    // nor right after the sign
                                         Typed{GridInputKind::SignedReal, "1e.5", "1e5"},  // no '.' in the exponent
                                         Typed{GridInputKind::SignedReal, "1E-2x", "1E-2"},
                                         Typed{GridInputKind::NonNegativeReal, "-2e-5",
                                               "-2e-5"},  // the sign reaches the check
                                         Typed{GridInputKind::NonNegativeReal, "0.04", "0.04"},
                                         Typed{GridInputKind::Integer, "1-2a3", "1-23"},
                                         Typed{GridInputKind::NonNegativeInteger, "-12.3", "-123"},
                                         Typed{GridInputKind::NonNegativeInteger, "1-2", "12"},
                                         Typed{GridInputKind::Text, "a -.e", "a -.e"}));

TEST(GridInputFilter, CaretAndSelectionRules)
{
    const auto S = GridInputKind::SignedReal, N = GridInputKind::NonNegativeReal;
    // '-' at the start only when the text has no sign yet.
    EXPECT_TRUE(acceptsCharacter(S, "12", 0, false, u'-'));
    EXPECT_FALSE(acceptsCharacter(S, "-12", 0, false, u'-'));
    // With all selected the character replaces the text: '-' and '.' are accepted anywhere.
    EXPECT_TRUE(acceptsCharacter(S, "12.5", 4, true, u'-'));
    EXPECT_TRUE(acceptsCharacter(N, "12.5", 4, true, u'-'));
    EXPECT_TRUE(acceptsCharacter(S, "12.5", 4, true, u'.'));
    // '.' before an exponent is fine, after it not.
    EXPECT_TRUE(acceptsCharacter(S, "12e3", 1, false, u'.'));
    EXPECT_FALSE(acceptsCharacter(S, "12e3", 3, false, u'.'));
    // Backspace always; letters never in a number.
    EXPECT_TRUE(acceptsCharacter(N, "", 0, false, u'\b'));
    EXPECT_FALSE(acceptsCharacter(N, "1", 1, false, u'x'));
    // A caret beyond the text is taken as its end.
    EXPECT_TRUE(acceptsCharacter(S, "1e", 99, false, u'-'));
}

}  // namespace
