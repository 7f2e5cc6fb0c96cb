/*
 * Checks the file search that fills the catalogue from a folder tree. Most tests build a small
 * disc below the temporary folder, set the options in a project configuration, run the search and
 * compare the records by their CD path. The search first walks the tree and reports folders and
 * files, then turns the collected files into records while a second sink shows the processing; the
 * log classes here record both phases. A cancel flag shared with the search can end the walk, from
 * the report callback or from another thread. Further tests call the path, picture and file
 * reading helpers directly, and the last ones check how host names become disc text in the
 * project's code page.
 */
#include "core/catalogue/file_search.h"
#include "support/temp_folder.h"

#include "core/designer/form_classes.h"
#include "core/project/data_store.h"
#include "core/text/disc_language.h"
#include "core/project/project_config.h"
#include "core/util/file_util.h"
#include "core/util/progress.h"

#include "support/text_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using corvane::DataStore;
using corvane::FileSearch;
using corvane::ProjectConfig;
using corvane::SortedTextList;

namespace {

// Ends in a slash because fixture names are simply appended.
const std::string ExeDir = std::string(CORVANE_TEST_DATA) + "/exe/";

// Records what the walk reports. An empty folder name in ShowProgress means a file was found, and
// any other name means that folder was entered.
struct ReportLog : corvane::FileSearchReport {
    std::vector<std::pair<std::string, int>> shown;
    int walkEnded = 0;
    bool cancelled = false;
    int processingEnded = 0;
    // Called for each found file from inside the walk, on whichever thread runs the search. Tests
    // use it to cancel at a known point.
    std::function<void()> onFile;

