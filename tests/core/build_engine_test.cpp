/*
 * Runs BuildEngine on real files in a temporary folder and checks the outcome, messages, status
 * texts and Build folder it leaves. BuildFixture sets up project, program and media folders and a
 * RecordingHost that answers for the user; a test changes the settings, catalogue, files or host
 * and then calls Run(). The project save is called through the host, so tests can make it fail or
 * read the saved catalogue back. Tests with names beyond ASCII follow CD paths from the code page
 * of the menu's charset to the names in the Build folder.
 */
#include "core/disc/build_engine.h"
#include "core/disc/build_steps.h"

#include "disc_support.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/project/project_save.h"
#include "core/catalogue/file_search.h"
#include "core/designer/menu_form_file.h"
#include "core/player/menu_session.h"
#include "core/util/file_util.h"
#include "core/util/sorted_text_list.h"
#include "core/util/text.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::testing;

namespace {

// The smallest file that reads as a Windows library: a DOS header pointing
// at a PE header whose characteristics say DLL (IMAGE_FILE_DLL, 0x2000).
std::string TinyLibrary(uint16_t characteristics = 0x2102)
{
    // 0x40 bytes of DOS header, then 24 for the PE signature (4) and the file header (20). The
    // characteristics are the last two of those 24, hence offset 22 below.
    std::string bytes(0x40 + 24, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The offset of the PE header is read from 0x3C, so it must match the place where the
    // signature is written next.
    bytes[0x3C] = 0x40;
    // The length is given because a string made from the literal alone would end at its first zero
    // byte.
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    bytes[0x44] = char(0x4C); // i386
    bytes[0x45] = char(0x01);
    bytes[0x40 + 22] = char(characteristics & 0xFF);
    bytes[0x40 + 23] = char(characteristics >> 8);
    return bytes;
}


// Holds lines the build must drop (OnActivate, OnResize, PopupMenu, the TBXSwitcher object) and
// two it must rewrite (Options and Active). Tests also search for "%SOUND%", "  Shaped = True" and
// "  object BitmapFormSkin1" to insert or replace text, so those must stay as they are.
const char* kMenu = "object frmDesignClassic: TfrmDesignClassic\r\n"
                    "  Caption = 'Demo'\r\n"
                    "  OnActivate = FormActivate\r\n"
                    "  OnResize = FormResize\r\n"
                    "  Shaped = True\r\n"
                    "  SoundFile = '%SOUND%'\r\n"
                    "  object Button1: TKyButton\r\n"
                    "    PopupMenu = PopupMenu\r\n"
                    "  end\r\n"
                    "  object BitmapFormSkin1: TBitmapFormSkin\r\n"
                    "    Options = []\r\n"
                    "    Active = False\r\n"
                    "  end\r\n"
                    "  object TBXSwitcher1: TTBXSwitcher\r\n"
                    "    Theme = 'OfficeXP'\r\n"
                    "  end\r\n"
                    "end\r\n";

// A project folder, a program folder and the media the catalogue names, all
// in one temporary folder.
struct BuildFixture : ::testing::Test {
    TempFolder tmp;
    ProjectConfig config;
    DataStore store;
    RecordingHost host;
    // The text of the project's Menu.cfg. SetUp has already written it, so a test that edits it
    // must write the file again before Run().
    std::string menuText;

    fs::path Project(const std::string& rel = "") const { return tmp.path() / "Demo" / rel; }
    fs::path Build(const std::string& rel = "") const { return tmp.path() / "Demo/Build" / rel; }
    std::string Media(const std::string& rel) const { return (tmp.path() / "Media" / rel).string(); }

    void SetUp() override
    {
        WriteBytes(tmp.path() / "Program/Menu.exe", "MENU-PLAYER");
        WriteBytes(tmp.path() / "Program/UnzDll.dll", "ZIP-LIBRARY");
        // This one has to read as a real library, because the build inspects it; plain text is
        // enough for the other two program files.
        WriteBytes(tmp.path() / "Program/UNRAR.dll", TinyLibrary());
        WriteBytes(Media("intro.wav"), "RIFF-intro");
        WriteBytes(Media("disc.ico"), "ICON");
        config.SetName("Demo");
        config.SetProjectFolder(tmp.folder("Demo"));
        config.SetHasZipSupport(false);
        config.SetHasRarSupport(false);
        menuText = kMenu;
        // 7 is the length of "%SOUND%". The path is known only now, as the temporary folder
        // differs from run to run.
        menuText.replace(menuText.find("%SOUND%"), 7, Media("intro.wav"));
        WriteBytes(Project("Menu.cfg"), menuText);
        // False leaves the catalogue's own files uncopied, so most tests can name files such as
        // game.exe that do not exist. An empty answer stands for a cancelled dialog.
        host.answer = BuildOptions{false};
        host.save = [this] { return SaveProjectFiles(config, store); };
    }

    // The title is fixed as "t", which is how such an entry appears in messages. Giving a viewer
    // path also turns the viewer on and names it "Viewer"; an empty one leaves both unset.
    void AddRecord(const std::string& file, const std::string& picture, const std::string& viewer = "",
                   const std::string& cdPath = "")
    {
        store.AddRecord(file, cdPath, "t", "", "", true, picture, !viewer.empty(), viewer.empty() ? "" : "Viewer",
                        viewer);
    }

    // Makes a new engine for each call, so a test can change the catalogue and build again over
    // the previous Build folder. Pass another BuildFileSystem to make deletions fail.
    BuildOutcome Run(BuildFileSystem& files = BuildFileSystem::Host())
    {
        BuildEngine engine(config, store, tmp.folder("Program"), host, files);
        return engine.Run();
    }

    std::string BuiltSummary() const { return std::string("The project was built at:\r\n") + tmp.folder("Demo/Build"); }
};

} // namespace

TEST_F(BuildFixture, BuildsTheWholeFolderWithEveryStatusInOrder)
{
    WriteBytes(Media("a/pic.bmp"), "PIC-A");
    WriteBytes(Media("game.aip"), "AIP");
    WriteBytes(Media("viewer/install.exe"), "VIEWER");
    AddRecord(Media("game.exe"), Media("a/pic.bmp"), Media("viewer/install.exe"));
    // AddRecord has no parameter for this path, so it is set on the stored record afterwards.
    store.Record(0).SetAIPPath(Media("game.aip"));
    config.SetIconFile(Media("disc.ico"));
    config.SetHasZipSupport(true);
    config.SetHasRarSupport(true);

    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.summaries, std::vector<std::string>{BuiltSummary()});
    EXPECT_EQ(host.statusOpened, 1);
    EXPECT_EQ(host.statusClosed, 1);
    // The order is part of the check: catalogue, menu and its sound come first, then the record's
    // picture, AIP file and viewer, then the libraries and the icon, and Autorun.inf last. The
    // record's game.exe is absent because the file list was not asked for.
    EXPECT_EQ(host.status.texts,
              (std::vector<std::string>{"Copying DataStore", "Creating Menu", "Copying intro.wav", "Copying pic.bmp",
                                        "Copying game.aip", "Copying install.exe", "Copying Zip File",
                                        "Copying UnRAR File", "Copying CD Icon", "Creating Autorun.inf"}));
    EXPECT_EQ(Tree(Build()), (std::set<std::string>{"Menu.exe", "Autorun.inf", "UnzDll.dll", "UNRAR.dll", "Data/",
                                                     "Data/data.cdc", "Data/Menu.cfg", "Data/intro.wav",
                                                     "Data/pic.bmp", "Data/game.aip", "Data/disc.ico",
                                                     "Data/Viewers/", "Data/Viewers/install.exe"}));
    EXPECT_EQ(ReadBytes(Build("Menu.exe")), "MENU-PLAYER");
    EXPECT_EQ(ReadBytes(Build("UnzDll.dll")), "ZIP-LIBRARY");
    EXPECT_EQ(ReadBytes(Build("UNRAR.dll")), TinyLibrary());
    EXPECT_EQ(ReadBytes(Build("Data/Viewers/install.exe")), "VIEWER");
    EXPECT_EQ(ReadBytes(Build("Data/data.cdc")), ReadBytes(Project("Demo.cdc")));
    EXPECT_EQ(ReadBytes(Build("Autorun.inf")), "[autorun]\r\nopen=Menu.exe\r\nICON=data\\disc.ico");

