#include "core/project/project_config.h"
#include "core/util/file_util.h"

#include "support/full_disk.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::readFile;
using corvane::test::TempDir;
using corvane::test::writeFile;

namespace {

// The bytes Save writes for a new object whose name is "Demo".
const std::string kNewDemoFile =
    "CORVANE PROJECT FILE, Format Version 5.03\r\n"
    "WARNING: DO NOT EDIT OR DELETE THIS PROJECT FILE!\r\n"
    "\r\n"
    "[Version]\r\n5.03\r\n\r\n"
    "[Name]\r\nDemo\r\n\r\n"
    "[Icon File]\r\n\r\n\r\n"
    "[Search Directory]\r\n\r\n\r\n"
    "[Menu Type]\r\n\r\n\r\n"
    "[Has Zip Support]\r\n1\r\n\r\n"
    "[File Types]\r\nbat\r\ndoc\r\nexe\r\nhtm\r\nhtml\r\nmp3\r\npdf\r\nrar\r\ntxt\r\nwav\r\nzip\r\n\r\n"
    "[Categories]\r\nAutomation\r\nCommunications\r\nCompression\r\nDocuments\r\nEmail\r\nGames\r\nInternet\r\n"
    "Utilities\r\nWindows\r\n\r\n"
    "[Language]\r\n\r\n\r\n"
    "[Has RAR Support]\r\n1\r\n\r\n"
    "[Auto Assign Picture]\r\n0\r\n\r\n"
    "[Include Directory In Name]\r\n0\r\n\r\n"
    "[About.txt As Exe Description]\r\n0\r\n\r\n"
    "[Do Not List About.txt Files]\r\n0\r\n\r\n"
    "[Project Type]\r\n0\r\n\r\n"
    "[Search Sub Directories]\r\n1\r\n\r\n";

// A file of the given version with every section, values as a 5.03 file of
// the "full" project below would hold them.
std::string fileOfVersion(const std::string& version)
{
    return "CORVANE PROJECT FILE, Format Version " + version +
           "\r\nWARNING: DO NOT EDIT OR DELETE THIS PROJECT FILE!\r\n\r\n"
           "[Version]\r\n" + version + "\r\n\r\n"
           "[Name]\r\nOld\r\n\r\n"
           "[Icon File]\r\nC:\\Art\\disc.ico\r\n\r\n"
           "[Search Directory]\r\nC:\\CD\r\n\r\n"
           "[Menu Type]\r\nClassic\r\n\r\n"
           "[Has Zip Support]\r\n0\r\n\r\n"
           "[File Types]\r\nexe\r\n\r\n"
           "[Categories]\r\nGames\r\n\r\n"
           "[Language]\r\nDeutsch\r\n\r\n"
           "[Has RAR Support]\r\n0\r\n\r\n"
           "[Auto Assign Picture]\r\n1\r\n\r\n"
           "[Include Directory In Name]\r\n1\r\n\r\n"
           "[About.txt As Exe Description]\r\n1\r\n\r\n"
           "[Do Not List About.txt Files]\r\n1\r\n\r\n"
           "[Project Type]\r\n7\r\n\r\n"
           "[Search Sub Directories]\r\n0\r\n\r\n";
}

class ProjectConfigTest : public ::testing::Test {
protected:
    ProjectConfig load(const std::string& bytes, bool expectOk = true)
    {
        writeFile(dir / "p.cdprj", bytes);
        ProjectConfig p;
        EXPECT_EQ(p.Load(dir / "p.cdprj"), expectOk) << (p.Error() ? p.Error()->Text() : "");
        return p;
    }
    TempDir dir;
};

} // namespace

TEST_F(ProjectConfigTest, NewObjectDefaults)
{
    ProjectConfig p;
    EXPECT_EQ(p.Version(), "5.03");
    EXPECT_TRUE(p.GetHasZipSupport());
    EXPECT_TRUE(p.GetHasRarSupport());
    EXPECT_TRUE(p.GetSearchSubDirectories());
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ(p.Error(), nullptr);
    EXPECT_EQ(p.FileTypes().Count(), 11);
    EXPECT_EQ(p.Categories().Count(), 9);
}

