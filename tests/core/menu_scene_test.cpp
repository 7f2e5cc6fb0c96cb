// The scene of a menu window: the four templates and a window holding one
// control of each kind, compared as display lists (geometry exact; texts,
// colours and fonts where they belong), and the running menu's content.
#include "core/designer/form_binary.h"
#include "core/designer/form_classes.h"
#include "core/designer/menu_form_file.h"
#include "core/player/menu_scene.h"
#include "core/player/menu_session.h"
#include "core/text/code_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Two folders up from the test data; the parameterised test adds the template's file name to it.
const fs::path Examples = fs::path(CORVANE_TEST_DATA) / ".." / ".." / "examples";

// Keeps the messages a form load reports in a list instead of showing them, so that loading can
// run without a window.
class Messages : public FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Answers yes to both questions whatever the path, so the catalogue's made-up paths count as
// present and no test depends on the files of the machine it runs on.
class NoFiles : public PlayerHost {
public:
    bool FileExists(const std::string&) const override { return true; }
    bool HasProgramFor(const std::string&) const override { return true; }
};

// The rectangle of a control worked out from the document alone.
SceneRect ExpectedRect(const MenuDocument& doc, const FormComponent& c)
{
    // A control's position is relative to its parent, so the walk adds up the offsets of the
    // parents until it meets the window, whose own position does not count. Label1 at (8, 20) in a
    // panel at (10, 70), with a border of 4 and a caption of 18, gives x = 4 + 8 + 10 = 22 and y =
    // 4 + 18 + 20 + 70 = 112.
    const MenuFrame m = MenuFrame::Of(doc);
    int x = m.border + c.Left(), y = m.border + m.caption + c.Top();
    for (const FormComponent* p = c.Parent(); p && !p->IsWindow(); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
    return {x, y, c.Width(), c.Height()};
}

// Collects the items of one kind from a control's range, firstItem up to but not including
// endItem. The ranges nest, so a panel's result also holds the items of the controls inside it, in
// drawing order. The pointers go into the scene's item list and are good only while that scene
// lives unchanged.
std::vector<const SceneItem*> ItemsOf(const MenuScene& s, int control, SceneItem::Kind kind)
{
    std::vector<const SceneItem*> out;
    const SceneControl& c = s.controls[size_t(control)];
    for (int i = c.firstItem; i < c.endItem; ++i)
        if (s.items[size_t(i)].kind == kind)
            out.push_back(&s.items[size_t(i)]);
    return out;
}

// The kinds of the control's own items (without those of controls inside it).
std::vector<SceneItem::Kind> OwnKinds(const MenuScene& s, int control)
{
    std::vector<SceneItem::Kind> kinds;
    const SceneControl& c = s.controls[size_t(control)];
    // The first and last items of the range are the control's own BeginControl and EndControl
    // marks, which are left out.
    for (int i = c.firstItem + 1; i < c.endItem - 1; ++i) {
        const SceneItem& item = s.items[size_t(i)];
        if (item.kind == SceneItem::BeginControl) {
            // Jumps to the EndControl of the inner control; the loop's own step then moves past
            // it. The inner control's range covers whatever is nested deeper, so one jump is
            // enough for a whole subtree.
            i = s.controls[size_t(item.control)].endItem - 1;
            continue;
        }
        kinds.push_back(item.kind);
    }
    return kinds;
}

// Checks that the display list can be played from start to end: each PopClip has an earlier
// PushClip, and controls close in the reverse order of their opening. The function returns void
// because the ASSERT macros need that; a failed one leaves only this helper, and the calling test
// goes on.
void ExpectBalanced(const MenuScene& s)
{
    int clips = 0;
    std::vector<int> open;
    for (const SceneItem& item : s.items) {
        if (item.kind == SceneItem::PushClip)
            ++clips;
        if (item.kind == SceneItem::PopClip)
            --clips;
        // Checked after every item, since a PopClip that comes before its PushClip would still
        // give a total of zero at the end.
        ASSERT_GE(clips, 0);
        if (item.kind == SceneItem::BeginControl)
            open.push_back(item.control);
        if (item.kind == SceneItem::EndControl) {
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(open.back(), item.control);
            open.pop_back();
        }
    }
    EXPECT_EQ(clips, 0);
    EXPECT_TRUE(open.empty());
}

// The parameter is the file name of a template in the examples folder.
class TemplateScene : public ::testing::TestWithParam<const char*> {};

// Loads a template, builds its scene and compares it with values worked out from the document:
// first the window's rectangles, background and title, then each control's place, caption, colour
// and font. No numbers of a particular template appear here, so a changed template needs no change
// in the test.
TEST_P(TemplateScene, EveryControlAtItsPlaceWithItsTextColourAndFont)
{
    MenuDocument doc;
    Messages messages;
    ASSERT_TRUE(LoadMenuForm(doc, Examples / GetParam(), messages));
    const FixedTextMeasure measure;
    const MenuScene s = MenuScene::Build(doc, measure);
    ExpectBalanced(s);

    const FormComponent& w = doc.Window();
    const MenuFrame m = MenuFrame::Of(doc);
    EXPECT_EQ(s.window.outer, (SceneRect{0, 0, w.Width(), w.Height()}));
    const SceneRect client{m.border, m.border + m.caption, w.Width() - 2 * m.border,
                           w.Height() - 2 * m.border - m.caption};
    EXPECT_EQ(s.window.client, client);
    EXPECT_EQ(s.window.title, w.Caption());
    // The window's background is the last thing under the controls.
    ASSERT_GT(s.controlsBegin, 0u);
    // The loop runs on after a match, so the last fill of the client area wins. That is the one
    // that stays visible when several are drawn over each other.
    const SceneItem* background = nullptr;
    for (size_t i = 0; i < s.controlsBegin; ++i)
        if (s.items[i].kind == SceneItem::Fill && s.items[i].rect == client)
            background = &s.items[i];
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color, ColorToRgb(w.GetColor("Color")));
    // A window without a title bar has a caption height of 0 and draws no title, although it may
    // still have a caption text.
    if (m.caption > 0) {
        bool title = false;
        for (size_t i = 0; i < s.controlsBegin; ++i)
            title |= s.items[i].kind == SceneItem::Text && s.items[i].text == w.Caption();
        EXPECT_TRUE(title);
    }

    std::vector<const FormComponent*> controls;
    doc.ForEachControl([&](FormComponent& c) { controls.push_back(&c); });
    // The scene lists its controls in the order in which ForEachControl visits them, which lets
    // the loop below compare the two lists by index. A different count would make that pairing
    // meaningless, so the test stops here.
    ASSERT_EQ(s.controls.size(), controls.size());
    std::set<std::string> classes;
    for (size_t i = 0; i < controls.size(); ++i) {
        const FormComponent& c = *controls[i];
        SCOPED_TRACE(c.Name());
        classes.insert(c.ClassName());
        EXPECT_EQ(s.controls[i].component, &c);
        EXPECT_EQ(s.controls[i].rect, ExpectedRect(doc, c));
        // Not every class has a Caption property, so it is read only where it exists. Controls
        // without a caption have had their component and rectangle checked by then and skip the
        // text search.
        const std::string caption = c.Has("Caption") ? c.Caption() : std::string();
        if (caption.empty())
            continue;
        bool found = false;
        // A panel's items include those of the controls inside it, so text and colour together
        // pick out the caption; the font is compared only on such a match.
        for (const SceneItem* t : ItemsOf(s, int(i), SceneItem::Text))
            if (t->text == caption && t->color == ColorToRgb(c.EffectiveFont().color)) {
                found = true;
                EXPECT_EQ(t->font, SceneFontOf(c.EffectiveFont()));
            }
        EXPECT_TRUE(found) << caption;
    }
    // Guards against a template that loads nearly empty, for which the loop above would pass with
    // little or nothing to check.
    EXPECT_GE(classes.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Examples, TemplateScene,
                         ::testing::Values("Bright.cfg", "Categories.cfg", "Classic.cfg", "List.cfg"));

// A sizeable window with a title bar and one control of each kind.
struct EveryKind {
    MenuDocument doc;
    // Creates a control and then sets its bounds, because the size is not part of CreateControl. x
    // and y are relative to the parent, which is the window when none is given. The document names
    // the control after its class with a running number, and those names can differ from the kind
    // passed in: HyperLink becomes Link0 and List becomes ListBox0. The tests look controls up by
    // these names.
    FormComponent* Put(const char* kind, int x, int y, int w, int h, FormComponent* parent = nullptr)
    {
        FormComponent* c = doc.CreateControl(kind, parent ? *parent : doc.Window(), x, y);
        c->SetBounds(x, y, w, h);
        return c;
    }
    EveryKind()
    {
        doc.Window().SetString("BorderStyle", "bsSizeable");
        doc.ShowCaption(true);
        doc.ShowSquare(true);
        doc.Window().SetString("Caption", "Every kind");
        // The order of creation fixes the numbers in the names: this label is Label0 and the one
        // inside the panel is Label1. Adding a control of an existing kind before another shifts
        // the names that the tests use.
        Put("Label", 10, 10, 100, 20)->SetString("Caption", "&Hello");
        Put("HyperLink", 10, 40, 100, 16);
        Put("Image", 120, 10, 40, 40);
        Put("Button", 170, 10, 80, 27)->SetString("Caption", "Go");
        FormComponent* panel = Put("Panel", 10, 70, 200, 150);
        panel->SetString("Caption", "Group");
        Put("Label", 8, 20, 60, 16, panel)->SetString("Caption", "Inside");
        Put("List", 220, 70, 120, 100);
        Put("TreeView", 350, 70, 150, 100);
        Put("Edit", 220, 180, 120, 21)->SetString("Text", "Short");
        Put("Memo", 350, 180, 150, 60);
        Put("FileImage", 10, 230, 100, 80);
        Put("AVIPlayer", 220, 250, 200, 150);
        // Creating a control grows the window to hold it; this size is the design's.
        doc.Window().SetBounds(0, 0, 600, 500);
    }
};

// Compares the scene of the design with fixed numbers. The rectangles in the table are in window
// coordinates, so a control placed directly on the window at (10, 10) appears at (14, 32), with
// the frame and title bar added.
TEST(MenuScene, WindowWithOneControlOfEachKind)
{
    EveryKind k;
    const FixedTextMeasure measure;
    const MenuScene s = MenuScene::Build(k.doc, measure);
    ExpectBalanced(s);
    // Frame 4 on each side, title bar 18: the client starts at (4, 22).
    EXPECT_EQ(s.window.client, (SceneRect{4, 22, 592, 474}));
    ASSERT_EQ(s.items[0].kind, SceneItem::Fill);
    EXPECT_EQ(s.items[0].rect, (SceneRect{0, 0, 600, 500}));
    EXPECT_EQ(s.items[1].kind, SceneItem::Bevel);
    EXPECT_EQ(s.items[2].kind, SceneItem::Gradient);
    EXPECT_EQ(s.items[2].rect, (SceneRect{4, 4, 592, 18}));
    EXPECT_EQ(s.items[3].text, "Every kind");
    // The title text starts 4 pixels inside the gradient and ends 4 pixels before its end: 4 + 4 =
    // 8 and 592 - 8 = 584.
    EXPECT_EQ(s.items[3].rect, (SceneRect{8, 4, 584, 18}));

    using K = SceneItem::Kind;
    struct Expect {
        const char* name;
        SceneRect rect;
        std::vector<K> kinds;
    };
    // The kinds stand in drawing order, since later items cover earlier ones. A panel's second
    // fill, for example, has to come after its two frames and before the caption, so that the
    // lines do not run through the text.
    const std::vector<Expect> table = {
        {"Label0", {14, 32, 100, 20}, {K::Fill, K::Text}},
        {"Link0", {14, 62, 100, 16}, {K::Fill, K::Text}},
        {"Image0", {124, 32, 40, 40}, {K::Frame}},
        {"Button0", {174, 32, 80, 27}, {K::Fill, K::Bevel, K::Text}},
        {"Panel0", {14, 92, 200, 150}, {K::Fill, K::Frame, K::Frame, K::Fill, K::Text}},
        {"Label1", {22, 112, 60, 16}, {K::Fill, K::Text}},
        {"ListBox0", {224, 92, 120, 100}, {K::Fill, K::Bevel}},
        {"TreeView0", {354, 92, 150, 100},
         {K::Fill, K::Bevel, K::Line, K::Line, K::Fill, K::Frame, K::Line, K::Text, // the category, expanded
          K::Line, K::Line, K::Text, K::Line, K::Line, K::Text}},                  // File 1, File 2
        {"Edit0", {224, 202, 120, 21}, {K::Fill, K::Bevel, K::Text}},
        {"Memo0", {354, 202, 150, 60}, {K::Fill, K::Bevel, K::Text}},
        {"FileImage0", {14, 252, 100, 80}, {K::Frame, K::Text}},
        {"AVIPlayer0", {224, 272, 200, 150},
         {K::Fill, K::Fill, K::Bevel, K::Bevel, K::Polygon, K::Bevel, K::Fill, K::Fill, K::Bevel, K::Fill, K::Bevel}},
    };
    // An equal count together with the lookup of each name means that the scene holds the controls
    // of the table and no others.
    ASSERT_EQ(s.controls.size(), table.size());
    for (const Expect& e : table) {
        SCOPED_TRACE(e.name);
        const int i = s.FindControl(e.name);
        ASSERT_GE(i, 0);
        EXPECT_EQ(s.controls[size_t(i)].rect, e.rect);
        EXPECT_EQ(OwnKinds(s, i), e.kinds);
    }
    EXPECT_EQ(s.controls[size_t(s.FindControl("Label1"))].parent, s.FindControl("Panel0"));

    // Texts with their fonts and colours.
    const SceneItem* hello = ItemsOf(s, s.FindControl("Label0"), K::Text).at(0);
    EXPECT_EQ(hello->text, "&Hello");
    // The ampersand stays in the text; the mnemonic flag tells the front end to treat it as the
    // mark of an access key instead of drawing it.
    EXPECT_TRUE(hello->mnemonic && hello->wrap);
    EXPECT_EQ(hello->font, (SceneFont{"MS Sans Serif", 11}));
    EXPECT_EQ(hello->color, ColorToRgb(Colors::clWindowText));
    const SceneItem* link = ItemsOf(s, s.FindControl("Link0"), K::Text).at(0);
    EXPECT_EQ(link->text, "Link");
    EXPECT_TRUE(link->font.underline);
    const SceneItem* go = ItemsOf(s, s.FindControl("Button0"), K::Text).at(0);
    EXPECT_EQ(go->align, SceneAlign::Center);
    EXPECT_TRUE(go->vcenter);
    EXPECT_EQ(ItemsOf(s, s.FindControl("Button0"), K::Fill).at(0)->color, ColorToRgb(Colors::clBtnFace));
    EXPECT_EQ(ItemsOf(s, s.FindControl("Edit0"), K::Text).at(0)->text, "Short");
    // The text lies 3 pixels in from the left and right and 2 from the top and bottom: the box
    // (224, 202, 120, 21) leaves 120 - 6 = 114 by 21 - 4 = 17.
    EXPECT_EQ(ItemsOf(s, s.FindControl("Edit0"), K::Text).at(0)->rect, (SceneRect{227, 204, 114, 17}));
    EXPECT_EQ(ItemsOf(s, s.FindControl("Memo0"), K::Text).at(0)->text, "Long Description");
    // A picture control without a picture has nothing to draw, so the design marks its place with
    // a dashed frame.
    EXPECT_EQ(ItemsOf(s, s.FindControl("Image0"), K::Frame).at(0)->pen, PenStyle::Dash);

    // The panel's caption: the frame drops to the middle of its line, the
    // caption 8 pixels in, with 6 pixels of gap.
    const std::vector<const SceneItem*> frames = ItemsOf(s, s.FindControl("Panel0"), K::Frame);
    // The expected numbers come from the same measure that built the scene, so they hold for
    // whatever height and width it gives to the default font.
    const int fh = measure.Height(SceneFont{}), textW = measure.Width(SceneFont{}, "Group") + 6;
    EXPECT_EQ(frames[0]->rect, (SceneRect{14, 92 + fh / 2, 200, 150 - fh / 2}));
    EXPECT_EQ(frames[0]->color, SceneColors::Shadow);
    // The second frame has the size of the first but lies one pixel further right and down, so the
    // two show as a double line.
    EXPECT_EQ(frames[1]->rect, (SceneRect{15, 93 + fh / 2, 200, 150 - fh / 2}));
    // The label inside the panel also has a text in this range; the panel's caption is the first
    // because the panel draws itself before the controls it holds.
    const SceneItem* group = ItemsOf(s, s.FindControl("Panel0"), K::Text).at(0);
    EXPECT_EQ(group->text, "Group");
    EXPECT_EQ(group->rect, (SceneRect{22, 92, textW, fh}));

    // Tree rows: 16 pixels high at least, children 19 pixels in.
    const std::vector<const SceneItem*> rows = ItemsOf(s, s.FindControl("TreeView0"), K::Text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->text, "Category File List");
    // The tree's inner area starts at 354 + 3 = 357 and the text 21 pixels further in, at 378. The
    // text reaches to one pixel before the inner right edge, 354 + 150 - 3 - 1 = 500, which leaves
    // a width of 122.
    EXPECT_EQ(rows[0]->rect, (SceneRect{357 + 21, 94, 354 + 150 - 3 - 1 - 357 - 21, 16}));
    EXPECT_EQ(rows[1]->text, "File 1");
    EXPECT_EQ(rows[1]->rect.x, 357 + 19 + 21);
    // Two rows of 16 pixels lie above the third one, the category and its first file, so it starts
    // at 94 + 32 = 126.
    EXPECT_EQ(rows[2]->rect.y, 94 + 32);

    // The AVI player's control strip along the bottom.
    const std::vector<const SceneItem*> fills = ItemsOf(s, s.FindControl("AVIPlayer0"), K::Fill);
    // The strip takes 26 of the 150 pixels, which leaves 124 for the black picture area; the strip
    // then starts at 272 + 124 = 396.
    EXPECT_EQ(fills[0]->rect, (SceneRect{224, 272, 200, 124}));
    EXPECT_EQ(fills[0]->color, 0x000000u);
    EXPECT_EQ(fills[1]->rect, (SceneRect{224, 396, 200, 26}));

    // Hit testing: the label inside the panel is found before the panel.
    EXPECT_EQ(s.ControlAt(30, 115), s.FindControl("Label1"));
    EXPECT_EQ(s.ControlAt(100, 200), s.FindControl("Panel0"));
    // The point lies inside the client area but on no control, and the next one lies on the
    // window's frame. Both give -1, so a caller has to test the result before using it as an
    // index.
    EXPECT_EQ(s.ControlAt(590, 480), -1);
    EXPECT_EQ(s.ControlAt(2, 2), -1);
}

// Without the square shape the scene is wrapped in a clip with rounded corners: PushClip must be
// the first item and PopClip the last, or parts of the window would be drawn outside the rounding.
// Without a border style there is no frame or title bar either, so the client area is the whole
// window.
TEST(MenuScene, RoundWindowAndBorderlessWindow)
{
    MenuDocument doc;
    doc.Window().SetBounds(0, 0, 200, 100);
    doc.ShowSquare(false);
    doc.Window().SetString("BorderStyle", "bsNone");
    const FixedTextMeasure measure;
    const MenuScene s = MenuScene::Build(doc, measure);
    ASSERT_EQ(s.items.front().kind, SceneItem::PushClip);
    EXPECT_EQ(s.items.front().radius, double(WindowCornerRadius));
    EXPECT_EQ(s.window.client, (SceneRect{0, 0, 200, 100}));
    EXPECT_EQ(s.items[1].kind, SceneItem::Fill);
    EXPECT_EQ(s.items[1].rect, s.window.client);
    EXPECT_EQ(s.items.back().kind, SceneItem::PopClip);
}

TEST(MenuScene, BackgroundPictureIsTiledOverTheClientArea)
{
    MenuDocument doc;
    doc.Window().SetBounds(0, 0, 200, 100);
    doc.ShowSquare(true);
    const std::string bmp = MakeSolidBitmap(8, 8, 0x336699);
    doc.ShowBackGround(bmp);
    const FixedTextMeasure measure;
    const MenuScene s = MenuScene::Build(doc, measure);
    // The picture has to be the last item before the controls, over the window's colour and under
    // everything else. The item holds only an index into the scene's image list, where the
    // bitmap's bytes are kept, and its rectangle is the area to cover, not the size of one tile.
    const SceneItem& wall = s.items[s.controlsBegin - 1];
    ASSERT_EQ(wall.kind, SceneItem::TiledImage);
    EXPECT_EQ(wall.rect, s.window.client);
    EXPECT_EQ(s.images.at(size_t(wall.image)).bmp, bmp);
}

// A catalogue of three entries (one left out of the menu).
struct RunningMenu : EveryKind {
    // The base struct's constructor has already placed the controls when this one runs, so Memo0
    // can be looked up below.
    DataStore store;
    NoFiles host;
    FixedTextMeasure measure;
    RunningMenu()
    {
        // The line break in the description must show up as two lines in the description box. The
        // first record is also the one selected when a session starts, so its texts are what the
        // edit and description boxes show.
        store.AddRecord("C:\\a.exe", "..\\a.exe", "Alpha", "First\r\nline two", "Tools", true, "C:\\pics\\a.bmp",
                        false, "", "");
        store.AddRecord("C:\\b.exe", "..\\b.exe", "Hidden", "", "", false, "", false, "", "");
        // This entry has no category, and the tree then lists it at the top level after the
        // categories.
        store.AddRecord("C:\\c.exe", "..\\c.exe", "Gamma", "Third", "", true, "", false, "", "");
        // Makes the box show the entry's description. Edit0 is left as it was created and shows
        // the title.
        doc.FindComponent("Memo0")->SetString("ShowFileTitle", "Description");
    }
};

// Follows the catalogue through a session into the scene: the list and tree get a row for each
// entry that is in the menu, and the other controls show the selected entry.
TEST(MenuScene, RunningMenuShowsTheCatalogueInClientCoordinates)
{
    RunningMenu r;
    PlayerFiles files;
    files.discFolder = "D:\\";
    files.dataFolder = "D:\\Data\\";
    const MenuSession session(r.doc, r.store, files, r.host, r.measure);
    // The first flag asks for the design's drawing, so it is off here, and the session supplies
    // the content that replaces the design's sample texts.
    const MenuScene s = MenuScene::Build(r.doc, r.measure, {false, false}, &session);
    ExpectBalanced(s);
    EXPECT_EQ(s.window.client, (SceneRect{0, 0, 592, 474}));
    // The same button lies at (174, 32) in the design's scene; here the frame's 4 and the frame
    // and title bar's 22 pixels are gone, and its position equals the one in the document.
    EXPECT_EQ(s.controls[size_t(s.FindControl("Button0"))].rect, (SceneRect{170, 10, 80, 27}));
    // No title bar or frame: the client's background comes first.
    EXPECT_EQ(s.items[0].kind, SceneItem::Fill);
    EXPECT_EQ(s.items[0].rect, s.window.client);

    using K = SceneItem::Kind;
    const int list = s.FindControl("ListBox0");
    const std::vector<const SceneItem*> rows = ItemsOf(s, list, K::Text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->text, "Alpha");
    // The first row is selected from the start, so its text has the highlight's text colour.
    EXPECT_EQ(rows[0]->color, SceneColors::HighlightText);
    EXPECT_EQ(rows[1]->text, "Gamma");
    // Rows follow each other at the font's height, the first one starting 2 pixels below the
    // list's top at 70.
    EXPECT_EQ(rows[1]->rect.y, 72 + r.measure.Height(SceneFont{}));
    // The list's own background is filled first and the selected row's highlight after it, so the
    // highlight is the last fill.
    EXPECT_EQ(ItemsOf(s, list, K::Fill).back()->color, SceneColors::Highlight);

    std::vector<std::string> tree;
    for (const SceneItem* t : ItemsOf(s, s.FindControl("TreeView0"), K::Text))
        tree.push_back(t->text);
    EXPECT_EQ(tree, (std::vector<std::string>{"Tools", "Alpha", "Gamma"}));

    EXPECT_EQ(ItemsOf(s, s.FindControl("Edit0"), K::Text).at(0)->text, "Alpha");
    // The long description line by line, as the session wraps and scrolls it.
    std::vector<std::string> memo;
    for (const SceneItem* t : ItemsOf(s, s.FindControl("Memo0"), K::Text))
        memo.push_back(t->text);
    EXPECT_EQ(memo, (std::vector<std::string>{"First", "line two"}));
    const std::vector<const SceneItem*> picture = ItemsOf(s, s.FindControl("FileImage0"), K::StretchImage);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0]->rect, (SceneRect{10, 230, 100, 80}));
    // Of the catalogue's picture path C:\pics\a.bmp only the file name is kept and joined to the
    // disc's data folder, because the original folder does not exist on the disc.
    EXPECT_EQ(s.images.at(size_t(picture[0]->image)).path, "D:\\Data\\a.bmp");
    // An empty picture control shows nothing on the disc.
    EXPECT_TRUE(OwnKinds(s, s.FindControl("Image0")).empty());
}

