/*
 * Checks the steps that fill a disc's Build folder: making and emptying folders, reading string
 * values out of a form text, rewriting the menu form for the player and copying the project's
 * files to their CD paths. The folder and copy tests work on real files in a TempFolder and
 * compare the tree and bytes left behind, so a step is judged by its effect as well as its return
 * value. The menu tests climb from the bare string reader to RewriteMenuLines, which hands media
 * paths to a callback, and then to PrepareMenuConfig, which does the rewrite and the copying on a
 * file. Messages and status texts are collected in lists, so their order and number are checked
 * too.
 */
#include "core/disc/build_steps.h"
#include "core/designer/form_text.h"

#include "disc_support.h"
#include "support/text_cases.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "core/util/text.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::testing;

namespace {

std::vector<std::string> Lines(const std::string& text) { return SplitLines(text); }

// The way back from Lines. The last line gets its CRLF as well, so a text that ended without a
// line break comes back two bytes longer.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// The frame the designer writes for a window (one label, a sound), before
// and after the rewrite for the player.
const char* kDesigned =
    "object frmDesignClassic: TfrmDesignClassic\r\n"
    "  Left = 192\r\n"
    "  Caption = 'Demo'\r\n"
    "  OnActivate = FormActivate\r\n"
    "  OnResize = FormResize\r\n"
    "  Shaped = %SHAPED%\r\n"
    "  SoundFile = 'C:\\Sounds\\intro.wav'\r\n"
    "  RepeatSoundFile = True\r\n"
    "  PixelsPerInch = 96\r\n"
    "  object Label0: TCoolLabel\r\n"
    "    Caption = 'Welcome'\r\n"
    "  end\r\n"
    "  object CoolFormHook1: TCoolFormHook\r\n"
    "    Left = 184\r\n"
    "  end\r\n"
    "  object BitmapFormSkin1: TBitmapFormSkin\r\n"
    "    TransparentColor = clNone\r\n"
    "    Preview = False\r\n"
    "    Options = []\r\n"
    "    Active = False\r\n"
    "    Left = 88\r\n"
    "  end\r\n"
    "  object TBXSwitcher1: TTBXSwitcher\r\n"
    "    Theme = 'OfficeXP'\r\n"
    "    Left = 72\r\n"
    "  end\r\n"
    "end\r\n";

// Compared with kDesigned, both event lines and the whole TBXSwitcher1 block are gone. %OPTIONS%
// and %ACTIVE% start at column one because the values put there are whole lines that bring their
// own four blanks.
const char* kBuilt =
    "object frmDesignClassic: TfrmDesignClassic\r\n"
    "  Left = 192\r\n"
    "  Caption = 'Demo'\r\n"
    "  Shaped = %SHAPED%\r\n"
    "  SoundFile = 'C:\\Sounds\\intro.wav'\r\n"
    "  RepeatSoundFile = True\r\n"
    "  PixelsPerInch = 96\r\n"
    "  object Label0: TCoolLabel\r\n"
    "    Caption = 'Welcome'\r\n"
    "  end\r\n"
    "  object CoolFormHook1: TCoolFormHook\r\n"
    "    Left = 184\r\n"
    "  end\r\n"
    "  object BitmapFormSkin1: TBitmapFormSkin\r\n"
    "    TransparentColor = clNone\r\n"
    "    Preview = False\r\n"
    "%OPTIONS%\r\n"
    "%ACTIVE%\r\n"
    "    Left = 88\r\n"
    "  end\r\n"
    "end\r\n";

std::string Fill(std::string text, const std::string& key, const std::string& value)
{
    // The search starts again from the beginning after each replacement, so the value must not
    // contain the key: the loop would then not end.
    for (size_t at; (at = text.find(key)) != std::string::npos;)
        text.replace(at, key.size(), value);
    return text;
}

} // namespace

// ---- ForceFolders ----------------------------------------------------------

TEST(ForceFolders, CreatesEveryMissingFolderBelowTheRoot)
{
    TempFolder tmp;
    std::string deep = tmp.path().string() + Native("/a/b/c");
    EXPECT_TRUE(ForceFolders(deep));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a/b/c"));
    // A second call on a finished path, now with a trailing separator, has to count as success, so
    // callers need not test for the folder first.
    EXPECT_TRUE(ForceFolders(deep + PathSeparator())); // already there
}