TEST_F(ProjectConfigTest, SaveWritesTheExactBytes)
{
    ProjectConfig p;
    p.SetName("Demo");
    ASSERT_TRUE(p.Save(dir / "Demo.cdprj"));
    EXPECT_EQ(readFile(dir / "Demo.cdprj"), kNewDemoFile);
    EXPECT_FALSE(p.IsModified());
    ASSERT_NE(p.Error(), nullptr);
    EXPECT_EQ(p.Error()->Text(), "");
}

TEST_F(ProjectConfigTest, SaveWritesNegativeProjectTypeAndCreatesTheFolder)
{
    ProjectConfig p;
    p.SetProjectType(-12);
    p.SetProjectFolder(corvane::FromPath(dir / "new") + "/");
    ASSERT_TRUE(p.Save(dir / "new" / "x.cdprj"));
    EXPECT_NE(readFile(dir / "new" / "x.cdprj").find("[Project Type]\r\n-12\r\n\r\n"), std::string::npos);
}

TEST_F(ProjectConfigTest, SaveToEmptyPathWritesNothingAndSucceeds)
{
    ProjectConfig p;
    p.SetName("x");
    EXPECT_TRUE(p.Save(""));
    EXPECT_TRUE(p.IsModified());
}

TEST_F(ProjectConfigTest, RoundTripGivesBackEveryField)
{
    ProjectConfig p;
    p.SetName("My Disc");
    p.SetIconFile("C:\\Art\\disc.ico");
    p.SetSearchDirectory("C:\\CD\\");
    p.SetMenuType("List");
    p.SetHasZipSupport(false);
    p.SetHasRarSupport(false);
    p.SetAutoAssignPicture(true);
    p.SetIncludeDirectoryInName(true);
    p.SetAboutTxtAsExeDescription(true);
    p.SetDoNotListAboutTxtFiles(true);
    p.SetSearchSubDirectories(false);
    p.SetLanguage("English");
    p.SetProjectType(3);
    p.SetFileTypes(SortedTextList{"zip", "EXE", "Txt"});
    p.SetCategories(SortedTextList{"Tools", "games"});
    ASSERT_TRUE(p.Save(dir / "rt.cdprj"));

    ProjectConfig q;
    ASSERT_TRUE(q.Load(dir / "rt.cdprj"));
    EXPECT_EQ(q.GetName(), "My Disc");
    EXPECT_EQ(q.GetProjectFolder(), corvane::FromPath(dir.path()) + corvane::PathSeparator());
    EXPECT_EQ(q.GetIconFile(), "C:\\Art\\disc.ico");
    EXPECT_EQ(q.GetSearchDirectory(), "C:\\CD\\");
    EXPECT_EQ(q.GetMenuType(), "List");
    EXPECT_FALSE(q.GetHasZipSupport());
    EXPECT_FALSE(q.GetHasRarSupport());
    EXPECT_TRUE(q.GetAutoAssignPicture());
    EXPECT_TRUE(q.GetIncludeDirectoryInName());
    EXPECT_TRUE(q.GetAboutTxtAsExeDescription());
    EXPECT_TRUE(q.GetDoNotListAboutTxtFiles());
    EXPECT_FALSE(q.GetSearchSubDirectories());
    EXPECT_EQ(q.Language(), "English");
    EXPECT_EQ(q.ProjectType(), 3);
    EXPECT_EQ(q.FileTypes().Items(), (std::vector<std::string>{"EXE", "Txt", "zip"}));
    EXPECT_EQ(q.Categories().Items(), (std::vector<std::string>{"games", "Tools"}));
    EXPECT_FALSE(q.IsModified());
    // Saving again writes the same bytes.
    ASSERT_TRUE(q.Save(dir / "rt2.cdprj"));
    EXPECT_EQ(readFile(dir / "rt2.cdprj"), readFile(dir / "rt.cdprj"));
}

