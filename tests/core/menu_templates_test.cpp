// The menu templates shipped in examples/: each is built here from the model,
// and the committed file must be exactly what the model writes, load without
// a message and write itself back unchanged. Run with
// CORVANE_WRITE_TEMPLATES=<folder> to write the files after a change.
#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// CORVANE_TEST_DATA is supplied by the build as a string. The examples folder is reached by going
// up two levels from it, so moving either folder breaks the path for every template.
const fs::path Examples = fs::path(CORVANE_TEST_DATA) / ".." / ".." / "examples";

// Collects message texts instead of showing them, so the test can require that upgrading and
// loading produced none.
class NoMessages : public FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Creates a control through the document and then sets its full bounds, because creation takes
// only a position and no size. The coordinates count from the parent, not from the window. The
// returned pointer lets the caller set further properties.
FormComponent* Put(MenuDocument& d, FormComponent& parent, const char* kind, int left, int top, int width, int height)
{
    FormComponent* c = d.CreateControl(kind, parent, left, top);
    c->SetBounds(left, top, width, height);
    return c;
}

// The style argument is a set of bits, so values can be joined with |, as in Bold | Italic; 0
// gives plain text. The size goes through SetPointSize, while the other fields are assigned
// directly.
FontInfo Font(const char* name, int points, int32_t color, int style = 0)
{
    FontInfo f;
    f.name = name;
    f.SetPointSize(points);
    f.color = color;
    f.style = style;
    return f;
}

// The height is fixed at 30, so a larger font or a second line of text needs a change here. Being
// transparent, the label needs no background colour to match the window it stands on.
FormComponent* Title(MenuDocument& d, FormComponent& parent, const char* text, int left, int top, int width,
                     const FontInfo& font)
{
    FormComponent* c = Put(d, parent, "Label", left, top, width, 30);
    c->SetString("Caption", text);
    c->SetBool("Transparent", true);
    c->SetFont(font);
    return c;
}

// Every button is 80 by 27, which the builders rely on when they place a row: a left edge of 16 is
// followed by 104, leaving a gap of 8. The flat border is on by default here, and a builder that
// wants another look must change it on the returned control.
FormComponent* Button(MenuDocument& d, FormComponent& parent, const char* caption, int action, int left, int top,
                      const FontInfo& font, int32_t color)
{
    FormComponent* c = Put(d, parent, "Button", left, top, 80, 27);
    c->SetString("Caption", caption);
    c->SetInt("DoAction", action);
    c->SetInt("SpecificFile", -1);
    c->SetColor("Color", color);
    c->SetFont(font);
    c->SetElement("Options", "ocFlatBorder", true);
    return c;
}

// Sets the window's own properties. The size must be large enough for every control placed by the
// builder, since the test compares their right and bottom edges with it.
void Window(MenuDocument& d, const char* caption, int width, int height, int32_t color)
{
    FormComponent& w = d.Window();
    w.SetString("Caption", caption);
    w.SetInt("Width", width);
    w.SetInt("Height", height);
    w.SetColor("Color", color);
}