    // The player's copy lost the designer's lines; the project's own is as it was.
    std::string built = ReadBytes(Build("Data/Menu.cfg"));
    for (const char* gone : {"OnActivate =", "OnResize =", "PopupMenu =", "TTBXSwitcher"})
        EXPECT_EQ(built.find(gone), std::string::npos) << gone;
    // The line breaks on both sides make this match the whole line with its indent, so a changed
    // indent or extra text after the value would fail.
    EXPECT_NE(built.find("\r\n    Active = True\r\n"), std::string::npos);
    EXPECT_NE(built.find("\r\n    Options = [soSkin, soAutoSize, soClientDrag]\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Project("Menu.cfg")), menuText);
}

#ifndef _WIN32
// The menu file holds the author's file names as Unicode: an AVI whose name
// is Cyrillic, written as the designer writes it, is copied under that name.
TEST_F(BuildFixture, AnAviNamedInCyrillicIsCopiedUnderItsName)
{
    const std::string film = "\xD0\xA4\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC.avi"; // Фильм.avi
    WriteBytes(Media(film), "RIFF-film");
    const std::string folder = Media("");
    // The folder goes into a quoted string of the menu file, where a quote would end the string
    // and # starts a character code. Stop here if the temporary path holds either.
    ASSERT_EQ(folder.find_first_of("'#"), std::string::npos);
    std::string menu = menuText;
    // A length of 0 makes this an insertion. The numbers are decimal code points, #1060 being
    // U+0424, the first letter of the name.
    menu.replace(menu.find("  object BitmapFormSkin1"), 0,
                 "  object ActiveMovie1: TActiveMovie\r\n    FileName = '" + folder +
                     "'#1060#1080#1083#1100#1084'.avi'\r\n  end\r\n");
    WriteBytes(Project("Menu.cfg"), menu);
    EXPECT_EQ(Run(), BuildOutcome::Built);
    // The text after << is evaluated only when the check fails, so messages[0] is not read from an
    // empty list.
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    EXPECT_EQ(ReadBytes(Build("Data/" + film)), "RIFF-film");
}
#endif
// The project's disc label and AutoPlay text reach "Autorun.inf".
TEST_F(BuildFixture, AutoPlayTextsOfTheProjectAreWrittenToAutorunInf)
{
    config.SetDiscLabel("Tools 2026");
    config.SetAutoPlayText("Open the Tools menu");
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(ReadBytes(Build("Autorun.inf")),
              "[autorun]\r\nopen=Menu.exe\r\nlabel=Tools 2026\r\naction=Open the Tools menu\r\n");
}

// An entry whose CD path names no place on the disc refuses the build, with
// the entries named, before the old Build folder is touched.
TEST_F(BuildFixture, CDPathOffTheDiscRefusesTheBuild)
{
    // The old file must still be there at the end, which shows that the refusal came before the
    // folder was emptied.
    WriteBytes(Build("Old.exe"), "old");
    AddRecord(Media("game.exe"), "", "", "..\\Games\\game.exe");
    // Added directly, since the helper gives every entry the title "t" and the message must tell
    // these two apart. The first entry has a valid path and must not be listed.
    store.AddRecord(Media("notepad.exe"), "C:\\windows\\notepad.exe", "Notepad", "", "", true, "", false, "", "");
    store.AddRecord(Media("up.exe"), "..\\..\\up.exe", "Up", "", "", true, "", false, "", "");
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string(EntriesOffTheDiscText) +
                                         "Notepad: C:\\windows\\notepad.exe\r\nUp: ..\\..\\up.exe\r\n");
    EXPECT_EQ(host.summaries, std::vector<std::string>{"There was an error in creating the built files"});
    EXPECT_EQ(Tree(Build()), (std::set<std::string>{"Old.exe"}));
}

TEST(CDPath, IsOnTheDiscOnlyBelowItsRoot)
{
    struct Case {
        const char* cdPath;
        bool onDisc;
    };
    // One leading ".." leads to the disc's root. "..\Tools\..\setup.exe" goes down and back to the
    // root and is accepted, while "..\a\..\..\b.exe" ends one level above it and is refused. Paths
    // that name just the root, start at a drive, root or server, or hold a colon are refused as
    // well.
    const Case cases[] = {
        {"..\\setup.exe", true},          {"../Tools/setup.exe", true},   {"..\\Tools\\..\\setup.exe", true},
        {"C:\\windows\\notepad.exe", false}, {"\\a.exe", false},          {"..\\", false},
        {"..\\..\\up.exe", false},        {"..\\a\\..\\..\\b.exe", false}, {"..\\C:\\x.exe", false},
        {"..\\\\server\\x.exe", false}, {"..\\a.exe:stream", false},   {"Tools\\a.exe", true},
        {"..\\.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDPathIsOnDisc(c.cdPath, 1252), c.onDisc) << c.cdPath;
}

TEST_F(BuildFixture, EmptiesAnOldBuildFolderWithNestedFoldersAndReadOnlyFiles)
{
    WriteBytes(Build("Old.exe"), "old");
    WriteBytes(Build("Data/stale.bmp"), "old");
    WriteBytes(Build("Tools/Setup/deeper/setup.exe"), "old");
    // A read-only file, and below a folder without write permission. On POSIX systems deleting an
    // entry needs write permission on the folder that holds it, so setup.exe cannot go until the
    // permissions of "deeper" are changed.
    fs::permissions(Build("Data/stale.bmp"), fs::perms::owner_read, fs::perm_options::replace);
    fs::permissions(Build("Tools/Setup/deeper"), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(Tree(Build()), (std::set<std::string>{"Menu.exe", "Autorun.inf", "Data/", "Data/data.cdc",
                                                     "Data/Menu.cfg", "Data/intro.wav"}));
    EXPECT_EQ(ReadBytes(Build("Autorun.inf")), std::string("[autorun]\r\nopen=Menu.exe\r\n"));
}

namespace {
// A Data file that will not go, as a read-only or locked file on Windows.
class RefusingFiles : public BuildFileSystem {
public:
    // A bare file name, refused in whatever folder it is found.
    std::string refuse;
    bool RemoveEntry(const fs::path& path) override
    {
        return path.filename() == refuse ? false : BuildFileSystem::RemoveEntry(path);
    }
    bool RemoveFolder(const fs::path& path) override
    {
        // A folder that still holds the refused file must stay too, as a folder that is not empty
        // would; other folders are really removed.
        return fs::exists(path / refuse) ? false : BuildFileSystem::RemoveFolder(path);
    }
};
} // namespace

TEST_F(BuildFixture, AFileInDataThatCannotBeDeletedStopsTheCommand)
{
    WriteBytes(Build("Data/locked.bmp"), "locked");
    WriteBytes(Build("Data/other.bmp"), "other");
    RefusingFiles files;
    files.refuse = "locked.bmp";
    EXPECT_EQ(Run(files), BuildOutcome::CleanFailed);
    EXPECT_EQ(host.messages, (std::vector<Shown>{{MessageKind::Notice,
                                                  "Unable to clean the Build Folder\r\nBecause of File " +
                                                      tmp.folder("Demo/Build") + Native("Data/locked.bmp") + " is Read Only."}}));
    // Cleaning comes before the status window opens, so this failure gives its notice but neither
    // a status window nor a summary.
    EXPECT_EQ(host.statusOpened, 0);
    EXPECT_TRUE(host.summaries.empty());
    EXPECT_FALSE(fs::exists(Build("Menu.exe")));
}

// Which of the optional parts are switched on for one run.
struct ArchiveCase {
    bool zip;
    bool rar;
    bool icon;
};

class BuildArchives : public BuildFixture, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(BuildArchives, CopiesOnlyTheSwitchedOnLibrariesAndTheIcon)
{
    const auto& c = GetParam();
    config.SetHasZipSupport(c.zip);
    config.SetHasRarSupport(c.rar);
    if (c.icon)
        config.SetIconFile(Media("disc.ico"));
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(fs::exists(Build("UnzDll.dll")), c.zip);
    EXPECT_EQ(fs::exists(Build("UNRAR.dll")), c.rar);
    EXPECT_EQ(fs::exists(Build("Data/disc.ico")), c.icon);
    EXPECT_EQ(ReadBytes(Build("Autorun.inf")),
              std::string("[autorun]\r\nopen=Menu.exe\r\n") + (c.icon ? "ICON=data\\disc.ico" : ""));
    // The switches and the build date went into the saved catalogue.
    DataStore saved;
    // Read into a new store, so the values come from the file on disk and not from the store the
    // engine worked with.
    ASSERT_TRUE(saved.Load(Project("Demo.cdc")));
    EXPECT_EQ(saved.GetHasZipSupport(), c.zip);
    EXPECT_EQ(saved.GetHasRarSupport(), c.rar);
    EXPECT_FALSE(saved.GetBuildDate().IsZero());
}

// Covers both libraries off, both on, and each one on without the other.
INSTANTIATE_TEST_SUITE_P(Switches, BuildArchives,
                         ::testing::Values(ArchiveCase{false, false, false}, ArchiveCase{true, true, true},
                                           ArchiveCase{true, false, true}, ArchiveCase{false, true, false}));

// RAR support ships only the RAR maker's library: with a stand-in that only
// carries the name, a project with a RAR entry fails with a sentence on
// where the library comes from, and one without leaves RAR out with a notice.
TEST_F(BuildFixture, RarLibraryIsCopiedOnlyWhenItIsAWindowsLibrary)
{
    struct Case {
        const char* name;
        std::string library; // the program folder's UNRAR.dll
        bool rarEntry;
        BuildOutcome outcome;
        MessageKind kind; // of the one message, when there is one
        const char* message;
        bool copied;
    };
    const std::string folder = tmp.folder("Program");
    const Case cases[] = {
        {"library", TinyLibrary(), true, BuildOutcome::Built, MessageKind::Notice, nullptr, true},
        {"standInWithRarEntry", "RAR", true, BuildOutcome::Failed, MessageKind::Error, RarLibraryMissingText, false},
        {"standInWithoutRarEntry", "RAR", false, BuildOutcome::Built, MessageKind::Notice, RarSupportLeftOutText,
         false},
        {"programNotLibrary", TinyLibrary(0x0102), false, BuildOutcome::Built, MessageKind::Notice,
         RarSupportLeftOutText, false},
        {"missingWithRarEntry", "", true, BuildOutcome::Failed, MessageKind::Error, RarLibraryMissingText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.library.empty())
            fs::remove(tmp.path() / "Program/UNRAR.dll");
        else
            WriteBytes(tmp.path() / "Program/UNRAR.dll", c.library);
        // The cases share one fixture, so records and messages of the previous case must go, or a
        // RAR entry left over would turn a notice into an error.
        store.Clear();
        AddRecord(Media("game.exe"), "", "", "..\\game.exe");
        if (c.rarEntry)
            AddRecord(Media("tools.RAR"), "", "", "..\\Archives\\tools.RAR");
        config.SetHasRarSupport(true);
        host.messages.clear();
        host.summaries.clear();
        EXPECT_EQ(Run(), c.outcome);
        if (c.message)
            EXPECT_EQ(host.messages, (std::vector<Shown>{{c.kind, std::string(c.message) + folder}}));
        else
            EXPECT_TRUE(host.messages.empty());
        // The first case leaves a copied library in the Build folder, so the false cases after it
        // also show that a later run does not keep the old copy.
        EXPECT_EQ(fs::exists(Build("UNRAR.dll")), c.copied);
    }
}

// Pictures go into Data under their bare names, so two from different folders meet in one file.
// Records are handled in order and the second copy overwrites the first.
TEST_F(BuildFixture, TwoPicturesOfOneNameLeaveTheLaterOne)
{
    WriteBytes(Media("a/pic.bmp"), "PIC-A");
    WriteBytes(Media("b/pic.bmp"), "PIC-B");
    AddRecord(Media("one.exe"), Media("a/pic.bmp"));
    AddRecord(Media("two.exe"), Media("b/pic.bmp"));
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(ReadBytes(Build("Data/pic.bmp")), "PIC-B");
}

TEST_F(BuildFixture, AViewerOnAProjectWithoutARootCannotGetItsFolder)
{
    WriteBytes(Media("viewer/install.exe"), "VIEWER");
    AddRecord(Media("doc.pdf"), "", Media("viewer/install.exe"));
    // The current folder belongs to the whole process. It is put back before the checks so that
    // later tests do not run inside a temporary folder that is gone.
    fs::path before = fs::current_path();
    fs::current_path(tmp.path());
    // A project folder given as a relative path makes the Build path relative too. Creating the
    // Viewers folder then fails, and so the viewer cannot be copied: two messages for one cause,
    // in that order.
    config.SetProjectFolder(std::string("Demo") + PathSeparator());
    BuildOutcome outcome = Run();
    fs::current_path(before);
    EXPECT_EQ(outcome, BuildOutcome::Failed);
    EXPECT_EQ(host.messages,
              (std::vector<Shown>{{MessageKind::Notice, "Unable to create folder: " + Native("Demo/Build/Data/Viewers")},
                                  {MessageKind::Error, "Unable to Copy File:\r\n" + Media("viewer/install.exe")}}));
    EXPECT_EQ(host.summaries, std::vector<std::string>{"There was an error in creating the built files"});
}

TEST_F(BuildFixture, AMissingPictureEndsWithItsMessageAndTheSummaryError)
{
    AddRecord(Media("game.exe"), Media("gone/pic.bmp"));
    // Set to show that a failed picture ends the build: the icon and Autorun.inf belong to later
    // steps and must both be missing, yet the status window is still closed.
    config.SetIconFile(Media("disc.ico"));
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    EXPECT_EQ(host.messages,
              (std::vector<Shown>{{MessageKind::Error, "Unable to Copy File:\r\n" + Media("gone/pic.bmp")}}));
    EXPECT_EQ(host.summaries, std::vector<std::string>{"There was an error in creating the built files"});
    EXPECT_FALSE(fs::exists(Build("Data/disc.ico")));
    EXPECT_FALSE(fs::exists(Build("Autorun.inf")));
    EXPECT_EQ(host.statusClosed, 1);
}

TEST_F(BuildFixture, AMissingPlayerGivesTheSummaryError)
{
    fs::remove(tmp.path() / "Program/Menu.exe");
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.summaries, std::vector<std::string>{"There was an error in creating the built files"});
    // The status is shown before the step does its work, so "Creating Menu" appears although the
    // player could not be copied.
    EXPECT_EQ(host.status.texts, (std::vector<std::string>{"Copying DataStore", "Creating Menu"}));
    // A failed build keeps what earlier steps made, here the catalogue; a cancelled one empties
    // the folder.
    EXPECT_EQ(Tree(Build()), (std::set<std::string>{"Data/", "Data/data.cdc"}));
}

TEST_F(BuildFixture, AMissingSoundLeavesTheMenuAsCopied)
{
    fs::remove(Media("intro.wav"));
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    EXPECT_EQ(host.messages, (std::vector<Shown>{{MessageKind::Notice, "Unable to Copy File:" + Media("intro.wav")}}));
    // The menu file is first copied whole and rewritten only after its sound has been copied, so a
    // failure there leaves the designer's text untouched in Data.
    EXPECT_EQ(ReadBytes(Build("Data/Menu.cfg")), menuText);
}

TEST_F(BuildFixture, CopiesTheFileListWhenTicked)
{
    WriteBytes(Media("Downloads/setup.exe"), "SETUP");
    AddRecord(Media("Downloads/setup.exe"), "", "", "..\\Tools\\Setup\\setup.exe");
    host.answer = BuildOptions{true};
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(ReadBytes(Build("Tools/Setup/setup.exe")), "SETUP");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.summaries, std::vector<std::string>{BuiltSummary()});
    auto& texts = host.status.texts;
    // Stops the test when there are fewer than two texts, since end() - 2 would then point before
    // the start.
    ASSERT_GE(texts.size(), 2u);
    // The file list is copied after Autorun.inf, so its texts come last.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
              (std::vector<std::string>{"Creating Autorun.inf", "Copying setup.exe"}));
}

// Cancel in the status window stops the build after the step it came in:
// the half-made Build folder is emptied and no summary claims anything.
class BuildCancel : public BuildFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BuildCancel, EmptiesTheBuildFolderAndSaysNothing)
{
    WriteBytes(Media("Downloads/setup.exe"), "SETUP");
    AddRecord(Media("Downloads/setup.exe"), "", "", "..\\Tools\\Setup\\setup.exe");
    host.answer = BuildOptions{true};
    // The status text at which the host reports Cancel; it is the parameter of the test.
    host.status.cancelAt = GetParam();
    EXPECT_EQ(Run(), BuildOutcome::Cancelled);
    EXPECT_TRUE(host.summaries.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.statusClosed, 1);
    // No step after the next one between two files: the disc's Autorun.inf
    // only when Cancel came at it or later.
    const auto& texts = host.status.texts;
    // These are the two last steps. Cancel at any earlier one must keep Autorun.inf from being
    // started, and setup.exe is reached only when Cancel comes at that very step.
    const bool late = std::string(GetParam()) == "Creating Autorun.inf" || std::string(GetParam()) == "Copying setup.exe";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Creating Autorun.inf"), late ? 1 : 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Copying setup.exe"),
              std::string(GetParam()) == "Copying setup.exe" ? 1 : 0);
    // The folder itself stays and only its contents go. The assertion comes first because is_empty
    // throws when the path does not exist.
    ASSERT_TRUE(fs::is_directory(Build()));
    EXPECT_TRUE(fs::is_empty(Build()));
}