    void ShowProgress(const std::string& folder, int count) override
    {
        // Logged before the hook runs, so the file at which a test cancels is part of the list.
        shown.emplace_back(folder, count);
        if (folder.empty() && onFile)
            onFile();
    }
    void WalkEnded(bool c) override { ++walkEnded, cancelled = c; }
    void ProcessingEnded() override { ++processingEnded; }
};

// Keeps all calls as text in one list, so that a single comparison checks values and order
// together.
struct ProcessingLog : corvane::ProgressSink {
    std::vector<std::string> steps;
    void SetCaption(const std::string& c) override { steps.push_back("caption " + c); }
    void SetRange(int a, int b) override { steps.push_back("range " + std::to_string(a) + ".." + std::to_string(b)); }
    void SetPosition(int p) override { steps.push_back("position " + std::to_string(p)); }
    void Close() override { steps.push_back("close"); }
};

// Gives each test its own disc folder, project and catalogue. The catalogue outlives a single Run,
// so a second Run appends to the result of the first.
class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / corvane::test::TestFolderName("corvane_search_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted earlier run may have left, since stray files would be found by
        // the search.
        fs::remove_all(root_);
        disc_ = root_ / "Disc";
        fs::create_directories(disc_);
        project_.SetSearchDirectory(Folder(disc_));
        Types({"exe", "txt"});
    }
    void TearDown() override
    {
        // With an error code a failing clean-up is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static std::string Folder(const fs::path& p) { return corvane::IncludeTrailingSeparator(p.string()); }

    // Creates the file (and its folders) below the search folder.
    std::string File(const std::string& relative, const std::string& bytes = "x")
    {
        fs::path p = disc_ / relative;
        fs::create_directories(p.parent_path());
        // Binary mode keeps line ends as given on Windows. The temporary stream is closed at the
        // end of the statement, so the file is complete before the search reads it.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string Exe(const std::string& relative, const std::string& fixture)
    {
        fs::path p = disc_ / relative;
        fs::create_directories(p.parent_path());
        // Copies a real program from the test data, for tests that need its version information.
        fs::copy_file(ExeDir + fixture, p, fs::copy_options::overwrite_existing);
        return p.string();
    }
    // Replaces the whole list; the types set in SetUp do not stay.
    void Types(std::initializer_list<std::string> types)
    {
        SortedTextList list;
        for (const auto& t : types)
            list.Add(t);
        project_.SetFileTypes(list);
    }
    // Wires a new search to the logs and the cancel flag and returns whether it ran to the end.
    // The flag is not reset here, so a test that runs again after a cancel has to clear it itself.
    bool Run()
    {
        FileSearch search(project_, catalogue_);
        search.SetReport(&report_);
        search.SetProcessing(&processing_);
        search.SetCancelFlag(&cancel_);
        const bool done = search.Execute();
        // Kept in the fixture because the search object ends with this function.
        leftOut_ = search.LeftOut();
        return done;
    }
    std::vector<std::string> CDPaths() const
    {
        std::vector<std::string> out;
        for (const auto& r : catalogue_.Records())
            out.push_back(r->GetCDPath());
        return out;
    }
    // Returns the first record with this CD path, or null. The record still belongs to the
    // catalogue, so the pointer must not be used after the catalogue is cleared.
    const corvane::ApplicationRecord* ByCDPath(const std::string& cd) const
    {
        for (const auto& r : catalogue_.Records())
            if (r->GetCDPath() == cd)
                return r.get();
        return nullptr;
    }

    fs::path root_, disc_;
    ProjectConfig project_;
    DataStore catalogue_;
    ReportLog report_;
    ProcessingLog processing_;
    // Atomic because one test sets it from another thread while the walk reads it.
    std::atomic<bool> cancel_{false};
    std::vector<corvane::LeftOutFile> leftOut_;
};

} // namespace

struct TypeCase {
    const char* type;
    const char* name;
    bool found;
};

// Combines the fixture with a parameter, which lets the cases use the same disc folder and helpers
// as the plain tests.
class FileSearchTypes : public FileSearchTest, public ::testing::WithParamInterface<TypeCase> {};

// The type is compared with as many trailing characters of the name as it
// has, ignoring case, and needs no dot.
TEST_P(FileSearchTypes, MatchTrailingCharacters)
{
    const auto& c = GetParam();
    Types({c.type});
    File(c.name);
    ASSERT_TRUE(Run());
    EXPECT_EQ(catalogue_.Count(), c.found ? 1 : 0) << c.type << " / " << c.name;
}

// "htm" fails on "index.html" because the last three characters are "tml". ".txt" fails on
// "readmetxt", whose last four are "etxt", while "exe" accepts "notexe". A type equal to the whole
// name matches, and one longer than the name cannot.
INSTANTIATE_TEST_SUITE_P(Cases, FileSearchTypes,
                         ::testing::Values(TypeCase{"html", "index.html", true}, TypeCase{"htm", "index.html", false},
                                           TypeCase{"exe", "SETUP.EXE", true}, TypeCase{"exe", "notexe", true},
                                           TypeCase{"EXE", "setup.exe", true}, TypeCase{"exe", "setup.exe.bak", false},
                                           TypeCase{".txt", "readme.txt", true}, TypeCase{".txt", "readmetxt", false},
                                           TypeCase{"me", "README", true}, TypeCase{"txt", "txt", true},
                                           TypeCase{"longertype", "type", false}));

TEST_F(FileSearchTest, FileMatchingTwoTypesIsCollectedOnce)
{
    // All three types fit the end of "setup.exe", yet the file may give one record only.
    Types({"exe", "xe", "e"});
    File("setup.exe");
    ASSERT_TRUE(Run());
    EXPECT_EQ(catalogue_.Count(), 1);
}

TEST_F(FileSearchTest, CDPathsAreBelowTheSearchFolderWithBackslashesInPathOrder)
{
    File("Tools/setup.exe");
    File("Games/setup.exe");
    File("setup.exe");
    File("Games/Deep/er/a.txt");
    File("Tools.old/b.txt");
    ASSERT_TRUE(Run());
    // "Tools" comes before "Tools.old" although a dot has a lower byte value than a backslash: the
    // separator has to sort ahead of other characters. The file in the search folder itself is
    // sorted among the folders by its name.
    EXPECT_EQ(CDPaths(), (std::vector<std::string>{"..\\Games\\Deep\\er\\a.txt", "..\\Games\\setup.exe",
                                                   "..\\setup.exe", "..\\Tools\\setup.exe", "..\\Tools.old\\b.txt"}));
    const auto* r = ByCDPath("..\\Tools\\setup.exe");
    ASSERT_NE(r, nullptr);
    // The File Path keeps the separators of the host; only the CD path is turned to backslashes.
    EXPECT_EQ(r->GetFilePath(), (disc_ / "Tools" / "setup.exe").string());
}

TEST(FileSearchPaths, CDPathOfAHandPickedFileIsThePathBelowTheDriveRoot)
{
    // The drive is dropped whether or not a backslash follows the colon, so "D:SETUP.EXE" and
    // "D:\SETUP.EXE" give the same result. On a path without a drive the leading slash is the
    // root. The UTF-8 bytes pass through unchanged, as no code page is involved here.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Tools\\setup.exe", "..\\Tools\\setup.exe"},
        {"D:\\SETUP.EXE", "..\\SETUP.EXE"},
        {"D:SETUP.EXE", "..\\SETUP.EXE"},
        {"/home/ann/Disc/setup.exe", "..\\home\\ann\\Disc\\setup.exe"},
        {"/home/ann/\xC3\x9C" "berblick/Caf\xC3\xA9.txt", "..\\home\\ann\\\xC3\x9C" "berblick\\Caf\xC3\xA9.txt"},
    };
    for (const auto& [path, cdPath] : cases)
        EXPECT_EQ(FileSearch::CDPathBelowRoot(path), cdPath) << path;
}