// The scene's texts are Unicode (UTF-8): the menu file's captions as they
// are, the catalogue's Windows-1252 texts and the design's tree nodes
// converted; widths count characters.
TEST(MenuScene, TextsAreUnicodeWhateverTheirSource)
{
    RunningMenu r;
    // These are Windows-1252 bytes: E9 is an accented e and 80 the euro sign, which take two and
    // three bytes in UTF-8. The euro sign tells Windows-1252 from Latin-1, where 80 is a control
    // character.
    r.store.Record(0).SetTitle("Caf\xE9 \x80");
    r.store.Record(0).SetDescription("Na\xEFve\r\n\x96 two");
    // The literal is split because b and e are hexadecimal digits; written in one piece they would
    // be read as part of the \x escape. The expected UTF-8 text below is split for the same
    // reason.
    r.store.Record(0).SetCategory("\xDC" "berblick");
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    r.doc.FindComponent("Button0")->SetString("Caption", cyrillic);
    PlayerFiles files;
    files.discFolder = "D:\\";
    files.dataFolder = "D:\\Data\\";
    const MenuSession session(r.doc, r.store, files, r.host, r.measure);
    const MenuScene s = MenuScene::Build(r.doc, r.measure, {false, false}, &session);
    using K = SceneItem::Kind;
    EXPECT_EQ(ItemsOf(s, s.FindControl("ListBox0"), K::Text).at(0)->text, "Caf\xC3\xA9 \xE2\x82\xAC");
    std::vector<std::string> tree;
    for (const SceneItem* t : ItemsOf(s, s.FindControl("TreeView0"), K::Text))
        tree.push_back(t->text);
    EXPECT_EQ(tree, (std::vector<std::string>{"\xC3\x9C" "berblick", "Caf\xC3\xA9 \xE2\x82\xAC", "Gamma"}));
    EXPECT_EQ(ItemsOf(s, s.FindControl("Edit0"), K::Text).at(0)->text, "Caf\xC3\xA9 \xE2\x82\xAC");
    // The long description shows line by line.
    std::vector<std::string> memo;
    for (const SceneItem* t : ItemsOf(s, s.FindControl("Memo0"), K::Text))
        memo.push_back(t->text);
    EXPECT_EQ(memo, (std::vector<std::string>{"Na\xC3\xAFve", "\xE2\x80\x93 two"}));
    // The caption comes from the menu file and is UTF-8 already, so it must arrive byte for byte.
    EXPECT_EQ(ItemsOf(s, s.FindControl("Button0"), K::Text).at(0)->text, cyrillic);

    // The design shows the tree's own nodes, in the disc's code page (here
    // Windows-1252).
    MenuDocument doc;
    FormComponent* treeView = doc.CreateControl("TreeView", doc.Window(), 0, 0);
    TreeNodeData node;
    node.text = "Caf\xE9";
    treeView->SetTreeNodes({node});
    const MenuScene design = MenuScene::Build(doc, r.measure, {true, false});
    EXPECT_EQ(ItemsOf(design, design.FindControl(treeView->Name()), K::Text).at(0)->text, "Caf\xC3\xA9");

    // Six Cyrillic letters take twelve bytes in UTF-8. With a fixed width for each character they
    // must measure the same as the six letters of Privet; counting bytes would give twice that
    // width.
    EXPECT_EQ(r.measure.Width(SceneFont{}, cyrillic), r.measure.Width(SceneFont{}, "Privet"));
}

