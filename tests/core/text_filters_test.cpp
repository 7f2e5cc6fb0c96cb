/*
 * Pins the character filters at their boundaries: which bytes count as a digit, a letter or a
 * blank, and that the filters drop characters without reordering the rest.
 */
#include "core/util/text_filters.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(TextFilters, DigitTextIsOneDigitExactly)
{
    EXPECT_TRUE(IsDigitText("0"));
    EXPECT_TRUE(IsDigitText("9"));
    EXPECT_FALSE(IsDigitText(""));
    EXPECT_FALSE(IsDigitText("12"));
    EXPECT_FALSE(IsDigitText("a"));
    EXPECT_FALSE(IsDigitText(" 1"));
}

TEST(TextFilters, LettersAreAsciiOnly)
{
    EXPECT_TRUE(IsLetter('A'));
    EXPECT_TRUE(IsLetter('z'));
    EXPECT_FALSE(IsLetter('@'));  // just before A
    EXPECT_FALSE(IsLetter('['));  // just after Z
    EXPECT_FALSE(IsLetter('`'));  // just before a
    EXPECT_FALSE(IsLetter('{'));  // just after z
    // Where char is signed this byte is negative, so it must fail the range test either way.
    EXPECT_FALSE(IsLetter('\xC4')); // a Latin-1 capital
}

struct FilterCase {
    const char* input;
    const char* kept;     // KeepLettersDigitsSpaces
    const char* noBlanks; // RemoveBlanks
};

class TextFilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(TextFilterTable, FiltersKeepOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ(KeepLettersDigitsSpaces(c.input), c.kept);
    EXPECT_EQ(RemoveBlanks(c.input), c.noBlanks);
}

// RemoveBlanks drops control characters as well as spaces, but keeps \x7F and \xE9; a signed
// comparison with the space would wrongly drop \xE9. KeepLettersDigitsSpaces keeps the space yet
// drops tabs and line ends.
INSTANTIATE_TEST_SUITE_P(Cases, TextFilterTable,
    testing::Values(FilterCase{"", "", ""},
                    FilterCase{"My CD 2", "My CD 2", "MyCD2"},
                    FilterCase{"a-b_c.d!", "abcd", "a-b_c.d!"},
                    FilterCase{"tab\there\r\nx", "tabherex", "tabherex"},
                    FilterCase{"Caf\xE9 \x7F", "Caf ", "Caf\xE9\x7F"},
                    FilterCase{"\x01\x1F \x21", " ", "\x21"}));
