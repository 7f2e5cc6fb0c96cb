#include "core/util/case_fold.h"

#include <gtest/gtest.h>

using corvane::FoldName;
using corvane::FoldNameBytes;
using corvane::NameBytesToUtf16;
using corvane::WindowsUpper;

TEST(CaseFold, EveryLetterHasItsWindowsCapital)
{
    const struct {
        char16_t letter;
        char16_t capital;
    } cases[] = {
        {u'a', u'A'},         {u'z', u'Z'},         {u'A', u'A'},         {u'1', u'1'},
        {u'\u00e9', u'\u00c9'},  // é
        {u'\u00ff', u'\u0178'},  // ÿ
        {u'\u00df', u'\u00df'},  // ß has no one-letter capital
        {u'\u00f7', u'\u00f7'},  // the division sign is no letter
        {u'\u0101', u'\u0100'},  {u'\u0100', u'\u0100'},  // Latin Extended-A alternates
        {u'\u0131', u'\u0131'},  // dotless i stays: its capital would be ASCII
        {u'\u017f', u'\u017f'},  // long s likewise
        {u'\u03b1', u'\u0391'},  {u'\u03c2', u'\u03a3'},  // Greek, final sigma
        {u'\u0436', u'\u0416'},  {u'\u0451', u'\u0401'},  // Cyrillic
        {u'\u1e01', u'\u1e00'},  {u'\u2170', u'\u2160'},  // Roman numeral small one
        {u'\u24d0', u'\u24b6'},  {u'\uff41', u'\uff21'},  // circled, full-width
        {char16_t(0xD801), char16_t(0xD801)},  // a surrogate is left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(WindowsUpper(c.letter)), int(c.capital)) << std::hex << int(c.letter);
}

TEST(CaseFold, NamesDifferingOnlyInCaseFoldAlike)
{
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {"Setup.exe", "SETUP.EXE", true},
        {"\xc3\xa9t\xc3\xa9.txt", "\xc3\x89T\xc3\x89.txt", true},       // "été" / "ÉTÉ" in UTF-8
        {"\xe9t\xe9.txt", "\xc9T\xc9.txt", true},                       // the same in Windows-1252
        {"\xe9t\xe9.txt", "\xc3\x89T\xc3\x89.txt", true},               // one of each
        {"\x9a.txt", "\x8a.TXT", true},                                 // š / Š in Windows-1252
        {"stra\xc3\x9f" "e", "STRASSE", false},
        {"a.txt", "b.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldNameBytes(c.a) == FoldNameBytes(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(FoldName(u"\u00e9t\u00e9.txt"), u"\u00c9T\u00c9.TXT");
    EXPECT_EQ(NameBytesToUtf16("\xf0\x9f\x98\x80"), u"\U0001F600");
    EXPECT_EQ(NameBytesToUtf16("\x80\xff"), u"\u20ac\u00ff");
}

// The message's list: groups in the order their names first came, a name
// given twice listed once, names without a twin left out.
TEST(CaseFold, CollisionsAreListedByGroup)
{
    using Names = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        Names names;
        std::string listed;
    } cases[] = {
        {"none", {{"a.txt", "a.txt"}, {"b.txt", "b.txt"}}, ""},
        {"same name twice", {{"a.txt", "a.txt"}, {"a.txt", "a.txt"}}, ""},
        {"one group", {{"Setup.exe", "Setup.exe"}, {"x", "x"}, {"SETUP.EXE", "SETUP.EXE"}}, "Setup.exe, SETUP.EXE"},
        {"two groups in order",
         {{"b", "/d/b"}, {"a", "/d/a"}, {"A", "/d/A"}, {"B", "/d/B"}, {"\xC3\xA9t\xC3\xA9", "/d/\xC3\xA9t\xC3\xA9"},
          {"\xC3\x89T\xC3\x89", "/d/\xC3\x89T\xC3\x89"}},
         "/d/b, /d/B; /d/a, /d/A; /d/\xC3\xA9t\xC3\xA9, /d/\xC3\x89T\xC3\x89"},
        {"Windows-1252 bytes", {{"caf\xE9", "caf\xE9"}, {"CAF\xC9", "CAF\xC9"}}, "caf\xE9, CAF\xC9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(corvane::CaseCollisions(c.names), c.listed) << c.name;
}