TEST(FileSearchPaths, CDPathAndParentFolderName)
{
    // The folder is given with its trailing separator, and the part of the path after it is put
    // behind "..\".
    EXPECT_EQ(FileSearch::CDPath("C:\\Disc\\", "C:\\Disc\\Tools\\setup.exe"), "..\\Tools\\setup.exe");
    EXPECT_EQ(FileSearch::CDPath("/home/a/Disc/", "/home/a/Disc/Tools/setup.exe"), "..\\Tools\\setup.exe");
    EXPECT_EQ(FileSearch::CDPath("/home/a/Disc/", "/home/a/Disc/setup.exe"), "..\\setup.exe");

    EXPECT_EQ(FileSearch::ParentFolderName("C:\\Disc\\Tools\\setup.exe"), "Tools");
    // A file directly in the root has no parent folder name, and neither has a bare file name.
    EXPECT_EQ(FileSearch::ParentFolderName("C:\\setup.exe"), "");
    EXPECT_EQ(FileSearch::ParentFolderName("/disc/Tools/setup.exe"), "Tools");
    EXPECT_EQ(FileSearch::ParentFolderName("/setup.exe"), "");
    EXPECT_EQ(FileSearch::ParentFolderName("setup.exe"), "");
}

TEST(FileSearchPaths, SortIgnoresCaseAndKeepsAFoldersFilesTogether)
{
    // Each label is the position its path must end up in, so a correct sort reads "12345". A plain
    // byte comparison would put "a-b" and "a1.txt" before the files in folder "a", because "-" and
    // "1" have lower values than the backslash, and would tear "A" and "a" apart.
    std::vector<std::pair<std::string, std::string>> pairs{
        {"5", "..\\b.txt"}, {"3", "..\\a-b\\x.txt"}, {"2", "..\\A\\z.txt"}, {"4", "..\\a1.txt"}, {"1", "..\\a\\y.txt"}};
    FileSearch::SortPairs(pairs);
    std::string order;
    for (const auto& p : pairs)
        order += p.first;
    EXPECT_EQ(order, "12345");
    // Neighbours must compare strictly less, since a comparison that called two different paths
    // equal could still give the right order by luck.
    for (size_t i = 1; i < pairs.size(); ++i)
        EXPECT_LT(FileSearch::ComparePaths(pairs[i - 1].second, pairs[i].second), 0) << i;
    // Both letter case and the kind of separator are ignored.
    EXPECT_EQ(FileSearch::ComparePaths("..\\A\\x", "..\\a/X"), 0);
}

// "Number of Files Found:" gets the count collected before a found file, and
// the count so far when a folder is entered.
TEST_F(FileSearchTest, ProgressCountsWhatWasCollectedBefore)
{
    File("a.exe");
    File("b.txt");
    File("ignored.dat");
    File("Sub/c.exe");
    File("Sub/Inner/d.exe");
    File("Empty/nothing.dat");
    ASSERT_TRUE(Run());
    int files = 0;
    std::set<std::string> folders;
    // Replays the log: an entry must carry the number of files reported before it, so the first
    // file comes with 0 and the fourth with 3. Counting up after the check makes this hold for any
    // order in which the system lists the folders.
    for (const auto& [folder, count] : report_.shown) {
        EXPECT_EQ(count, files) << folder;
        if (folder.empty())
            ++files;
        else
            folders.insert(folder);
    }
    // The two .dat files match no type and are neither reported nor counted.
    EXPECT_EQ(files, 4);
    // Sub-folders are reported even if nothing in them matches. The search folder itself is not.
    EXPECT_EQ(folders, (std::set<std::string>{Folder(disc_ / "Sub"), Folder(disc_ / "Sub" / "Inner"),
                                              Folder(disc_ / "Empty")}));
    EXPECT_EQ(report_.walkEnded, 1);
    EXPECT_FALSE(report_.cancelled);
    EXPECT_EQ(report_.processingEnded, 1);
    // The range ends at the number of collected files, and the position is the number of files
    // done, from 1 to 4.
    EXPECT_EQ(processing_.steps, (std::vector<std::string>{"caption Processing Files", "range 0..4", "position 1",
                                                           "position 2", "position 3", "position 4", "close"}));
}

TEST_F(FileSearchTest, SubFoldersOffFindsOnlyTheSearchFolder)
{
    project_.SetSearchSubDirectories(false);
    File("top.exe");
    File("Sub/below.exe");
    ASSERT_TRUE(Run());
    EXPECT_EQ(CDPaths(), std::vector<std::string>{"..\\top.exe"});
    // With sub-folders off no folder may be reported either, so every entry in the log is a found
    // file.
    for (const auto& s : report_.shown)
        EXPECT_EQ(s.first, "");
}

