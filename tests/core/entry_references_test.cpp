// "Execute a Specific File" references follow their catalogue entries.
#include "core/designer/entry_references.h"
#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "core/project/data_store.h"
#include "core/util/file_util.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::TempDir;

namespace {

// A button running the included entry at `place` (DoAction 4).
FormComponent& RunEntryButton(MenuDocument& doc, int place, int action = ActionExecuteSpecificFile)
{
    // The top grows by 40 for each control already in the window, so buttons do not overlap: with
    // none it is 8, with one 48. The tests look the buttons up as "Button0", "Button1" and so on,
    // in the order they are made here.
    FormComponent* button = doc.CreateControl("Button", doc.Window(), 8, 8 + 40 * int(doc.Window().Controls().size()));
    button->SetInt("DoAction", action);
    // The place counts included entries only, from 0. It is not the record index: with A, B, c, D
    // and c left out, D is record 3 but place 2.
    button->SetInt("SpecificFile", place);
    return *button;
}

// Each title also makes the File Path, "A" giving "C:\A", so the titles in one list have to differ
// for entries to be told apart by path.
DataStore Catalogue(std::initializer_list<std::pair<const char*, bool>> entries)
{
    DataStore store;
    for (const auto& [title, included] : entries)
        store.AddRecord(std::string("C:\\") + title, title, title, "", "", included, "", false, "", "");
    return store;
}

} // namespace

// One change to the catalogue and what the three buttons must hold afterwards. The change is a
// plain function pointer, so a lambda given here cannot capture anything. In the expected places
// -1 stands for a reference whose entry is gone or left out, and the names of those buttons are
// expected in the cleared list.
struct FollowCase {
    const char* name;
    // What is done to the catalogue A, B, c (c left out), D.
    void (*change)(DataStore&);
    // Before: references to included places 0 (A), 1 (B), 2 (D).
    std::vector<int> after;
    std::vector<std::string> cleared;
};

class EntryReferencesFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(EntryReferencesFollow, ReferencesFollowTheirEntries)
{
    const FollowCase& c = GetParam();
    DataStore store = Catalogue({{"A", true}, {"B", true}, {"c", false}, {"D", true}});
    // Taken before the change, because FollowEntries needs the old order to compare with the new
    // one.
    const auto before = IncludedEntries(store);
    ASSERT_EQ(before.size(), 3u);
    c.change(store);
    // Indexed by old place, holding the new one. For LeaveOutB this is {0, -1, 1}: A stays, B has
    // no place any more and D moves up from 2 to 1.
    const std::vector<int> newPlace = FollowEntries(before, IncludedEntries(store));

    MenuDocument doc;
    std::vector<FormComponent*> buttons;
    for (int place = 0; place < 3; ++place)
        buttons.push_back(&RunEntryButton(doc, place));
    // Both extra buttons are made after the three tracked ones, so that those keep the names
    // Button0 to Button2 which the cases expect.
    FormComponent& other = RunEntryButton(doc, 1, ActionExecuteSelectedFile);
    FormComponent& beyond = RunEntryButton(doc, 7);
    std::vector<std::string> cleared;
    const bool changed = FollowEntryReferences(doc, newPlace, cleared);
    std::vector<int> after;
    for (FormComponent* b : buttons)
        after.push_back(b->GetInt("SpecificFile"));
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(cleared, c.cleared);
    // A change of the catalogue alone does not count. AppendNew adds E behind the others, every
    // reference keeps its value and the result must be false.
    EXPECT_EQ(changed, c.after != (std::vector<int>{0, 1, 2}));
    // Only "Execute a Specific File" references, and only ones that named an entry.
    EXPECT_EQ(other.GetInt("SpecificFile"), 1);
    EXPECT_EQ(beyond.GetInt("SpecificFile"), 7);
}

