// The disc's menu player run under wine: discs made by the core's writers and
// by the real build, clicked and typed at with xdotool, checked through the
// player's event log and the files the recording program writes.
#include "player_fixture.h"
#include "zip_writer.h"

#include "core/designer/menu_controls.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdlib>
#include <thread>

namespace corvane::playertest {
namespace {

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

// A zip of deflated entries ("name/" with no data: a folder).
std::string Zip(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<test::ZipTestEntry> entries;
    for (const auto& [name, data] : files) {
        test::ZipTestEntry e;
        e.name = name;
        e.data = data;
        if (!name.empty() && name.back() == '/')
            e.method = 0;
        entries.push_back(e);
    }
    return test::MakeZip(entries);
}

std::string Lines(const std::vector<PlayerEvent>& events)
{
    std::string text;
    for (const PlayerEvent& e : events)
        text += e.Line() + "\n";
    return text;
}

// ---- each action of buttons and hyperlinks ------------------------------------

struct ActionCase {
    const char* name;
    const char* kind;     // "Button" or "HyperLink"
    int action;
    int specificFile;     // for Execute a Specific File
    const char* url;      // for Launch Browser
    bool selectSecond;    // click the list's second row before (the first is selected at start)
    bool noEntries;       // a catalogue without entries: nothing is selected
    // What follows the "action" line, before the Exit button's own "action":
    // kinds and the tail of the first field ("" = anything).
    std::vector<std::pair<std::string, std::string>> effects;
    const char* recorded; // file name the recording program saw itself as, "" for none
};

void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class PlayerActions : public PlayerFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PlayerActions, ClickShowsItsEffectInTheLog)
{
    const ActionCase& c = GetParam();
    const fs::path disc = scratch_.Path() / "disc";
    DiscMenu menu;
    menu.Add("List", 10, 10, 200, 120);
    FormComponent& control = c.kind == std::string("HyperLink") ? menu.Add("HyperLink", 230, 10, 150, 20)
                                                                : menu.Add("Button", 230, 10, 120, 27);
    control.SetString("Caption", "Do it");
    control.SetInt("DoAction", c.action);
    control.SetInt("SpecificFile", c.specificFile);
    control.SetString("URL", c.url);
    FormComponent& exit = menu.Button("Exit", ActionExit, 230, 250);
    if (!c.noEntries) {
        menu.Entry("First program", "Programs\\first.exe");
        menu.Entry("Second program", "Programs\\second.exe");
        PutProgram(disc, "Programs\\first.exe");
        PutProgram(disc, "Programs\\second.exe");
    }
    std::string reason;
    ASSERT_TRUE(menu.WriteDisc(disc, reason)) << reason;
    ASSERT_TRUE(Start(disc));

    if (c.selectSecond) {
        // Rows are 13 to 20 pixels high in any of the fonts wine may use.
        ClickInControl(menu.doc.Window().Controls()[0]->Name(), 8, 24);
        const auto select = Next("select");
        ASSERT_TRUE(select);
        EXPECT_EQ(select->Field(0), "1");
        EXPECT_EQ(select->Field(1), "Second program");
    }
    ClickControl(control.Name());
    const auto action = Next("action");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Field(0), control.Name());
    EXPECT_EQ(action->Field(1), std::to_string(c.action));
    const size_t after = cursor_;
    if (c.action != ActionExit) {
        ClickControl(exit.Name());
        Next("exit");
    } else {
        Next("exit");
    }
    EXPECT_TRUE(program_.Wait(std::chrono::seconds(30))) << "the player did not end";

    // Everything between the click's action and the Exit button's.
    std::vector<PlayerEvent> effects;
    for (const PlayerEvent& e : EventsFrom(after)) {
        if (e.kind == "action" || e.kind == "exit")
            break;
        // Where the keyboard focus went is no effect of the action.
        if (e.kind != "focus")
            effects.push_back(e);
    }
    ASSERT_EQ(effects.size(), c.effects.size()) << Lines(effects);
    for (size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i].kind, c.effects[i].first) << Lines(effects);
        EXPECT_TRUE(EndsWith(effects[i].Field(0), c.effects[i].second))
            << effects[i].Line() << " should end with " << c.effects[i].second;
    }
    if (*c.recorded) {
        const std::vector<std::string> record = WaitForRecord();
        ASSERT_FALSE(record.empty());
        EXPECT_TRUE(EndsWith(record[0], c.recorded)) << record[0];
    } else {
        EXPECT_TRUE(RecordLines().empty()) << "something ran";
    }
}