// The disc's label and AutoPlay text are sections of their own after the
// last one, written only when set: a project without them keeps its bytes.
TEST_F(ProjectConfigTest, DiscLabelAndAutoPlayTextAreWrittenOnlyWhenSet)
{
    struct Case {
        const char* label;
        const char* action;
        std::string tail;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Tools 2026", "", "[Disc Label]\r\nTools 2026\r\n\r\n"},
        {"", "Open the menu", "[AutoPlay Text]\r\nOpen the menu\r\n\r\n"},
        {"Tools\r\n2026", "Open\tit", "[Disc Label]\r\nTools  2026\r\n\r\n[AutoPlay Text]\r\nOpen it\r\n\r\n"},
    };
    for (const Case& c : cases) {
        ProjectConfig p;
        p.SetName("Demo");
        p.SetDiscLabel(c.label);
        p.SetAutoPlayText(c.action);
        ASSERT_TRUE(p.Save(dir / "Demo.cdprj"));
        EXPECT_EQ(readFile(dir / "Demo.cdprj"), kNewDemoFile + c.tail) << c.label << c.action;
        ProjectConfig q;
        ASSERT_TRUE(q.Load(dir / "Demo.cdprj"));
        EXPECT_EQ(q.GetDiscLabel(), p.GetDiscLabel());
        EXPECT_EQ(q.GetAutoPlayText(), p.GetAutoPlayText());
        EXPECT_FALSE(q.IsModified());
    }
}

TEST_F(ProjectConfigTest, OlderVersion402TakesFixedValuesForLaterSections)
{
    ProjectConfig p = load(fileOfVersion("4.02"));
    EXPECT_EQ(p.Version(), "4.02");
    EXPECT_EQ(p.Language(), "Deutsch");
    EXPECT_FALSE(p.GetHasRarSupport());
    EXPECT_TRUE(p.GetAutoAssignPicture());
    EXPECT_FALSE(p.GetIncludeDirectoryInName());
    EXPECT_FALSE(p.GetAboutTxtAsExeDescription());
    EXPECT_FALSE(p.GetDoNotListAboutTxtFiles());
    EXPECT_EQ(p.ProjectType(), 0);
    EXPECT_TRUE(p.GetSearchSubDirectories());
    EXPECT_TRUE(p.IsModified());
}

TEST_F(ProjectConfigTest, VersionTableForOlderFiles)
{
    // Before 3.01 even the language is fixed; 5.0 reads the project type but
    // not the sub-folder switch.
    ProjectConfig v3 = load(fileOfVersion("3.0"));
    EXPECT_EQ(v3.Language(), "English");
    EXPECT_TRUE(v3.GetHasRarSupport());
    EXPECT_FALSE(v3.GetAutoAssignPicture());
    ProjectConfig v50 = load(fileOfVersion("5.0"));
    EXPECT_EQ(v50.ProjectType(), 7);
    EXPECT_TRUE(v50.GetDoNotListAboutTxtFiles());
    EXPECT_TRUE(v50.GetSearchSubDirectories());
    EXPECT_TRUE(v50.IsModified());
}

TEST_F(ProjectConfigTest, LaterVersionReadsAllSectionsAndSavesAs503)
{
    ProjectConfig p = load(fileOfVersion("5.1"));
    EXPECT_FALSE(p.IsModified());
    EXPECT_FALSE(p.GetSearchSubDirectories());
    EXPECT_EQ(p.ProjectType(), 7);
    ASSERT_TRUE(p.Save(dir / "again.cdprj"));
    EXPECT_EQ(readFile(dir / "again.cdprj").substr(0, 41), "CORVANE PROJECT FILE, Format Version 5.03");
    EXPECT_EQ(p.Version(), "5.03");
}

