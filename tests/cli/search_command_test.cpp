/*
 * Runs the search command in process against a small project and a pretend disc in the temporary
 * directory, then checks the exit code, the texts written and the catalogue left on disk. SetUp
 * lays out the folders, MakeProject saves a project with a catalogue of one entry, Run executes
 * the command line, and Titles loads the saved catalogue again. Run replaces out_ and err_ on
 * every call, so checks on them have to come before the next Run. Exit code 1 stands for work that
 * failed and 2 for a command line that was refused.
 */
#include "cli/command.h"
#include "cli/progress_line.h"

#include "core/project/data_store.h"
#include "core/project/project_config.h"

#include "../core/support/text_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace corvane;

namespace {

class SearchCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the folder's name, so tests of this fixture do not
        // disturb one another when they run at the same time.
        root_ = fs::temp_directory_path() /
                ("corvane_cli_search_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off never reached TearDown; its leftovers would change the counts
        // of folders and files that the tests compare exactly.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Project");
        // Disc and Tools are the two folders that the summary line of a plain search counts.
        fs::create_directories(root_ / "Disc" / "Tools");
        std::ofstream(root_ / "Disc" / "Tools" / "setup.exe") << "not really";
        // MakeProject asks for the type exe alone, so this file must not show up in the number of
        // files found.
        std::ofstream(root_ / "Disc" / "notes.dat") << "not a type";
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has already passed.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Writes Demo.cdprj and Demo.cdc (one old entry) into the project folder.
    std::string MakeProject(const std::string& name = "Demo", const std::string& file = "Demo")
    {
        ProjectConfig p;
        p.SetName(name);
        p.SetProjectFolder((root_ / "Project").string() + "/");
        p.SetSearchDirectory((root_ / "Disc").string() + "/");
        p.SetIconFile("C:\\Art\\disc.ico");
        p.SetHasZipSupport(false);
        p.SetFileTypes(SortedTextList{"exe"});
        p.SetCategories(SortedTextList{});
        // EXPECT is used here and in Titles because the ASSERT macros return without a value and
        // do not compile in a function that returns one.
        EXPECT_TRUE(p.Save(root_ / "Project" / (file + ".cdprj")));
        DataStore d;
        d.AddRecord("C:\\old.exe", "..\\old.exe", "Old", "", "", true, "", false, "", "");
        EXPECT_TRUE(d.Save(root_ / "Project" / (file + ".cdc")));
        return (root_ / "Project" / (file + ".cdprj")).string();
    }

    // Puts the word search before the arguments and feeds the command an empty input. Both output
    // streams are new for each call, so out_ and err_ hold the texts of the latest run alone.
    int Run(const std::vector<std::string>& args, const cli::RunContext& context = {})
    {
        std::istringstream in;
        std::ostringstream out, err;
        std::vector<std::string> line{"search"};
        line.insert(line.end(), args.begin(), args.end());
        int code = cli::runCommandLine(line, in, out, err, context);
        out_ = out.str();
        err_ = err.str();
        return code;
    }

    // Goes by the file on disk and not by anything the command returned, and keeps the catalogue's
    // record order, so a test can also tell appended entries from older ones.
    std::vector<std::string> Titles(const std::string& name = "Demo")
    {
        DataStore d;
        EXPECT_TRUE(d.Load(root_ / "Project" / (name + ".cdc")));
        std::vector<std::string> titles;
        for (const auto& r : d.Records())
            titles.push_back(r->GetTitle());
        return titles;
    }

    fs::path root_;
    std::string out_, err_;
};

} // namespace

TEST_F(SearchCommand, AppendsAndSavesAsTheSaveCommandDoes)
{
    std::string project = MakeProject();
    // The old entry plus setup.exe make the two entries that the summary says the catalogue holds,
    // though one file was found.
    ASSERT_EQ(Run({project}), 0) << err_;
    EXPECT_EQ(out_, "");
    // Not a terminal: one summary line.
    EXPECT_EQ(err_, "Searched 2 folders, 1 file found; added 1 entry, the catalogue holds 2\n");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Old", "setup"}));

    DataStore d;
    ASSERT_TRUE(d.Load(root_ / "Project" / "Demo.cdc"));
    // Records count from 0, so this is the entry added behind Old. Its path starts at the search
    // directory: Disc/Tools/setup.exe becomes ..\Tools\setup.exe.
    EXPECT_EQ(d.Record(1).GetCDPath(), "..\\Tools\\setup.exe");
    // The project's switches travel into the catalogue, and BR is set.
    EXPECT_TRUE(d.GetBR());
    EXPECT_FALSE(d.GetHasCategories());
    // MakeProject switched ZIP support off and left RAR support alone, so the two differ here and
    // a mix-up of the switches would show.
    EXPECT_FALSE(d.GetHasZipSupport());
    EXPECT_TRUE(d.GetHasRarSupport());
    EXPECT_EQ(d.GetIconFile(), "C:\\Art\\disc.ico");
}