// The catalogue's texts are in the code page the menu window names; the
// scene holds them as Unicode for every front end. The window's own texts
// (Unicode already) are not converted again.
TEST(MenuScene, CatalogueTextsAreReadInTheDiscsCodePage)
{
    // The same three bytes go in for each case, and only the window's charset differs, so a wrong
    // code page shows as different letters rather than as an error.
    struct Case {
        int charset, codePage;
        const char* title; // "\xCF\xF0\xE8" in the page, as UTF-8
    } const cases[] = {
        {1, 1252, "\xC3\x8F\xC3\xB0\xC3\xA8"},    // Windows-1252
        {204, 1251, "\xD0\x9F\xD1\x80\xD0\xB8"},  // Cyrillic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        RunningMenu r;
        r.store.AddRecord("C:\\r.exe", "..\\r.exe", "\xCF\xF0\xE8", "\xCF\xF0\xE8", "", true, "", false, "", "");
        PropertyValue value;
        value.number = c.charset;
        // The charset of the window's font decides the disc's code page. It has to be set before
        // the session is made, which is asked for its code page below.
        ASSERT_TRUE(r.doc.Window().SetValue("Font.Charset", value));
        // Already UTF-8. Converting it once more from a code page would turn each of its two-byte
        // letters into two separate characters.
        r.doc.FindComponent("Label0")->SetString("Caption", "\xC3\xA9t\xC3\xA9");
        PlayerFiles files;
        files.discFolder = "D:\\";
        files.dataFolder = "D:\\Data\\";
        const MenuSession session(r.doc, r.store, files, r.host, r.measure);
        EXPECT_EQ(session.DiscCodePage(), c.codePage);
        const MenuScene s = MenuScene::Build(r.doc, r.measure, {false, false}, &session);
        using K = SceneItem::Kind;
        // The new record comes after the others in the list, so the rows are searched for the
        // title instead of relying on its position.
        bool listed = false;
        for (const SceneItem* t : ItemsOf(s, s.FindControl("ListBox0"), K::Text))
            listed = listed || t->text == c.title;
        EXPECT_TRUE(listed);
        bool labelled = false;
        for (const SceneItem* t : ItemsOf(s, s.FindControl("Label0"), K::Text))
            labelled = labelled || t->text == "\xC3\xA9t\xC3\xA9";
        EXPECT_TRUE(labelled);

        // A tree's own nodes, as the design shows them, are in the same page.
        FormComponent* treeView = r.doc.CreateControl("TreeView", r.doc.Window(), 0, 0);
        TreeNodeData node;
        node.text = "\xCF\xF0\xE8";
        treeView->SetTreeNodes({node});
        // No session is passed here, so the code page has to come from the document's window font
        // alone.
        const MenuScene design = MenuScene::Build(r.doc, r.measure, {true, false});
        EXPECT_EQ(ItemsOf(design, design.FindControl(treeView->Name()), K::Text).at(0)->text, c.title);
    }
}