TEST_F(FileSearchTest, HiddenAndReadOnlyFoldersAreSearched)
{
    File(".hidden/a.exe");
    // The file has to exist before the folder becomes read-only, because mode 0555 allows listing
    // and entering but no new entries. The mode is put back at the end so that TearDown can delete
    // the folder's content.
    File("ReadOnly/b.exe");
#ifndef _WIN32
    ::chmod((disc_ / "ReadOnly").c_str(), 0555);
#endif
    ASSERT_TRUE(Run());
    EXPECT_EQ(CDPaths(), (std::vector<std::string>{"..\\.hidden\\a.exe", "..\\ReadOnly\\b.exe"}));
#ifndef _WIN32
    ::chmod((disc_ / "ReadOnly").c_str(), 0755);
#endif
}

TEST_F(FileSearchTest, TitlesAndDescriptions)
{
    // The length is passed because the text contains a NUL, at which a plain C string would end:
    // 10 bytes for the first line, 8 up to the NUL, then the NUL itself, 10 more characters and
    // the line end make 31.
    const std::string text = std::string("Line one\r\nLine two\0with a NUL\r\n", 31);
    File("readme.txt", text);
    File("README", "no extension");
    File(".profile", "dot first");
    // Has the extension of a program but a single "x" as content, so no version information can be
    // read from it.
    File("archive.tar.exe");
    Exe("setup.exe", "english32.exe");   // product Foo, description "Foo Setup"
    Exe("Plain.EXE", "noversion.exe");   // no version information
    Exe("German.exe", "german64.exe");   // product name but no description
    // "README" and "profile" are given as types so that names without a usual extension are
    // collected as well.
    Types({"txt", "exe", "README", "profile"});
    ASSERT_TRUE(Run());

    struct Want {
        const char* cd;
        std::string title, description;
    };
    // The title is the name up to its last dot, which leaves nothing for ".profile". A product
    // name is added to the title as "setup - Foo". The description of a text file is its whole
    // content, NUL included; that of a program is its file description, and where there is none,
    // as in "German.exe", the bare name without the product.
    for (const Want& w : {Want{"..\\readme.txt", "readme", text}, Want{"..\\README", "README", "README"},
                          Want{"..\\.profile", "", ""}, Want{"..\\archive.tar.exe", "archive.tar", "archive.tar"},
                          Want{"..\\setup.exe", "setup - Foo", "Foo Setup"}, Want{"..\\Plain.EXE", "Plain", "Plain"},
                          Want{"..\\German.exe", "German - Werkzeug", "German"}}) {
        const auto* r = ByCDPath(w.cd);
        ASSERT_NE(r, nullptr) << w.cd;
        EXPECT_EQ(r->GetTitle(), w.title) << w.cd;
        EXPECT_EQ(r->GetDescription(), w.description) << w.cd;
        EXPECT_EQ(r->GetCategory(), "");
        EXPECT_TRUE(r->GetIncludeInMenu());
        EXPECT_EQ(r->GetPicture(), "");
        EXPECT_FALSE(r->GetInstallViewer());
        EXPECT_EQ(r->GetViewerName(), "");
        EXPECT_EQ(r->GetViewerPath(), "");
    }
    EXPECT_EQ(catalogue_.Count(), 7);
    // The search adds records without marking the catalogue modified itself.
    EXPECT_FALSE(catalogue_.IsModified());
}

TEST_F(FileSearchTest, IncludeDirectoryInNamePutsTheFolderFirstAndDropsTheProductName)
{
    project_.SetIncludeDirectoryInName(true);
    Exe("Tools/setup.exe", "english32.exe");
    File("top.txt", "top text");
    ASSERT_TRUE(Run());
    const auto* r = ByCDPath("..\\Tools\\setup.exe");
    ASSERT_NE(r, nullptr);
    // The product name "Foo" is gone from the title, but the file description is still used.
    EXPECT_EQ(r->GetTitle(), "Tools - setup");
    EXPECT_EQ(r->GetDescription(), "Foo Setup");
    r = ByCDPath("..\\top.txt");
    ASSERT_NE(r, nullptr);
    // A file directly in the search folder takes the name of that folder.
    EXPECT_EQ(r->GetTitle(), "Disc - top");
    EXPECT_EQ(r->GetDescription(), "top text");
}

// Two independent options and their effect: whether the program next to the file takes its text as
// description, and whether the file itself gets a record.
struct AboutCase {
    bool aboutAsDescription, doNotList;
    const char* aboutName;
    const char* exeDescription;
    bool aboutListed;
};