const ActionCase ActionCases[] = {
    {"DoNothing", "Button", ActionDoNothing, 0, "", true, false, {}, ""},
    {"RunSelected", "Button", ActionExecuteSelectedFile, 0, "", true, false, {{"run", "second.exe"}}, "second.exe"},
    {"RunFirstSelectedAtStart", "Button", ActionExecuteSelectedFile, 0, "", false, false, {{"run", "first.exe"}},
     "first.exe"},
    {"RunWithoutEntries", "Button", ActionExecuteSelectedFile, 0, "", false, true,
     {{"message", "This menu lists no files."}}, ""},
    {"BrowseSelected", "Button", ActionBrowse, 0, "", true, false, {{"browse", "Programs\\"}}, ""},
    {"Exit", "Button", ActionExit, 0, "", false, false, {}, ""},
    {"SpecificFile", "Button", ActionExecuteSpecificFile, 1, "", false, false, {{"run", "second.exe"}}, "second.exe"},
    {"SpecificFileMissing", "Button", ActionExecuteSpecificFile, 7, "", false, false,
     {{"message", "This menu has no file number 8."}}, ""},
    {"LaunchBrowser", "Button", ActionLaunchBrowser, 0, "http://www.example.com/", false, false,
     {{"url", "http://www.example.com/"}}, ""},
    {"RefusedAddress", "Button", ActionLaunchBrowser, 0, "file:///C:/boot.ini", false, false,
     {{"message", "This address cannot be opened: file:///C:/boot.ini"}}, ""},
    {"LinkRunsSpecificFile", "HyperLink", ActionExecuteSpecificFile, 0, "", false, false, {{"run", "first.exe"}},
     "first.exe"},
};