TEST_F(ProjectConfigTest, MissingVersionSectionReadsAsCurrent)
{
    std::string text = fileOfVersion("5.03");
    text.erase(text.find("[Version]"), std::string("[Version]\r\n5.03\r\n\r\n").size());
    ProjectConfig p = load(text);
    EXPECT_EQ(p.Version(), "5.03");
    EXPECT_EQ(p.GetName(), "Old");
    EXPECT_FALSE(p.IsModified());
}

TEST_F(ProjectConfigTest, EmptyListSectionGivesAnEmptyList)
{
    std::string text = fileOfVersion("5.03");
    text.replace(text.find("[File Types]\r\nexe\r\n"), 19, "[File Types]\r\n");
    ProjectConfig p = load(text);
    EXPECT_EQ(p.FileTypes().Count(), 0);
    EXPECT_EQ(p.Categories().Items(), std::vector<std::string>{"Games"});
}

TEST_F(ProjectConfigTest, ListLinesDifferingInCaseBecomeOneItemSorted)
{
    std::string text = fileOfVersion("5.03");
    text.replace(text.find("[File Types]\r\nexe\r\n"), 19, "[File Types]\r\nzip\r\nEXE\r\nexe\r\nbat\r\n");
    ProjectConfig p = load(text);
    EXPECT_EQ(p.FileTypes().Items(), (std::vector<std::string>{"bat", "EXE", "zip"}));
}

TEST_F(ProjectConfigTest, GroupATextValuesAreTrimmed)
{
    std::string text = fileOfVersion("5.03");
    text.replace(text.find("[Name]\r\nOld"), 11, "[Name]\r\n \t Old Name  ");
    ProjectConfig p = load(text);
    EXPECT_EQ(p.GetName(), "Old Name");
}

struct ZipCase {
    const char* value;
    bool ok;
    bool zip;
};

class ZipValueTest : public ProjectConfigTest, public ::testing::WithParamInterface<ZipCase> {};