class FileSearchAbout : public FileSearchTest, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(FileSearchAbout, AboutTxtRules)
{
    const auto& c = GetParam();
    project_.SetAboutTxtAsExeDescription(c.aboutAsDescription);
    project_.SetDoNotListAboutTxtFiles(c.doNotList);
    Exe("Tools/setup.exe", "english32.exe");
    File(std::string("Tools/") + c.aboutName, "About the tools");
    // The same program in a folder without an about file, as the comparison for the first option.
    Exe("Other/setup.exe", "english32.exe");
    ASSERT_TRUE(Run());
    const auto* r = ByCDPath("..\\Tools\\setup.exe");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetDescription(), c.exeDescription);
    // An exe in a folder without about.txt keeps its file description.
    EXPECT_EQ(ByCDPath("..\\Other\\setup.exe")->GetDescription(), "Foo Setup");
    // Looked up under the name as written on disk, so the upper-case row does not miss a record
    // that was listed.
    r = ByCDPath(std::string("..\\Tools\\") + c.aboutName);
    EXPECT_EQ(r != nullptr, c.aboutListed);
    if (r) {
        EXPECT_EQ(r->GetDescription(), "About the tools");
    }
}

// The second and third rows show that hiding the file does not keep its text from being used, and
// the fourth that hiding it alone leaves the program's own description.
INSTANTIATE_TEST_SUITE_P(Cases, FileSearchAbout,
                         ::testing::Values(AboutCase{false, false, "about.txt", "Foo Setup", true},
                                           AboutCase{true, false, "about.txt", "About the tools", true},
                                           AboutCase{true, true, "about.txt", "About the tools", false},
                                           AboutCase{false, true, "about.txt", "Foo Setup", false},
                                           // names compare without regard to case, as on Windows
                                           AboutCase{true, true, "ABOUT.TXT", "About the tools", false}));

TEST_F(FileSearchTest, PicturesAreChosenByMaskOrderFirst)
{
    // The project's file types stay "exe" and "txt", so the pictures get no records and are found
    // independently of the types.
    project_.SetAutoAssignPicture(true);
    File("One/b.jpg");
    File("One/a.bmp");
    File("One/setup.exe");
    File("One/readme.txt");
    File("Two/photo.JPEG");
    File("Two/z.wmf");
    File("Two/setup.exe");
    File("Three/art.emf");
    File("Three/sub/x.jpg");
    File("Three/setup.exe");
    File("Four/setup.exe");
    File("Four/jpg"); // no dot: not a picture
    ASSERT_TRUE(Run());
    // "b.jpg" wins over "a.bmp" although the latter comes first by name: the order of the masks
    // counts before the order of the files.
    EXPECT_EQ(ByCDPath("..\\One\\setup.exe")->GetPicture(), (disc_ / "One" / "b.jpg").string());
    // Every file of a folder gets the same picture.
    EXPECT_EQ(ByCDPath("..\\One\\readme.txt")->GetPicture(), (disc_ / "One" / "b.jpg").string());
    // The extension is matched without regard to case, and a JPEG also goes before a WMF file.
    EXPECT_EQ(ByCDPath("..\\Two\\setup.exe")->GetPicture(), (disc_ / "Two" / "photo.JPEG").string());
    // A picture in a sub-folder does not count.
    EXPECT_EQ(ByCDPath("..\\Three\\setup.exe")->GetPicture(), (disc_ / "Three" / "art.emf").string());
    EXPECT_EQ(ByCDPath("..\\Four\\setup.exe")->GetPicture(), "");
}

TEST_F(FileSearchTest, PictureIsTheFirstListedUnderItsMask)
{
    for (const char* name : {"c.jpg", "a.jpg", "b.jpg", "d.bmp"})
        File(std::string("Art/") + name);
    // The listing order decides, whatever it is.
    std::string first;
    // The order of a directory iterator is not specified, so the expected file is taken from the
    // same kind of listing instead of being written down as "a.jpg".
    for (const auto& e : fs::directory_iterator(disc_ / "Art"))
        if (first.empty() && e.path().extension() == ".jpg")
            first = e.path().string();
    FileSearch search(project_, catalogue_);
    EXPECT_EQ(search.FindPicture((disc_ / "Art" / "setup.exe").string()), first);
    // A folder that does not exist gives an empty path and no exception.
    EXPECT_EQ(search.FindPicture((disc_ / "Nowhere" / "setup.exe").string()), "");
}