INSTANTIATE_TEST_SUITE_P(Scenario, PlayerActions, ::testing::ValuesIn(ActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- entries, archives, damaged files, the tree and the keyboard ----------------

class PlayerScenario : public PlayerFixture {
protected:
    // A list, a Run and an Exit button over the entries.
    DiscMenu& ListMenu()
    {
        list_ = &menu_.Add("List", 10, 10, 200, 120);
        run_ = &menu_.Button("&Run", ActionExecuteSelectedFile, 230, 10);
        exit_ = &menu_.Button("E&xit", ActionExit, 230, 250);
        return menu_;
    }
    void WriteAndStart()
    {
        std::string reason;
        ASSERT_TRUE(menu_.WriteDisc(disc_, reason)) << reason;
        ASSERT_TRUE(Start(disc_));
    }
    // Runs the list's first entry, selected at start.
    void SelectFirstAndRun()
    {
        ClickControl(run_->Name());
        Next("action");
    }
    // Every file below the folder, relative to it.
    static std::vector<std::string> FilesBelow(const fs::path& folder)
    {
        std::vector<std::string> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file())
                files.push_back(fs::relative(it->path(), folder).generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path disc_ = scratch_.Path() / "disc";
    DiscMenu menu_;
    FormComponent* list_ = nullptr;
    FormComponent* run_ = nullptr;
    FormComponent* exit_ = nullptr;
};

TEST_F(PlayerScenario, ZipEntryIsExtractedAndItsSetupRuns)
{
    ListMenu();
    menu_.Entry("Packed program", "Programs\\pack.zip");
    menu_.store.SetHasZipSupport(true);
    const std::string setup = ReadWholeFile(build_.Record());
    const std::string readme = "Read me first.\r\n";
    ASSERT_TRUE(WriteFileBytes(disc_ / "Programs" / "pack.zip",
                               Zip({{"readme.txt", readme}, {"bin/", ""}, {"bin/tool.dat", "tool"}, {"setup.exe", setup}})));
    WriteAndStart();
    SelectFirstAndRun();

    const auto extract = Next("extract");
    ASSERT_TRUE(extract);
    EXPECT_TRUE(EndsWith(extract->Field(0), "pack.zip")) << extract->Line();
    const fs::path folder = HostPath(extract->Field(1));
    EXPECT_EQ(FilesBelow(folder), (std::vector<std::string>{"bin/tool.dat", "readme.txt", "setup.exe"}));
    EXPECT_EQ(ReadWholeFile(folder / "readme.txt"), readme);
    EXPECT_TRUE(ReadWholeFile(folder / "setup.exe") == setup) << "setup.exe differs from the archive's";
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(EndsWith(run->Field(0), "\\setup.exe")) << run->Line();
    const std::vector<std::string> record = WaitForRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(HostPath(record[0]), fs::canonical(folder / "setup.exe"));
    ExitWith(exit_->Name());
}

// Closing the menu while an installer it started from a zip still runs
// leaves the installer its data; the next menu removes the folder once the
// installer has ended.
TEST_F(PlayerScenario, ExtractionFolderStaysWhileItsInstallerRuns)
{
    ListMenu();
    menu_.Entry("Setup", "Programs\\setup.zip");
    menu_.store.SetHasZipSupport(true);
    ASSERT_TRUE(WriteFileBytes(disc_ / "Programs" / "setup.zip",
                               Zip({{"setup.exe", ReadWholeFile(build_.Record())}, {"data/core.dat", "core data"}})));
    const fs::path release = scratch_.Path() / "release";
    extraEnv_["CORVANE_RECORD_HOLD"] = WinePath(release);
    extraEnv_["CORVANE_RECORD_READ"] = "data\\core.dat";
    WriteAndStart();
    SelectFirstAndRun();
    const auto extract = Next("extract");
    ASSERT_TRUE(extract);
    ASSERT_EQ(extract->Field(2), "ok") << extract->Line();
    const fs::path folder = HostPath(extract->Field(1));
    ASSERT_FALSE(WaitForRecord().empty()) << "the setup did not start";
    // Exit while the setup waits: its folder stays.
    ExitWith(exit_->Name());
    EXPECT_TRUE(fs::exists(folder / "data" / "core.dat"));
    // The setup reads its data after the menu has gone.
    ASSERT_TRUE(WriteFileBytes(release, "go"));
    std::vector<std::string> lines;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
        lines = RecordLines();
        if (!lines.empty() && lines.back().rfind("read: ", 0) == 0)
            break;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "read: core data");
    // A later menu removes the folder once the setup has ended (it may
    // still be ending: a few starts at most).
    extraEnv_.clear();
    bool removed = false;
    for (int start = 0; start < 5 && !removed; ++start) {
        ASSERT_TRUE(Start(disc_));
        ExitWith(exit_->Name());
        removed = !fs::exists(folder);
    }
    EXPECT_TRUE(removed) << folder;
    EXPECT_FALSE(fs::exists(folder.string() + ".run"));
}

// Names that climb out of the extraction folder, in the forms archives
// carry; and, as the control, a name that stays inside.
struct HostileCase {
    const char* name;
    const char* entry;
    bool refused = true;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class PlayerHostileZip : public PlayerScenario, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(PlayerHostileZip, NothingIsWrittenOutsideTheFolder)
{
    ListMenu();
    menu_.Entry("Hostile", "Programs\\hostile.zip");
    menu_.store.SetHasZipSupport(true);
    ASSERT_TRUE(WriteFileBytes(disc_ / "Programs" / "hostile.zip",
                               Zip({{"readme.txt", "harmless"}, {GetParam().entry, "escaped"},
                                    {"setup.exe", ReadWholeFile(build_.Record())}})));
    std::string reason;
    ASSERT_TRUE(menu_.WriteDisc(disc_, reason)) << reason;
    // Where a climb could land: the prefix's drive C: and our own folders.
    const fs::path driveC = HostPath("C:\\");
    const std::vector<std::string> driveBefore = FilesBelow(driveC);
    const std::vector<std::string> scratchBefore = FilesBelow(scratch_.Path());
    ASSERT_TRUE(Start(disc_));
    SelectFirstAndRun();

    const auto extract = Next("extract");
    ASSERT_TRUE(extract);
    if (!GetParam().refused) {
        EXPECT_EQ(extract->Field(2), "ok") << extract->Line();
        EXPECT_EQ(ReadWholeFile(HostPath(extract->Field(1)) / "docs" / "escaped.txt"), "escaped");
        EXPECT_FALSE(WaitForRecord().empty()) << "the setup did not run";
        ExitWith(exit_->Name());
        return;
    }
    EXPECT_NE(extract->Field(2), "ok") << extract->Line();
    ExitWith(exit_->Name());
    // The archive is refused: its setup does not run, and the climbing entry
    // is nowhere, inside the folder or out of it.
    EXPECT_TRUE(RecordLines().empty()) << "the setup of a refused archive ran";
    for (const auto& [root, before] : {std::pair{driveC, driveBefore}, std::pair{scratch_.Path(), scratchBefore}})
        for (const std::string& f : FilesBelow(root)) {
            if (!std::binary_search(before.begin(), before.end(), f)) {
                EXPECT_NE(ReadWholeFile(root / f), "escaped") << "written: " << root / f;
            }
        }
    const std::vector<std::string> disc = FilesBelow(disc_);
    EXPECT_TRUE(std::none_of(disc.begin(), disc.end(), [](const std::string& f) { return f.find("escaped") != std::string::npos; }));
}

const HostileCase HostileCases[] = {
    {"ParentFolder", "../escaped.txt"},
    {"ParentFolderBackslash", "..\\escaped.txt"},
    {"DeepClimb", "bin/../../../escaped.txt"},
    {"RootedPath", "/escaped.txt"},
    {"DrivePath", "C:\\escaped.txt"},
    {"InsideIsExtracted", "docs/escaped.txt", false},
};

INSTANTIATE_TEST_SUITE_P(Scenario, PlayerHostileZip, ::testing::ValuesIn(HostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The test double of UNRAR.dll knows a few archives by file name: a good
// one, and one whose second entry climbs out with "..". What it writes must
// stay inside the player's extraction folder.
struct RarCase {
    const char* archive;
    std::vector<std::string> extracted; // files below the folder afterwards
    bool runsSetup;
};

void PrintTo(const RarCase& c, std::ostream* out) { *out << c.archive; }

class PlayerRar : public PlayerScenario, public ::testing::WithParamInterface<RarCase> {};

TEST_P(PlayerRar, EntryIsExtractedThroughTheLibraryInsideItsFolder)
{
    const RarCase& c = GetParam();
    ASSERT_TRUE(fs::exists(build_.Unrar())) << build_.Unrar();
    ListMenu();
    menu_.Entry("Packed program", std::string("Programs\\") + c.archive);
    menu_.store.SetHasRarSupport(true);
    // The double reads no archive; the file only has to be there.
    ASSERT_TRUE(WriteFileBytes(disc_ / "Programs" / c.archive, "Rar!\x1a\x07\x00"));
    std::string reason;
    ASSERT_TRUE(menu_.WriteDisc(disc_, reason)) << reason;
    const fs::path driveC = HostPath("C:\\");
    const std::vector<std::string> driveBefore = FilesBelow(driveC);
    ASSERT_TRUE(Start(disc_));
    SelectFirstAndRun();

    const auto extract = Next("extract");
    ASSERT_TRUE(extract);
    EXPECT_TRUE(EndsWith(extract->Field(0), c.archive)) << extract->Line();
    if (c.runsSetup) {
        ASSERT_FALSE(extract->Field(1).empty()) << extract->Line();
        EXPECT_EQ(extract->Field(2), "ok");
        const fs::path folder = HostPath(extract->Field(1));
        EXPECT_EQ(FilesBelow(folder), c.extracted);
        EXPECT_EQ(ReadWholeFile(folder / "docs" / "readme.txt"), "Read me first.\r\n");
        const auto run = Next("run");
        ASSERT_TRUE(run);
        EXPECT_EQ(HostPath(run->Field(0)), folder / "setup.exe") << run->Line();
    } else {
        EXPECT_NE(extract->Field(2), "ok") << extract->Line();
    }
    ExitWith(exit_->Name());
    // Nothing the archive holds lands outside: its climbing entry says "evil".
    for (const std::string& f : FilesBelow(driveC)) {
        if (!std::binary_search(driveBefore.begin(), driveBefore.end(), f)) {
            EXPECT_NE(ReadWholeFile(driveC / f), "evil") << "written: " << driveC / f;
        }
    }
    EXPECT_FALSE(fs::exists(disc_ / "Programs" / "evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(Scenario, PlayerRar,
                         ::testing::Values(RarCase{"good.rar", {"docs/readme.txt", "docs/sub/deep.txt", "setup.exe"}, true},
                                           RarCase{"evil.rar", {}, false}),
                         [](const auto& info) { return std::string(info.param.archive).substr(0, 4); });

TEST_F(PlayerScenario, MissingEntryFileIsReported)
{
    ListMenu();
    menu_.Entry("Gone", "Programs\\gone.exe");
    WriteAndStart();
    SelectFirstAndRun();
    const auto message = Next("message");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Field(0).rfind("This file is not on the disc: ", 0), 0u) << message->Line();
    EXPECT_TRUE(EndsWith(message->Field(0), "Programs\\gone.exe")) << message->Line();
    ExitWith(exit_->Name());
    EXPECT_TRUE(RecordLines().empty());
}

// A program that Windows cannot start: the message names it (no raw "%1" of
// the system's text) and shows the error icon.
TEST_F(PlayerScenario, ProgramThatCannotStartIsNamed)
{
    ListMenu();
    menu_.Entry("Broken", "Programs\\broken.exe");
    ASSERT_TRUE(WriteFileBytes(disc_ / "Programs" / "broken.exe", "MZ this is no program at all"));
    WriteAndStart();
    SelectFirstAndRun();
    const auto message = Next("message");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Field(0).rfind("Unable to open ", 0), 0u) << message->Line();
    EXPECT_NE(message->Field(0).find("Programs\\broken.exe: "), std::string::npos) << message->Line();
    EXPECT_EQ(message->Field(0).find('%'), std::string::npos) << message->Line();
    EXPECT_EQ(message->Field(1), "error") << message->Line();
    ExitWith(exit_->Name());
}

// A data file that does not read: the player says which and ends without a window.
struct DamageCase {
    const char* name;
    const char* file; // below Data
    size_t keep;      // bytes kept of the file (npos: replaced by garbage)
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class PlayerDamagedData : public PlayerScenario, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlayerDamagedData, PlayerNamesTheFileAndEnds)
{
    const DamageCase& c = GetParam();
    ListMenu();
    menu_.Entry("First", "Programs\\first.exe");
    std::string reason;
    ASSERT_TRUE(menu_.WriteDisc(disc_, reason)) << reason;
    const fs::path file = disc_ / "Data" / c.file;
    const std::string bytes = ReadWholeFile(file);
    if (c.keep == std::string::npos)
        ASSERT_TRUE(WriteFileBytes(file, "\x01\x02 not a menu \xff\r\n"));
    else if (c.keep == 0)
        fs::remove(file);
    else
        ASSERT_TRUE(WriteFileBytes(file, bytes.substr(0, std::min(c.keep, bytes.size() / 2))));

    const std::vector<PlayerEvent> events = RunUntilEnd(disc_);
    const auto message = std::find_if(events.begin(), events.end(), [](const PlayerEvent& e) { return e.kind == "message"; });
    ASSERT_NE(message, events.end()) << Lines(events);
    EXPECT_NE(message->Field(0).find(c.file), std::string::npos) << message->Line();
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const PlayerEvent& e) { return e.kind == "ready"; }))
        << Lines(events);
}

const DamageCase DamageCases[] = {
    {"MenuCut", "Menu.cfg", 400},
    {"MenuGarbage", "Menu.cfg", std::string::npos},
    {"MenuMissing", "Menu.cfg", 0},
    {"CatalogueCut", "data.cdc", 40},
    {"CatalogueMissing", "data.cdc", 0},
};

INSTANTIATE_TEST_SUITE_P(Scenario, PlayerDamagedData, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerScenario, CategoryTreeSelectsAndRunsAnEntry)
{
    FormComponent& tree = menu_.Add("TreeView", 10, 10, 200, 200);
    run_ = &menu_.Button("&Run", ActionExecuteSelectedFile, 230, 10);
    exit_ = &menu_.Button("E&xit", ActionExit, 230, 250);
    menu_.store.SetHasCategories(true);
    menu_.Entry("Editor", "Programs\\editor.exe", "Tools");
    menu_.Entry("Chess", "Programs\\chess.exe", "Games");
    menu_.Entry("Viewer", "Programs\\viewer.exe", "Tools");
    PutProgram(disc_, "Programs\\viewer.exe");
    WriteAndStart();
    // The tree starts at its top.
    const auto top = Next("treetop");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Field(1), "Tools") << top->Line();
    // Rows: Tools, Editor, Viewer, Games, Chess; Editor is selected at
    // start. A click on the category row, then the keyboard walks down.
    ClickInControl(tree.Name(), 30, 6);
    PointAt(300, 150);
    Keys({"Down", "Down"});
    const auto select = Next("select");
    ASSERT_TRUE(select);
    EXPECT_EQ(select->Field(0), "2"); // the third entry of the catalogue
    EXPECT_EQ(select->Field(1), "Viewer");
    ClickControl(run_->Name());
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(EndsWith(run->Field(0), "Programs\\viewer.exe")) << run->Line();
    const std::vector<std::string> record = WaitForRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_TRUE(EndsWith(record[0], "viewer.exe")) << record[0];
    ExitWith(exit_->Name());
}

// The tree's selected entry stays in the highlight colours when the focus
// moves on, so it stays readable.
TEST_F(PlayerScenario, TreeSelectionStaysReadableWithoutTheFocus)
{
    FormComponent& tree = menu_.Add("TreeView", 10, 10, 200, 200);
    run_ = &menu_.Button("&Run", ActionExecuteSelectedFile, 230, 10);
    exit_ = &menu_.Button("E&xit", ActionExit, 230, 250);
    menu_.store.SetHasCategories(true);
    menu_.Entry("Editor", "Programs\\editor.exe", "Tools");
    menu_.Entry("Viewer", "Programs\\viewer.exe", "Tools");
    WriteAndStart();
    PointAt(400, 150);
    Keys({"Tab"});
    const auto focus = Next("focus");
    ASSERT_TRUE(focus);
    ASSERT_EQ(focus->Field(0), run_->Name());
    const auto geometry = Control(tree.Name());
    ASSERT_TRUE(geometry);
    // The selected row ("Editor", below "Tools") in the highlight's navy,
    // with light text on it; wine hands the drawing over a little later.
    const fs::path shot = scratch_.Path() / "tree.png";
    int navy = 0, light = 0;
    for (int attempt = 0; attempt < 50 && (navy < 40 || light < 5); ++attempt) {
        if (attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(Screenshot(display_->Name(), client_.left + geometry->left, client_.top + geometry->top,
                               geometry->width, geometry->height, shot));
        const QImage image = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
        navy = light = 0;
        int top = image.height(), bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 0x20 && qGreen(p) < 0x20 && qBlue(p) > 0x60) {
                    ++navy;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        // Light pixels inside the highlight: its text.
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (qGray(image.pixel(x, y)) > 0xC0)
                    ++light;
    }
    EXPECT_GE(navy, 40) << "the selected entry shows no highlight without the focus";
    EXPECT_GE(light, 5) << "no light text on the highlight";
    ExitWith(exit_->Name());
}

// The template with a category tree, built by the build: its first row shows.
TEST_F(PlayerScenario, TemplateTreeStartsAtItsTop)
{
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), "Categories", {"setup.exe", "tools.exe"}, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    ASSERT_TRUE(Start(disc));
    const auto top = Next("treetop");
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->Field(2).empty()) << top->Line();
    EXPECT_EQ(top->Field(1), top->Field(2)) << "the first visible row is not the first row: " << top->Line();
}