// The steps run from the first status text to the last one this project shows, so Cancel is tried
// at both ends of the build and between them.
INSTANTIATE_TEST_SUITE_P(Steps, BuildCancel,
                         ::testing::Values("Copying DataStore", "Creating Menu", "Copying Zip File",
                                           "Creating Autorun.inf", "Copying setup.exe"));

// A disc missing a catalogue file is not a built disc: every record is
// checked before any is copied, and the missing ones are named at once.
TEST_F(BuildFixture, AFileListFileThatCannotBeCopiedFailsTheBuild)
{
    // The one existing file stands between two missing ones. The message must list both, so
    // checking goes on past the first, and the Tools folder must not appear, so nothing was copied
    // before the check ended.
    WriteBytes(Media("Downloads/setup.exe"), "SETUP");
    AddRecord(Media("Downloads/gone.exe"), "", "", "..\\gone.exe");
    AddRecord(Media("Downloads/setup.exe"), "", "", "..\\Tools\\Setup\\setup.exe");
    AddRecord(Media("Downloads/lost.exe"), "", "", "..\\lost.exe");
    host.answer = BuildOptions{true};
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    EXPECT_EQ(host.messages,
              (std::vector<Shown>{{MessageKind::Error, "Unable to Copy File:\r\n" + Media("Downloads/gone.exe") +
                                                           "\r\n" + Media("Downloads/lost.exe")}}));
    EXPECT_EQ(host.summaries, std::vector<std::string>{"There was an error in creating the built files"});
    EXPECT_FALSE(fs::exists(Build("Tools")));
}