TEST(ForceFolders, FailsWithoutARootOrThroughAFile)
{
    TempFolder tmp;
    // A plain file in the middle of the path: no folder can be made below it, whatever the
    // permissions are.
    WriteBytes(tmp.path() / "plain", "x");
    EXPECT_FALSE(ForceFolders(""));
    EXPECT_FALSE(ForceFolders("relative/folder"));
    EXPECT_FALSE(ForceFolders("\\\\server\\share\\folder"));
    EXPECT_FALSE(ForceFolders(tmp.path().string() + "/plain/below"));
    // A refused relative path must also leave nothing in the working directory, which is outside
    // the temporary folder and would not be cleaned up with it.
    EXPECT_FALSE(fs::exists("relative"));
}

// ---- ClearFolder -----------------------------------------------------------

TEST(ClearFolder, EmptiesNestedFoldersWithReadOnlyEntriesAndKeepsTheFolder)
{
    TempFolder tmp;
    fs::path build = tmp.path() / "Build";
    WriteBytes(build / "Menu.exe", "old");
    WriteBytes(build / "Data/old.bmp", "old");
    WriteBytes(build / "Data/Viewers/deep/er/setup.exe", "old");
    WriteBytes(build / ".hidden", "old");
    // Two different obstacles. The file itself is read-only here, which blocks deletion on
    // Windows.
    fs::permissions(build / "Data/old.bmp", fs::perms::owner_read, fs::perm_options::replace);
    // A folder without write permission: under POSIX rules, deleting setup.exe needs write access
    // to the folder holding it, so ClearFolder has to restore that before it can go on.
    fs::permissions(build / "Data/Viewers/deep/er", fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    EXPECT_TRUE(ClearFolder(tmp.folder("Build")));
    EXPECT_TRUE(fs::is_directory(build));
    // Tree lists what lies below the folder, so an empty set means that the hidden file and the
    // emptied subfolders went too.
    EXPECT_EQ(Tree(build), std::set<std::string>{});
}

TEST(ClearFolder, RemovesLinksButNeverWhatTheyPointTo)
{
    SKIP_WITHOUT_SYMLINKS();
    TempFolder tmp;
    fs::path outside = tmp.path() / "Precious";
    WriteBytes(outside / "keep.txt", "mine");
    WriteBytes(outside / "sub/keep2.txt", "mine too");
    WriteBytes(tmp.path() / "alone.txt", "single");
    fs::path build = tmp.path() / "Build";
    fs::create_directories(build / "Data");
    // Three kinds of link: to a folder, to a file and to nothing. A recursive delete that followed
    // the first would empty Precious; the third is easily missed, because fs::exists follows the
    // link and reports false.
    fs::create_directory_symlink(outside, build / "Data/linked");
    fs::create_symlink(tmp.path() / "alone.txt", build / "file-link");
    fs::create_directory_symlink(tmp.path() / "missing", build / "dangling");

    EXPECT_TRUE(ClearFolder(tmp.folder("Build")));
    EXPECT_EQ(Tree(build), std::set<std::string>{});
    EXPECT_EQ(ReadBytes(outside / "keep.txt"), "mine");
    EXPECT_EQ(ReadBytes(outside / "sub/keep2.txt"), "mine too");
    EXPECT_EQ(ReadBytes(tmp.path() / "alone.txt"), "single");
    // Making entries writable before deletion must not reach through a link either: a permission
    // change applied to the link's path would normally land on its target.
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::owner_all, fs::perms::owner_all);
}

TEST(ClearFolder, AMissingFolderIsNothingToDo)
{
    TempFolder tmp;
    // Success here lets a first build, which has no folder yet, take the same path as a repeated
    // one.
    EXPECT_TRUE(ClearFolder(tmp.folder("absent")));
}

// ---- the form's string values ---------------------------------------------

struct StringValueCase {
    const char* name;
    std::vector<std::string> lines;
    // nullopt means that no complete string stands at this place. It is distinct from an empty
    // string, which the "empty" case expects for ''.
    std::optional<std::string> expected;
};

class FormStringValue : public ::testing::TestWithParam<StringValueCase> {};