namespace {

// Notes every text it measures.
struct RecordingMeasure : FixedTextMeasure {
    // Width is const in the interface, so the list it writes to has to be mutable. The widths
    // themselves come unchanged from FixedTextMeasure, and the recording does not affect the
    // layout.
    mutable std::vector<std::string> measured;
    int Width(const SceneFont& font, std::string_view text) const override
    {
        measured.emplace_back(text);
        return FixedTextMeasure::Width(font, text);
    }
};

} // namespace

// A Japanese disc's texts are measured as their characters: "ソフト" is three
// characters wide, not the six Windows-1252 glyphs of its bytes
// (83 5C 83 74 83 67), in the selected tree row's highlight and in the long
// description's wrapping.
TEST(MenuScene, DoubleByteTextsAreMeasuredAsTheirCharacters)
{
    RunningMenu r;
    RecordingMeasure measure;
    PropertyValue value;
    value.number = 128; // SHIFTJIS_CHARSET
    ASSERT_TRUE(r.doc.Window().SetValue("Font.Charset", value));
    // The second byte of the first character, 5C, is a backslash in ASCII, so the text also shows
    // whether the bytes are taken in pairs.
    const std::string title = "\x83\x5C\x83\x74\x83\x67";
    const std::string titleUtf8 = "ソフト";
    r.store.Record(0).SetTitle(title);
    // "説明 ソフト": six characters in eleven bytes; the box is nine characters wide.
    r.store.Record(0).SetDescription("\x90\xE0\x96\xBE " + title);
    FormComponent* memo = r.doc.FindComponent("Memo0");
    const SceneFont memoFont = SceneFontOf(memo->EffectiveFont());
    const int character = measure.Width(memoFont, "x");
    // The 6 extra pixels are the text's margin of 3 on each side. Six characters fit into the nine
    // that remain, while eleven bytes counted as characters would not, so a measure by bytes would
    // wrap the line.
    memo->SetBounds(memo->Left(), memo->Top(), 9 * character + 6, 60);
    PlayerFiles files;
    const MenuSession session(r.doc, r.store, files, r.host, measure);
    ASSERT_EQ(session.DiscCodePage(), 932);

    EXPECT_EQ(session.DescriptionLines(*memo), (std::vector<std::string>{"説明 ソフト"}));
    // Forgets what the session and this test have measured so far, so that the check below covers
    // just the texts measured while the scene is built. Unconverted Shift-JIS would fail it, since
    // the byte 83 cannot start a UTF-8 character.
    measure.measured.clear();
    const MenuScene s = MenuScene::Build(r.doc, measure, {false, false}, &session);
    // Every text measured is Unicode.
    for (const std::string& text : measure.measured)
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    // The selected row's highlight is as wide as the title's three characters.
    const SceneFont treeFont = SceneFontOf(r.doc.FindComponent("TreeView0")->EffectiveFont());
    const int three = measure.Width(treeFont, titleUtf8);
    EXPECT_EQ(three, 3 * measure.Width(treeFont, "x"));
    // Text wrongly converted from Windows-1252 would be valid UTF-8 and pass the check above. It
    // is told apart by its width, six characters instead of three.
    EXPECT_NE(three, measure.Width(treeFont, Cp1252ToUtf8(title)));
    bool highlighted = false;
    // The highlight is 4 pixels wider than the text it lies under, and it is found by colour and
    // width together.
    for (const SceneItem* fill : ItemsOf(s, s.FindControl("TreeView0"), SceneItem::Fill))
        highlighted = highlighted || (fill->color == SceneColors::Highlight && fill->rect.w == three + 4);
    EXPECT_TRUE(highlighted);
    std::vector<std::string> memoTexts;
    for (const SceneItem* t : ItemsOf(s, s.FindControl("Memo0"), SceneItem::Text))
        memoTexts.push_back(t->text);
    EXPECT_EQ(memoTexts, (std::vector<std::string>{"説明 ソフト"}));
}