// The menu window that goes onto the disc names its language: the CD paths
// are read in that code page, so a Russian disc's folder gets its Cyrillic
// name in the Build folder.
TEST_F(BuildFixture, TheFileListIsReadInTheLanguageTheMenuWindowNames)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    // This charset selects Windows-1251, in which the byte CF is the letter written D0 9F in
    // UTF-8. Read as another code page, the same CD path would give a folder of a different name.
    menuText.insert(menuText.find("  Shaped = True"), "  Font.Charset = RUSSIAN_CHARSET\r\n");
    WriteBytes(Project("Menu.cfg"), menuText);
    WriteBytes(Media("Downloads/setup.exe"), "SETUP");
    // "..\Программы\setup.exe" in Windows-1251.
    AddRecord(Media("Downloads/setup.exe"), "", "", "..\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\setup.exe");
    host.answer = BuildOptions{true};
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(ReadBytes(Build("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B/setup.exe")),
              "SETUP");
    EXPECT_TRUE(host.messages.empty());
}

namespace {

// A host that finds files on this machine, as Test Built Disc's does.
struct DiskHost : PlayerHost {
    bool FileExists(const std::string& path) const override
    {
        // With an error code the check returns false for a path that cannot be examined, where the
        // other overload would throw.
        std::error_code ec;
        return fs::is_regular_file(ToPath(path), ec);
    }
    // Saying yes for every file keeps the result independent of the programs installed on the
    // machine that runs the test.
    bool HasProgramFor(const std::string&) const override { return true; }
};

} // namespace

