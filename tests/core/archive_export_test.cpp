/*
 * Checks the export that appends a quoted, tab-separated line for each catalogue record to an
 * existing data file. Each line begins with the menu's caption, so ReadMenuCaption is first tested
 * alone on form texts. The fixture then builds a project folder with a menu, a data file of one
 * line and two records, and its tests call ExportToArchive and compare the file afterwards. Since
 * the export appends, the expected contents start with the line that was there before; on failure
 * or cancel that line must stand alone.
 */
#include "core/auxiliary/archive_export.h"

#include "core/designer/form_text.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/progress.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::TempFolder;

namespace fs = std::filesystem;

struct CaptionCase {
    const char* name;
    const char* menuFile;
    const char* caption;
};

class MenuCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// ReadMenuCaption is given the contents of the menu file and not its path, so no folder is needed
// here.
TEST_P(MenuCaptionTest, LastCaptionLineWins)
{
    EXPECT_EQ(ReadMenuCaption(GetParam().menuFile), GetParam().caption);
}

// Expected captions are bytes of Windows code page 1252. There the euro sign, #8364, is byte 80
// (hex) and the dash #8211 is 96; the four Cyrillic letters have no place in it and become four
// question marks.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuCaptionTest,
    ::testing::Values(
        CaptionCase{"window", "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Games Disc'\r\nend\r\n",
                    "Games Disc"},
        // A button further down gives its caption to every line.
        CaptionCase{"button",
                    "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Games Disc'\r\n"
                    "  object KyButton1: TKyButton\r\n    Caption = 'E&xit'\r\n  end\r\nend\r\n",
                    "E&xit"},
        CaptionCase{"none", "object frmDesignClassic: TfrmDesignClassic\r\n  Color = clBtnFace\r\nend\r\n", ""},
        CaptionCase{"empty file", "", ""},
        CaptionCase{"empty caption", "  Caption = ''\r\n", ""},
        // The value is read as the build reads the form's strings: quotes,
        // codes and continued pieces are decoded.
        CaptionCase{"quote codes", "  Caption = 'It'#39's here'\r\n", "It's here"},
        CaptionCase{"doubled quote", "  Caption = 'It''s here'\r\n", "It's here"},
        CaptionCase{"8-bit", "  Caption = 'Caf\xe9'\r\n", "Caf\xe9"},
        CaptionCase{"wide code", "  Caption = 'Price '#8364\r\n", "Price \x80"},
        // The archive program's file holds the disc's 8-bit text: what its
        // code page lacks is a question mark there.
        CaptionCase{"cyrillic", "  Caption = 'Disc '#1044#1080#1089#1082' '#8211\r\n", "Disc ???? \x96"},
        CaptionCase{"long title",
                    "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = \r\n"
                    "    'Programs, documents and tools of the nineteen ninety-nine distr' +\r\n"
                    "    'ibution'\r\n  Color = clBtnFace\r\nend\r\n",
                    "Programs, documents and tools of the nineteen ninety-nine distribution"},
        // "Caption" is matched with its case.
        CaptionCase{"case", "  Caption = 'One'\r\n  caption = 'two'\r\n", "One"},
        // A line that carries no string value leaves the caption as it was.
        CaptionCase{"no string", "  Caption = 'One'\r\n  ShowCaption = True\r\n", "One"},
        CaptionCase{"unterminated", "  Caption = 'One'\r\n  Caption = '\r\n", "One"},
        CaptionCase{"lone LF lines", "  Caption = 'A'\n  Caption = 'B'\n", "B"}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in a test name, so "8-bit" turns into
        // 8_bit. Two names that differ only in other characters would collide. The cast is needed
        // because isalnum is undefined for negative values, which a plain char can hold.
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

class ArchiveExportTest : public ::testing::Test {
protected:
    // Runs before each test, so a test may change or remove these files freely. The first record's
    // description has two lines in order to exercise the joining; the second has none and shows
    // that the empty field keeps its tab.
    void SetUp() override
    {
        project.SetProjectFolder(folder.folder());
        folder.write("Menu.cfg", "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Tools Disc'\r\nend\r\n");
        folder.write("garnet.dat", "existing\r\n");
        store.AddRecord("C:\\a.exe", "\\a.exe", "Alpha", "First line\r\nSecond line", "Utilities", true, "", false, "",
                        "");
        store.AddRecord("C:\\b.exe", "\\b.exe", "Beta", "", "Games", false, "", false, "", "");
    }
    fs::path dataFile() const { return folder.path() / "garnet.dat"; }

    TempFolder folder;
    ProjectConfig project;
    DataStore store;
};

// The fields are menu caption, category, title and description, with a tab after each and one pair
// of quotes around the whole line. The line break in the description goes without a blank in its
// place, hence "First lineSecond line".
TEST_F(ArchiveExportTest, OneLinePerRecordJoiningTwoLineDescriptions)
{
    EXPECT_EQ(ExportToArchive(project, store, dataFile()), ArchiveExportResult::Finished);
    EXPECT_EQ(folder.read("garnet.dat"),
              "existing\r\n"
              "\"Tools Disc\tUtilities\tAlpha\tFirst lineSecond line\t\"\r\n"
              "\"Tools Disc\tGames\tBeta\t\t\"\r\n");
}

TEST_F(ArchiveExportTest, OnlyCrLfPairsAreRemovedFromDescriptions)
{
    ApplicationRecord r;
    r.SetTitle("T");
    r.SetCategory("C");
    // The text holds a lone line feed, a lone carriage return, and then a carriage return before a
    // full pair. Of those last three characters the pair goes and one carriage return stays, so c
    // and d remain apart.
    r.SetDescription("a\nb\rc\r\r\nd\r\n");
    EXPECT_EQ(ArchiveLine("M", r), "\"M\tC\tT\ta\nb\rc\rd\t\"\r\n");
}

// The export does not look for lines it has written before; a repeated run doubles them.
TEST_F(ArchiveExportTest, ExportingTwiceAppendsTwice)
{
    ASSERT_EQ(ExportToArchive(project, store, dataFile()), ArchiveExportResult::Finished);
    ASSERT_EQ(ExportToArchive(project, store, dataFile()), ArchiveExportResult::Finished);
    const std::string lines = "\"Tools Disc\tUtilities\tAlpha\tFirst lineSecond line\t\"\r\n"
                              "\"Tools Disc\tGames\tBeta\t\t\"\r\n";
    EXPECT_EQ(folder.read("garnet.dat"), "existing\r\n" + lines + lines);
}

// Having nothing to write counts as a finished export, not as a failed one.
TEST_F(ArchiveExportTest, EmptyCatalogueAppendsNothing)
{
    DataStore empty;
    EXPECT_EQ(ExportToArchive(project, empty, dataFile()), ArchiveExportResult::Finished);
    EXPECT_EQ(folder.read("garnet.dat"), "existing\r\n");
}

TEST_F(ArchiveExportTest, WorkingCopyIsPreferredToMenuCfg)
{
    folder.write("Menutemp.cfg", "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = 'Working'\r\nend\r\n");
    ASSERT_EQ(ExportToArchive(project, store, dataFile()), ArchiveExportResult::Finished);
    // The old line with its CR LF takes 10 bytes. The 9 after it are the opening quote, the seven
    // letters of Working and the tab.
    EXPECT_EQ(folder.read("garnet.dat").substr(10, 9), "\"Working\t");
}

TEST_F(ArchiveExportTest, ALongTitleWithAQuoteAsTheDesignerWritesIt)
{
    const std::string title = "Bob's programs, documents and tools of the nineteen ninety-nine disc";
    // The title must be long enough for the form writer to split it, so that the export has to put
    // the pieces together again.
    ASSERT_GT(title.size(), 64u);
    std::string menu = "object frmDesignClassic: TfrmDesignClassic\r\n  Caption = ";
    AppendFormString(menu, title, 1);
    menu += "\r\n  Color = clBtnFace\r\nend\r\n";
    // Confirms the premise: the value starts on a line of its own and carries the quote as #39. If
    // the writer's format changed, the test would stop here and not quietly check an easier text.
    ASSERT_NE(menu.find("  Caption = \r\n    'Bob'#39's"), std::string::npos);
    folder.write("Menu.cfg", menu);
    ASSERT_EQ(ExportToArchive(project, store, dataFile()), ArchiveExportResult::Finished);
    EXPECT_EQ(folder.read("garnet.dat"), "existing\r\n"
                                         "\"" + title + "\tUtilities\tAlpha\tFirst lineSecond line\t\"\r\n"
                                         "\"" + title + "\tGames\tBeta\t\t\"\r\n");
}

// The export adds to a data file that exists already. A wrong path gets its own result and must
// not leave a new file behind.
TEST_F(ArchiveExportTest, MissingDataFileIsNotCreated)
{
    EXPECT_EQ(ExportToArchive(project, store, folder.path() / "none.dat"), ArchiveExportResult::CannotOpenDataFile);
    EXPECT_FALSE(fs::exists(folder.path() / "none.dat"));
}

// Cancel before the first line or after some: nothing reaches the data file.
TEST_F(ArchiveExportTest, CancelledExportWritesNothing)
{
    // Asks to cancel once the reported position reaches the given number. Position starts at 0, so
    // CancelAfter(0) is cancelled from the outset, while CancelAfter(1) waits until the export
    // reports a position of at least 1.
    class CancelAfter : public ProgressSink {
    public:
        explicit CancelAfter(int lines) : lines_(lines) {}
        void SetCaption(const std::string&) override {}
        void SetRange(int, int) override {}
        void SetPosition(int position) override { position_ = position; }
        bool Cancelled() const override { return position_ >= lines_; }

    private:
        int lines_;
        int position_ = 0;
    };
    // The data file must be untouched even in the second round, so the export has to gather its
    // lines and write them after the last chance to cancel.
    for (int lines : {0, 1}) {
        CancelAfter progress(lines);
        EXPECT_EQ(ExportToArchive(project, store, dataFile(), &progress), ArchiveExportResult::Cancelled) << lines;
        EXPECT_EQ(folder.read("garnet.dat"), "existing\r\n") << lines;
    }
}

TEST_F(ArchiveExportTest, MissingMenuFileFailsAndWritesNothing)
{
    // The fixture has no Menutemp.cfg either, so no caption can be read. The data file is there
    // and could be opened, yet nothing may be added to it.
    fs::remove(folder.path() / "Menu.cfg");
    EXPECT_EQ(ExportToArchive(project, store, dataFile()), ArchiveExportResult::Failed);
    EXPECT_EQ(folder.read("garnet.dat"), "existing\r\n");
}

TEST_F(ArchiveExportTest, FailedWriteIsReported)
{
    // Every write to this device fails with "no space left".
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // A text of this length does not fit in a small stream buffer, so the write meets the full
    // device and its error has to reach the result.
    EXPECT_EQ(AppendToDataFile("/dev/full", std::string(100000, 'x')), ArchiveExportResult::Failed);
}