// Lists, trees and description boxes are the system's controls on the disc:
// their own colour fills them whatever their options say, in the design's
// drawing as in Test Menu.
// A list, tree or description box lies over its colour, or over what is
// behind it when it is transparent, with its own background picture tiled
// over either; its rows and text come after that background.
TEST(MenuScene, ListsAndDescriptionsShowTheirColourTransparencyAndPicture)
{
    // The four cases are the combinations of the two options, and each is run for the design and
    // for the running menu, which must give the same background.
    struct Case {
        const char* what;
        bool transparent, picture;
    } const cases[] = {
        {"colour", false, false},
        {"picture", false, true},
        {"transparent", true, false},
        {"transparent with a picture", true, true},
    };
    for (const Case& c : cases)
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (running ? " running" : " design"));
            RunningMenu r;
            PlayerFiles files;
            // The session is made before the controls are changed below, so the scene must take
            // their options and colour as they are when it is built.
            const MenuSession session(r.doc, r.store, files, r.host, r.measure);
            const std::string bmp = MakeSolidBitmap(4, 4, 0x336699);
            for (const char* name : {"ListBox0", "Edit0", "Memo0"}) {
                FormComponent* control = r.doc.FindComponent(name);
                ASSERT_NE(control, nullptr) << name;
                control->SetElement("Options", "ocPaintTransparently", c.transparent);
                control->SetElement("Options", "ocPaintWallpaper", c.picture);
                // The bitmap is set only where the picture option is on, and the colour is set in
                // every case. A transparent control must therefore leave out a colour that it does
                // have.
                if (c.picture)
                    control->SetBitmap("Wallpaper.Data", bmp);
                control->SetColor("Color", Colors::clYellow);
            }
            // The design is built without a session and the running menu with one; the first flag
            // goes with that choice.
            const MenuScene s = MenuScene::Build(r.doc, r.measure, {!running, false}, running ? &session : nullptr);
            for (const char* name : {"ListBox0", "Edit0", "Memo0"}) {
                const int i = s.FindControl(name);
                const SceneControl& control = s.controls[size_t(i)];
                // The background: the control's own items up to backgroundEnd.
                std::vector<SceneItem> background(s.items.begin() + control.firstItem + 1,
                                                  s.items.begin() + control.backgroundEnd);
                std::vector<SceneItem::Kind> kinds;
                for (const SceneItem& item : background) {
                    kinds.push_back(item.kind);
                    EXPECT_EQ(item.rect, control.rect) << name;
                }
                // The colour has to come before the picture, as the picture would otherwise be
                // hidden. A transparent control without a picture expects an empty list, and its
                // backgroundEnd then lies directly after its BeginControl.
                std::vector<SceneItem::Kind> want;
                if (!c.transparent)
                    want.push_back(SceneItem::Fill);
                if (c.picture)
                    want.push_back(SceneItem::TiledImage);
                EXPECT_EQ(kinds, want) << name;
                if (!c.transparent)
                    EXPECT_EQ(background.front().color, 0xFFFF00u) << name;
                if (c.picture)
                    EXPECT_EQ(s.images.at(size_t(background.back().image)).bmp, bmp) << name;
                // Nothing else of the control is its background.
                for (int k = control.backgroundEnd; k < control.endItem; ++k)
                    EXPECT_FALSE(s.items[size_t(k)].kind == SceneItem::TiledImage) << name;
            }
        }
}