// A Japanese disc, from the search to the running menu: the source folder
// holds "ソフト/説明.txt", whose CD path in Shift-JIS is
// 83 5C 83 74 83 67 5C 90 E0 96 BE ... (the first 5C is the second byte of
// "ソ"). The build puts the file at Build/ソフト/説明.txt, and the session of
// the built disc finds and runs it there.
TEST_F(BuildFixture, AJapaneseCDPathReachesItsFolderAndTheMenuFindsIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    menuText.insert(menuText.find("  Shaped = True"), "  Font.Charset = SHIFTJIS_CHARSET\r\n");
    WriteBytes(Project("Menu.cfg"), menuText);
    WriteBytes(Media("Source/ソフト/説明.txt"), "README");
    config.SetSearchDirectory(IncludeTrailingSeparator(Media("Source")));
    SortedTextList types;
    types.Add("TXT");
    config.SetFileTypes(types);
    FileSearch search(config, store);
    ASSERT_TRUE(search.Execute());
    ASSERT_EQ(store.Count(), 1);
    // The characters are 83 5C, 83 74 and 83 67, then a real separator 5C, then 90 E0 and 96 BE.
    // Splitting at every 5C byte would cut the first character in half and make two folders out of
    // one.
    const std::string cdPath = "..\\\x83\x5C\x83\x74\x83\x67\\\x90\xE0\x96\xBE.txt";
    EXPECT_EQ(store.Record(0).GetCDPath(), cdPath);

    host.answer = BuildOptions{true};
    ASSERT_EQ(Run(), BuildOutcome::Built);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ReadBytes(Build("ソフト/説明.txt")), "README");
    // The folder holds the one file and nothing else, so the path was not split at a wrong byte
    // below it either.
    EXPECT_EQ(Tree(Build("ソフト")), (std::set<std::string>{"説明.txt"}));

    // The disc's catalogue, read in the language of its menu window.
    MenuDocument doc;
    CustomError error;
    // The session gets a minimal menu window that carries only the charset. The next check
    // confirms that the built Menu.cfg names the same one, so the two stand for the same language.
    ASSERT_TRUE(ReadMenuForm(doc, "object frmDesignClassic: TfrmDesignClassic\r\n"
                                  "  Font.Charset = SHIFTJIS_CHARSET\r\nend\r\n", error));
    EXPECT_NE(ReadBytes(Build("Data/Menu.cfg")).find("Font.Charset = SHIFTJIS_CHARSET"), std::string::npos);
    DataStore disc;
    ASSERT_TRUE(disc.Load(Build("Data/data.cdc")));
    ASSERT_EQ(disc.Count(), 1);
    EXPECT_EQ(disc.Record(0).GetCDPath(), cdPath);
    DiskHost diskHost;
    FixedTextMeasure measure;
    PlayerFiles files;
    files.discFolder = IncludeTrailingSeparator(Build().string());
    files.dataFolder = IncludeTrailingSeparator(Build("Data").string());
    const MenuSession session(doc, disc, files, diskHost, measure);
    // 932 is the Windows code page for Shift-JIS, chosen from the charset of the menu window.
    EXPECT_EQ(session.DiscCodePage(), 932);
    EXPECT_EQ(session.RunEntry(0),
              (PlayerEffects{{PlayerEffect::RunFile, files.discFolder + "ソフト/説明.txt", "", false}}));
}

