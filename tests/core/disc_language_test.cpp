// The disc's language: the menu window's Font.Charset names the code page of
// the catalogue's disc texts.
#include "core/designer/disc_code_page.h"
#include "core/designer/form_classes.h"
#include "core/text/code_page.h"
#include "core/text/disc_language.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane;
using corvane::test::TempFolder;

namespace {

// The character sets Windows fonts name, with the code page each names.
struct CharsetCase {
    const char* name;
    int codePage;
};

const CharsetCase Charsets[] = {
    {"ANSI_CHARSET", 1252},       {"DEFAULT_CHARSET", 1252},    {"EASTEUROPE_CHARSET", 1250},
    {"RUSSIAN_CHARSET", 1251},    {"GREEK_CHARSET", 1253},      {"TURKISH_CHARSET", 1254},
    {"HEBREW_CHARSET", 1255},     {"ARABIC_CHARSET", 1256},     {"BALTIC_CHARSET", 1257},
    {"VIETNAMESE_CHARSET", 1258}, {"THAI_CHARSET", 874},        {"SHIFTJIS_CHARSET", 932},
    {"GB2312_CHARSET", 936},      {"HANGEUL_CHARSET", 949},     {"CHINESEBIG5_CHARSET", 950},
    // Character sets that name no code page of text keep the default.
    {"SYMBOL_CHARSET", 1252},     {"OEM_CHARSET", 1252},
};

std::string MenuWithCharset(const std::string& charset)
{
    return "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\n"
           "  Font.Charset = " + charset + "\r\nend\r\n";
}

} // namespace

TEST(DiscLanguage, EveryCharsetNamesItsCodePage)
{
    for (const auto& c : Charsets) {
        SCOPED_TRACE(c.name);
        int charset = -1;
        ASSERT_TRUE(CharsetFromName(c.name, charset));
        EXPECT_EQ(CharsetCodePage(charset), c.codePage);
    }
}

TEST(DiscLanguage, EveryLanguageGoesBothWaysAndConvertsHere)
{
    std::set<int> pages;
    for (const auto& l : DiscLanguages()) {
        SCOPED_TRACE(l.language);
        EXPECT_TRUE(pages.insert(l.codePage).second) << "one language per code page";
        EXPECT_EQ(CharsetCodePage(l.charset), l.codePage);
        int charset = -1;
        ASSERT_TRUE(CodePageCharset(l.codePage, charset));
        EXPECT_EQ(charset, l.charset);
        EXPECT_FALSE(CharsetName(l.charset).empty());
        // The converter of this system knows every one of them.
        EXPECT_TRUE(CodePageAvailable(l.codePage));
    }
    EXPECT_EQ(pages.size(), std::size(Charsets) - 3); // DEFAULT, SYMBOL and OEM name no language of their own
    int charset = -1;
    EXPECT_FALSE(CodePageCharset(65001, charset));
    EXPECT_EQ(DiscLanguageCaption(DiscLanguages().front()), "Western European (1252)");
}

TEST(DiscLanguage, TextsReachTheirCodePageAndWhatOneLacksIsNamed)
{
    struct Case {
        const char* what;
        std::string utf8;
        int codePage;
        bool holds;
        std::string bytes;     // when it holds
        uint32_t firstMissing; // when it does not
    };
    const Case cases[] = {
        {"Cyrillic in 1251", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251, true,
         "\xCF\xF0\xE8\xE2\xE5\xF2", 0},
        {"Japanese in 932", "\xE6\x97\xA5\xE6\x9C\xAC \xE3\x82\xBD", 932, true, "\x93\xFA\x96\x7B \x83\x5C", 0},
        {"Greek in 1253", "\xCE\xB1\xCE\xB2", 1253, true, "\xE1\xE2", 0},
        {"an accent 1251 lacks", "Caf\xC3\xA9", 1251, false, "", 0xE9},
        {"Japanese 1251 lacks", "\xD0\x9F \xE6\x97\xA5", 1251, false, "", 0x65E5},
        {"Hebrew 932 lacks", "a\xD7\x90", 932, false, "", 0x5D0},
        {"the euro sign 874 holds", "\xE2\x82\xAC", 874, true, "\x80", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        uint32_t missing = 1;
        ASSERT_EQ(Utf8ToDiscText(c.utf8, c.codePage, bytes, &missing), c.holds);
        if (!c.holds) {
            EXPECT_EQ(missing, c.firstMissing);
            continue;
        }
        EXPECT_EQ(bytes, c.bytes);
        std::string back;
        ASSERT_TRUE(DiscTextToUtf8(bytes, c.codePage, back));
        EXPECT_EQ(back, c.utf8);
    }
}

TEST(DiscLanguage, TheProjectsMenuWindowNamesItsCodePage)
{
    TempFolder folder;
    // No menu file yet: the default.
    EXPECT_EQ(ProjectDiscCodePage(folder.folder()), DefaultDiscCodePage);
    folder.write("Menu.cfg", MenuWithCharset("RUSSIAN_CHARSET"));
    EXPECT_EQ(ProjectDiscCodePage(folder.folder()), 1251);
    // The working copy is what the designer opens.
    folder.write("Menutemp.cfg", MenuWithCharset("SHIFTJIS_CHARSET"));
    EXPECT_EQ(ProjectDiscCodePage(folder.folder()), 932);
    EXPECT_EQ(MenuFileDiscCodePage(folder / "Menu.cfg"), 1251);
    // Files made before the language was chosen keep 1252.
    folder.write("Old.cfg", "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\nend\r\n");
    EXPECT_EQ(MenuFileDiscCodePage(folder / "Old.cfg"), 1252);
}

TEST(DiscLanguage, ChoosingTheLanguageWritesTheWorkingMenuFile)
{
    TempFolder folder;
    const std::string old = "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\nend\r\n";
    folder.write("Menu.cfg", old);
    CustomError error;
    // 1252 is what the window names already: nothing is written.
    ASSERT_TRUE(SetProjectDiscCodePage(folder.folder(), 1252, error));
    EXPECT_FALSE(std::filesystem::exists(folder / "Menutemp.cfg"));
    ASSERT_TRUE(SetProjectDiscCodePage(folder.folder(), 1251, error));
    EXPECT_EQ(folder.read("Menu.cfg"), old);
    EXPECT_NE(folder.read("Menutemp.cfg").find("\r\n  Font.Charset = RUSSIAN_CHARSET\r\n"), std::string::npos);
    EXPECT_NE(folder.read("Menutemp.cfg").find("\r\n  Caption = 'Disc'\r\n"), std::string::npos);
    EXPECT_EQ(ProjectDiscCodePage(folder.folder()), 1251);
    // Back to 1252 names it by ANSI_CHARSET.
    ASSERT_TRUE(SetProjectDiscCodePage(folder.folder(), 1252, error));
    EXPECT_NE(folder.read("Menutemp.cfg").find("\r\n  Font.Charset = ANSI_CHARSET\r\n"), std::string::npos);
    // A code page no character set names, and a menu file that does not
    // read completely, change nothing.
    EXPECT_FALSE(SetProjectDiscCodePage(folder.folder(), 65001, error));
    folder.write("Menutemp.cfg", "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\n");
    EXPECT_FALSE(SetProjectDiscCodePage(folder.folder(), 1251, error));
    EXPECT_EQ(folder.read("Menutemp.cfg"), "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Disc'\r\n");
}