TEST_P(FormStringValue, JoinsPiecesAndEscapes)
{
    const auto& c = GetParam();
    const std::string key = "SoundFile =";
    // The key also matches inside "RepeatSoundFile = True", at offset 8. That is how the "not a
    // string" case gets past the assertion below and hands the reader the value True.
    size_t at = c.lines[0].find(key);
    ASSERT_NE(at, std::string::npos);
    // Reading starts right after the equals sign, so the reader has to skip the blank, or move on
    // to the next line when the value begins there.
    EXPECT_EQ(ReadFormStringValue(c.lines, 0, at + key.size()), c.expected);
}

// Worked values: #233 is U+00E9, in UTF-8 C3 A9; #8218 is U+201A, in UTF-8 E2 80 9A, and byte 82
// gives the same character through Windows-1252. The units 55348 and 56606 are D834 and DD1E, a
// surrogate pair for the single character U+1D11E, so they must be joined before encoding. A
// missing closing quote or a plus with no piece after it yields nullopt, not the part read so far.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormStringValue,
    ::testing::Values(
        StringValueCase{"plain", {"  SoundFile = 'C:\\Sounds\\a.wav'"}, "C:\\Sounds\\a.wav"},
        StringValueCase{"quote", {"  SoundFile = 'C:\\Bob'#39's\\a.wav'"}, "C:\\Bob's\\a.wav"},
        StringValueCase{"doubled quote", {"  SoundFile = 'it''s.wav'"}, "it's.wav"},
        StringValueCase{"leading escape", {"  SoundFile = #39'x.wav'"}, "'x.wav"},
        StringValueCase{"wide char", {"  SoundFile = 'caf'#233'.wav'"}, "caf\xC3\xA9.wav"},
        StringValueCase{"long value on the next lines",
                        {"  SoundFile = ", "    'C:\\Documents and Settings\\Someone\\My Documents\\Sounds\\Lon' +",
                         "    'g\\intro.wav'", "  PixelsPerInch = 96"},
                        "C:\\Documents and Settings\\Someone\\My Documents\\Sounds\\Long\\intro.wav"},
        StringValueCase{"not a string", {"  RepeatSoundFile = True"}, std::nullopt},
        StringValueCase{"empty", {"  SoundFile = ''"}, ""},
        StringValueCase{"unterminated", {"  SoundFile = 'C:\\a.wav"}, std::nullopt},
        StringValueCase{"dangling plus", {"  SoundFile = 'a' +"}, std::nullopt},
        // The file's strings are Unicode: codes are UTF-16 units, read as
        // UTF-8 as the menu form reader reads them, and so are the
        // Windows-1252 bytes of an older file.
        StringValueCase{"wide code", {"  SoundFile = 'C:\\Sounds\\'#8218'.wav'"}, "C:\\Sounds\\\xE2\x80\x9A.wav"},
        StringValueCase{"cyrillic codes", {"  SoundFile = 'C:\\'#1044#1072'.wav'"}, "C:\\\xD0\x94\xD0\xB0.wav"},
        StringValueCase{"8-bit byte", {"  SoundFile = 'C:\\\x82.wav'"}, "C:\\\xE2\x80\x9A.wav"},
        StringValueCase{"surrogate pair", {"  SoundFile = 'G'#55348#56606'.wav'"}, "G\xF0\x9D\x84\x9E.wav"},
        StringValueCase{"hexadecimal code", {"  SoundFile = #$41'.wav'"}, "A.wav"}),
    [](const auto& info) {
        // GoogleTest accepts only ASCII letters, digits and underscores in these names, so "8-bit
        // byte" becomes "8_bit_byte". Two case names that differ only in punctuation would
        // collide.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// ---- the rewrite of the menu lines ----------------------------------------

struct SkinCase {
    // The value that goes into the form's Shaped line; the other two fields are the complete lines
    // expected in the skin block as a result.
    const char* shaped;
    const char* options;
    const char* active;
};

class RewriteSkin : public ::testing::TestWithParam<SkinCase> {};

TEST_P(RewriteSkin, DropsDesignerLinesAndFollowsShaped)
{
    const auto& c = GetParam();
    auto lines = Lines(Fill(kDesigned, "%SHAPED%", c.shaped));
    std::vector<std::string> files;
    // RewriteMenuLines edits the vector in place and calls back with the decoded path of a media
    // file. Returning true tells it that the file was dealt with and the walk may go on.
    EXPECT_TRUE(RewriteMenuLines(lines, [&](const std::string& p) {
        files.push_back(p);
        return true;
    }));
    std::string expected = Fill(Fill(Fill(kBuilt, "%SHAPED%", c.shaped), "%OPTIONS%", c.options), "%ACTIVE%", c.active);
    EXPECT_EQ(Join(lines), expected);
    // Exactly one path: RepeatSoundFile, a line that ends in the same property name, must not
    // produce a second call.
    EXPECT_EQ(files, std::vector<std::string>{"C:\\Sounds\\intro.wav"});
}

// The designed text has Options = [] and Active = False in both cases. With Shaped = True the skin
// is switched on and soSkin joins the options; with False the other two options are still filled
// in, so the Options line changes either way.
INSTANTIATE_TEST_SUITE_P(Cases, RewriteSkin,
                         ::testing::Values(SkinCase{"True", "    Options = [soSkin, soAutoSize, soClientDrag]",
                                                    "    Active = True"},
                                           SkinCase{"False", "    Options = [soAutoSize, soClientDrag]",
                                                    "    Active = False"}));

TEST(RewriteMenuLines, APopupMenuLineGoesWithTheRestOfItsBlock)
{
    // Four lines leave the text, from PopupMenu through the two end lines, so Link1 comes directly
    // after Left = 1. Link1's own lines stay as they are: its sound is reported to the callback
    // but not removed.
    auto lines = Lines("object F: TfrmDesignClassic\r\n"
                       "  object Button1: TKyButton\r\n"
                       "    Left = 1\r\n"
                       "    PopupMenu = PopupMenu\r\n"
                       "    Top = 2\r\n"
                       "    end\r\n"
                       "  end\r\n"
                       "  object Link1: TKyLink\r\n"
                       "    SoundFile = 'D:\\click.wav'\r\n"
                       "    Movie.FileName = 'D:\\x.avi'\r\n"
                       "  end\r\n"
                       "end\r\n");
    std::vector<std::string> files;
    EXPECT_TRUE(RewriteMenuLines(lines, [&](const std::string& p) {
        files.push_back(p);
        return true;
    }));
    EXPECT_EQ(Join(lines), "object F: TfrmDesignClassic\r\n"
                           "  object Button1: TKyButton\r\n"
                           "    Left = 1\r\n"
                           "  object Link1: TKyLink\r\n"
                           "    SoundFile = 'D:\\click.wav'\r\n"
                           "    Movie.FileName = 'D:\\x.avi'\r\n"
                           "  end\r\n"
                           "end\r\n");
    // " FileName =" needs its blank: the dotted name does not count.
    EXPECT_EQ(files, std::vector<std::string>{"D:\\click.wav"});
}

// The callback refuses the first file, so click.wav further down is not offered and the false
// result is passed on to the caller.
TEST(RewriteMenuLines, AVideoFileAndAFailedCopyStopTheWalk)
{
    auto lines = Lines("object F: TfrmDesignClassic\r\n"
                       "  OnActivate = FormActivate\r\n"
                       "  object ActiveMovie1: TActiveMovie\r\n"
                       "    FileName = 'E:\\intro.avi'\r\n"
                       "  end\r\n"
                       "  object Link1: TKyLink\r\n"
                       "    SoundFile = 'D:\\click.wav'\r\n"
                       "  end\r\n"
                       "end\r\n");
    std::vector<std::string> files;
    EXPECT_FALSE(RewriteMenuLines(lines, [&](const std::string& p) {
        files.push_back(p);
        return false;
    }));
    EXPECT_EQ(files, std::vector<std::string>{"E:\\intro.avi"});
}

// The text stops right after two event lines, with no closing end. Removing the last line leaves
// no following line to look at, so the walk must test its bound again before reading on.
TEST(RewriteMenuLines, AnEventLineAtTheEndDoesNotRunPastIt)
{
    auto lines = Lines("object F: TfrmDesignClassic\r\n  OnActivate = FormActivate\r\n  OnResize = FormResize\r\n");
    EXPECT_TRUE(RewriteMenuLines(lines, [](const std::string&) { return true; }));
    EXPECT_EQ(Join(lines), "object F: TfrmDesignClassic\r\n");
}

// ---- PrepareMenuConfig -----------------------------------------------------

class CollectMessages : public BuildMessages {
public:
    // Messages in the order they were reported. An empty list after a run means that the step had
    // nothing to tell the user.
    std::vector<Shown> shown;
    void ShowMessage(MessageKind kind, const std::string& text) override { shown.push_back({kind, text}); }
};

TEST(PrepareMenuConfig, RewritesInPlaceAndCopiesTheNamedFilesByName)
{
    TempFolder tmp;
    WriteBytes(tmp.path() / "sounds/intro.wav", "RIFF-intro");
    WriteBytes(tmp.path() / "video/clip one.avi", "RIFF-clip");
    std::string sound = (tmp.path() / "sounds/intro.wav").string();
    std::string video = (tmp.path() / "video/clip one.avi").string();
    // The text deliberately ends without a line break, while the expected result has one: the file
    // is written back as complete CRLF lines.
    std::string text = "object F: TfrmDesignClassic\r\n"
                       "  OnActivate = FormActivate\r\n"
                       "  SoundFile = '" + sound + "'\r\n"
                       "  object ActiveMovie1: TActiveMovie\r\n"
                       "    FileName = '" + video + "'\r\n"
                       "  end\r\n"
                       "end";
    fs::path menu = tmp.path() / "Build/Data/Menu.cfg";
    WriteBytes(menu, text);
    CollectMessages messages;
    RecordingStatus status;
    EXPECT_TRUE(PrepareMenuConfig(menu.string(), &status, messages));
    // The paths inside the form stay as the author wrote them. The media files are copied beside
    // Menu.cfg under their bare names, and no property is changed to point there.
    EXPECT_EQ(ReadBytes(menu), "object F: TfrmDesignClassic\r\n"
                               "  SoundFile = '" + sound + "'\r\n"
                               "  object ActiveMovie1: TActiveMovie\r\n"
                               "    FileName = '" + video + "'\r\n"
                               "  end\r\n"
                               "end\r\n");
    EXPECT_EQ(ReadBytes(tmp.path() / "Build/Data/intro.wav"), "RIFF-intro");
    EXPECT_EQ(ReadBytes(tmp.path() / "Build/Data/clip one.avi"), "RIFF-clip");
    // One text per copied file, in the order in which the properties stand in the form.
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Copying intro.wav", "Copying clip one.avi"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PrepareMenuConfig, FindsFilesWhoseNamesAreWrittenAsCharacterCodes)
{
    TempFolder tmp;
    // The menu file holds the author's file names as Unicode, every
    // character outside printable ASCII as "#" and its UTF-16 code: a
    // Cyrillic AVI name, a sound whose name holds a Windows-1252 quote and
    // one whose name lies outside the Basic Multilingual Plane.
    const std::string folder = FromPath(tmp.path()) + PathSeparator();
    struct Case {
        const char* property;
        std::string written; // the name as the file writes it
        std::string host;    // the name on the author's disk
    };
    // In the first name #1060 is U+0424, in UTF-8 D0 A4, and the four codes after it work the same
    // way. Plain ASCII such as .avi stays in quotes.
    const std::vector<Case> cases = {
        {"FileName", "#1060#1080#1083#1100#1084'.avi'", "\xD0\xA4\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC.avi"},
        {"SoundFile", "#8218'quote.wav'", "\xE2\x80\x9Aquote.wav"},
        {"SoundFile", "'clef'#55348#56606'.wav'", "clef\xF0\x9D\x84\x9E.wav"},
    };
    const std::string build = folder + "Build" + PathSeparator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
#ifdef _WIN32
        // The core's Windows paths are Windows-1252 text.
        if (c.written.find("#8218") == std::string::npos)
            continue;
        const std::string host = "\x82quote.wav";
#else
        const std::string& host = c.host;
#endif
        // The content carries the file's name, so copying the wrong source would show in the final
        // comparison.
        WriteBytes(ToPath(folder + host), "RIFF-" + host);
        std::string name;
        AppendFormString(name, c.host, 2);
        // Checks the writer first: the form text below is made with AppendFormString, so this
        // proves that the reader really meets character codes and not raw bytes.
        EXPECT_EQ(name, c.written);
        std::string text = "object F: TfrmDesignClassic\r\n  object ActiveMovie1: TActiveMovie\r\n    ";
        text += std::string(c.property) + " = ";
        AppendFormString(text, folder + c.host, 2);
        text += "\r\n  end\r\nend\r\n";
        WriteBytes(ToPath(build + "Menu.cfg"), text);
        CollectMessages messages;
        // A null status is allowed; progress texts are then simply not reported.
        EXPECT_TRUE(PrepareMenuConfig(build + "Menu.cfg", nullptr, messages));
        // The text after << is evaluated only when the check fails, that is, when the list has an
        // entry, so index 0 is valid there.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        EXPECT_EQ(ReadBytes(ToPath(build + host)), "RIFF-" + host);
    }
}

TEST(PrepareMenuConfig, AMissingSoundStopsWithItsMessageAndLeavesTheCopy)
{
    TempFolder tmp;
    std::string text = "object F: TfrmDesignClassic\r\n  OnActivate = FormActivate\r\n"
                       "  SoundFile = 'C:\\Sounds\\gone.wav'\r\nend\r\n";
    fs::path menu = tmp.path() / "Menu.cfg";
    WriteBytes(menu, text);
    CollectMessages messages;
    EXPECT_FALSE(PrepareMenuConfig(menu.string(), nullptr, messages));
    EXPECT_EQ(messages.shown, (std::vector<Shown>{{MessageKind::Notice, "Unable to Copy File:C:\\Sounds\\gone.wav"}}));
    // The OnActivate line would have been dropped, yet it is still in the file. The rewritten
    // lines must therefore not be saved before the copies have succeeded.
    EXPECT_EQ(ReadBytes(menu), text);
}

TEST(PrepareMenuConfig, AnUnreadableFileOrEmptyPath)
{
    TempFolder tmp;
    CollectMessages messages;
    // An empty path counts as nothing to prepare: success without a message. The single message
    // expected at the end therefore comes from the second call alone.
    EXPECT_TRUE(PrepareMenuConfig("", nullptr, messages));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(PrepareMenuConfig((tmp.path() / "none.cfg").string(), nullptr, messages));
    EXPECT_EQ(messages.shown, (std::vector<Shown>{{MessageKind::Notice, "Error Modifing Menu Config"}}));
}

// ---- CopyFileListToBuild ---------------------------------------------------

struct FileListFixture {
    // Members are initialized in the order of their declaration, so ctx and build must stay below
    // the members they are made from.
    TempFolder tmp;
    ProjectConfig config;
    DataStore store;
    CollectMessages messages;
    RecordingStatus status;
    BuildContext ctx{config, store, "", messages, &status};
    std::string build = tmp.folder("Build");

    fs::path Source(const std::string& name, const std::string& bytes)
    {
        // Sources lie beside Build and not in it, so whatever Tree finds under Build was put there
        // by the step under test.
        fs::path p = tmp.path() / "Downloads" / name;
        WriteBytes(p, bytes);
        return p;
    }
    void Add(const fs::path& file, const std::string& cdPath)
    {
        store.AddRecord(file.string(), cdPath, "t", "", "", true, "", false, "", "");
    }
};

TEST(CopyFileListToBuild, PutsEachFileAtItsCdPathUnderItsOwnName)
{
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    f.Add(f.Source("setup.exe", "SETUP"), "..\\Tools\\Setup\\setup.exe");
    // The folder comes from the CD path but the file name from the source: this lands at
    // Docs/readme.txt, while the status text shows the CD path's "Read Me.txt".
    f.Add(f.Source("readme.txt", "README"), "..\\Docs\\Read Me.txt");
    f.Add(f.Source("top.doc", "TOP"), "..\\top.doc");
    // A record without a CD path is passed over without an error, but still gives a status text,
    // "Copying " with no name.
    f.Add(f.Source("skipped.doc", "X"), "");
    EXPECT_TRUE(CopyFileListToBuild(f.ctx, f.build));
    EXPECT_EQ(Tree(f.tmp.path() / "Build"), (std::set<std::string>{"Tools/", "Tools/Setup/", "Tools/Setup/setup.exe",
                                                                    "Docs/", "Docs/readme.txt", "top.doc"}));
    EXPECT_EQ(ReadBytes(f.tmp.path() / "Build/Tools/Setup/setup.exe"), "SETUP");
    EXPECT_EQ(f.status.texts, (std::vector<std::string>{"Copying setup.exe", "Copying Read Me.txt",
                                                        "Copying top.doc", "Copying "}));
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST(CopyFileListToBuild, NamesDifferingOnlyInCaseAreRefusedAndListed)
{
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    f.Add(f.Source("first.txt", "1"), "..\\first.txt");
    // The next three records fold to the same path, folder name included, and form one group.
    // first.txt and other.txt have no rival and must not appear in the message.
    f.Add(f.Source("Setup.exe", "1"), "..\\Tools\\Setup.exe");
    f.Add(f.Source("SETUP.EXE", "2"), "..\\tools\\SETUP.EXE");
    f.Add(f.Source("setup.exe", "3"), "..\\Tools\\setup.exe");
    // Windows-1252 bytes of "été.txt" and "ÉTÉ.txt": every letter folds, not ASCII alone.
    f.Add(f.Source("\xe9t\xe9.txt", "4"), "..\\\xe9t\xe9.txt");
    f.Add(f.Source("\xc9T\xc9.txt", "5"), "..\\\xc9T\xc9.txt");
    f.Add(f.Source("other.txt", "6"), "..\\Tools\\other.txt");
    EXPECT_FALSE(CopyFileListToBuild(f.ctx, f.build));
    // An assertion and not an expectation, because the lines below read element 0.
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].kind, MessageKind::Error);
#ifdef _WIN32
    // The names come from the files' own paths, which the fixture makes as
    // UTF-8 there.
    const std::string accented = "\xC3\xA9t\xC3\xA9.txt, \xC3\x89T\xC3\x89.txt";
#else
    // On other systems the name's bytes come back just as the fixture gave them, still in
    // Windows-1252.
    const std::string accented = "\xe9t\xe9.txt, \xc9T\xc9.txt";
#endif
    // Names within a group are joined by commas and groups by a semicolon, each spelled as in its
    // record and in record order.
    EXPECT_EQ(f.messages.shown[0].text,
              "These files would differ only in the case of their names, which Windows does not tell apart:\r\n"
              "Tools\\Setup.exe, tools\\SETUP.EXE, Tools\\setup.exe; " + accented);
    // Even first.txt, which clashes with nothing, is absent: the names are compared before the
    // first copy.
    EXPECT_EQ(Tree(f.tmp.path() / "Build"), std::set<std::string>{});
}