// Names that differ in the case of the second byte of a double-byte
// character are different names: Shift-JIS "百" (95 53) and "不" (95 73) are
// two folders, not "one name in two cases". Names that differ only in case
// are still refused, listed as the host names them.
TEST_F(BuildFixture, DoubleByteFoldersAreComparedAsTheirCharacters)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    menuText.insert(menuText.find("  Shaped = True"), "  Font.Charset = SHIFTJIS_CHARSET\r\n");
    WriteBytes(Project("Menu.cfg"), menuText);
    WriteBytes(Media("a/setup.exe"), "A");
    WriteBytes(Media("b/setup.exe"), "B");
    // 53 and 73 are "S" and "s" in ASCII. A comparison that ignored case byte by byte would take
    // the two folders for one and refuse the build.
    AddRecord(Media("a/setup.exe"), "", "", "..\\\x95\x53\\setup.exe");
    AddRecord(Media("b/setup.exe"), "", "", "..\\\x95\x73\\setup.exe");
    host.answer = BuildOptions{true};
    ASSERT_EQ(Run(), BuildOutcome::Built);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ReadBytes(Build("百/setup.exe")), "A");
    EXPECT_EQ(ReadBytes(Build("不/setup.exe")), "B");

    WriteBytes(Media("c/SETUP.EXE"), "C");
    // The third record joins the two already in the store and shares the folder of the first,
    // where setup.exe and SETUP.EXE differ only in case. The first run left no messages, so the
    // one found below comes from this run.
    AddRecord(Media("c/SETUP.EXE"), "", "", "..\\\x95\x53\\SETUP.EXE");
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "These files would differ only in the case of their names, which Windows does not tell apart:\r\n"
              "百\\setup.exe, 百\\SETUP.EXE");
}

