// The running menu's behaviour: what the lists and the tree hold, what each
// action and key does, and how an entry's file is found and run, as effects.
#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace corvane;
using E = PlayerEffect;

namespace {

class FakeHost : public PlayerHost {
public:
    bool FileExists(const std::string& path) const override { return files.count(path) > 0; }
    bool HasProgramFor(const std::string& path) const override
    {
        const size_t dot = path.rfind('.');
        return dot != std::string::npos && registered.count(path.substr(dot)) > 0;
    }
    std::set<std::string> files;
    std::set<std::string> registered{".exe", ".txt"};
};

struct Menu {
    MenuDocument doc;
    DataStore store;
    FakeHost host;
    FixedTextMeasure measure;
    PlayerFiles files;
    FormComponent* button = nullptr;
    FormComponent* link = nullptr;
    FormComponent* list = nullptr;
    FormComponent* tree = nullptr;

    Menu()
    {
        files.discFolder = "D:\\";
        files.dataFolder = "D:\\Data\\";
        doc.Window().SetBounds(0, 0, 400, 300);
        list = doc.CreateControl("List", doc.Window(), 10, 10);
        list->SetBounds(10, 10, 100, 60);
        list->SetString("SoundFile", "C:\\Sounds\\tick.wav");
        tree = doc.CreateControl("TreeView", doc.Window(), 120, 10);
        tree->SetBounds(120, 10, 100, 100);
        FormComponent* panel = doc.CreateControl("Panel", doc.Window(), 230, 10);
        button = doc.CreateControl("Button", *panel, 5, 20);
        button->SetString("SoundFile", "C:\\Sounds\\click.wav");
        link = doc.CreateControl("HyperLink", doc.Window(), 10, 200);
        // Tools and Games in order of first appearance; b is not in the menu.
        Add("a", "Tools", true);
        Add("b", "Tools", false);
        Add("c", "", true);
        Add("d", "Games", true);
        Add("e", "Tools", true);
    }
    void Add(const std::string& name, const std::string& category, bool included)
    {
        store.AddRecord("C:\\src\\" + name + ".exe", "..\\Programs\\" + name + ".exe", "Title " + name,
                        "About " + name, category, included, "", false, "", "");
        host.files.insert("D:\\Programs\\" + name + ".exe");
    }
    MenuSession Session() { return MenuSession(doc, store, files, host, measure); }
};

TEST(MenuSession, ListsAndTreeHoldTheIncludedEntries)
{
    Menu m;
    const MenuSession s = m.Session();
    EXPECT_EQ(s.Included(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(s.ListRows(), (std::vector<std::string>{"Title a", "Title c", "Title d", "Title e"}));
    // Categories in the order they first appear, entries without one last.
    ASSERT_EQ(s.Tree().size(), 3u);
    EXPECT_EQ(s.Tree()[0].text, "Tools");
    EXPECT_EQ(s.Tree()[0].data, -1);
    ASSERT_EQ(s.Tree()[0].children.size(), 2u);
    EXPECT_EQ(s.Tree()[0].children[0].text, "Title a");
    EXPECT_EQ(s.Tree()[0].children[1].text, "Title e");
    EXPECT_EQ(s.Tree()[1].text, "Games");
    EXPECT_EQ(s.Tree()[1].children.at(0).text, "Title d");
    EXPECT_EQ(s.Tree()[2].text, "Title c");
    EXPECT_TRUE(s.Tree()[2].children.empty());
    EXPECT_EQ(s.TreeRowEntries(), (std::vector<int>{-1, 0, 3, -1, 2, 1}));
    // The first included entry is selected at start.
    EXPECT_EQ(s.Selected(), 0);
    EXPECT_EQ(s.SelectedRecord()->GetTitle(), "Title a");
}

TEST(MenuSession, DescriptionBoxesAndPictureFollowTheSelection)
{
    Menu m;
    m.store.Record(3).SetPicture("C:\\pics\\d.bmp");
    MenuSession s = m.Session();
    FormComponent* edit = m.doc.CreateControl("Edit", m.doc.Window(), 10, 100);
    FormComponent* memo = m.doc.CreateControl("Memo", m.doc.Window(), 10, 150);
    memo->SetString("ShowFileTitle", "Description");
    EXPECT_EQ(s.ShownText(*edit), "Title a");
    EXPECT_EQ(s.ShownText(*memo), "About a");
    EXPECT_EQ(s.ShownPicture(), "");
    // Choosing a row plays the list's sound.
    EXPECT_EQ(s.SelectRow(*m.list, 2), (PlayerEffects{{E::PlaySound, "D:\\Data\\tick.wav", "", false}}));
    EXPECT_EQ(s.ShownText(*edit), "Title d");
    EXPECT_EQ(s.ShownPicture(), "D:\\Data\\d.bmp");
    // The same row again changes nothing; a category row selects nothing.
    EXPECT_TRUE(s.SelectRow(*m.list, 2).empty());
    EXPECT_TRUE(s.SelectRow(*m.tree, 3).empty());
    EXPECT_EQ(s.Selected(), 2);
    s.SelectRow(*m.tree, 2); // Title e
    EXPECT_EQ(s.Selected(), 3);
}

TEST(MenuSession, ClickInAListSelectsTheRowThere)
{
    Menu m;
    MenuSession s = m.Session();
    const int h = s.RowHeight(*m.list);
    EXPECT_EQ(h, m.measure.Height(SceneFontOf(m.list->EffectiveFont())));
    s.Click(*m.list, 10, 2 + h + 1);
    EXPECT_EQ(s.Selected(), 1);
    EXPECT_EQ(s.Focus(), m.list);
    EXPECT_EQ(s.RowAt(*m.list, 1, 5), -1); // on the border
    EXPECT_EQ(s.RowAt(*m.list, 10, 2 + 10 * h), -1);
}

TEST(MenuSession, APressChoosesARowAtOnceAndAButtonActsOnTheReleaseOverIt)
{
    Menu m;
    MenuSession s = m.Session();
    const int h = s.RowHeight(*m.list);
    // The list's row is chosen by the press; its release clicks nothing.
    s.Press(m.list, 10, 2 + h + 1);
    EXPECT_EQ(s.Selected(), 1);
    EXPECT_EQ(s.Focus(), m.list);
    EXPECT_EQ(s.Release(m.list), nullptr);
    // A button takes the focus on the press, acts only when released over it.
    EXPECT_TRUE(s.Press(m.button, 3, 3).empty());
    EXPECT_EQ(s.Focus(), m.button);
    EXPECT_EQ(s.Pressed(), m.button);
    EXPECT_EQ(s.Release(m.button), m.button);
    EXPECT_EQ(s.Pressed(), nullptr);
    // Slid off onto another control, or onto nothing: no click.
    s.Press(m.button, 3, 3);
    EXPECT_EQ(s.Release(m.link), nullptr);
    s.Press(m.button, 3, 3);
    EXPECT_EQ(s.Release(nullptr), nullptr);
    // A release without a press (the press was elsewhere) clicks nothing.
    s.Press(nullptr, 0, 0);
    EXPECT_EQ(s.Release(m.button), nullptr);
}

TEST(MenuSession, AltAndTheUnderlinedLetterFindsTheButtonOrLink)
{
    Menu m;
    m.button->SetString("Caption", "&Run");
    m.link->SetString("Caption", "Tom && Jerry &Games");
    FormComponent* label = m.doc.CreateControl("Label", m.doc.Window(), 300, 200);
    label->SetString("Caption", "&Label");
    FormComponent* second = m.doc.CreateControl("Button", m.doc.Window(), 300, 250);
    second->SetString("Caption", "R&un &again");
    const MenuSession s = m.Session();
    struct Case {
        char32_t key;
        const FormComponent* want;
    } const cases[] = {
        {U'R', m.button}, {U'r', m.button}, // either case
        {U'G', m.link},                     // "&&" is an ampersand, not an underline
        {U'J', nullptr},
        {U'L', nullptr},                    // labels do not click
        {U'U', second},                     // the first single "&" underlines
        {U'A', nullptr},
        {U'&', nullptr},  {U' ', nullptr}, {U'É', nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.MnemonicControl(c.key), c.want) << char(c.key);
}

struct ActionCase {
    const char* name;
    int action;
    int specificFile;
    const char* url;
    PlayerEffects expected; // after the click sound
};

class Actions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(Actions, ButtonAndLinkDoTheirAction)
{
    const ActionCase& c = GetParam();
    for (bool onLink : {false, true}) {
        Menu m;
        FormComponent* control = onLink ? m.link : m.button;
        control->SetInt("DoAction", c.action);
        control->SetInt("SpecificFile", c.specificFile);
        control->SetString("URL", c.url);
        MenuSession s = m.Session();
        PlayerEffects expected = c.expected;
        if (!onLink)
            expected.insert(expected.begin(), {E::PlaySound, "D:\\Data\\click.wav", "", false});
        EXPECT_EQ(s.Click(*control), expected) << (onLink ? "link" : "button");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Actions,
    ::testing::Values(
        ActionCase{"Nothing", 0, 0, "", {}},
        ActionCase{"Unknown", 7, 0, "http://x.example", {}},
        ActionCase{"RunSelected", 1, 0, "", {{E::RunFile, "D:\\Programs\\a.exe", "", false}}},
        ActionCase{"Browse", 2, 0, "", {{E::Browse, "D:\\Programs\\", "", false}}},
        ActionCase{"Exit", 3, 0, "", {{E::Exit, "", "", false}}},
        ActionCase{"SpecificFirst", 4, 0, "", {{E::RunFile, "D:\\Programs\\a.exe", "", false}}},
        ActionCase{"SpecificThird", 4, 2, "", {{E::RunFile, "D:\\Programs\\d.exe", "", false}}},
        ActionCase{"SpecificPastEnd", 4, 4, "", {{E::ShowMessage, "", "This menu has no file number 5.", false}}},
        ActionCase{"SpecificNegative", 4, -1, "", {{E::ShowMessage, "", "This menu has no file number 0.", false}}},
        ActionCase{"Http", 5, 0, "http://corvane.example/", {{E::OpenUrl, "http://corvane.example/", "", false}}},
        ActionCase{"Https", 5, 0, "HTTPS://x.example", {{E::OpenUrl, "HTTPS://x.example", "", false}}},
        ActionCase{"Mail", 5, 0, "mailto:a@b.example", {{E::OpenUrl, "mailto:a@b.example", "", false}}},
        ActionCase{"Ftp", 5, 0, "ftp://files.example", {{E::OpenUrl, "ftp://files.example", "", false}}},
        ActionCase{"FileUrl", 5, 0, "file:///C:/x.exe",
                   {{E::ShowMessage, "", "This address cannot be opened: file:///C:/x.exe", false}}},
        ActionCase{"BareName", 5, 0, "setup.exe",
                   {{E::ShowMessage, "", "This address cannot be opened: setup.exe", false}}},
        ActionCase{"EmptyUrl", 5, 0, "", {{E::ShowMessage, "", "This address cannot be opened: ", false}}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST(MenuSession, BrowseWithoutSelectionOpensTheDisc)
{
    Menu m;
    m.store.Clear();
    m.button->SetInt("DoAction", ActionBrowse);
    m.button->SetString("SoundFile", "");
    MenuSession s = m.Session();
    EXPECT_EQ(s.Selected(), -1);
    EXPECT_EQ(s.Click(*m.button), (PlayerEffects{{E::Browse, "D:\\", "", false}}));
    // Run: an empty menu says so rather than asking for a selection.
    m.button->SetInt("DoAction", ActionExecuteSelectedFile);
    EXPECT_EQ(s.Click(*m.button), (PlayerEffects{{E::ShowMessage, "", MessageNoFiles, false}}));
}

struct RunCase {
    const char* name;
    const char* cdPath;
    const char* viewer; // "" for none
    bool zip, rar, exists, registered;
    PlayerEffect expected;
};

class RunningAnEntry : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunningAnEntry, GivesTheEffect)
{
    const RunCase& c = GetParam();
    Menu m;
    m.store.Clear();
    m.store.SetHasZipSupport(c.zip);
    m.store.SetHasRarSupport(c.rar);
    m.store.AddRecord("C:\\src\\f", c.cdPath, "F", "", "", true, "", *c.viewer != 0, c.viewer,
                      "C:\\Viewers\\viewer-setup.exe");
    m.host.files.clear();
    const MenuSession probe = m.Session();
    if (c.exists)
        if (std::optional<std::string> file = probe.EntryFile(m.store.Record(0)))
            m.host.files.insert(*file);
    if (c.registered)
        m.host.registered.insert(".pdf");
    else
        m.host.registered.clear();
    const MenuSession s = m.Session();
    EXPECT_EQ(s.RunEntry(0), (PlayerEffects{c.expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunningAnEntry,
    ::testing::Values(
        RunCase{"Program", "..\\Tools\\setup.exe", "", true, true, true, true,
                {E::RunFile, "D:\\Tools\\setup.exe", "", false}},
        RunCase{"DotDotInside", "..\\Tools\\..\\Docs\\read.txt", "", true, true, true, true,
                {E::RunFile, "D:\\Docs\\read.txt", "", false}},
        RunCase{"DotDotLeavesTheDisc", "..\\..\\Windows\\system.ini", "", true, true, true, true,
                {E::ShowMessage, "", "This file is not on the disc: ..\\..\\Windows\\system.ini", false}},
        RunCase{"DotDotLaterLeaves", "..\\Tools\\..\\..\\x.exe", "", true, true, true, true,
                {E::ShowMessage, "", "This file is not on the disc: ..\\Tools\\..\\..\\x.exe", false}},
        RunCase{"DrivePath", "C:\\windows\\notepad.exe", "", true, true, true, true,
                {E::ShowMessage, "", "This file is not on the disc: C:\\windows\\notepad.exe", false}},
        RunCase{"DriveAfterDotDot", "..\\C:\\x.exe", "", true, true, true, true,
                {E::ShowMessage, "", "This file is not on the disc: ..\\C:\\x.exe", false}},
        RunCase{"Missing", "..\\Tools\\gone.exe", "", true, true, false, true,
                {E::ShowMessage, "", "This file is not on the disc: D:\\Tools\\gone.exe", false}},
        RunCase{"ViewerNeeded", "..\\Docs\\manual.pdf", "Reader", true, true, true, false,
                {E::RunViewer, "D:\\Data\\Viewers\\viewer-setup.exe", "This file needs Reader. Install it now?",
                 false}},
        RunCase{"ViewerNotNeeded", "..\\Docs\\manual.pdf", "Reader", true, true, true, true,
                {E::RunFile, "D:\\Docs\\manual.pdf", "", false}},
        RunCase{"ZipWithSupport", "..\\Setup\\tool.ZIP", "", true, false, true, true,
                {E::ExtractAndRun, "D:\\Setup\\tool.ZIP", "", false}},
        RunCase{"ZipWithoutSupport", "..\\Setup\\tool.zip", "", false, true, true, true,
                {E::RunFile, "D:\\Setup\\tool.zip", "", false}},
        RunCase{"RarWithSupport", "..\\Setup\\tool.rar", "", false, true, true, true,
                {E::ExtractAndRun, "D:\\Setup\\tool.rar", "", false}},
        RunCase{"RarWithoutSupport", "..\\Setup\\tool.rar", "", true, false, true, true,
                {E::RunFile, "D:\\Setup\\tool.rar", "", false}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// CD paths of double-byte code pages: the second byte of a character may be
// the backslash (Shift-JIS "ソ" 83 5C, "表" 95 5C; GBK "乗" 81 5C; Big5 "么"
// A4 5C) or a letter (UHC "갂" 81 41). The session cuts them between
// characters: "Menu.exe" gets the disc text back whole below the disc folder,
// Test Built Disc the host's names of the same characters, as the build
// named the Build folder's files.
TEST(MenuSession, DoubleByteCDPathsAreCutBetweenCharacters)
{
    struct Case {
        const char* what;
        int charset;
        std::string cdPath;
        std::string file;   // below "D:\", disc text
        std::string folder; // what Browse opens, disc text
        std::string host;   // below "D:\", the host's names
    };
    const Case cases[] = {
        {"932 soft\\manual", 128, "..\\\x83\x5C\x83\x74\x83\x67\\\x90\xE0\x96\xBE.txt",
         "\x83\x5C\x83\x74\x83\x67\\\x90\xE0\x96\xBE.txt", "\x83\x5C\x83\x74\x83\x67\\", "ソフト\\説明.txt"},
        {"932 folder ending in 5C", 128, "..\\\x95\x5C\\a.txt", "\x95\x5C\\a.txt", "\x95\x5C\\", "表\\a.txt"},
        {"932 name ending in 5C", 128, "..\\Docs\\\x83\x5C", "Docs\\\x83\x5C", "Docs\\", "Docs\\ソ"},
        {"932 at the root", 128, "..\\\x95\x5C\x8E\xA6.txt", "\x95\x5C\x8E\xA6.txt", "", "表示.txt"},
        {"932 dot-dot after 5C", 128, "..\\\x95\x5C\\..\\\x83\x5C\\b.txt", "\x83\x5C\\b.txt", "\x83\x5C\\", "ソ\\b.txt"},
        {"936", 134, "..\\\x81\x5C\\a.txt", "\x81\x5C\\a.txt", "\x81\x5C\\", "乗\\a.txt"},
        {"950", 136, "..\\\xA4\x5C\\a.txt", "\xA4\x5C\\a.txt", "\xA4\x5C\\", "么\\a.txt"},
        {"949", 129, "..\\\x81\x41\\a.txt", "\x81\x41\\a.txt", "\x81\x41\\", "갂\\a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m;
        PropertyValue charset;
        charset.number = c.charset;
        ASSERT_TRUE(m.doc.Window().SetValue("Font.Charset", charset));
        m.store.Clear();
        m.store.AddRecord("C:\\src\\f", c.cdPath, "F", "", "", true, "", false, "", "");
        m.button->SetString("SoundFile", "");
        m.button->SetInt("DoAction", ActionBrowse);

        // "Menu.exe": the disc text itself, which it widens with the code page.
        m.files.cdPathsAsDiscText = true;
        m.host.files = {"D:\\" + c.file};
        MenuSession disc = m.Session();
        EXPECT_EQ(disc.EntryFile(m.store.Record(0)), std::optional<std::string>("D:\\" + c.file));
        EXPECT_EQ(disc.RunEntry(0), (PlayerEffects{{E::RunFile, "D:\\" + c.file, "", false}}));
        EXPECT_EQ(disc.Click(*m.button), (PlayerEffects{{E::Browse, "D:\\" + c.folder, "", false}}));
        // A missing file is named in the disc's text.
        m.host.files.clear();
        EXPECT_EQ(m.Session().RunEntry(0),
                  (PlayerEffects{{E::ShowMessage, "", MessageNotOnDisc + ("D:\\" + c.file), false}}));

#ifndef _WIN32
        // Test Built Disc: the Build folder's names, UTF-8 here.
        m.files.cdPathsAsDiscText = false;
        m.host.files = {"D:\\" + c.host};
        MenuSession built = m.Session();
        EXPECT_EQ(built.RunEntry(0), (PlayerEffects{{E::RunFile, "D:\\" + c.host, "", false}}));
        m.host.files.clear();
        EXPECT_EQ(m.Session().RunEntry(0),
                  (PlayerEffects{{E::ShowMessage, "", MessageNotOnDisc + ("D:\\" + c.file), false}}));
#endif
    }
}

TEST(MenuSession, AuthoringProgramRunsTheFilePathsAsTheProjectHoldsThem)
{
    Menu m;
    m.files.disc = false;
    m.files.dataFolder = "/home/me/project/";
    m.host.files = {"C:\\src\\a.exe"};
    m.store.Record(0).SetPicture("/pics/a.bmp");
    MenuSession s = m.Session();
    EXPECT_EQ(s.RunEntry(0), (PlayerEffects{{E::RunFile, "C:\\src\\a.exe", "", false}}));
    EXPECT_EQ(s.ShownPicture(), "/pics/a.bmp");
    EXPECT_EQ(s.ResolveFile("C:\\Sounds\\click.wav"), "C:\\Sounds\\click.wav");
}

TEST(MenuSession, ArchiveSetupIsChosenByName)
{
    const struct {
        std::vector<std::string> names;
        std::string setup;
    } cases[] = {
        {{"readme.txt", "Setup.EXE", "other.exe"}, "Setup.EXE"},
        {{"a.exe", "bin\\INSTALL.exe"}, "bin\\INSTALL.exe"},
        {{"setup.exe", "install.exe"}, "setup.exe"},
        {{"readme.txt", "tool.exe"}, "tool.exe"},
        {{"one.exe", "two.exe"}, ""},
        {{"readme.txt"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuSession::ChooseSetup(c.names), c.setup);
    Menu m;
    const MenuSession s = m.Session();
    EXPECT_EQ(s.AfterExtract("C:\\Temp\\x1\\", {"bin/setup.exe"}),
              (PlayerEffects{{E::RunFile, "C:\\Temp\\x1\\bin\\setup.exe", "", false}}));
    EXPECT_EQ(s.AfterExtract("/tmp/x1/", {"a.exe", "b.exe"}), (PlayerEffects{{E::Browse, "/tmp/x1/", "", false}}));
}

TEST(MenuSession, WindowSoundPlaysAtStart)
{
    Menu m;
    EXPECT_TRUE(m.Session().Start().empty());
    m.doc.Window().SetString("SoundFile", "C:\\Sounds\\intro.wav");
    m.doc.Window().SetBool("RepeatSoundFile", true);
    EXPECT_EQ(m.Session().Start(), (PlayerEffects{{E::PlaySound, "D:\\Data\\intro.wav", "", true}}));
}

// The menu file's names are Unicode; the disc's data folder is a host path
// (the player's are Windows-1252 bytes). The sound's path comes out as
// Unicode, the form "Menu.exe" widens for Windows.
TEST(MenuSession, SoundNamedInAnyScriptIsPlayedFromTheDataFolder)
{
    Menu m;
#ifdef _WIN32
    m.files.dataFolder = "D:\\Caf\xE9\\Data\\";
#else
    m.files.dataFolder = "D:\\Caf\xC3\xA9\\Data\\";
#endif
    const std::string cyrillic = "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA.wav"; // Звук.wav
    m.doc.Window().SetString("SoundFile", "C:\\\xC3\x9C" "ber\\" + cyrillic);
    EXPECT_EQ(m.Session().Start(),
              (PlayerEffects{{E::PlaySound, "D:\\Caf\xC3\xA9\\Data\\" + cyrillic, "", false}}));
    EXPECT_EQ(m.Session().ResolveFormFile("/home/me/" + cyrillic), "D:\\Caf\xC3\xA9\\Data\\" + cyrillic);
}

TEST(MenuSession, Keyboard)
{
    Menu m;
    m.button->SetInt("DoAction", ActionExit);
    MenuSession s = m.Session();
    // Tab order: the list, the tree, the button inside the panel, the link.
    EXPECT_EQ(s.TabOrder(), (std::vector<const FormComponent*>{m.list, m.tree, m.button, m.link}));
    EXPECT_EQ(s.Focus(), m.list);
    // Arrows move in the list and play its sound; Enter runs the entry.
    EXPECT_EQ(s.Key(PlayerKey::Down), (PlayerEffects{{E::PlaySound, "D:\\Data\\tick.wav", "", false}}));
    EXPECT_EQ(s.Selected(), 1);
    EXPECT_TRUE(s.Key(PlayerKey::Up).size() == 1 && s.Selected() == 0);
    EXPECT_TRUE(s.Key(PlayerKey::Up).empty()); // already at the top
    s.Key(PlayerKey::End);
    EXPECT_EQ(s.Selected(), 3);
    EXPECT_EQ(s.Key(PlayerKey::Enter), (PlayerEffects{{E::RunFile, "D:\\Programs\\e.exe", "", false}}));
    // In the tree the arrows pass over the categories.
    s.Key(PlayerKey::Tab);
    EXPECT_EQ(s.Focus(), m.tree);
    s.Key(PlayerKey::Home);
    EXPECT_EQ(s.Selected(), 0); // Title a
    s.Key(PlayerKey::Down);
    EXPECT_EQ(s.Selected(), 3); // Title e
    s.Key(PlayerKey::Down);
    EXPECT_EQ(s.Selected(), 2); // Title d, under Games
    // Enter and Space on a button do its action; Escape does nothing on the disc.
    s.Key(PlayerKey::Tab);
    EXPECT_EQ(s.Focus(), m.button);
    const PlayerEffects exit{{E::PlaySound, "D:\\Data\\click.wav", "", false}, {E::Exit, "", "", false}};
    EXPECT_EQ(s.Key(PlayerKey::Enter), exit);
    EXPECT_EQ(s.Key(PlayerKey::Space), exit);
    EXPECT_TRUE(s.Key(PlayerKey::Escape).empty());
    s.Key(PlayerKey::Tab);
    s.Key(PlayerKey::Tab);
    EXPECT_EQ(s.Focus(), m.list); // round again
    s.Key(PlayerKey::BackTab);
    EXPECT_EQ(s.Focus(), m.link);
    // A front end's own control took the focus: Tab goes on from there; a
    // control outside the tab order leaves the focus where it is.
    s.SetFocus(*m.tree);
    s.Key(PlayerKey::Tab);
    EXPECT_EQ(s.Focus(), m.button);
    s.SetFocus(m.doc.Window());
    EXPECT_EQ(s.Focus(), m.button);
    // Test Menu closes with Escape.
    m.files.escapeCloses = true;
    EXPECT_EQ(m.Session().Key(PlayerKey::Escape), (PlayerEffects{{E::Exit, "", "", false}}));
}

// The description boxes take their places in the tab order, both ways, and
// a long description scrolls by the keys; a click into one is where Tab goes
// on from.
TEST(MenuSession, DescriptionsAreReachedByTabAndScrollByKeys)
{
    Menu m;
    FormComponent* edit = m.doc.CreateControl("Edit", m.doc.Window(), 10, 80);
    FormComponent* memo = m.doc.CreateControl("Memo", m.doc.Window(), 10, 110);
    memo->SetBounds(10, 110, 120, 4 + 3 * 13); // three lines of the fixed measure's 13 pixels
    memo->SetString("ShowFileTitle", "Description");
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    m.store.Record(0).SetDescription(words + "\r\nlast");
    MenuSession s = m.Session();
    EXPECT_EQ(s.TabOrder(), (std::vector<const FormComponent*>{m.list, m.tree, m.button, m.link, edit, memo}));

    struct Step {
        PlayerKey key;
        const FormComponent* focus;
    };
    const Step steps[] = {
        {PlayerKey::BackTab, memo}, {PlayerKey::BackTab, edit}, {PlayerKey::BackTab, m.link},
        {PlayerKey::Tab, edit},     {PlayerKey::Tab, memo},     {PlayerKey::Tab, m.list},
    };
    for (const Step& step : steps) {
        s.Key(step.key);
        EXPECT_EQ(s.Focus(), step.focus) << (step.focus ? step.focus->Name() : "none");
    }
    // A click into the long description, then Tab: on to the first control.
    s.Click(*memo, 5, 5);
    EXPECT_EQ(s.Focus(), memo);
    s.Key(PlayerKey::BackTab);
    EXPECT_EQ(s.Focus(), edit);
    s.Click(*memo, 5, 5);

    // Scrolling: the lines are the wrapped description, "last" on its own.
    const std::vector<std::string> lines = s.DescriptionLines(*memo);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines.back(), "last");
    for (const std::string& line : lines)
        EXPECT_LE(m.measure.Width(SceneFontOf(memo->EffectiveFont()), line), 120 - 6) << line;
    const int page = s.VisibleRows(*memo);
    EXPECT_EQ(page, 3);
    const int last = int(lines.size()) - page;
    struct ScrollStep {
        PlayerKey key;
        int top;
    };
    const ScrollStep scrolls[] = {
        {PlayerKey::Down, 1},     {PlayerKey::PageDown, 1 + page}, {PlayerKey::End, last}, {PlayerKey::Down, last},
        {PlayerKey::PageUp, last - page}, {PlayerKey::Up, last - page - 1}, {PlayerKey::Home, 0}, {PlayerKey::Up, 0},
    };
    for (const ScrollStep& step : scrolls) {
        EXPECT_TRUE(s.Key(step.key).empty());
        EXPECT_EQ(s.TopRow(*memo), step.top);
        EXPECT_EQ(s.Selected(), 0) << "the keys of a description never change the selection";
    }
    // The scene shows the lines from the first visible one.
    s.Key(PlayerKey::PageDown);
    const MenuScene scene = MenuScene::Build(m.doc, m.measure, {false, false}, &s);
    const SceneControl& box = scene.controls[size_t(scene.FindControl(*memo))];
    std::vector<std::string> shown;
    for (int i = box.firstItem; i < box.endItem; ++i)
        if (scene.items[size_t(i)].kind == SceneItem::Text)
            shown.push_back(scene.items[size_t(i)].text);
    EXPECT_EQ(shown, std::vector<std::string>(lines.begin() + page, lines.begin() + 2 * page));
    // Another entry's description starts at its top.
    s.SelectRow(*m.list, 1);
    EXPECT_EQ(s.TopRow(*memo), 0);
}

// The rows of lists and trees follow one rule of the font, not the front
// end's text metrics: the designer, Test Menu and the disc show as many rows.
TEST(MenuScene, RowHeightsFollowTheFontWhateverTheFrontEndMeasures)
{
    class TallMeasure : public FixedTextMeasure {
    public:
        int Height(const SceneFont& font) const override { return FixedTextMeasure::Height(font) + 4; }
    };
    struct Case {
        int fontHeight; // Font.Height: negative is the character height in pixels
        int listRow, treeRow;
    };
    // The cell heights GDI gives for Western fonts: 13 for 11 pixels (MS Sans
    // Serif 8 pt), 14 for Arial at 12 pixels.
    const Case cases[] = {{-11, 13, 16}, {-12, 14, 16}, {-16, 19, 21}, {-1, 2, 16}};
    for (const Case& c : cases) {
        Menu m;
        for (int i = 0; i < 30; ++i)
            m.Add("n" + std::to_string(i), "", true);
        m.list->SetInt("Font.Height", c.fontHeight);
        m.tree->SetInt("Font.Height", c.fontHeight);
        EXPECT_EQ(ListRowHeight(*m.list), c.listRow) << c.fontHeight;
        EXPECT_EQ(TreeRowHeight(*m.tree), c.treeRow) << c.fontHeight;
        FixedTextMeasure fixed;
        TallMeasure tall;
        MenuSession a(m.doc, m.store, m.files, m.host, fixed), b(m.doc, m.store, m.files, m.host, tall);
        EXPECT_EQ(a.VisibleRows(*m.list), b.VisibleRows(*m.list));
        const auto rowTops = [&m](const MenuSession& s, const TextMeasure& measure) {
            const MenuScene scene = MenuScene::Build(m.doc, measure, {false, false}, &s);
            std::vector<int> tops;
            for (const SceneControl& control : scene.controls)
                if (control.component == m.list || control.component == m.tree)
                    for (int i = control.firstItem; i < control.endItem; ++i)
                        if (scene.items[size_t(i)].kind == SceneItem::Text)
                            tops.push_back(scene.items[size_t(i)].rect.y);
            return tops;
        };
        EXPECT_EQ(rowTops(a, fixed), rowTops(b, tall)) << c.fontHeight;
    }
}

TEST(MenuScene, WrapTextBreaksBetweenWordsAndAtLineBreaks)
{
    FixedTextMeasure measure; // 11 pixels: every character 6 wide
    const SceneFont font;
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 60, {""}},
        {"one two three", 60, {"one two", "three"}},
        {"one two three", 600, {"one two three"}},
        {"a\nb\n\nc", 60, {"a", "b", "", "c"}},
        {"unbreakable-long-word x", 30, {"unbreakable-long-word", "x"}},
        {"ab   cd", 24, {"ab", "cd"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(measure, font, c.text, c.width), c.lines) << c.text;
}

TEST(MenuSession, ListScrollsToKeepTheSelectionInView)
{
    Menu m;
    for (int i = 0; i < 20; ++i)
        m.Add("n" + std::to_string(i), "", true);
    MenuSession s = m.Session();
    const int visible = s.VisibleRows(*m.list);
    EXPECT_EQ(visible, (60 - 4) / s.RowHeight(*m.list));
    for (int i = 0; i < visible; ++i)
        s.Key(PlayerKey::Down);
    EXPECT_EQ(s.Selected(), visible);
    EXPECT_EQ(s.TopRow(*m.list), 1);
    s.Key(PlayerKey::Home);
    EXPECT_EQ(s.TopRow(*m.list), 0);
    s.Scroll(*m.list, 1000);
    EXPECT_EQ(s.TopRow(*m.list), s.RowCount(*m.list) - visible);
    s.Scroll(*m.list, -1000);
    EXPECT_EQ(s.TopRow(*m.list), 0);
    // A double click runs the row it selects.
    const int h = s.RowHeight(*m.list);
    EXPECT_EQ(s.DoubleClick(*m.list, 10, 2 + h),
              (PlayerEffects{{E::PlaySound, "D:\\Data\\tick.wav", "", false},
                             {E::RunFile, "D:\\Programs\\c.exe", "", false}}));
}

// A list or tree far taller than the window (a menu file may say so) builds
// only the rows the window can show, and its keys do not overflow.
TEST(MenuSession, BoxTallerThanTheWindowBuildsOnlyTheRowsThatShow)
{
    Menu m;
    for (int i = 0; i < 3000; ++i)
        m.Add("n" + std::to_string(i), "C" + std::to_string(i), true);
    m.list->SetBounds(10, 10, 100, 2147483647);
    m.tree->SetBounds(120, -1000, 100, 2147483647);
    m.list->SetInt("Font.Height", -1);
    m.tree->SetInt("Font.Height", -1);
    MenuSession s = m.Session();
    const MenuScene scene = MenuScene::Build(m.doc, m.measure, {false, false}, &s);
    const int shown = scene.window.client.h / s.RowHeight(*m.list) + 2;
    for (const SceneControl& c : scene.controls) {
        if (c.component != m.list && c.component != m.tree)
            continue;
        int texts = 0;
        for (int i = c.firstItem; i < c.endItem; ++i)
            texts += scene.items[size_t(i)].kind == SceneItem::Text;
        EXPECT_GT(texts, 0) << c.name;
        EXPECT_LE(texts, shown) << c.name;
    }
    // Every entry fits in one page: Page Down goes to the last, Page Up back.
    s.SetFocus(*m.tree);
    s.Key(PlayerKey::PageDown);
    EXPECT_EQ(s.Selected(), s.TreeRowEntries().back());  // "c", without a category, comes last
    s.Key(PlayerKey::PageUp);
    EXPECT_EQ(s.Selected(), 0);
    s.SetFocus(*m.list);
    s.Key(PlayerKey::PageDown);
    EXPECT_EQ(s.Selected(), int(s.Included().size()) - 1);
}

TEST(MenuSession, DiscFilesThatAreMissingOrDamagedEndTheSessionWithAMessage)
{
    test::TempDir dir;
    MenuDocument doc;
    DataStore store;
    std::string message;
    // First which file and what the disc's user can do, then the details.
    const std::string advice = ". Clean the disc and insert it again; if this message comes back, ask the disc's "
                               "maker for a new copy.\r\n\r\nDetails: ";
    EXPECT_FALSE(LoadDiscMenu(dir.path(), doc, store, message));
    EXPECT_EQ(message, "The menu cannot open: its file Menu.cfg is missing or cannot be read" + advice +
                           (dir.path() / "Menu.cfg").string() + ": the file is missing or cannot be opened.");

    test::writeFile(dir.path() / "Menu.cfg", ComposeMenuForm(MenuDocument()));
    EXPECT_FALSE(LoadDiscMenu(dir.path(), doc, store, message));
    EXPECT_EQ(message, "The menu cannot open: its file data.cdc is missing or cannot be read" + advice +
                           (dir.path() / "data.cdc").string() + ": Unable to open DataStore file.");

    DataStore good;
    good.AddRecord("C:\\a.exe", "..\\a.exe", "A", "", "", true, "", false, "", "");
    ASSERT_TRUE(good.Save(dir.path() / "data.cdc"));
    EXPECT_TRUE(LoadDiscMenu(dir.path(), doc, store, message)) << message;
    EXPECT_EQ(store.Count(), 1);

    std::string broken = ComposeMenuForm(MenuDocument());
    broken.resize(broken.size() / 2);
    test::writeFile(dir.path() / "Menu.cfg", broken);
    MenuDocument doc2;
    DataStore store2;
    EXPECT_FALSE(LoadDiscMenu(dir.path(), doc2, store2, message));
    const std::string menuDetails = "The menu cannot open: its file Menu.cfg is damaged" + advice +
                                    (dir.path() / "Menu.cfg").string() + ": ";
    EXPECT_EQ(message.substr(0, menuDetails.size()), menuDetails);
    EXPECT_GT(message.size(), menuDetails.size()) << "the reader's own reason follows";

    test::writeFile(dir.path() / "Menu.cfg", ComposeMenuForm(MenuDocument()));
    test::writeFile(dir.path() / "data.cdc", "not a catalogue");
    EXPECT_FALSE(LoadDiscMenu(dir.path(), doc2, store2, message));
    EXPECT_EQ(message.rfind("The menu cannot open: its file data.cdc is damaged" + advice, 0), 0u) << message;
}

// Files too large to hold are refused before they are read, naming the file.
TEST(MenuSession, DiscFilesTooLargeEndTheSessionWithAMessage)
{
    test::TempDir dir;
    DataStore good;
    good.AddRecord("C:\\a.exe", "..\\a.exe", "A", "", "", true, "", false, "", "");
    ASSERT_TRUE(good.Save(dir.path() / "data.cdc"));
    test::writeFile(dir.path() / "Menu.cfg", ComposeMenuForm(MenuDocument()));
    // Sparse files: their size costs no disk.
    std::filesystem::resize_file(dir.path() / "Menu.cfg", MaxMenuFileBytes + 1);
    MenuDocument doc;
    DataStore store;
    std::string message;
    EXPECT_FALSE(LoadDiscMenu(dir.path(), doc, store, message));
    const std::string advice = ". Clean the disc and insert it again; if this message comes back, ask the disc's "
                               "maker for a new copy.\r\n\r\nDetails: ";
    EXPECT_EQ(message, "The menu cannot open: its file Menu.cfg is damaged" + advice + (dir.path() / "Menu.cfg").string() +
                           ": the file is larger than 64 MiB, more than a menu window file holds.");

    test::writeFile(dir.path() / "Menu.cfg", ComposeMenuForm(MenuDocument()));
    std::filesystem::resize_file(dir.path() / "data.cdc", MaxCatalogueBytes + 1);
    EXPECT_FALSE(LoadDiscMenu(dir.path(), doc, store, message));
    const std::string catalogue = (dir.path() / "data.cdc").string();
    EXPECT_EQ(message, "The menu cannot open: its file data.cdc is damaged" + advice + catalogue + ": The catalogue " +
                           catalogue + " is larger than 256 MiB, more than a catalogue can hold.");
}

TEST(MenuSession, OurPlayerIsKnownByItsVersionInformation)
{
    EXPECT_TRUE(IsMenuPlayerExe(CORVANE_PLAYER_PROBE));
    EXPECT_FALSE(IsMenuPlayerExe(CORVANE_VERSION_PROBE)); // another product
    test::TempDir dir;
    test::writeFile(dir.path() / "Menu.exe", "Menu player stand-in\r\n");
    EXPECT_FALSE(IsMenuPlayerExe((dir.path() / "Menu.exe").string()));
    EXPECT_FALSE(IsMenuPlayerExe((dir.path() / "none.exe").string()));
}

} // namespace