TEST_F(SearchCommand, DeleteEmptiesTheCatalogueFirst)
{
    std::string project = MakeProject();
    ASSERT_EQ(Run({project, "--delete"}), 0) << err_;
    EXPECT_EQ(Titles(), std::vector<std::string>{"setup"});
    // The second run has the option before the project, which must work as well. The title still
    // stands there once: had the first run's entry been kept, setup would be listed twice.
    ASSERT_EQ(Run({"--delete", project}), 0) << err_;
    EXPECT_EQ(Titles(), std::vector<std::string>{"setup"});
}

// The catalogue read goes with the file's name; the files written go with the
// project's name, as the program's Save writes them.
TEST_F(SearchCommand, ReadsByFileNameAndWritesByProjectName)
{
    std::string project = MakeProject("Renamed", "Original");
    // Original.cdprj and Original.cdc are read, but the project calls itself Renamed, so the
    // merged catalogue goes to Renamed.cdc and Original.cdc keeps its single entry.
    ASSERT_EQ(Run({project}), 0) << err_;
    EXPECT_TRUE(fs::exists(root_ / "Project" / "Renamed.cdprj"));
    EXPECT_EQ(Titles("Renamed"), (std::vector<std::string>{"Old", "setup"}));
    EXPECT_EQ(Titles("Original"), std::vector<std::string>{"Old"});
}

TEST_F(SearchCommand, FailuresAndUsage)
{
    EXPECT_EQ(Run({(root_ / "Project" / "Missing.cdprj").string()}), 1);
    EXPECT_NE(err_.find("cannot load the project"), std::string::npos) << err_;

    std::string project = MakeProject();
    // The project file stays loadable, so the failure can come only from the catalogue beside it.
    fs::remove(root_ / "Project" / "Demo.cdc");
    EXPECT_EQ(Run({project}), 1);
    EXPECT_NE(err_.find("cannot load the catalogue"), std::string::npos) << err_;

    // Files that cannot be written (a folder stands in the way): exit 1 with
    // the reason, and the catalogue read stays as it was.
    project = MakeProject("Renamed", "Original");
    fs::create_directories(root_ / "Project" / "Renamed.cdprj");
    EXPECT_EQ(Run({project}), 1);
    EXPECT_NE(err_.find("cannot save the project"), std::string::npos) << err_;
    // The first obstacle has to go, or the run would stop at the project again and never report
    // the catalogue.
    fs::remove(root_ / "Project" / "Renamed.cdprj");
    fs::create_directories(root_ / "Project" / "Renamed.cdc");
    EXPECT_EQ(Run({project}), 1);
    EXPECT_NE(err_.find("cannot save the catalogue"), std::string::npos) << err_;
    EXPECT_EQ(Titles("Original"), std::vector<std::string>{"Old"});

    // Refused command lines: no project, an option given twice, a second project and an unknown
    // option.
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({project, "--delete", "--delete"}), 2);
    EXPECT_EQ(Run({project, "other.cdprj"}), 2);
    EXPECT_EQ(Run({project, "--append"}), 2);
}