// A file list beside the picture and descriptions of the chosen file.
void BuildList(MenuDocument& d)
{
    const int32_t back = RgbColor(0xEE, 0xF2, 0xF8);
    const int32_t navy = RgbColor(0x1F, 0x3A, 0x68);
    FormComponent& w = d.Window();
    Title(d, w, "Welcome! Choose a program from the list", 16, 12, 528, Font("Tahoma", 14, navy, FontInfo::Bold));
    FormComponent* list = Put(d, w, "List", 16, 56, 248, 264);
    list->SetFont(Font("Tahoma", 9, Colors::clBlack));
    list->SetElement("Options", "ocFlatBorder", true);
    Put(d, w, "FileImage", 280, 56, 264, 150);
    FormComponent* title = Put(d, w, "Edit", 280, 216, 264, 22);
    title->SetFont(Font("Tahoma", 10, navy, FontInfo::Bold));
    title->SetElement("Options", "ocFlatBorder", true);
    FormComponent* description = Put(d, w, "Memo", 280, 244, 264, 76);
    description->SetFont(Font("Tahoma", 8, Colors::clBlack));
    description->SetString("ShowFileTitle", "Description");
    // The memo is given an explicitly empty list of lines, so the template carries no text of its
    // own there.
    description->SetLines("Lines.Strings", {});
    description->SetElement("Options", "ocFlatBorder", true);
    const FontInfo buttons = Font("Tahoma", 9, Colors::clWhite, FontInfo::Bold);
    // The ampersand marks the access key in the caption: R for Run, B for Browse and x for Exit.
    Button(d, w, "&Run", ActionExecuteSelectedFile, 16, 336, buttons, navy);
    Button(d, w, "&Browse", ActionBrowse, 104, 336, buttons, navy);
    // The right edge is 464 + 80 = 544, in line with the picture above it, which ends at 280 + 264
    // = 544.
    Button(d, w, "E&xit", ActionExit, 464, 336, buttons, RgbColor(0x8A, 0x1C, 0x1C));
    Window(d, "Software Collection", 568, 408, back);
}

// The grey window of the old days: framed panels, a list and the details.
void BuildClassic(MenuDocument& d)
{
    FormComponent& w = d.Window();
    Title(d, w, "CD Menu", 12, 8, 300, Font("Times New Roman", 18, Colors::clNavy, FontInfo::Bold | FontInfo::Italic));
    FormComponent* files = Put(d, w, "Panel", 12, 48, 232, 288);
    files->SetString("Caption", "Programs");
    // The parent is the panel, so 10, 20 is measured from its corner: the list appears at 22, 68
    // in the window. Moving the panel takes the list along.
    FormComponent* list = Put(d, *files, "List", 10, 20, 212, 258);
    list->SetFont(Font("MS Sans Serif", 8, Colors::clWindowText));
    FormComponent* details = Put(d, w, "Panel", 256, 48, 272, 288);
    details->SetString("Caption", "Details");
    Put(d, *details, "FileImage", 10, 20, 252, 140);
    FormComponent* title = Put(d, *details, "Edit", 10, 168, 252, 21);
    title->SetFont(Font("MS Sans Serif", 8, Colors::clWindowText, FontInfo::Bold));
    FormComponent* description = Put(d, *details, "Memo", 10, 196, 252, 82);
    description->SetFont(Font("MS Sans Serif", 8, Colors::clWindowText));
    description->SetString("ShowFileTitle", "Description");
    description->SetLines("Lines.Strings", {});
    const FontInfo buttons = Font("MS Sans Serif", 8, Colors::clWindowText);
    FormComponent* run = Button(d, w, "&Run", ActionExecuteSelectedFile, 12, 348, buttons, Colors::clBtnFace);
    FormComponent* browse = Button(d, w, "&Browse", ActionBrowse, 100, 348, buttons, Colors::clBtnFace);
    FormComponent* exit = Button(d, w, "E&xit", ActionExit, 448, 348, buttons, Colors::clBtnFace);
    // Button turns the flat border on, so it has to be turned off afterwards for the older look of
    // this template.
    for (FormComponent* b : {run, browse, exit})
        b->SetElement("Options", "ocFlatBorder", false);
    Window(d, "CD Menu", 548, 416, Colors::clBtnFace);
}