TEST_F(PlayerScenario, KeyboardReachesAButtonWithTabAndPressesItWithEnter)
{
    ListMenu();
    menu_.Entry("First program", "Programs\\first.exe");
    menu_.Entry("Second program", "Programs\\second.exe");
    PutProgram(disc_, "Programs\\second.exe");
    WriteAndStart();
    // The keys go to the window under the pointer: rest it on a blank spot.
    PointAt(400, 150);
    // The list has the focus first: Down selects the second entry, Tab moves
    // to Run, Enter presses it.
    Keys({"Down", "Tab", "Return"});
    const auto select = Next("select");
    ASSERT_TRUE(select);
    EXPECT_EQ(select->Field(1), "Second program");
    const auto action = Next("action");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Field(0), run_->Name());
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(EndsWith(run->Field(0), "second.exe")) << run->Line();
    EXPECT_FALSE(WaitForRecord().empty());
    // Tab on to Exit and press it with the space bar.
    Keys({"Tab", "space"});
    Next("exit");
    EXPECT_TRUE(program_.Wait(std::chrono::seconds(30)));
}

// Tab walks the menu's tab order across the painted buttons and the system's
// lists and description boxes, in both directions; a click into the long
// description is where Tab goes on from; its keys scroll it.
TEST_F(PlayerScenario, TabReachesTheDescriptionsBothWaysAndTheKeysScrollTheLongOne)
{
    list_ = &menu_.Add("List", 10, 10, 200, 120);
    FormComponent& edit = menu_.Add("Edit", 10, 140, 200, 21);
    FormComponent& memo = menu_.Add("Memo", 10, 170, 200, 60);
    memo.SetString("ShowFileTitle", "Description");
    run_ = &menu_.Button("&Run", ActionExecuteSelectedFile, 230, 10);
    exit_ = &menu_.Button("E&xit", ActionExit, 230, 250);
    std::string description;
    for (int i = 1; i <= 40; ++i)
        description += "Line " + std::to_string(i) + "\r\n";
    menu_.Entry("First program", "Programs\\first.exe", "", description);
    WriteAndStart();
    PointAt(400, 150);
    struct Step {
        const char* key;
        std::string focus;
    };
    const Step steps[] = {
        {"Tab", edit.Name()},       {"Tab", memo.Name()},       {"Tab", run_->Name()}, {"Tab", exit_->Name()},
        {"Tab", list_->Name()},     {"shift+Tab", exit_->Name()}, {"shift+Tab", run_->Name()},
        {"shift+Tab", memo.Name()}, {"shift+Tab", edit.Name()},
    };
    for (const Step& step : steps) {
        Keys({step.key});
        const auto focus = Next("focus");
        ASSERT_TRUE(focus) << "after " << step.key;
        EXPECT_EQ(focus->Field(0), step.focus) << "after " << step.key;
    }
    // The long description has the focus after a click into it, and scrolls
    // by the keys.
    ClickInControl(memo.Name(), 20, 10);
    const auto clicked = Next("focus");
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->Field(0), memo.Name());
    PointAt(400, 150);
    Keys({"Next"});
    const auto scrolled = Next("scroll");
    ASSERT_TRUE(scrolled);
    EXPECT_EQ(scrolled->Field(0), memo.Name());
    EXPECT_GT(std::atoi(scrolled->Field(1).c_str()), 0) << scrolled->Line();
    Keys({"Tab"});
    const auto after = Next("focus");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Field(0), run_->Name()) << "Tab after a click into the long description";
    ExitWith(exit_->Name());
}