class LeavingCdPath : public ::testing::TestWithParam<std::string> {};

TEST_P(LeavingCdPath, IsRefusedWithTheFolderMessage)
{
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    f.Add(f.Source("evil.exe", "EVIL"), GetParam());
    // A valid record after the bad one, to show that the step stops there and does not merely skip
    // a record.
    f.Add(f.Source("later.exe", "LATER"), "..\\later.exe");
    EXPECT_FALSE(CopyFileListToBuild(f.ctx, f.build));
    ASSERT_EQ(f.messages.shown.size(), 1u);
    EXPECT_EQ(f.messages.shown[0].kind, MessageKind::Notice);
    // Only the beginning is compared, since the folder named after it depends on the CD path of
    // the case.
    EXPECT_TRUE(StartsWith(f.messages.shown[0].text, "Unable to create folder: " + f.build))
        << f.messages.shown[0].text;
    // Nothing was written anywhere: not outside, not the later record.
    EXPECT_EQ(Tree(f.tmp.path()), (std::set<std::string>{"Build/", "Downloads/", "Downloads/evil.exe",
                                                          "Downloads/later.exe"}));
}

// The first ".." stands for the Build folder itself, as in "..\\top.doc", so a second one already
// climbs out. The third path goes into Tools, back to Build and then one step further; the last
// shows that forward slashes are treated alike.
INSTANTIATE_TEST_SUITE_P(Cases, LeavingCdPath,
                         ::testing::Values("..\\..\\escape\\evil.exe", "..\\..\\..\\evil.exe",
                                           "..\\Tools\\..\\..\\x\\evil.exe", "../../escape/evil.exe"));