// Record indexes in the changes count left-out entries too: DeleteRecord(2) removes c, so no place
// moves. Including c instead gives it place 2 and pushes D to 3. Sorting descending yields D, B, A
// among the included entries, so A and D swap while B stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Changes, EntryReferencesFollow,
    ::testing::Values(
        FollowCase{"Nothing", [](DataStore&) {}, {0, 1, 2}, {}},
        FollowCase{"SortDescending", [](DataStore& s) { s.SortDescending(); }, {2, 1, 0}, {}},
        FollowCase{"DeleteFirst", [](DataStore& s) { s.DeleteRecord(0); }, {-1, 0, 1}, {"Button0"}},
        FollowCase{"DeleteLeftOut", [](DataStore& s) { s.DeleteRecord(2); }, {0, 1, 2}, {}},
        FollowCase{"AppendNew", [](DataStore& s) { s.AddRecord("E", "E", "E", "", "", true, "", false, "", ""); },
                   {0, 1, 2}, {}},
        FollowCase{"IncludeLeftOut", [](DataStore& s) { s.Record(2).SetIncludeInMenu(true); }, {0, 1, 3}, {}},
        FollowCase{"LeaveOutB", [](DataStore& s) { s.Record(1).SetIncludeInMenu(false); }, {0, -1, 1}, {"Button1"}},
        FollowCase{"Clear", [](DataStore& s) { s.Clear(); }, {-1, -1, -1}, {"Button0", "Button1", "Button2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryReferencesInFile, RewritesOnlyWhenAReferenceMoves)
{
    TempDir dir;
    MenuDocument doc;
    RunEntryButton(doc, 0);
    RunEntryButton(doc, 1);
    const auto path = dir.path() / "Menutemp.cfg";
    const std::string original = ComposeMenuForm(doc);
    ASSERT_TRUE(WriteFileReplacing(path, original));

    std::vector<std::string> cleared;
    // Starts as true so that the false expected below must have been written by the call.
    bool changed = true;
    CustomError error;
    ASSERT_TRUE(FollowEntryReferencesInFile(path, path, {0, 1}, cleared, changed, error));
    EXPECT_FALSE(changed);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, original);

    // A is gone and B moves from 1 to 0, so one button is cleared and the other rewritten in the
    // same pass.
    ASSERT_TRUE(FollowEntryReferencesInFile(path, path, {-1, 0}, cleared, changed, error));
    EXPECT_TRUE(changed);
    EXPECT_EQ(cleared, std::vector<std::string>{"Button0"});
    // The same edits are made to the document in memory; composing it then gives the exact bytes
    // the file must hold.
    doc.FindComponent("Button0")->SetInt("SpecificFile", -1);
    doc.FindComponent("Button1")->SetInt("SpecificFile", 0);
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, ComposeMenuForm(doc));

    // A file that does not read completely is never written.
    const std::string broken = "object frmDesignClassic: TfrmDesignClassic\r\n  Left = \r\n";
    ASSERT_TRUE(WriteFileReplacing(path, broken));
    // The map would swap both places if the file could be read. The flag is still true from the
    // call before, so the failing call has to reset it.
    EXPECT_FALSE(FollowEntryReferencesInFile(path, path, {1, 0}, cleared, changed, error));
    EXPECT_FALSE(changed);
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, broken);
    EXPECT_FALSE(FollowEntryReferencesInFile(dir.path() / "none.cfg", path, {1, 0}, cleared, changed, error));
}

// The saved menu stays as it was; the followed one becomes the working copy.
TEST(EntryReferencesInFile, WritesTheFollowedMenuToTheWorkingCopy)
{
    TempDir dir;
    MenuDocument doc;
    RunEntryButton(doc, 1);
    const std::string saved = ComposeMenuForm(doc);
    ASSERT_TRUE(WriteFileReplacing(dir.path() / "Menu.cfg", saved));
    std::vector<std::string> cleared;
    bool changed = false;
    CustomError error;
    // Source and target differ here: place 1 becomes 0 in the target, while the source must keep
    // its bytes.
    ASSERT_TRUE(FollowEntryReferencesInFile(dir.path() / "Menu.cfg", dir.path() / "Menutemp.cfg", {1, 0}, cleared,
                                          changed, error));
    EXPECT_TRUE(changed);
    EXPECT_EQ(dir.read("Menu.cfg"), saved);
    doc.FindComponent("Button0")->SetInt("SpecificFile", 0);
    EXPECT_EQ(dir.read("Menutemp.cfg"), ComposeMenuForm(doc));
}

// A list made anew by a search follows its entries by their File Path.
TEST(EntryReferencesFollowPaths, ARecreatedListFollowsByPath)
{
    DataStore store = Catalogue({{"A", true}, {"B", true}, {"C", false}});
    // The paths are collected before Clear, since the old list is gone afterwards.
    const auto before = IncludedPaths(store);
    store.Clear();
    for (const char* title : {"C", "B", "Z"})
        store.AddRecord(std::string("C:\\") + title, title, title, "", "", true, "", false, "", "");
    // Only A and B were included before, so the map has two elements. A is missing from the new
    // list and gives -1, B is again second and gives 1; C and Z have no old place to follow from.
    EXPECT_EQ(FollowEntries(before, IncludedPaths(store)), (std::vector<int>{-1, 1}));
    // A map keeps every place when each index maps to itself. The empty map has nothing that could
    // move and counts as kept.
    EXPECT_FALSE(KeepsEveryPlace({-1, 1}));
    EXPECT_TRUE(KeepsEveryPlace({0, 1, 2}));
    EXPECT_TRUE(KeepsEveryPlace({}));
}