TEST_F(PlayerScenario, SoundsPlayAndAltWithTheUnderlinedLetterPressesAButton)
{
    ListMenu();
    menu_.doc.Window().SetString("SoundFile", "C:\\Sounds\\intro.wav");
    menu_.doc.Window().SetBool("RepeatSoundFile", true);
    run_->SetString("SoundFile", "C:\\Sounds\\click.wav");
    menu_.Entry("First program", "Programs\\first.exe");
    PutProgram(disc_, "Programs\\first.exe");
    WriteAndStart();
    // The window's sound plays from the disc's data folder when it opens.
    const auto intro = Next("sound");
    ASSERT_TRUE(intro);
    EXPECT_TRUE(EndsWith(intro->Field(0), "Data\\intro.wav")) << intro->Line();
    PointAt(400, 150);
    Keys({"alt+r"});
    const auto action = Next("action");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Field(0), run_->Name());
    const auto click = Next("sound");
    ASSERT_TRUE(click);
    EXPECT_TRUE(EndsWith(click->Field(0), "Data\\click.wav")) << click->Line();
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(EndsWith(run->Field(0), "first.exe")) << run->Line();
    EXPECT_FALSE(WaitForRecord().empty());
    Keys({"alt+x"});
    Next("exit");
    EXPECT_TRUE(program_.Wait(std::chrono::seconds(30)));
}