TEST(CopyFileListToBuild, ALinkInsideTheBuildFolderCannotLeadOut)
{
    SKIP_WITHOUT_SYMLINKS();
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    fs::create_directories(f.tmp.path() / "Elsewhere");
    // By its text the CD path stays inside Build, but Tools resolves to Elsewhere. Comparing path
    // strings would accept it, so the links have to be resolved.
    fs::create_directory_symlink(f.tmp.path() / "Elsewhere", f.tmp.path() / "Build/Tools");
    f.Add(f.Source("setup.exe", "SETUP"), "..\\Tools\\setup.exe");
    EXPECT_FALSE(CopyFileListToBuild(f.ctx, f.build));
    EXPECT_FALSE(fs::exists(f.tmp.path() / "Elsewhere/setup.exe"));
}

TEST(CopyFileListToBuild, AMissingSourceStopsWithTheCopyMessage)
{
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    f.Add(f.tmp.path() / "Downloads/missing.exe", "..\\Tools\\missing.exe");
    EXPECT_FALSE(CopyFileListToBuild(f.ctx, f.build));
    // Unlike the menu step's notice, this is an error, with a line break between the heading and
    // the path.
    EXPECT_EQ(f.messages.shown, (std::vector<Shown>{{MessageKind::Error, "Unable to Copy File:\r\n" +
                                                                             (f.tmp.path() / "Downloads/missing.exe").string()}}));
}