// A search of many folders leaves one line behind: on a terminal a line
// rewritten in place, otherwise the summary alone; --quiet shows nothing.
TEST_F(SearchCommand, ProgressIsOneLineOnATerminalASummaryElseAndNothingWhenQuiet)
{
    for (int i = 0; i < 30; ++i) {
        fs::create_directories(root_ / "Disc" / ("Folder " + std::to_string(i)));
        std::ofstream(root_ / "Disc" / ("Folder " + std::to_string(i)) / "a.exe") << "x";
    }
    // Thirty new folders with Disc and Tools make 32, and thirty a.exe with setup.exe make 31
    // files. The runs below use --delete, so the old entry is gone and the catalogue holds 31 as
    // well.
    const std::string summary = "Searched 32 folders, 31 files found; added 31 entries, the catalogue holds 31";
    std::string project = MakeProject();
    ASSERT_EQ(Run({project, "--delete"}), 0) << err_;
    EXPECT_EQ(err_, summary + "\n");

    cli::RunContext terminal;
    // The command writes to a string stream here, so the context has to tell it to behave as if it
    // were on a terminal.
    terminal.terminal = true;
    const int code = Run({project, "--delete"}, terminal);
    ASSERT_EQ(code, 0) << err_;
    // Every showing starts at the line's beginning; one line end closes it.
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
    EXPECT_EQ(err_.front(), '\r') << err_;
    // A showing after two folders proves that progress appears during the search and not just at
    // its end.
    EXPECT_NE(err_.find("\rSearching: 2 folders, "), std::string::npos) << err_;
    // The last carriage return begins the final showing, which must be the summary.
    const size_t last = err_.rfind('\r');
    EXPECT_EQ(err_.substr(last + 1, summary.size()), summary) << err_;
    // Between the summary and the line end only spaces may stand; they cover what a longer earlier
    // showing would leave visible on the terminal.
    EXPECT_EQ(err_.find_first_not_of(' ', last + 1 + summary.size()), err_.size() - 1) << err_;

    ASSERT_EQ(Run({project, "--delete", "--quiet"}), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(Titles().size(), 31u);
    // Errors still show when quiet.
    EXPECT_EQ(Run({(root_ / "Project" / "Missing.cdprj").string(), "--quiet"}), 1);
    EXPECT_NE(err_.find("cannot load the project"), std::string::npos) << err_;
    EXPECT_EQ(Run({project, "--quiet", "--quiet"}), 2);
}

// The search stores the disc's texts in its code page and leaves out, by
// name, the files whose names that code page cannot hold.
TEST_F(SearchCommand, NamesReachTheDiscsCodePageAndTheRestAreListed)
{
    std::string project = MakeProject();
    ProjectConfig p;
    ASSERT_TRUE(p.Load(project));
    // With txt as the only type setup.exe is passed over, so the titles found come from the cases
    // below alone.
    p.SetFileTypes(SortedTextList{"txt"});
    ASSERT_TRUE(p.Save(project));
    std::vector<std::string> left;
    std::vector<std::string> want{"Old"};
    for (const auto& c : corvane::testing::TextCases()) {
        // The folder carries the special text too, so the entry's path is put to the test along
        // with its title. The title is the file name without its extension.
        const fs::path file = root_ / "Disc" / c.utf8 / (c.utf8 + " menu.txt");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "text";
        if (c.inCp1252)
            want.push_back(c.cp1252 + " menu");
        else
            left.push_back("corvane-cli: left out " + file.string() + ": " + c.missingName +
                           " cannot be written in the disc's code page\n");
    }
    ASSERT_EQ(Run({project}), 0) << err_;
    std::vector<std::string> titles = Titles();
    // Folders are listed in no fixed order, so the found titles are sorted before comparing. Old
    // is kept out of the sort because appending must leave it first.
    std::sort(titles.begin() + 1, titles.end());
    std::sort(want.begin() + 1, want.end());
    EXPECT_EQ(titles, want);
    EXPECT_NE(err_.find("; left out " + std::to_string(left.size()) +
                        " files whose names the disc's code page cannot hold\n"),
              std::string::npos)
        << err_;
    for (const auto& line : left)
        EXPECT_NE(err_.find(line), std::string::npos) << line << err_;
}

// A search that finds a RAR archive turns the project's RAR support on, as
// the program's first search of a new project does; one that finds none
// leaves the author's choice alone.
TEST_F(SearchCommand, FindingARarArchiveTurnsRarSupportOn)
{
    // The support switch and the contents of the disc vary separately, so a row can show that
    // finding an archive matters and owning an old entry for one does not.
    struct Case {
        const char* what;
        bool supportBefore;
        bool rarOnDisc;
        bool oldEntryIsRar; // the catalogue already held a RAR archive
        bool wantSupport;
        bool wantNotice;
    } const cases[] = {
        {"found", false, true, false, true, true},
        {"none found", false, false, false, false, false},
        {"already on", true, true, false, true, false},
        {"only an old entry is one", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the project and the catalogue anew, since the round before saved its own result
        // into the same files.
        const std::string project = MakeProject();
        ProjectConfig p;
        ASSERT_TRUE(p.Load(project));
        // The type rar has to be asked for, or the search would pass over data.rar.
        p.SetFileTypes(SortedTextList{"exe", "rar"});
        p.SetHasRarSupport(c.supportBefore);
        ASSERT_TRUE(p.Save(project));
        if (c.oldEntryIsRar) {
            DataStore d;
            d.AddRecord("C:\\old.rar", "..\\old.rar", "Old archive", "", "", true, "", false, "", "");
            ASSERT_TRUE(d.Save(root_ / "Project" / "Demo.cdc"));
        }
        // The disc folder is shared by the rounds, so the archive of an earlier one must go.
        // Removing a file that is not there is no error.
        fs::remove(root_ / "Disc" / "Tools" / "data.rar");
        if (c.rarOnDisc)
            std::ofstream(root_ / "Disc" / "Tools" / "data.rar") << "Rar!";
        ASSERT_EQ(Run({project}), 0) << err_;
        ProjectConfig saved;
        ASSERT_TRUE(saved.Load(project));
        EXPECT_EQ(saved.GetHasRarSupport(), c.wantSupport);
        DataStore catalogue;
        ASSERT_TRUE(catalogue.Load(root_ / "Project" / "Demo.cdc"));
        EXPECT_EQ(catalogue.GetHasRarSupport(), c.wantSupport);
        // The notice belongs to the change from off to on: the row already on finds an archive too
        // and expects no notice.
        EXPECT_EQ(err_.find("RAR support is on: the search found a RAR archive\n") != std::string::npos, c.wantNotice)
            << err_;
        ASSERT_EQ(Run({project, "--quiet", "--delete"}), 0) << err_;
        EXPECT_EQ(err_, "");
    }
}
