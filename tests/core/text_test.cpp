/*
 * Covers the basic text routines: integer conversion with its error message, case folding,
 * trimming, version comparison, line splitting and the sorted list built on case-insensitive
 * order.
 */
#include "core/util/sorted_text_list.h"
#include "core/util/text.h"

#include <gtest/gtest.h>

using namespace corvane;

// The value is compared only when ok is true.
struct IntCase {
    const char* text;
    bool ok;
    int value;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, Converts)
{
    // Each text that the optional form refuses must also make the throwing form throw, so the two
    // cannot drift apart.
    auto v = TryStrToInt(GetParam().text);
    ASSERT_EQ(v.has_value(), GetParam().ok) << GetParam().text;
    if (GetParam().ok)
        EXPECT_EQ(*v, GetParam().value);
    else
        EXPECT_THROW(StrToInt(GetParam().text), ConvertError);
}

// Leading spaces are accepted, but a leading tab or trailing space is not. Hexadecimal may fill
// all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is one past the maximum and
// fails.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest,
                         ::testing::Values(IntCase{"120", true, 120}, IntCase{"  -7", true, -7},
                                           IntCase{"+3", true, 3}, IntCase{"$1F", true, 31},
                                           IntCase{"0x10", true, 16}, IntCase{"$FFFFFFFF", true, -1},
                                           IntCase{"2147483647", true, 2147483647},
                                           IntCase{"-2147483648", true, -2147483647 - 1},
                                           IntCase{"2147483648", false, 0}, IntCase{"12a", false, 0},
                                           IntCase{"", false, 0}, IntCase{"-", false, 0}, IntCase{"$", false, 0},
                                           IntCase{"1 ", false, 0}, IntCase{"\t1", false, 0}));

TEST(StrToInt, MessageNamesTheText)
{
    try {
        StrToInt("abc");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(Text, CaseAndTrim)
{
    EXPECT_EQ(LowerCase("AbC\xC9"), "abc\xE9");
    // \xF7 is the division sign, which has no capital though it lies among the small accented
    // letters.
    EXPECT_EQ(UpperCase("abc\xE9\xF7"), "ABC\xC9\xF7");
    EXPECT_LT(CompareText("apple", "Banana"), 0);
    EXPECT_EQ(CompareText("EXE", "exe"), 0);
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    // Digits after the dot count like a decimal fraction: 5.1 is newer than 5.03, although 1 is
    // less than 3.
    EXPECT_TRUE(VersionOlder("5.0", "5.03"));
    EXPECT_TRUE(VersionOlder("4.9", "5"));
    EXPECT_FALSE(VersionOlder("5.1", "5.03"));
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SortedTextList, SortsIgnoringCaseAndRefusesCaseDuplicates)
{
    SortedTextList l;
    EXPECT_TRUE(l.Add("zip"));
    EXPECT_TRUE(l.Add("Exe"));
    // The refused duplicate leaves the first spelling, "Exe", in place.
    EXPECT_FALSE(l.Add("EXE"));
    EXPECT_TRUE(l.Add("bat"));
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"bat", "Exe", "zip"}));
    EXPECT_EQ(l.IndexOf("ZIP"), 2);
    l.Delete(0);
    EXPECT_EQ(l.IndexOf("bat"), -1);
}