TEST_P(ZipValueTest, ReadsTheIntegerValue)
{
    std::string text = fileOfVersion("5.03");
    text.replace(text.find("[Has Zip Support]\r\n0"), 20, std::string("[Has Zip Support]\r\n") + GetParam().value);
    ProjectConfig p = load(text, GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(p.GetHasZipSupport(), GetParam().zip);
    } else {
        EXPECT_EQ(p.Error()->Text(), std::string("'") + GetParam().value + "' is not a valid integer value\r\n");
        EXPECT_EQ(p.GetName(), "Old"); // read before the failure
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ZipValueTest,
                         ::testing::Values(ZipCase{"2", true, true}, ZipCase{"0", true, false},
                                           ZipCase{"-1", true, true}, ZipCase{"$10", true, true},
                                           ZipCase{"yes", false, false}, ZipCase{"", false, false}));

TEST_F(ProjectConfigTest, FileWithoutBlankLinesLosesTheFollowingGroupAHeader)
{
    std::string text =
        "[Version]\r\n5.03\r\n"
        "[Name]\r\nNo Blanks\r\n"
        "[Icon File]\r\nicon.ico\r\n"
        "[Search Directory]\r\nC:\\CD\r\n"
        "[Menu Type]\r\nList\r\n"
        "[Has Zip Support]\r\n0\r\n"
        "[File Types]\r\nexe\r\n\r\n"
        "[Categories]\r\nGames\r\n\r\n"
        "[Language]\r\nEnglish\r\n"
        "[Has RAR Support]\r\n0\r\n"
        "[Project Type]\r\n4\r\n";
    ProjectConfig p = load(text);
    // "[Name]" follows the version value directly: its "[" is skipped, so it
    // is not found; the search for "[Icon File]" starts from there.
    EXPECT_EQ(p.GetName(), "");
    EXPECT_EQ(p.GetIconFile(), "icon.ico");
    EXPECT_EQ(p.GetSearchDirectory(), "");
    EXPECT_EQ(p.GetMenuType(), "List");
    EXPECT_TRUE(p.GetHasZipSupport());
    EXPECT_EQ(p.FileTypes().Items(), std::vector<std::string>{"exe"});
    EXPECT_EQ(p.Categories().Items(), std::vector<std::string>{"Games"});
    EXPECT_FALSE(p.GetHasRarSupport());
    EXPECT_EQ(p.ProjectType(), 4);
}

TEST_F(ProjectConfigTest, ValueContainingAHeaderDoesNotConfuseTheReader)
{
    std::string text = fileOfVersion("5.03");
    text.replace(text.find("[Icon File]\r\nC:"), 15, "[Icon File]\r\nC:\\[Search Directory]");
    ProjectConfig p = load(text);
    EXPECT_EQ(p.GetIconFile(), "C:\\[Search Directory]\\Art\\disc.ico");
    EXPECT_EQ(p.GetSearchDirectory(), "C:\\CD");
}

struct NameCase {
    const char* name;
    bool valid;
};

class ProjectNameTest : public ProjectConfigTest, public ::testing::WithParamInterface<NameCase> {};

// The name becomes the names of the project's files in its folder: a name
// that the name fields would not accept fails the load.
TEST_P(ProjectNameTest, OnlyNamesThatPassTheNameCheckLoad)
{
    std::string text = fileOfVersion("5.03");
    text.replace(text.find("[Name]\r\nOld"), 11, std::string("[Name]\r\n") + GetParam().name);
    ProjectConfig p = load(text, GetParam().valid);
    if (GetParam().valid)
        EXPECT_EQ(p.GetName(), GetParam().name);
    else
        EXPECT_EQ(p.Error()->Text(), std::string("Invalid Project Name: ") + GetParam().name + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProjectNameTest,
    ::testing::Values(NameCase{"../../escaped", false}, NameCase{"..", false}, NameCase{"Disc/Sub", false},
                      NameCase{"Disc\\Sub", false}, NameCase{"C:Disc", false}, NameCase{"Disc [Icon File] One", false},
                      NameCase{"Disc.cdprj", false}, NameCase{"Disc?", false}, NameCase{"My Disc", true},
                      NameCase{"It's_2", true}, NameCase{"Caf\xe9", true}, NameCase{"", true}));

TEST_F(ProjectConfigTest, LoadFailures)
{
    ProjectConfig empty;
    EXPECT_FALSE(empty.Load(""));
    ASSERT_NE(empty.Error(), nullptr);
    EXPECT_EQ(empty.Error()->Text(), "");

    ProjectConfig missing;
    EXPECT_FALSE(missing.Load(dir / "none.cdprj"));
    EXPECT_EQ(missing.Error()->Text(), "Unable to open Project file.\r\n");

    ProjectConfig folder;
    EXPECT_FALSE(folder.Load(dir.path()));
    EXPECT_EQ(folder.Error()->Text(), "Unable to open Project file.\r\n");
}

TEST_F(ProjectConfigTest, FailedWriteKeepsTheOldFile)
{
    ProjectConfig p;
    p.SetName("Demo");
    ASSERT_TRUE(p.Save(dir / "Demo.cdprj"));
    p.SetName("Changed");
    EXPECT_FALSE(p.Save(dir / "Demo.cdprj", corvane::test::FullDisk(100)));
    EXPECT_EQ(p.Error()->Text(), "Unable to create the new Project File\r\n");
    EXPECT_TRUE(p.IsModified());
    EXPECT_EQ(readFile(dir / "Demo.cdprj"), kNewDemoFile);
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(ProjectConfigTest, UnwritableFolderGivesTheCreateMessage)
{
    ProjectConfig p;
    EXPECT_FALSE(p.Save(dir / "no" / "such" / "folder" / "p.cdprj"));
    EXPECT_EQ(p.Error()->Text(), "Unable to create the new Project File\r\n");
}

TEST(CustomError, SetErrorAddsCrLf)
{
    CustomError e;
    EXPECT_EQ(e.Text(), "");
    e.SetError("Unable to open Project file.");
    EXPECT_EQ(e.Text(), "Unable to open Project file.\r\n");
    e.SetError("second");
    EXPECT_EQ(e.Text(), "second\r\n");
}

TEST(ProjectConfigLists, SettersSortAndMarkModifiedGettersCopy)
{
    ProjectConfig p;
    p.SetCategories(SortedTextList{"b", "A", "a"});
    EXPECT_TRUE(p.IsModified());
    SortedTextList out{"stale"};
    p.GetCategories(out);
    EXPECT_EQ(out.Items(), (std::vector<std::string>{"A", "b"}));
    ProjectConfig q;
    q.SetLanguage("English");
    EXPECT_FALSE(q.IsModified());
}

// Files without the signing sections (every file written before them) read
// and write byte for byte as before, and sign nothing.
TEST_F(ProjectConfigTest, FilesWithoutSigningKeepTheirBytes)
{
    for (const std::string& bytes : {kNewDemoFile, fileOfVersion("5.03")}) {
        ProjectConfig p = load(bytes);
        EXPECT_EQ(p.GetSigningCertificate(), "");
        EXPECT_FALSE(p.IsModified());
        ASSERT_TRUE(p.Save(dir / "again.cdprj"));
        EXPECT_EQ(readFile(dir / "again.cdprj"), bytes);
    }
}

TEST_F(ProjectConfigTest, SigningSectionsFollowTheLastSectionWhileACertificateIsSet)
{
    ProjectConfig p;
    p.SetName("Demo");
    p.SetSigningCertificate("/home/a/code.p12");
    p.SetSigningTimestampServer("http://ts.example/");
    p.SetSigningDescription("Demo Disc");
    p.SetSigningWebAddress("https://example.com/");
    p.SetSigningPasswordVariable("DEMO_PASS");
    ASSERT_TRUE(p.Save(dir / "Demo.cdprj"));
    const std::string expected = kNewDemoFile +
                                 "[Signing Certificate]\r\n/home/a/code.p12\r\n\r\n"
                                 "[Signing Timestamp Server]\r\nhttp://ts.example/\r\n\r\n"
                                 "[Signing Description]\r\nDemo Disc\r\n\r\n"
                                 "[Signing Web Address]\r\nhttps://example.com/\r\n\r\n"
                                 "[Signing Password Variable]\r\nDEMO_PASS\r\n\r\n";
    EXPECT_EQ(readFile(dir / "Demo.cdprj"), expected);

    ProjectConfig q = load(expected);
    EXPECT_EQ(q.GetSigningCertificate(), "/home/a/code.p12");
    EXPECT_EQ(q.GetSigningTimestampServer(), "http://ts.example/");
    EXPECT_EQ(q.GetSigningDescription(), "Demo Disc");
    EXPECT_EQ(q.GetSigningWebAddress(), "https://example.com/");
    EXPECT_EQ(q.GetSigningPasswordVariable(), "DEMO_PASS");
    EXPECT_FALSE(q.IsModified());

    // Clearing the certificate drops every signing section.
    q.SetSigningCertificate("");
    ASSERT_TRUE(q.Save(dir / "Demo.cdprj"));
    EXPECT_EQ(readFile(dir / "Demo.cdprj"), kNewDemoFile);
}

TEST_F(ProjectConfigTest, SigningSectionsWithoutACertificateAreIgnored)
{
    // Only the timestamp and the description, and a blank certificate: no
    // signing, and the next save leaves them out.
    for (const std::string& extra : {std::string("[Signing Timestamp Server]\r\nhttp://ts/\r\n\r\n"),
                                     std::string("[Signing Certificate]\r\n  \r\n\r\n[Signing Description]\r\nX\r\n\r\n")}) {
        ProjectConfig p = load(kNewDemoFile + extra);
        EXPECT_EQ(p.GetSigningCertificate(), "");
        EXPECT_EQ(p.GetSigningTimestampServer(), "");
        EXPECT_EQ(p.GetSigningDescription(), "");
        ASSERT_TRUE(p.Save(dir / "again.cdprj"));
        EXPECT_EQ(readFile(dir / "again.cdprj"), kNewDemoFile);
    }
}