// Files by category in a tree, on a dark window.
void BuildCategories(MenuDocument& d)
{
    const int32_t back = RgbColor(0x22, 0x28, 0x33);
    const int32_t panel = RgbColor(0x2E, 0x36, 0x44);
    const int32_t accent = RgbColor(0xF2, 0xA9, 0x00);
    FormComponent& w = d.Window();
    Title(d, w, "Browse the disc by category", 16, 12, 520, Font("Verdana", 14, accent, FontInfo::Bold));
    FormComponent* tree = Put(d, w, "TreeView", 16, 56, 232, 280);
    tree->SetColor("Color", panel);
    tree->SetFont(Font("Verdana", 8, Colors::clWhite));
    Put(d, w, "FileImage", 264, 56, 280, 160);
    FormComponent* title = Put(d, w, "Edit", 264, 224, 280, 22);
    title->SetColor("Color", back);
    title->SetFont(Font("Verdana", 10, accent, FontInfo::Bold));
    title->SetElement("Options", "ocFlatBorder", true);
    FormComponent* description = Put(d, w, "Memo", 264, 252, 280, 84);
    description->SetColor("Color", panel);
    description->SetFont(Font("Verdana", 8, Colors::clWhite));
    description->SetString("ShowFileTitle", "Description");
    description->SetLines("Lines.Strings", {});
    description->SetElement("Options", "ocFlatBorder", true);
    // The text colour repeats the value of the window background, so dark letters stand on the
    // bright buttons. If the background changes, this value must be changed by hand to keep the
    // two equal.
    const FontInfo buttons = Font("Verdana", 8, RgbColor(0x22, 0x28, 0x33), FontInfo::Bold);
    Button(d, w, "Run", ActionExecuteSelectedFile, 264, 352, buttons, accent);
    Button(d, w, "Browse", ActionBrowse, 352, 352, buttons, accent);
    Button(d, w, "Exit", ActionExit, 464, 352, buttons, RgbColor(0xC8, 0xC8, 0xC8));
    Window(d, "Disc Categories", 568, 424, back);
}

// A light, borderless window with round corners and a web link.
void BuildBright(MenuDocument& d)
{
    const int32_t back = RgbColor(0xFF, 0xF8, 0xE7);
    const int32_t orange = RgbColor(0xE0, 0x6C, 0x00);
    const int32_t green = RgbColor(0x2E, 0x7D, 0x32);
    FormComponent& w = d.Window();
    Title(d, w, "Welcome to the disc", 20, 16, 400, Font("Arial", 16, orange, FontInfo::Bold));
    FormComponent* list = Put(d, w, "List", 20, 60, 220, 250);
    list->SetFont(Font("Arial", 9, Colors::clBlack));
    list->SetElement("Options", "ocFlatBorder", true);
    Put(d, w, "FileImage", 256, 60, 244, 140);
    FormComponent* title = Put(d, w, "Edit", 256, 208, 244, 22);
    title->SetColor("Color", back);
    title->SetFont(Font("Arial", 10, green, FontInfo::Bold));
    title->SetElement("Options", "ocFlatBorder", true);
    FormComponent* description = Put(d, w, "Memo", 256, 236, 244, 74);
    description->SetFont(Font("Arial", 8, Colors::clBlack));
    description->SetString("ShowFileTitle", "Description");
    description->SetLines("Lines.Strings", {});
    description->SetElement("Options", "ocFlatBorder", true);
    const FontInfo buttons = Font("Arial", 9, Colors::clWhite, FontInfo::Bold);
    Button(d, w, "Run", ActionExecuteSelectedFile, 20, 324, buttons, green);
    Button(d, w, "Browse", ActionBrowse, 108, 324, buttons, green);
    Button(d, w, "Exit", ActionExit, 420, 324, buttons, orange);
    // The link fits between the buttons of the bottom row: Browse ends at 108 + 80 = 188, the link
    // runs from 256 to 396, and Exit starts at 420.
    FormComponent* link = Put(d, w, "HyperLink", 256, 330, 140, 16);
    link->SetString("Caption", "Visit our web site");
    link->SetColor("Color", back);
    link->SetFont(Font("Arial", 8, Colors::clBlue, FontInfo::Underline));
    // The action and the URL belong together. The test gathers actions from buttons alone, so this
    // one does not count towards the required three.
    link->SetInt("DoAction", ActionLaunchBrowser);
    link->SetInt("SpecificFile", -1);
    link->SetString("URL", "http://www.halvern.com/");
    // The caption is set even though the title is hidden below, because the test requires a
    // non-empty caption of every template.
    Window(d, "Welcome", 520, 372, back);
    d.Window().SetString("BorderStyle", "bsNone");
    d.ShowCaption(false);
    d.ShowSquare(false);
}