// The entries refused for leaving the disc are named in the host's text.
TEST_F(BuildFixture, EntriesOffTheDiscAreNamedInTheirCharacters)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows messages are Windows-1252 bytes";
#endif
    menuText.insert(menuText.find("  Shaped = True"), "  Font.Charset = SHIFTJIS_CHARSET\r\n");
    WriteBytes(Project("Menu.cfg"), menuText);
    // The title 95 5C and the folder 83 5C both end in the byte of a backslash. The message must
    // show them as whole characters, in UTF-8, with the real separators kept.
    store.AddRecord(Media("x.exe"), "..\\..\\\x83\x5C\\x.exe", "\x95\x5C", "", "", true, "", false, "", "");
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string(EntriesOffTheDiscText) + "表: ..\\..\\ソ\\x.exe\r\n");
}

// The same record as in CopiesTheFileListWhenTicked, but with the fixture's answer of false, so
// the file exists and is still left out.
TEST_F(BuildFixture, WithoutTheOptionNoFileListIsCopied)
{
    WriteBytes(Media("Downloads/setup.exe"), "SETUP");
    AddRecord(Media("Downloads/setup.exe"), "", "", "..\\Tools\\Setup\\setup.exe");
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_FALSE(fs::exists(Build("Tools")));
}

TEST_F(BuildFixture, ACdPathLeavingTheBuildFolderIsRefused)
{
    WriteBytes(Media("Downloads/evil.exe"), "EVIL");
    AddRecord(Media("Downloads/evil.exe"), "", "", "..\\..\\..\\Escaped\\evil.exe");
    host.answer = BuildOptions{true};
    EXPECT_EQ(Run(), BuildOutcome::Failed);
    // Refused with the entry named before anything is made.
    EXPECT_EQ(host.messages, (std::vector<Shown>{{MessageKind::Error, std::string(EntriesOffTheDiscText) +
                                                                          "t: ..\\..\\..\\Escaped\\evil.exe\r\n"}}));
    // From the disc's root the two further steps up lead through Demo to the temporary folder. The
    // second check looks one level higher, where the file would land if all three steps were
    // counted from Build.
    EXPECT_FALSE(fs::exists(tmp.path() / "Escaped"));
    EXPECT_FALSE(fs::exists(tmp.path().parent_path() / "Escaped"));
}