TEST_F(FileSearchTest, AutoAssignPictureOffLeavesPicturesEmpty)
{
    // The option is not set here, so the test also relies on a new project having it off.
    File("One/b.jpg");
    File("One/setup.exe");
    ASSERT_TRUE(Run());
    EXPECT_EQ(ByCDPath("..\\One\\setup.exe")->GetPicture(), "");
}

// Cancel during the walk adds nothing: with Append the old entries stay,
// with Delete (emptied before the walk) the catalogue ends up empty.
TEST_F(FileSearchTest, CancelDuringTheWalkAddsNothing)
{
    // Twenty folders with one file each make 40 reports in a full walk, 20 for the folders and 20
    // for the files. Fewer than 40 therefore prove that the walk ended early.
    for (int i = 0; i < 20; ++i)
        File("F" + std::to_string(i) + "/setup.exe");
    for (bool emptyFirst : {false, true}) {
        catalogue_.Clear();
        catalogue_.AddRecord("old", "..\\old", "Old", "", "", true, "", false, "", "");
        if (emptyFirst)
            catalogue_.Clear();
        // The log is replaced first, because a new one has no hook; the hook is set after it.
        report_ = ReportLog{};
        processing_.steps.clear();
        // The round before left the flag set, which would cancel this one before its first file.
        cancel_ = false;
        report_.onFile = [this] { cancel_ = true; };
        EXPECT_FALSE(Run());
        EXPECT_EQ(catalogue_.Count(), emptyFirst ? 0 : 1);
        EXPECT_EQ(report_.walkEnded, 1);
        EXPECT_TRUE(report_.cancelled);
        // The processing phase must not begin after a cancel, so neither its end nor a step of its
        // progress is recorded.
        EXPECT_EQ(report_.processingEnded, 0);
        EXPECT_TRUE(processing_.steps.empty());
        // The walk stopped at the next entry after the cancel.
        EXPECT_LT(report_.shown.size(), 40u);
    }
}

TEST_F(FileSearchTest, AppendKeepsExistingEntriesFirst)
{
    catalogue_.AddRecord("old", "..\\old", "Old", "", "", true, "", false, "", "");
    File("new.exe");
    ASSERT_TRUE(Run());
    // "old" stays in front although "new.exe" sorts before it: the found files are ordered among
    // themselves and added behind the existing records.
    EXPECT_EQ(CDPaths(), (std::vector<std::string>{"..\\old", "..\\new.exe"}));
}

// Appending skips the files the list already names by path and says how
// many were new.
TEST_F(FileSearchTest, AppendSkipsFilesAlreadyListed)
{
    File("a.exe");
    File("b.exe");
    ASSERT_TRUE(Run());
    ASSERT_EQ(catalogue_.Count(), 2);
    // The edit would be lost if the search replaced the record instead of skipping the file.
    catalogue_.Record(0).SetTitle("Edited");
    File("c.exe");
    // Built directly instead of through Run, because the counts are asked from the search object
    // afterwards.
    FileSearch search(project_, catalogue_);
    ASSERT_TRUE(search.Execute());
    EXPECT_EQ(CDPaths(), (std::vector<std::string>{"..\\a.exe", "..\\b.exe", "..\\c.exe"}));
    EXPECT_EQ(catalogue_.Record(0).GetTitle(), "Edited");
    // Three files are found. "a.exe" and "b.exe" are in the list already, which leaves "c.exe" as
    // the one added.
    EXPECT_EQ(search.Added(), 1);
    EXPECT_EQ(search.AlreadyListed(), 2);
    // Into an empty list everything is new.
    DataStore fresh;
    FileSearch first(project_, fresh);
    ASSERT_TRUE(first.Execute());
    EXPECT_EQ(first.Added(), 3);
    EXPECT_EQ(first.AlreadyListed(), 0);
}

TEST_F(FileSearchTest, MissingOrEmptySearchFolderFindsNothing)
{
    // Neither a missing folder nor an empty name is an error: the search completes and returns
    // true. The processing sink is still opened and closed, with the range 0..0 and no position.
    for (const std::string& folder : {Folder(root_ / "NoSuchFolder"), std::string()}) {
        project_.SetSearchDirectory(folder);
        processing_.steps.clear();
        EXPECT_TRUE(Run());
        EXPECT_EQ(catalogue_.Count(), 0) << folder;
        EXPECT_EQ(processing_.steps, (std::vector<std::string>{"caption Processing Files", "range 0..0", "close"}));
    }
}

TEST_F(FileSearchTest, SearchFolderWithoutTrailingSeparator)
{
    // Without the separator the CD path must still start with a single backslash after the dots,
    // as it does for a folder that has one.
    project_.SetSearchDirectory(disc_.string());
    File("Sub/a.exe");
    ASSERT_TRUE(Run());
    EXPECT_EQ(CDPaths(), std::vector<std::string>{"..\\Sub\\a.exe"});
}