TEST(MenuScene, FontHeightsAsTheWindowsFontsTakeThem)
{
    // A negative height is the character height itself, so -13 gives 13 pixels. A positive one
    // includes the leading, and 15 less its fifth gives 12. Zero asks for a default, here 11.
    FontInfo f;
    f.height = -13;
    EXPECT_EQ(SceneFontOf(f).pixelSize, 13);
    f.height = 15; // cell height: a fifth is leading
    EXPECT_EQ(SceneFontOf(f).pixelSize, 12);
    f.height = 0;
    EXPECT_EQ(SceneFontOf(f).pixelSize, 11);
    // The height is still 0 here; only the style flags are under test, and each must set its own
    // field and no other.
    f.style = FontInfo::Bold | FontInfo::StrikeOut;
    const SceneFont s = SceneFontOf(f);
    EXPECT_TRUE(s.bold && s.strikeOut && !s.italic && !s.underline);
}

TEST(MenuScene, BevelColoursForEveryFrontEnd)
{
    // A bevel has two rings, each with one colour for the top and left and one for the bottom and
    // right. Raised edges are light at the top left and dark at the bottom right; the sunken ones
    // swap the outer light to the other side.
    const BevelColors raised = BevelColors::Of(true), sunken = BevelColors::Of(false);
    EXPECT_EQ(raised.outerTopLeft, SceneColors::Light);
    EXPECT_EQ(raised.outerBottomRight, SceneColors::DarkShadow);
    EXPECT_EQ(raised.innerTopLeft, 0xD3D3D3u); // the face a tenth lighter
    EXPECT_EQ(raised.innerBottomRight, SceneColors::Shadow);
    EXPECT_EQ(sunken.outerTopLeft, SceneColors::Shadow);
    EXPECT_EQ(sunken.outerBottomRight, SceneColors::Light);
    EXPECT_EQ(sunken.innerTopLeft, SceneColors::DarkShadow);
    EXPECT_EQ(sunken.innerBottomRight, SceneColors::Face);
    // Each channel on its own, held at 255.
    EXPECT_EQ(ScaledRgb(0x102030, 110), 0x112334u);
    EXPECT_EQ(ScaledRgb(0xF0FF00, 110), 0xFFFF00u);
    // Fractions are dropped: in the first case above, 110 % of 16 is 17.6 and gives 17, or 11 in
    // hexadecimal. In the second, 240 would become 264 and is held at 255 so that it does not
    // carry over into the next channel.
    EXPECT_EQ(ScaledRgb(0x808080, 50), 0x404040u);
}