// The CD path is disc text (Windows-1252); the Build folder names the same
// characters the host's way, so the disc image and Windows show them.
TEST(CopyFileListToBuild, TheCdPathsFolderIsNamedByItsCharacters)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    std::set<std::string> want{};
    for (const auto& c : corvane::testing::TextCases()) {
        // A character outside Windows-1252 cannot be written in a CD path of this code page, so
        // such cases have no bytes to test here.
        if (!c.inCp1252)
            continue;
        const fs::path source = f.Source(c.utf8 + " menu.txt", c.name);
        // Both the folder and the file name are given in disc bytes, while the source on disk has
        // the UTF-8 name. The records share one Build folder, so the expected set grows along with
        // them.
        f.Add(source, "..\\" + c.cp1252 + "\\" + c.cp1252 + " menu.txt");
        want.insert(c.utf8 + "/");
        want.insert(c.utf8 + "/" + c.utf8 + " menu.txt");
    }
    EXPECT_TRUE(CopyFileListToBuild(f.ctx, f.build));
    EXPECT_EQ(Tree(f.tmp.path() / "Build"), want);
    EXPECT_TRUE(f.messages.shown.empty());
}

// A disc in another language: its CD paths are texts of that code page, and
// the Build folder names the same characters (a Cyrillic or Japanese folder).
TEST(CopyFileListToBuild, TheCdPathsFolderIsReadInTheDiscsCodePage)
{
#ifdef _WIN32
    GTEST_SKIP() << "the core's Windows paths are Windows-1252 bytes, not the UTF-8 names made here";
#endif
    for (const auto& c : corvane::testing::TextCases()) {
        // The default code page is left to the preceding test.
        if (c.codePage == DefaultDiscCodePage)
            continue;
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, because the code page belongs to the context and applies
        // to the records of the whole disc.
        FileListFixture f;
        f.ctx.CodePage = c.codePage;
        fs::create_directories(f.tmp.path() / "Build");
        f.Add(f.Source(c.utf8 + " menu.txt", c.name), "..\\" + c.pageBytes + "\\" + c.pageBytes + " menu.txt");
        EXPECT_TRUE(CopyFileListToBuild(f.ctx, f.build));
        EXPECT_EQ(Tree(f.tmp.path() / "Build"),
                  (std::set<std::string>{c.utf8 + "/", c.utf8 + "/" + c.utf8 + " menu.txt"}));
        EXPECT_EQ(ReadBytes(f.tmp.path() / "Build" / (c.utf8 + "/" + c.utf8 + " menu.txt")), c.name);
        EXPECT_TRUE(f.messages.shown.empty());
    }
}

TEST(CopyFileListToBuild, EveryUnreadableSourceIsNamedAndNothingIsCopied)
{
    FileListFixture f;
    fs::create_directories(f.tmp.path() / "Build");
    f.Add(f.tmp.path() / "Downloads/one.exe", "..\\one.exe");
    // A readable file between two missing ones. It stays uncopied, and two.exe is still reported,
    // so the sources are all checked before copying starts and the failures are gathered in one
    // message.
    f.Add(f.Source("fine.exe", "FINE"), "..\\Tools\\fine.exe");
    f.Add(f.tmp.path() / "Downloads/two.exe", "..\\two.exe");
    EXPECT_FALSE(CopyFileListToBuild(f.ctx, f.build));
    EXPECT_EQ(f.messages.shown,
              (std::vector<Shown>{{MessageKind::Error, "Unable to Copy File:\r\n" +
                                                           (f.tmp.path() / "Downloads/one.exe").string() + "\r\n" +
                                                           (f.tmp.path() / "Downloads/two.exe").string()}}));
    EXPECT_EQ(Tree(f.tmp.path() / "Build"), std::set<std::string>{});
}