#ifndef _WIN32
// A link back to an enclosing folder is not walked round and round; a pipe
// named like a text file is not read (that would block the search).
TEST_F(FileSearchTest, LinkLoopsAndSpecialFilesAreSkipped)
{
    File("Sub/a.exe");
    // The first link leads to the search folder and the second to the folder it lies in; following
    // either would find "a.exe" again and again.
    fs::create_directory_symlink(disc_, disc_ / "Sub" / "loop");
    fs::create_directory_symlink(disc_ / "Sub", disc_ / "Sub" / "self");
    fs::create_directories(root_ / "Elsewhere");
    std::ofstream(root_ / "Elsewhere" / "b.exe") << "x";
    // Leads outside the disc to a folder not visited yet, so links in general are followed and its
    // file is listed.
    fs::create_directory_symlink(root_ / "Elsewhere", disc_ / "Linked");
    ASSERT_EQ(::mkfifo((disc_ / "pipe.txt").c_str(), 0600), 0);
    // The name matches a type but the target does not exist, so there is no file to list.
    fs::create_symlink(disc_ / "missing.exe", disc_ / "dangling.exe");
    ASSERT_TRUE(Run());
    EXPECT_EQ(CDPaths(), (std::vector<std::string>{"..\\Linked\\b.exe", "..\\Sub\\a.exe"}));
}
#endif

TEST_F(FileSearchTest, ReadWholeFileKeepsEveryByte)
{
    std::string bytes;
    // All byte values, among them NUL, line ends and 0x1A, which reading in text mode could change
    // or take as the end on Windows.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    std::string path = File("all.bin", bytes);
    std::string text = "before";
    ASSERT_TRUE(FileSearch::ReadWholeFile(path, text));
    EXPECT_EQ(text, bytes);
    text = "before";
    // On failure the text passed in keeps its value, for a missing file as well as for a folder.
    EXPECT_FALSE(FileSearch::ReadWholeFile((disc_ / "missing.txt").string(), text));
    EXPECT_EQ(text, "before");
    EXPECT_FALSE(FileSearch::ReadWholeFile(disc_.string(), text));
    EXPECT_EQ(text, "before");
    // Larger than one read step.
    std::string large(200000, 'q');
    // A different last byte shows whether the end of the file really arrived.
    large[199999] = 'z';
    ASSERT_TRUE(FileSearch::ReadWholeFile(File("large.txt", large), text));
    EXPECT_EQ(text, large);
    std::string empty = File("empty.txt", "");
    // An empty file is a success. It has to replace the large text still held in the variable,
    // which sets it apart from a failed read.
    ASSERT_TRUE(FileSearch::ReadWholeFile(empty, text));
    EXPECT_EQ(text, "");
}

// The way the authoring program runs it: the search on a worker thread, the
// cancel flag set from another thread while the walk goes on.
TEST_F(FileSearchTest, CancelFromAnotherThread)
{
    for (int i = 0; i < 50; ++i)
        File("F" + std::to_string(i) + "/setup.exe");
    std::promise<void> firstFile;
    std::promise<void> resume;
    std::shared_future<void> resumed = resume.get_future().share();
    bool signalled = false;
    // Runs on the worker. At the first file it tells the main thread and then waits, so the cancel
    // is certain to fall into the walk whatever the timing. The check is needed because setting a
    // promise twice throws.
    report_.onFile = [&] {
        if (!signalled) {
            signalled = true;
            firstFile.set_value();
            resumed.wait(); // the worker holds until the cancel has been set
        }
    };
    // Starts as true so that the false expected later must come from Run.
    bool completed = true;
    std::thread worker([&] { completed = Run(); });
    firstFile.get_future().wait();
    // Has to be set before the worker is released; the other way round the walk could finish
    // first.
    cancel_ = true;
    resume.set_value();
    // The result, the catalogue and the log are written by the worker without a lock, so they may
    // be read only after the join.
    worker.join();
    EXPECT_FALSE(completed);
    EXPECT_EQ(catalogue_.Count(), 0);
    EXPECT_TRUE(report_.cancelled);
}