TEST(MenuScene, FocusFrameLiesTwoPixelsInside)
{
    // Two pixels go from each side, so the size shrinks by four: 75 becomes 71 and 25 becomes 21.
    EXPECT_EQ(FocusFrame({10, 20, 75, 25}).x, 12);
    EXPECT_EQ(FocusFrame({10, 20, 75, 25}).y, 22);
    EXPECT_EQ(FocusFrame({10, 20, 75, 25}).w, 71);
    EXPECT_EQ(FocusFrame({10, 20, 75, 25}).h, 21);
    // Nothing is left of a 4 by 4 rectangle, and the empty result tells the front end that there
    // is no frame to draw.
    EXPECT_TRUE(FocusFrame({0, 0, 4, 4}).Empty());
}

TEST(MenuScene, OnlyTheTilesThatCanShowAreDrawnFromTheItemsCorner)
{
    // firstX and firstY are the corner of the first tile to draw, endX and endY the far sides of
    // the part that shows. In the scrolled case (100 - 10) / 32 gives 2 whole tiles to skip, so
    // drawing starts at 10 + 2 * 32 = 74; downwards 5 tiles are skipped, which gives 10 + 160 =
    // 170. A tile size of 0 must give an empty range, since it cannot be divided by.
    struct Case {
        const char* what;
        SceneRect item, visible;
        int tileW, tileH;
        TileRange want;
    } const cases[] = {
        {"all shows", {10, 10, 100, 50}, {0, 0, 640, 480}, 32, 32, {10, 10, 110, 60}},
        // The first tile that reaches the visible part keeps the pattern's place.
        {"scrolled", {10, 10, 1000, 1000}, {100, 200, 50, 50}, 32, 32, {74, 170, 150, 250}},
        {"item before the corner", {-40, -40, 100, 100}, {0, 0, 30, 30}, 16, 16, {-8, -8, 30, 30}},
        {"nothing shows", {10, 10, 20, 20}, {100, 100, 10, 10}, 8, 8, {}},
        {"empty picture", {0, 0, 20, 20}, {0, 0, 20, 20}, 0, 8, {}},
        // Far sides: no overflow however large the item.
        {"huge item", {-2000000000, 0, 2000000005, 10}, {0, 0, 10, 10}, 3, 3, {-2, 0, 5, 10}},
    };
    for (const Case& c : cases) {
        const TileRange got = VisibleTiles(c.item, c.visible, c.tileW, c.tileH);
        // The corners are compared only for ranges that are not empty; an empty one may hold
        // whatever values it likes.
        EXPECT_EQ(got.Empty(), c.want.Empty()) << c.what;
        if (!c.want.Empty()) {
            EXPECT_EQ(got.firstX, c.want.firstX) << c.what;
            EXPECT_EQ(got.firstY, c.want.firstY) << c.what;
            EXPECT_EQ(got.endX, c.want.endX) << c.what;
            EXPECT_EQ(got.endY, c.want.endY) << c.what;
        }
    }
}

} // namespace

