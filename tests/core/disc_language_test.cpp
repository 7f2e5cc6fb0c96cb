// The disc's language: the menu window's Font.Charset names the code page of
// the catalogue's disc texts.
#include "core/designer/disc_code_page.h"
#include "core/designer/form_classes.h"
#include "core/text/code_page.h"
#include "core/text/disc_language.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/sorted_text_list.h"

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

namespace {

// A catalogue of one entry whose five disc texts are all `text`, and a
// project whose disc texts are too.
struct Catalogue {
    TempFolder files;
    DataStore store;
    ProjectConfig project;
    explicit Catalogue(const std::string& text, const std::string& projectText = "Disc")
    {
        store.AddRecord("/src/a.exe", "..\\" + text + "\\a.exe", text, text + "\r\n" + text, text, true, "/pics/a.bmp",
                        true, text, "/viewers/v.exe");
        SortedTextList categories;
        categories.Add(projectText);
        project.SetCategories(categories);
        project.SetDiscLabel(projectText);
        project.SetAutoPlayText(projectText);
        Saved();
    }
    // Saving leaves both unmodified.
    void Saved()
    {
        ASSERT_TRUE(store.Save(files / "Demo.cdc"));
        ASSERT_TRUE(project.Save(files / "Demo.cdprj"));
    }
    std::vector<std::string> Texts() const
    {
        const ApplicationRecord& r = store.Record(0);
        return {r.GetTitle(), r.GetCategory(), r.GetDescription(), r.GetCDPath(), r.GetViewerName(),
                project.Categories().Items().at(0), project.GetDiscLabel(), project.GetAutoPlayText()};
    }
};

} // namespace