TEST_F(BuildFixture, CancellingTheDialogLeavesTheProjectSavedAndStamped)
{
    // Menutemp.cfg holds the menu being worked on. The save runs before the dialog, so even after
    // Cancel its text has become Menu.cfg and the working file is gone.
    const std::string working = "object frmDesign: TfrmDesignClassic\r\n  Caption = 'working'\r\nend\r\n";
    WriteBytes(Project("Menutemp.cfg"), working);
    host.answer = std::nullopt;
    EXPECT_EQ(Run(), BuildOutcome::Cancelled);
    EXPECT_EQ(host.dialogShown, 1);
    EXPECT_FALSE(fs::exists(Build()));
    EXPECT_TRUE(host.summaries.empty());
    EXPECT_EQ(host.statusOpened, 0);
    EXPECT_EQ(ReadBytes(Project("Menu.cfg")), working);
    EXPECT_FALSE(fs::exists(Project("Menutemp.cfg")));
    DataStore saved;
    ASSERT_TRUE(saved.Load(Project("Demo.cdc")));
    EXPECT_FALSE(saved.GetBuildDate().IsZero());
    EXPECT_TRUE(saved.GetBR());
    EXPECT_FALSE(store.IsModified());
    EXPECT_TRUE(fs::exists(Project("Demo.cdprj")));
}

TEST_F(BuildFixture, AFailedSaveBuildsNothing)
{
    host.save = [] { return false; };
    EXPECT_EQ(Run(), BuildOutcome::SaveFailed);
    EXPECT_EQ(host.dialogShown, 0);
    EXPECT_FALSE(fs::exists(Build()));
    // Unlike a cancelled dialog, a failed save ends with the summary error, although the dialog
    // was never shown.
    EXPECT_EQ(host.summaries, std::vector<std::string>{"There was an error in creating the built files"});
}

TEST_F(BuildFixture, ALinkInsideTheBuildFolderGoesAndItsTargetStays)
{
    SKIP_WITHOUT_SYMLINKS();
    WriteBytes(tmp.path() / "Precious/keep.txt", "mine");
    WriteBytes(tmp.path() / "Precious/Data/keep.bmp", "mine too");
    WriteBytes(tmp.path() / "alone.txt", "single");
    fs::create_directories(Build("Data"));
    fs::create_directory_symlink(tmp.path() / "Precious", Build("Linked"));
    fs::create_directory_symlink(tmp.path() / "Precious/Data", Build("Data/Pictures"));
    // This link has the name of a file the build writes. Were it left in place, writing Menu.cfg
    // would follow it and overwrite alone.txt.
    fs::create_symlink(tmp.path() / "alone.txt", Build("Data/Menu.cfg"));
    EXPECT_EQ(Run(), BuildOutcome::Built);
    EXPECT_EQ(ReadBytes(tmp.path() / "Precious/keep.txt"), "mine");
    EXPECT_EQ(ReadBytes(tmp.path() / "Precious/Data/keep.bmp"), "mine too");
    EXPECT_EQ(ReadBytes(tmp.path() / "alone.txt"), "single");
    // Both checks are needed: exists() follows a link and is also false for one whose target is
    // gone, so it alone would miss a link left behind.
    EXPECT_FALSE(fs::is_symlink(Build("Linked")));
    EXPECT_FALSE(fs::exists(Build("Linked")));
    EXPECT_FALSE(fs::is_symlink(Build("Data/Menu.cfg")));
}

TEST_F(BuildFixture, ALinkedBuildFolderIsReplacedNotEmptied)
{
    SKIP_WITHOUT_SYMLINKS();
    WriteBytes(tmp.path() / "Precious/keep.txt", "mine");
    fs::create_directories(Project());
    fs::create_directory_symlink(tmp.path() / "Precious", tmp.path() / "Demo/Build");
    EXPECT_EQ(Run(), BuildOutcome::Built);
    // The target must be neither emptied nor built into: keep.txt is still there and no built file
    // has joined it. Build is a real folder afterwards.
    EXPECT_EQ(Tree(tmp.path() / "Precious"), std::set<std::string>{"keep.txt"});
    EXPECT_FALSE(fs::is_symlink(tmp.path() / "Demo/Build"));
    EXPECT_TRUE(fs::exists(Build("Menu.exe")));
}