// Pairs a file name with the function that builds its content. The name must end in a
// four-character extension such as ".cfg", which is cut off to form the test name.
struct Template {
    const char* file;
    void (*build)(MenuDocument&);
};

class MenuTemplates : public ::testing::TestWithParam<Template> {};

TEST_P(MenuTemplates, CommittedFileIsWhatTheModelWritesAndLoadsCleanly)
{
    MenuDocument built;
    GetParam().build(built);
    const std::string expected = ComposeMenuForm(built);
    // Writing comes before the comparison. If the folder is the examples folder, the file read
    // below is the one just written; with any other folder the committed file is still compared as
    // it stands. A variable that is set but empty also counts, and the file then goes to the
    // current directory.
    if (const char* out = std::getenv("CORVANE_WRITE_TEMPLATES")) {
        ASSERT_TRUE(WriteFileReplacing(fs::path(out) / GetParam().file, expected));
    }

    const fs::path path = Examples / GetParam().file;
    std::string committed;
    ASSERT_TRUE(ReadFileBytes(path, committed)) << path;
    // A mismatch is recorded without ending the test, so the loading checks below still run and
    // report their own results.
    EXPECT_EQ(committed, expected);

    MenuDocument loaded;
    NoMessages messages;
    // The text in committed was read before this call, so the comparison after loading is made
    // against the file as it was then.
    ASSERT_TRUE(UpgradeMenuForm(path, messages)); // a template never needs it: the file stays as it is
    ASSERT_TRUE(LoadMenuForm(loaded, path, messages));
    EXPECT_TRUE(messages.shown.empty());
    // Composing the loaded document again shows whether loading lost or altered anything that the
    // writer puts out.
    EXPECT_EQ(ComposeMenuForm(loaded), committed);

    // What a menu needs: a title, a file list or tree, descriptions, the
    // file's picture, and buttons to run, browse and leave.
    EXPECT_FALSE(loaded.Window().Caption().empty());
    std::vector<std::string> classes;
    std::vector<int> actions;
    loaded.ForEachControl([&](FormComponent& c) {
        classes.push_back(c.ClassName());
        // ClassName gives the class name, not the short kind passed to CreateControl: "Button"
        // there is "TKyButton" here.
        if (c.ClassName() == "TKyButton")
            actions.push_back(c.GetInt("DoAction"));
    });
    auto has = [&](const char* cls) { return std::find(classes.begin(), classes.end(), cls) != classes.end(); };
    EXPECT_TRUE(has("TKyListBox") || has("TKyTreeView"));
    EXPECT_TRUE(has("TKyEdit") && has("TKyMemo") && has("TKyFileImage") && has("TCoolLabel"));
    // Each of the three actions must sit on at least one button. Extra buttons or a different
    // order do no harm, and a failure prints the missing action's number.
    for (int action : {ActionExecuteSelectedFile, ActionBrowse, ActionExit})
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
    // Every control lies inside the window.
    loaded.ForEachControl([&](FormComponent& c) {
        // Each control is measured against its direct parent, so controls in a panel are checked
        // against the panel and the panel against the window. In the classic template the list
        // ends at 10 + 212 = 222 within a panel 232 wide. Touching the edge is allowed.
        const FormComponent* p = c.Parent();
        EXPECT_LE(c.Left() + c.Width(), p->Width()) << c.Name();
        EXPECT_LE(c.Top() + c.Height(), p->Height()) << c.Name();
    });
}

// Each entry runs as a test of its own with a fresh document. A new template needs a builder, an
// entry here and its file in the examples folder.
INSTANTIATE_TEST_SUITE_P(Shipped, MenuTemplates,
                         ::testing::Values(Template{"List.cfg", &BuildList}, Template{"Classic.cfg", &BuildClassic},
                                           Template{"Categories.cfg", &BuildCategories},
                                           Template{"Bright.cfg", &BuildBright}),
                         [](const auto& info) {
                             // Drops the last four characters, so "List.cfg" becomes "List".
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so the dot must not remain.
                             std::string name = info.param.file;
                             return name.substr(0, name.size() - 4);
                         });

} // namespace
