/*
 * Checks that StringValidation keeps the text before the first forbidden character and drops
 * everything from there on, instead of filtering single characters out. Each table input goes
 * through both the default set and the one for names, and the remaining tests pin the sets
 * themselves.
 */
#include "core/project/string_validation.h"

#include <gtest/gtest.h>

using corvane::StringValidation;

// The last two fields are the expected results under each set, not the sets.
struct ValidateCase {
    const char* input;
    const char* defaultSet;
    const char* nameSet;
};

class StringValidationTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(StringValidationTest, CutsBeforeFirstForbiddenCharacter)
{
    const auto& c = GetParam();
    EXPECT_EQ(StringValidation().Validate(c.input), c.defaultSet);
    EXPECT_EQ(StringValidation::ForNames().Validate(c.input), c.nameSet);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringValidationTest,
                         ::testing::Values(ValidateCase{"My/Disc", "My", "My"},
                                           ValidateCase{"!Disc", "", ""},
                                           ValidateCase{"Disc:One", "Disc:One", "Disc"},
                                           ValidateCase{"Back\\slash", "Back\\slash", "Back"},
                                           // cut before whichever comes first in the name
                                           ValidateCase{"a;b!c", "a", "a"},
                                           ValidateCase{"My Disc 2_'x\xe9", "My Disc 2_'x\xe9", "My Disc 2_'x\xe9"},
                                           ValidateCase{"", "", ""}));

TEST(StringValidation, DefaultSetHas25Characters)
{
    EXPECT_EQ(std::string(StringValidation().ForbiddenCharacters()), "!@#$%^&*()+-=/|{}[]<>,.?;");
    // The two extra characters fit the table above, where ':' and the backslash cut only under the
    // name set.
    EXPECT_EQ(StringValidation::ForNames().ForbiddenCharacters().size(), 27u);
}

TEST(StringValidation, SetForbiddenCharactersReplacesTheSet)
{
    StringValidation v;
    v.SetForbiddenCharacters("x");
    // The dot is in the default set, which would give "a". Getting "a.b" shows that the old set is
    // gone, not extended.
    EXPECT_EQ(v.Validate("a.bxc"), "a.b");
}
