// The order of catalogue texts: accents and case folded after converting the
// disc's code page to Unicode, as Windows' own comparison orders them.
#include "core/catalogue/title_order.h"
#include "core/project/data_store.h"
#include "core/text/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using corvane::CompareDiscTexts;
using corvane::DataStore;

namespace {

struct OrderCase {
    const char* name;
    int codePage;
    std::vector<std::string> ascending; // disc texts in the code page, in their order
};

// Each text sorts before the next one; the tables hold neighbours that a
// comparison of the bytes (or of the Windows-1252 letters) puts elsewhere.
const OrderCase kOrders[] = {
    {"AccentBesideItsBase1252", 1252, {"Ete", "\xC9te", "Eve", "\xC9v\xE9nement", "viewer"}},
    {"UnaccentedFirstThenLowerCase1252", 1252, {"ete", "Ete", "\xE9te", "\xC9te", "etf"}},
    {"LigaturesAndSharpS1252", 1252, {"Ad", "\xC6on", "Af", "Strand", "Stra\xDF" "e", "Strasse" "n"}},
    {"CaronAndDiaeresisInThe80s1252", 1252, {"Sa", "\x8A" "eta", "Sz", "Y", "\x9F" "a", "Yb", "Z", "\x8E" "a"}},
    {"ShorterFirst1252", 1252, {"Caf", "Caf\xE9", "Cafe bar", "Caf\xE9 \x96 na\xEFve", "Cafeteria"}},
    // Windows-1251: \xC5 is Cyrillic Ie, \xA8 Io, \xC6 Zhe; read as
    // Windows-1252 they would be accented Latin capitals.
    {"CyrillicIoBesideIe1251", 1251, {"\xC5\xEB\xEA\xE0", "\xA8\xEB\xEA\xE0", "\xC6\xF3\xEA"}},
    {"CyrillicAfterLatin1251", 1251, {"Zebra", "\xE0\xE1\xE2", "\xC1\xE5\xEB"}},
    // Windows-1250: \xA3 is L with stroke, \x9C s acute, \x8C S acute.
    {"PolishStrokeAndAcute1250", 1250, {"Lato", "\xA3" "\xF3" "d\x9F", "Lu", "Sa", "\x9C" "ciana", "\x8C" "wit", "Sz"}},
};

} // namespace

TEST(TitleOrder, EachTextSortsBeforeTheNext)
{
    for (const OrderCase& c : kOrders) {
        if (!corvane::CodePageAvailable(c.codePage)) {
            ADD_FAILURE() << c.name << ": the code page cannot be converted here";
            continue;
        }
        for (size_t i = 0; i + 1 < c.ascending.size(); ++i) {
            EXPECT_LT(CompareDiscTexts(c.ascending[i], c.ascending[i + 1], c.codePage), 0)
                << c.name << ": " << i;
            EXPECT_GT(CompareDiscTexts(c.ascending[i + 1], c.ascending[i], c.codePage), 0)
                << c.name << ": " << i;
        }
        EXPECT_EQ(CompareDiscTexts(c.ascending[0], c.ascending[0], c.codePage), 0) << c.name;
    }
}

// Sort List orders the catalogue by the same keys, in the disc's code page,
// both ways.
TEST(TitleOrder, SortListFollowsTheCodePage)
{
    for (const OrderCase& c : kOrders) {
        DataStore d;
        std::vector<std::string> shuffled = c.ascending;
        std::reverse(shuffled.begin(), shuffled.end());
        std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
        for (const std::string& t : shuffled)
            d.AddRecord("", "", t, "", "", true, "", false, "", "");
        auto titles = [&d] {
            std::vector<std::string> out;
            for (const auto& r : d.Records())
                out.push_back(r->GetTitle());
            return out;
        };
        d.SortAscending(c.codePage);
        EXPECT_EQ(titles(), c.ascending) << c.name;
        d.SortDescending(c.codePage);
        EXPECT_EQ(titles(), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend())) << c.name;
        EXPECT_FALSE(d.IsModified());
    }
}

TEST(TitleOrder, UnicodeKeysMatchTheDiscTexts)
{
    // The catalogue page sorts what it shows (Unicode) by the same keys.
    EXPECT_EQ(corvane::TitleSortKey("\xC3\x89te"), corvane::DiscTextSortKey("\xC9te", 1252));
    EXPECT_EQ(corvane::TitleSortKey("\xD0\x81\xD0\xBB"), corvane::DiscTextSortKey("\xA8\xEB", 1251));
    // Text that is not UTF-8 is read as Windows-1252.
    EXPECT_EQ(corvane::TitleSortKey("\xC9te"), corvane::DiscTextSortKey("\xC9te", 1252));
    EXPECT_EQ(corvane::BaseLetters(U'\u00e6'), U"AE");
    EXPECT_EQ(corvane::BaseLetters(U'\u0451'), U"\u0415");
    EXPECT_EQ(corvane::BaseLetters(U'7'), U"7");
}