// Escape ends the menu as its Exit button does (a borderless or skinned
// window has no close box).
TEST_F(PlayerScenario, EscapeClosesTheMenu)
{
    ListMenu();
    menu_.Entry("First program", "Programs\\first.exe");
    WriteAndStart();
    PointAt(400, 150);
    Keys({"Escape"});
    Next("exit");
    EXPECT_TRUE(program_.Wait(std::chrono::seconds(30))) << "the player did not end";
    EXPECT_TRUE(RecordLines().empty()) << "something ran";
}

// A window without a title bar moves by a drag on a place that is no button.
TEST_F(PlayerScenario, BorderlessWindowMovesByADrag)
{
    ListMenu();
    menu_.doc.Window().SetString("BorderStyle", "bsNone");
    menu_.Entry("First program", "Programs\\first.exe");
    WriteAndStart();
    const int left = client_.left, top = client_.top;
    DragClient(400, 150, 60, 40);
    const auto moved = Next("moved");
    ASSERT_TRUE(moved);
    EXPECT_NEAR(std::stoi(moved->Field(0)), left + 60, 2) << moved->Line();
    EXPECT_NEAR(std::stoi(moved->Field(1)), top + 40, 2) << moved->Line();
    // The window has no frame: its corner is the client area's. A press on a
    // button is a click on it, not a move.
    client_.left = std::stoi(moved->Field(0));
    client_.top = std::stoi(moved->Field(1));
    ClickControl(exit_->Name());
    Next("exit");
    EXPECT_TRUE(program_.Wait(std::chrono::seconds(30)));
}