namespace {

TEST(MenuScene, LengthsRectanglesAndFontsGrowWithTheScreensDensity)
{
    // Lengths are scaled by dpi / 96 and rounded, halves away from zero: 7 at 144 gives 10.5 and
    // so 11, and -3 gives -5. For a rectangle the near and far edges are rounded and the size is
    // their difference. At 144 the edges 5 and 16 become 8 and 24, so the width is 16, where 11
    // scaled alone would be 17. Rectangles that share an edge in the design therefore still meet
    // after scaling.
    struct Case {
        int dpi;
        int length;
        int wantLength;
        SceneRect rect, wantRect;
        int fontSize, wantFontSize;
    } const cases[] = {
        {96, 7, 7, {5, 3, 11, 9}, {5, 3, 11, 9}, 12, 12},
        // 125 %: the edges are scaled, so a rectangle's size may gain a pixel
        // from its place.
        {120, 7, 9, {5, 3, 11, 9}, {6, 4, 14, 11}, 12, 15},
        {144, 7, 11, {5, 3, 11, 9}, {8, 5, 16, 13}, 12, 18},
        {144, -3, -5, {-3, -1, 4, 2}, {-5, -2, 7, 4}, 11, 17},
        {192, 7, 14, {5, 3, 11, 9}, {10, 6, 22, 18}, 12, 24},
        // No density known: the design's own size.
        {0, 7, 7, {5, 3, 11, 9}, {5, 3, 11, 9}, 12, 12},
        // Far sides are held, never overflow.
        {192, 2000000000, std::numeric_limits<int>::max(), {0, 0, 2000000000, 1}, {0, 0, std::numeric_limits<int>::max(), 2}, 4096, 8192},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledLength(c.length, c.dpi), c.wantLength) << c.dpi << " " << c.length;
        EXPECT_EQ(ScaledRect(c.rect, c.dpi), c.wantRect) << c.dpi << " " << c.rect;
        // Bold is set to show that scaling changes the size and keeps the font's other attributes.
        SceneFont font;
        font.pixelSize = c.fontSize;
        font.bold = true;
        const SceneFont scaled = ScaledFont(font, c.dpi);
        EXPECT_EQ(scaled.pixelSize, c.wantFontSize) << c.dpi;
        EXPECT_TRUE(scaled.bold);
    }
}

// Scales a whole scene and compares it item by item with the design, using the single functions
// tested above. The number and kinds of items must stay the same, since only positions and sizes
// depend on the density.
TEST(MenuScene, ScaledSceneKeepsThePhysicalSizeOfEveryPart)
{
    // A window with one control of each kind and a background picture.
    EveryKind every;
    every.doc.ShowBackGround(MakeSolidBitmap(8, 8, 0x336699));
    TreeNodeData category, entry;
    category.text = "Tools";
    entry.text = "Editor";
    category.children = {entry};
    every.doc.FindComponent("TreeView0")->SetTreeNodes({category});
    const FixedTextMeasure measure;
    const MenuScene design = MenuScene::Build(every.doc, measure);
    for (const int dpi : {96, 120, 144, 192}) {
        // ScaleScene changes the scene in place, so each density starts from a fresh copy. Scaling
        // one copy again and again would multiply the factors and add up the rounding.
        MenuScene s = design;
        ScaleScene(s, dpi);
        // At the design's own density the items must stay equal in every field, so the single
        // checks below are not needed.
        if (dpi == DesignDpi) {
            EXPECT_EQ(s.items, design.items);
            continue;
        }
        EXPECT_EQ(s.window.outer, ScaledRect(design.window.outer, dpi)) << dpi;
        EXPECT_EQ(s.window.client, ScaledRect(design.window.client, dpi)) << dpi;
        EXPECT_EQ(s.window.caption, ScaledLength(design.window.caption, dpi)) << dpi;
        ASSERT_EQ(s.controls.size(), design.controls.size());
        for (size_t i = 0; i < s.controls.size(); ++i)
            EXPECT_EQ(s.controls[i].rect, ScaledRect(design.controls[i].rect, dpi)) << design.controls[i].name;
        ASSERT_EQ(s.items.size(), design.items.size());
        bool sawText = false, sawPicture = false, sawLine = false;
        for (size_t i = 0; i < s.items.size(); ++i) {
            const SceneItem &a = s.items[i], &b = design.items[i];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.rect, ScaledRect(b.rect, dpi)) << i;
            // The radius is a floating point number and is scaled without rounding, unlike the
            // lengths.
            EXPECT_DOUBLE_EQ(a.radius, b.radius * dpi / DesignDpi) << i;
            EXPECT_EQ(a.from, (ScenePoint{ScaledLength(b.from.x, dpi), ScaledLength(b.from.y, dpi)})) << i;
            EXPECT_EQ(a.to, (ScenePoint{ScaledLength(b.to.x, dpi), ScaledLength(b.to.y, dpi)})) << i;
            ASSERT_EQ(a.points.size(), b.points.size());
            for (size_t p = 0; p < a.points.size(); ++p)
                EXPECT_EQ(a.points[p], (ScenePoint{ScaledLength(b.points[p].x, dpi), ScaledLength(b.points[p].y, dpi)}));
            if (a.kind == SceneItem::Line)
                sawLine = true;
            if (a.kind == SceneItem::Text) {
                EXPECT_EQ(a.font, ScaledFont(b.font, dpi)) << a.text;
                EXPECT_EQ(a.text, b.text);
                sawText = true;
            }
            if (a.kind == SceneItem::Image || a.kind == SceneItem::TiledImage) {
                // A tiled item's rectangle is the area to cover and says nothing about the size of
                // a tile, so the density is noted with the picture for the front end to use when
                // drawing it.
                EXPECT_EQ(a.imageDpi, dpi) << i;
                sawPicture = true;
            }
        }
        // The checks inside the branches would pass unnoticed if the scene held no such items, so
        // the test makes sure that each kind was met.
        EXPECT_TRUE(sawText && sawPicture && sawLine) << "the window shows text, a picture and lines";
    }
}

} // namespace