// The disc's language changes: every disc text keeps its characters in the
// new code page's bytes, or, when the new one cannot hold one of them,
// nothing changes and the refusal names the characters and the entries.
TEST(DiscLanguage, ChangingTheLanguageReencodesTheCataloguesTexts)
{
    struct Case {
        const char* what;
        int from, to;
        std::string text;     // in `from`
        std::string expected; // in `to`; empty when refused
        std::vector<std::string> named; // in the refusal, UTF-8
    };
    const Case cases[] = {
        {"ASCII, 1252 to 1251", 1252, 1251, "Tools 2026", "Tools 2026", {}},
        // "«€»" is AB 80 BB in 1252 and AB 88 BB in 1251.
        {"quotes and the euro, 1252 to 1251", 1252, 1251, "\xAB\x80\xBB", "\xAB\x88\xBB", {}},
        {"accented text 1251 lacks", 1252, 1251, "Caf\xE9 R\xE9sum\xE9 \xFC", "",
         {"\"\xC3\xA9\" (U+00E9), \"\xC3\xBC\" (U+00FC)", "\"Caf\xC3\xA9 R\xC3\xA9sum\xC3\xA9 \xC3\xBC\""}},
        {"accented text 1250 holds", 1252, 1250, "Caf\xE9", "Caf\xE9", {}},
        {"ASCII, 1251 to 1252", 1251, 1252, "Setup", "Setup", {}},
        {"Cyrillic 1252 cannot hold", 1251, 1252, "\xCF\xF0\xE8\xE2\xE5\xF2", "",
         {"\"\xD0\x9F\" (U+041F)", "\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\""}},
        // Cyrillic in Shift-JIS: two bytes a letter; "П" is 84 50.
        {"Cyrillic to Japanese", 1251, 932, "\xCF\xF0", "\x84\x50\x84\x82", {}},
        {"Japanese back to 1252", 932, 1252, "\x83\x5C\x83\x74\x83\x67", "",
         {"\"\xE3\x82\xBD\" (U+30BD)", "\"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Catalogue cat(c.text);
        const std::vector<std::string> before = cat.Texts();
        std::string refusal;
        const bool holds = !c.expected.empty();
        ASSERT_EQ(RecodeDiscTexts(cat.store, cat.project, c.from, c.to, &refusal), holds) << refusal;
        if (holds) {
            EXPECT_EQ(cat.Texts()[0], c.expected);
            EXPECT_EQ(cat.store.Record(0).GetCDPath(), "..\\" + c.expected + "\\a.exe");
            EXPECT_EQ(cat.store.Record(0).GetDescription(), c.expected + "\r\n" + c.expected);
            // The host paths are the author's files: never converted.
            EXPECT_EQ(cat.store.Record(0).GetFilePath(), "/src/a.exe");
            EXPECT_EQ(cat.store.Record(0).GetPicture(), "/pics/a.bmp");
            EXPECT_EQ(cat.store.IsModified(), c.expected != c.text);
            continue;
        }
        EXPECT_EQ(cat.Texts(), before);
        EXPECT_FALSE(cat.store.IsModified());
        EXPECT_FALSE(cat.project.IsModified());
        for (const std::string& named : c.named)
            EXPECT_NE(refusal.find(named), std::string::npos) << named << "\n" << refusal;
        EXPECT_NE(refusal.find("Nothing was changed"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("Change or remove those characters first"), std::string::npos) << refusal;
    }
}

// The project's own disc texts (its categories, label and AutoPlay text)
// refuse too, by name; a refusal names the first few entries and counts the
// rest.
TEST(DiscLanguage, ARefusalNamesTheFirstEntriesAndTheProjectsTexts)
{
    Catalogue cat("Setup", "Caf\xE9");
    for (int i = 0; i < 7; ++i)
        cat.store.AddRecord("/src/" + std::to_string(i), "..\\" + std::to_string(i) + ".exe",
                            "T\xE9l\xE9" + std::to_string(i), "", "", true, "", false, "", "");
    std::string refusal;
    ASSERT_FALSE(RecodeDiscTexts(cat.store, cat.project, 1252, 1251, &refusal));
    EXPECT_EQ(refusal,
              "The disc's texts cannot be written in Cyrillic (1251): its code page has no \"\xC3\xA9\" (U+00E9). "
              "They are in \"T\xC3\xA9l\xC3\xA9" "0\", \"T\xC3\xA9l\xC3\xA9" "1\", \"T\xC3\xA9l\xC3\xA9" "2\", "
              "\"T\xC3\xA9l\xC3\xA9" "3\", \"T\xC3\xA9l\xC3\xA9" "4\" and 5 more. Nothing was changed: the disc's "
              "language is still Western European (1252). Change or remove those characters first (in the "
              "catalogue, or on the Appearance, Categories and File Types pages), or choose a language whose code "
              "page has them.");
    EXPECT_EQ(cat.project.GetDiscLabel(), "Caf\xE9");
}

// Choosing the language on a project: the texts and the menu window change
// together, or neither does.
TEST(DiscLanguage, ChangingAProjectsLanguageChangesTextsAndMenuTogether)
{
    TempFolder folder;
    folder.write("Menu.cfg", MenuWithCharset("ANSI_CHARSET"));
    Catalogue cat("\xAB\x80\xBB");
    cat.project.SetProjectFolder(folder.folder());
    cat.Saved();
    std::string message;
    ASSERT_TRUE(ChangeProjectDiscCodePage(cat.project, cat.store, 1251, message)) << message;
    EXPECT_EQ(ProjectDiscCodePage(folder.folder()), 1251);
    EXPECT_EQ(cat.store.Record(0).GetTitle(), "\xAB\x88\xBB");
    EXPECT_TRUE(cat.store.IsModified());

    // Back to 1252 with a Cyrillic title: refused, the menu file untouched.
    cat.store.Record(0).SetTitle("\xCF\xF0\xE8");
    const std::string menu = folder.read("Menutemp.cfg");
    EXPECT_FALSE(ChangeProjectDiscCodePage(cat.project, cat.store, 1252, message));
    EXPECT_NE(message.find("\"\xD0\x9F\" (U+041F)"), std::string::npos) << message;
    EXPECT_EQ(folder.read("Menutemp.cfg"), menu);
    EXPECT_EQ(ProjectDiscCodePage(folder.folder()), 1251);
    EXPECT_EQ(cat.store.Record(0).GetTitle(), "\xCF\xF0\xE8");

    // A menu file that cannot be rewritten changes no text either.
    cat.store.Record(0).SetTitle("abc \xAB\x88\xBB");
    const std::string cut = "object frmDesignClassic: TfrmDesignClassic\r\n  Font.Charset = RUSSIAN_CHARSET\r\n";
    folder.write("Menutemp.cfg", cut);
    EXPECT_FALSE(ChangeProjectDiscCodePage(cat.project, cat.store, 1252, message));
    EXPECT_EQ(folder.read("Menutemp.cfg"), cut);
    EXPECT_NE(message.find("Nothing was changed"), std::string::npos) << message;
    EXPECT_EQ(cat.store.Record(0).GetTitle(), "abc \xAB\x88\xBB");
}