TEST_F(PlayerScenario, DiscInAFolderNamedOutsideTheWesternCodePageRunsItsEntry)
{
    // A disc copied to a folder whose name the menu's byte texts cannot hold.
    disc_ = scratch_.Path() / fs::path(u8"\u0414\u0438\u0441\u043a \u65e5\u672c");
    ListMenu();
    menu_.Entry("First program", "Programs\\first.exe");
    PutProgram(disc_, "Programs\\first.exe");
    WriteAndStart();
    SelectFirstAndRun();
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Field(1), "ok") << run->Line();
    // Only the folder the bytes cannot hold goes by its short name.
    EXPECT_NE(run->Field(0).find(scratch_.Path().filename().string() + "\\"), std::string::npos) << run->Line();
    const std::vector<std::string> record = WaitForRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_TRUE(EndsWith(record[0], "first.exe")) << record[0];
    ExitWith(exit_->Name());
}

TEST_F(PlayerScenario, ClassicTemplateBuiltByTheBuildRunsItsEntry)
{
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), "Classic", {"setup.exe"}, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    ASSERT_TRUE(Start(disc));
    for (const char* name : {"Label0", "Panel0", "ListBox0", "Panel1", "FileImage0", "Edit0", "Memo0", "Button0",
                             "Button1", "Button2"})
        EXPECT_TRUE(Control(name)) << name;
    // The only entry is selected at start.
    ClickControl("Button0");
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_EQ(FileNameOfPath(run->Field(0)), "setup.exe") << run->Line();
    const std::vector<std::string> record = WaitForRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(HostPath(record[0]).lexically_normal(), HostPath(run->Field(0)).lexically_normal());
    ExitWith("Button2");
}

// An author's file with accented letters in its folder and name: the search
// finds it, the build copies it, and the disc's menu runs it by that name.
TEST_F(PlayerScenario, AccentedFileNameRunsFromTheBuiltDisc)
{
    const std::string folder = "\xC3\x9C" "berblick";                              // Überblick
    const std::string name = "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve.exe";          // Café – naïve.exe
    std::string reason;
    const fs::path disc = BuildTemplateDisc(scratch_.Path(), "Classic", {folder + "/" + name}, reason);
    ASSERT_FALSE(disc.empty()) << reason;
    ASSERT_TRUE(fs::exists(disc / folder / name)) << "the build did not copy it under its own name";
    ASSERT_TRUE(Start(disc));
    ClickControl("Button0");
    const auto run = Next("run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(EndsWith(run->Field(0), folder + "\\" + name)) << run->Line();
    EXPECT_EQ(run->Field(1), "ok") << run->Line();
    const std::vector<std::string> record = WaitForRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(HostPath(record[0]).lexically_normal(), (disc / folder / name).lexically_normal());
    ExitWith("Button2");
}

// The menu file is Unicode: captions in any script reach the title bar and the
// painter as the author typed them.
TEST_F(PlayerScenario, CaptionsInAnyScriptShowAsTyped)
{
    const std::string start = "D\xC3\xA9marrer \xE2\x80\x93 \xE2\x82\xAC";                 // Démarrer – €
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";       // Привет
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9D\x84\x9E";            // 日本 and a character of two units
    ListMenu();
    menu_.doc.Window().SetString("Caption", start);
    run_->SetString("Caption", start);
    FormComponent& cyrillic = menu_.Add("Label", 10, 150, 200, 20);
    cyrillic.SetString("Caption", russian);
    FormComponent& wide = menu_.Add("Label", 10, 180, 200, 20);
    wide.SetString("Caption", japanese);
    // A sound whose name holds Cyrillic letters, as the build copies it.
    const std::string sound = "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA.wav"; // Звук.wav
    menu_.doc.Window().SetString("SoundFile", "C:\\Sounds\\" + sound);
    std::string reason;
    ASSERT_TRUE(menu_.WriteDisc(disc_, reason)) << reason;
    std::ofstream(disc_ / "Data" / sound, std::ios::binary) << "RIFF";
    ASSERT_TRUE(Start(disc_));
    const auto played = Next("sound");
    ASSERT_TRUE(played);
    EXPECT_TRUE(EndsWith(played->Field(0), "Data\\" + sound)) << played->Line();
    EXPECT_TRUE(fs::exists(HostPath(played->Field(0)))) << played->Line();
    std::map<std::string, std::string> captions;
    std::optional<std::string> title;
    for (const PlayerEvent& e : EventsFrom(0)) {
        if (e.kind == "title")
            title = e.Field(0);
        else if (e.kind == "caption")
            captions[e.Field(0)] = e.Field(1);
    }
    ASSERT_TRUE(title) << Lines(EventsFrom(0));
    EXPECT_EQ(*title, start);
    EXPECT_EQ(captions[run_->Name()], start);
    EXPECT_EQ(captions[cyrillic.Name()], russian);
    EXPECT_EQ(captions[wide.Name()], japanese);
    EXPECT_EQ(captions[exit_->Name()], "E&xit");
    ExitWith(exit_->Name());
}

} // namespace
} // namespace corvane::playertest

