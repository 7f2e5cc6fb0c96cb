#include "core/util/sorted_text_list.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The list that adding the items one by one gives.
SortedTextList OneByOne(const std::vector<std::string>& start, const std::vector<std::string>& items)
{
    SortedTextList list;
    for (const auto& s : start)
        list.Add(s);
    for (const auto& s : items)
        list.Add(s);
    return list;
}

struct RangeCase {
    std::vector<std::string> start;
    std::vector<std::string> items;
    std::vector<std::string> expected;
};

class SortedTextListRange : public ::testing::TestWithParam<RangeCase> {};

} // namespace

// Adding many at once sorts once but keeps the rules of adding one by one:
// case-insensitive order, and of items equal but for case the one that came
// first stays.
TEST_P(SortedTextListRange, GivesWhatAddingOneByOneGives)
{
    const auto& c = GetParam();
    SortedTextList list;
    for (const auto& s : c.start)
        list.Add(s);
    list.AddRange(c.items);
    EXPECT_EQ(list.Items(), c.expected);
    EXPECT_EQ(list, OneByOne(c.start, c.items));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedTextListRange,
    ::testing::Values(RangeCase{{}, {}, {}}, RangeCase{{}, {"zip", "EXE", "exe", "bat"}, {"bat", "EXE", "zip"}},
                      RangeCase{{}, {"c", "b", "a", "B", "A", "C"}, {"a", "b", "c"}},
                      RangeCase{{"Games", "tools"}, {"GAMES", "Tools", "apps", "x"}, {"apps", "Games", "tools", "x"}},
                      RangeCase{{}, {"ab", "a", "AB", "a b", "a", ""}, {"", "a", "a b", "ab"}},
                      RangeCase{{}, {"\xe9t\xe9", "\xc9T\xc9", "zz"}, OneByOne({}, {"\xe9t\xe9", "\xc9T\xc9", "zz"}).Items()}));

TEST(SortedTextList, ManyItemsInReverseOrder)
{
    std::vector<std::string> items;
    for (int i = 20000; i > 0; --i)
        items.push_back("t" + std::to_string(100000 + i));
    items.push_back("T100005");
    SortedTextList list;
    list.AddRange(items);
    ASSERT_EQ(list.Count(), 20000);
    EXPECT_EQ(list[0], "t100001");
    EXPECT_EQ(list[4], "t100005");
    EXPECT_EQ(list[19999], "t120000");
}