// The author's names are the host's (UTF-8); the catalogue holds the disc's
// texts in Windows-1252 and the File Path as the host gave it. What the code
// page cannot hold is left out and named, never stored as "?".
TEST_F(FileSearchTest, NamesBecomeDiscTextsAndPathsStayTheHosts)
{
#ifdef _WIN32
    // Ends the test at run time on Windows; the rest is still compiled there.
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    project_.SetIncludeDirectoryInName(true);
    std::vector<std::string> paths;
    // The text is used for the folder and for the file, so both parts of the CD path and, with the
    // folder option on, both parts of the title are converted. The paths are kept in the order of
    // the cases, which the loop below relies on when it uses the same index.
    for (const auto& c : corvane::testing::TextCases())
        paths.push_back(File(c.utf8 + "/" + c.utf8 + " menu.txt", "text"));
    ASSERT_TRUE(Run());

    size_t listed = 0;
    for (size_t i = 0; i < corvane::testing::TextCases().size(); ++i) {
        const auto& c = corvane::testing::TextCases()[i];
        SCOPED_TRACE(c.name);
        const auto* r = ByCDPath("..\\" + c.cp1252 + "\\" + c.cp1252 + " menu.txt");
        // Files left out are named by their host path, since they have no disc text.
        const auto out = std::find_if(leftOut_.begin(), leftOut_.end(),
                                      [&](const corvane::LeftOutFile& f) { return f.path == paths[i]; });
        if (c.inCp1252) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->GetTitle(), c.cp1252 + " - " + c.cp1252 + " menu");
            EXPECT_EQ(r->GetFilePath(), paths[i]);
            EXPECT_EQ(out, leftOut_.end());
            ++listed;
        } else {
            ASSERT_NE(out, leftOut_.end());
            std::vector<uint32_t> codes;
            ASSERT_TRUE(corvane::DecodeUtf8(c.utf8, codes));
            // The code reported is that of the first character the code page cannot hold, which in
            // these cases is the first character of the name.
            EXPECT_EQ(out->code, codes.front());
        }
    }
    EXPECT_EQ(static_cast<size_t>(catalogue_.Count()), listed);
    // Together with the checks in the loop this shows that each file is either listed or named as
    // left out, and none is dropped silently.
    EXPECT_EQ(leftOut_.size() + listed, corvane::testing::TextCases().size());
}

// The disc's language comes from the project's menu window: a Cyrillic or
// Japanese name becomes disc text in that code page, and a name the page
// cannot hold is left out and named.
TEST_F(FileSearchTest, NamesBecomeTextsOfTheLanguageTheMenuWindowNames)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    for (const auto& c : corvane::testing::TextCases()) {
        int charset = 0;
        ASSERT_TRUE(corvane::CodePageCharset(c.codePage, charset));
        SCOPED_TRACE(std::string(c.name) + " in " + corvane::CharsetName(charset));
        // Empties the disc, so that each case sees just the two files made below.
        fs::remove_all(disc_);
        const fs::path projectFolder = root_ / ("Project " + std::string(c.name));
        fs::create_directories(projectFolder);
        // A minimal menu file whose window names the charset; the search takes the disc's language
        // from it. The temporary stream closes at the end of the statement, before the search
        // reads the file.
        std::ofstream(projectFolder / "Menu.cfg", std::ios::binary)
            << "object frmDesignClassic: TfrmDesignClassic\r\n  Font.Charset = " << corvane::CharsetName(charset)
            << "\r\nend\r\n";
        project_.SetProjectFolder(Folder(projectFolder));
        project_.SetIncludeDirectoryInName(false);
        const std::string listed = File(c.utf8 + "/" + c.utf8 + " menu.txt", "text");
        // The second file has an accented Latin letter, which of the code pages used here only
        // 1252 can hold.
        const std::string accented = File("Caf\xC3\xA9.txt", "text");
        // A store of its own for each case, as the shared catalogue would keep the records of the
        // cases before.
        DataStore store;
        FileSearch search(project_, store);
        ASSERT_TRUE(search.Execute());
        // Checked first, because every text compared below depends on the code page chosen.
        EXPECT_EQ(search.CodePage(), c.codePage);
        const auto leftOut = search.LeftOut();
        auto found = [&store](const std::string& cd) -> const corvane::ApplicationRecord* {
            for (const auto& r : store.Records())
                if (r->GetCDPath() == cd)
                    return r.get();
            return nullptr;
        };
        const auto* r = found("..\\" + c.pageBytes + "\\" + c.pageBytes + " menu.txt");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetTitle(), c.pageBytes + " menu");
        EXPECT_EQ(r->GetFilePath(), listed);
        // In code page 1252 the letter becomes the single byte E9 and both files are listed. In
        // the others that file is left out, reported with its Unicode number, which is also E9,
        // and one record remains.
        if (c.codePage == 1252) {
            EXPECT_TRUE(leftOut.empty());
            EXPECT_NE(found("..\\Caf\xE9.txt"), nullptr);
        } else {
            ASSERT_EQ(leftOut.size(), 1u);
            EXPECT_EQ(leftOut[0].path, accented);
            EXPECT_EQ(leftOut[0].code, 0xE9u);
            EXPECT_EQ(store.Count(), 1);
        }
    }
}