namespace corvane::playertest {
namespace {

// A disc in another language: its menu window names the character set, the
// catalogue holds titles and CD paths in that code page, and the disc's files
// have the Unicode names Windows shows. The player lists the title and runs
// the file whatever the code page of the Windows it runs on.
struct LanguageCase {
    const char* name;
    int charset;           // RUSSIAN_CHARSET, SHIFTJIS_CHARSET
    std::string utf8;      // the title and the file's name (and its folder, unless given below)
    std::string pageBytes; // the same in the disc's code page
    std::string folderUtf8 = {};  // the file's folders, "/" between them
    std::string folderBytes = {}; // the same in the disc's code page, "\\" between them
};

class PlayerLanguage : public PlayerFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(PlayerLanguage, TitleShowsAndItsFileRuns)
{
    const LanguageCase& c = GetParam();
    const fs::path disc = scratch_.Path() / "disc";
    DiscMenu menu;
    FormComponent& list = menu.Add("List", 10, 10, 200, 120);
    FormComponent& run = menu.Button("&Run", ActionExecuteSelectedFile, 230, 10);
    FormComponent& exit = menu.Button("E&xit", ActionExit, 230, 250);
    PropertyValue charset;
    charset.number = c.charset;
    ASSERT_TRUE(menu.doc.Window().SetValue("Font.Charset", charset));
    const std::string folderUtf8 = c.folderUtf8.empty() ? c.utf8 : c.folderUtf8;
    const std::string folderBytes = c.folderBytes.empty() ? c.pageBytes : c.folderBytes;
    std::string folderWindows = folderUtf8;
    std::replace(folderWindows.begin(), folderWindows.end(), '/', '\\');
    menu.Entry("First", "first.exe");
    menu.Entry(c.pageBytes + " 1", folderBytes + "\\" + c.pageBytes + ".exe");
    PutProgram(disc, "first.exe");
    PutProgram(disc, folderWindows + "\\" + c.utf8 + ".exe");
    std::string reason;
    ASSERT_TRUE(menu.WriteDisc(disc, reason)) << reason;
    ASSERT_TRUE(Start(disc));
    // The first entry is selected at start; the key moves to the second.
    ClickInControl(list.Name(), 30, 6);
    PointAt(300, 150);
    Keys({"Down"});
    const auto select = Next("select");
    ASSERT_TRUE(select);
    EXPECT_EQ(select->Field(0), "1");
    EXPECT_EQ(select->Field(1), c.utf8 + " 1") << select->Line();
    ClickControl(run.Name());
    const auto ran = Next("run");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(EndsWith(ran->Field(0), folderWindows + "\\" + c.utf8 + ".exe")) << ran->Line();
    EXPECT_EQ(ran->Field(1), "ok") << ran->Line();
    const std::vector<std::string> record = WaitForRecord();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(HostPath(record[0]).lexically_normal(),
              (disc / fs::path(folderUtf8) / (c.utf8 + ".exe")).lexically_normal());
    ExitWith(exit.Name());
}

const LanguageCase LanguageCases[] = {
    // "Привет": RUSSIAN_CHARSET, Windows-1251.
    {"Russian", 204, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xCF\xF0\xE8\xE2\xE5\xF2"},
    // "日本語": SHIFTJIS_CHARSET, code page 932.
    {"Japanese", 128, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\x93\xFA\x96\x7B\x8C\xEA"},
    // "ソフト\表\表示.exe": the second byte of "ソ" (83 5C) and of "表" (95 5C)
    // is the backslash, and "表" ends its folder's name right before a
    // separator.
    {"JapaneseSoftware", 128, "\xE8\xA1\xA8\xE7\xA4\xBA", "\x95\x5C\x8E\xA6",
     "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88/\xE8\xA1\xA8", "\x83\x5C\x83\x74\x83\x67\\\x95\x5C"},
};

INSTANTIATE_TEST_SUITE_P(Scenario, PlayerLanguage, ::testing::ValuesIn(LanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane::playertest
