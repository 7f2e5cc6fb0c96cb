// The menu form file: writer bytes, reader syntax, round trips, upgrade.
#include "core/designer/form_binary.h"
#include "support/temp_folder.h"
#include "core/designer/menu_controls.h"
#include "core/designer/menu_form_file.h"
#include "core/util/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// CORVANE_TEST_DATA has to come from the build as a path literal, because this constant is built
// before main runs, ahead of the tests that read through it.
const fs::path Fixtures = fs::path(CORVANE_TEST_DATA) / "menu_form";

// Returns the bytes of a fixture unchanged, so a comparison with it also checks line ends and
// indentation.
std::string Fixture(const std::string& name)
{
    std::string bytes;
    // EXPECT rather than ASSERT, since a gtest ASSERT cannot leave a function that returns a
    // value. When the read fails the test goes on with whatever bytes holds, and the fixture's
    // name is in the report.
    EXPECT_TRUE(ReadFileBytes(Fixtures / name, bytes)) << name;
    return bytes;
}

// Expected texts are written with "\n"; files end lines with CR LF.
std::string Crlf(std::string_view text)
{
    // The input must have bare "\n" line ends. Text that already holds "\r\n" would come out as
    // "\r\r\n" and match no written file.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The object block of the named component in a written file.
std::string Block(const std::string& file, const std::string& name, int level = 1)
{
    // Level counts steps of two spaces: level 1 is an object directly in the window, level 2 one
    // inside such an object.
    const std::string indent(static_cast<size_t>(level) * 2, ' ');
    // The line break and the exact indent tie the match to a whole line at this level, so an
    // object of the same name deeper down is passed over. The ": " after the name keeps Button1
    // from matching Button10.
    size_t start = file.find("\r\n" + indent + "object " + name + ": ");
    // The text returned here can equal no expected block, so the comparison in the test fails and
    // shows which name was absent.
    if (start == std::string::npos)
        return "(no object " + name + ")";
    // Steps over the "\r\n" of the search text, so the block begins with its own indent, as the
    // expected texts do.
    start += 2;
    // An "end" at the object's own indent closes it. Those of nested objects stand deeper and do
    // not match, so the children remain inside the block.
    size_t end = file.find("\r\n" + indent + "end\r\n", start);
    // The end of the block is the match plus its "\r\n" (2), the indent and the five characters of
    // "end\r\n". The last line end is therefore part of the block, and expected texts must finish
    // with one.
    return file.substr(start, end + 2 + indent.size() + 5 - start);
}

// Collects messages instead of showing them. Tests compare the whole list, which checks the number
// of messages as well as their wording: one fault that reports twice fails.
class Messages : public FormMessageSink {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A folder for one test, emptied on construction and deleted with the object. Its name contains
// the test's name, so tests with different names do not share files.
class TempDir {
public:
    TempDir()
    {
        // current_test_info() is null while no test runs, so a TempDir can only be made inside a
        // test, not as a global.
        path_ = fs::temp_directory_path() / corvane::test::TestFolderName("corvane_menu_form_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off leaves its folder behind. Without this, fs::copy_file in the
        // upgrade tests would fail on the existing target.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Loads text into doc and returns what the next save would write. Comparing the result with text
// is the round trip check used throughout. A failed read is reported with its error, and the part
// that was read is still composed.
std::string Read(MenuDocument& doc, const std::string& text)
{
    CustomError error;
    EXPECT_TRUE(ReadMenuForm(doc, text, error)) << error.Text();
    return ComposeMenuForm(doc);
}

} // namespace

// ---- the window ----------------------------------------------------------

TEST(MenuFormWriter, NewWindowWritesTheClassValuesAndItsComponents)
{
    MenuDocument doc;
    std::string expected = Fixture("nested_panels.cfg");
    // The fixture's window part without its controls.
    size_t first = expected.find("  object Panel0");
    // The window's controls are written before its other components, so all of them lie between
    // Panel0 and CoolFormHook1, Button1 included. Cutting that range leaves the window's
    // properties and its fixed components.
    size_t hook = expected.find("  object CoolFormHook1");
    // If Panel0 is no longer in the fixture, first is npos and erase throws std::out_of_range,
    // which fails the test instead of comparing the wrong text.
    expected.erase(first, hook - first);
    EXPECT_EQ(ComposeMenuForm(doc), expected);
}

TEST(MenuFormWriter, EmptyWindowRoundTripKeepsEveryWindowSetting)
{
    MenuDocument doc;
    FormComponent& w = doc.Window();
    w.SetString("Caption", "Autorun Menu");
    w.SetColor("Color", RgbColor(0x20, 0x40, 0x60));
    w.SetInt("Width", 400);
    w.SetInt("Height", 300);
    w.SetString("BorderStyle", "bsNone");
    w.SetString("SoundFile", "C:\\Sounds\\welcome.wav");
    w.SetBool("RepeatSoundFile", true);
    const std::string picture = MakeSolidBitmap(2, 2, 0xFF0000);
    // One call supplies two components: the checks below find the same picture as the wallpaper of
    // the form hook and as the data of the skin.
    doc.ShowBackGround(picture);
    doc.SetIgnoreColor(Colors::clFuchsia);
    doc.ShowSquare(false);
    doc.ShowCaption(false);

    const std::string expected = Fixture("empty_window.cfg");
    // ASSERT, because the second half reads the fixture and its checks say something about this
    // writer only if both texts are equal.
    ASSERT_EQ(ComposeMenuForm(doc), expected);

    // A second document, so that no value checked below can be left over from the one that was set
    // up by hand.
    MenuDocument back;
    EXPECT_EQ(Read(back, expected), expected);
    const FormComponent& b = back.Window();
    EXPECT_EQ(b.Caption(), "Autorun Menu");
    EXPECT_EQ(b.GetColor("Color"), RgbColor(0x20, 0x40, 0x60));
    EXPECT_EQ(b.Width(), 400);
    EXPECT_EQ(b.Height(), 300);
    EXPECT_EQ(b.GetString("BorderStyle"), "bsNone");
    EXPECT_TRUE(back.IsBackGround());
    EXPECT_EQ(back.CoolFormHook()->GetBitmap("Wallpaper.Data"), picture);
    EXPECT_EQ(back.BitmapFormSkin()->GetBitmap("Skin.Data"), picture);
    EXPECT_EQ(back.GetIgnoreColor(), Colors::clFuchsia);
    EXPECT_FALSE(back.IsSquare());
    EXPECT_FALSE(back.IsShowCaption());
    EXPECT_EQ(b.GetString("SoundFile"), "C:\\Sounds\\welcome.wav");
    EXPECT_TRUE(b.GetBool("RepeatSoundFile"));
}

TEST(MenuFormWriter, RemovingTheBackgroundClearsShapedAndTheSkin)
{
    MenuDocument doc;
    doc.ShowBackGround(MakeSolidBitmap(1, 1, 0));
    // Shaped is switched on after the picture is set, so that the next call has something to
    // clear. An empty picture removes the wallpaper, the skin data and the shape together.
    doc.Window().SetBool("Shaped", true);
    doc.ShowBackGround("");
    EXPECT_FALSE(doc.IsBackGround());
    EXPECT_FALSE(doc.Window().GetBool("Shaped"));
    EXPECT_EQ(doc.BitmapFormSkin()->GetBinary("Skin.Data"), "");
    // With the wallpaper gone the hook's block shrinks to its position: an empty picture is left
    // out, not written as "{}".
    EXPECT_EQ(Block(ComposeMenuForm(doc), "CoolFormHook1"),
              Crlf("  object CoolFormHook1: TCoolFormHook\n    Left = 184\n    Top = 136\n  end\n"));
}

// A piece holds 64 characters, so these 70 are cut into 64 and 6. The cut ignores words: the first
// piece ends with the "th" of "them" and the second is "em now".
TEST(MenuFormWriter, TitleOf70CharactersIsWrittenInTwoPieces)
{
    MenuDocument doc;
    doc.Window().SetString("Caption", "Welcome to the Halvern Software Collection CD - please choose them now");
    EXPECT_EQ(ComposeMenuForm(doc), Fixture("long_title.cfg"));
    MenuDocument back;
    Read(back, Fixture("long_title.cfg"));
    EXPECT_EQ(back.Window().Caption(), "Welcome to the Halvern Software Collection CD - please choose them now");
}

// ---- strings, binary data, lists -----------------------------------------

struct StringCase {
    const char* name;
    std::string value;
    const char* written; // after "Caption = ", "\n" for CR LF
};

// Runs one body for each StringCase: the exact text of the value in the file, then the value that
// comes back from it.
class MenuFormStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(MenuFormStrings, CaptionIsWrittenAndReadBack)
{
    const StringCase& c = GetParam();
    MenuDocument doc;
    doc.Window().SetString("Caption", c.value);
    std::string file = ComposeMenuForm(doc);
    size_t at = file.find("  Caption = ");
    // Color is the property written after Caption, so the value is all that lies between the two,
    // even when it covers several lines. A change of the writer's property order has to be
    // followed here.
    size_t end = file.find("\r\n  Color = ");
    ASSERT_NE(at, std::string::npos);
    // "  Caption = " is 12 characters long. A value of several pieces starts on the next line, so
    // its expected text begins with the line break that follows "= ".
    EXPECT_EQ(file.substr(at + 12, end - at - 12), Crlf(c.written));
    MenuDocument back;
    EXPECT_EQ(Read(back, file), file);
    EXPECT_EQ(back.Window().Caption(), c.value);
}

// Case names become part of the test names, so they must be unique and consist of letters, digits
// or underscores. A quote inside a text is written as #39 between two quoted runs, not doubled as
// the reader also accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuFormStrings,
    ::testing::Values(
        StringCase{"Quote", "Halvern's CD", "'Halvern'#39's CD'"},
        StringCase{"LineBreak", "One\r\nTwo", "'One'#13#10'Two'"},
        StringCase{"LeadingControl", "\tTab", "#9'Tab'"},
        // Every character outside printable ASCII is written as its code.
        StringCase{"EightBit", "Caf\xC3\xA9 \xC2\xA9", "'Caf'#233' '#169"},
        StringCase{"Exactly64", std::string(64, 'x'), "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"},
        StringCase{"Of65", std::string(65, 'y'),
                   "\n    'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy' +\n    'y'"},
        // Codes count as one character of the 64 of a piece.
        StringCase{"CodesInLongText", std::string(62, 'a') + "''" + "bb",
                   "\n    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'#39#39 +\n    'bb'"},
        StringCase{"Of130", std::string(130, 'z'),
                   "\n    'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz' +\n"
                   "    'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz' +\n    'zz'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuFormWriter, EmptyStringIsLeftOutAndTwoQuotesInLists)
{
    MenuDocument doc;
    FormComponent* label = doc.CreateControl("Label", doc.Window(), 0, 0);
    label->SetString("Caption", "");
    // Leaving an empty caption out is enough for a control whose class starts without one: nothing
    // in the file means nothing after the load.
    EXPECT_EQ(Block(ComposeMenuForm(doc), "Label0").find("Caption"), std::string::npos);
    // The window's class gives a title, so an empty one must be written to
    // come back empty.
    doc.Window().SetString("Caption", "");
    EXPECT_NE(ComposeMenuForm(doc).find("\r\n  Caption = ''\r\n"), std::string::npos);
    MenuDocument back;
    Read(back, ComposeMenuForm(doc));
    EXPECT_EQ(back.Window().Caption(), "");
    FormComponent* memo = doc.CreateControl("Memo", doc.Window(), 0, 0);
    // The empty entry in the middle has to be written as '' to keep its place; left out, the list
    // would come back with two lines instead of three. The closing bracket follows the last entry
    // on the same line.
    memo->SetLines("Lines.Strings", {"First", "", "It's"});
    EXPECT_NE(ComposeMenuForm(doc).find(Crlf("    Lines.Strings = (\n      'First'\n      ''\n      'It'#39's')\n")),
              std::string::npos);
}

TEST(MenuFormWriter, WideFileNameWritesCharactersAbove127AsCodes)
{
    MenuDocument doc;
    FormComponent* avi = doc.CreateControl("AVIPlayer", doc.Window(), 0, 0);
    avi->SetString("FileName", "C:\\Vid\xC3\xA9os\\intro \xE2\x82\xAC.avi");
    std::string file = ComposeMenuForm(doc);
    // The bytes C3 A9 are U+00E9, written as 233, and E2 82 AC are U+20AC, written as 8364. One
    // code stands for one character, not for one byte of the UTF-8.
    EXPECT_NE(file.find(Crlf("    FileName = 'C:\\Vid'#233'os\\intro '#8364'.avi'\n")), std::string::npos) << file;
    MenuDocument back;
    Read(back, file);
    EXPECT_EQ(back.FindComponent("AVIPlayer0")->GetString("FileName"), "C:\\Vid\xC3\xA9os\\intro \xE2\x82\xAC.avi");
}

// The menu window file is Unicode: every string property holds any
// character, kept as UTF-8 and written as "#" and its UTF-16 codes.
struct FormUnicodeCase {
    const char* name;
    std::string value;   // in memory, UTF-8
    const char* written; // after "Caption = "
};

// Sets the same text in properties of the window, a player, a button and a memo, so that a
// property that went through another conversion would differ from the rest.
class MenuFormUnicode : public ::testing::TestWithParam<FormUnicodeCase> {};

TEST_P(MenuFormUnicode, EveryStringPropertyRoundTrips)
{
    const FormUnicodeCase& c = GetParam();
    MenuDocument doc;
    doc.Window().SetString("Caption", c.value);
    doc.Window().SetString("SoundFile", c.value);
    FormComponent* avi = doc.CreateControl("AVIPlayer", doc.Window(), 0, 0);
    avi->SetString("FileName", c.value);
    FormComponent* button = doc.CreateControl("Button", doc.Window(), 0, 0);
    button->SetString("Caption", c.value);
    button->SetString("URL", c.value);
    button->SetString("Font.Name", c.value);
    button->SetBool("ParentFont", false);
    FormComponent* memo = doc.CreateControl("Memo", doc.Window(), 0, 0);
    // The second entry is needed by the check of the list below: the closing bracket follows the
    // last entry directly, so only an entry that is not the last ends with a line break.
    memo->SetLines("Lines.Strings", {c.value, "plain"});
    const std::string file = ComposeMenuForm(doc);
    // The loop variable is unsigned because plain char may be signed: a byte such as E9 would then
    // be negative and pass the test for less than 128.
    for (unsigned char b : file)
        ASSERT_LT(b, 128) << "a byte outside ASCII in\n" << file;
    const std::string written = c.written;
    EXPECT_NE(file.find("  Caption = " + written + "\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("  SoundFile = " + written + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("    FileName = " + written + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("    Caption = " + written + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("    URL = " + written + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("    Font.Name = " + written + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("    Lines.Strings = (\r\n      " + written + "\r\n"), std::string::npos);
    MenuDocument back;
    EXPECT_EQ(Read(back, file), file);
    EXPECT_EQ(back.Window().Caption(), c.value);
    EXPECT_EQ(back.Window().GetString("SoundFile"), c.value);
    EXPECT_EQ(back.FindComponent("AVIPlayer0")->GetString("FileName"), c.value);
    // CreateControl chose the name, so the copy is looked up by the name the original reports, not
    // by a literal.
    const FormComponent* b = back.FindComponent(button->Name());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), c.value);
    EXPECT_EQ(b->GetString("URL"), c.value);
    // The name was set through the property path "Font.Name" and is read here through the Font()
    // structure; both have to show the same value.
    EXPECT_EQ(b->Font().name, c.value);
    ASSERT_NE(back.FindComponent(memo->Name()), nullptr);
    EXPECT_EQ(back.FindComponent(memo->Name())->GetLines("Lines.Strings"), (std::vector<std::string>{c.value, "plain"}));
}

// Some literals are split in two, as in "\xC3\x9C" "berblick", because a hex escape swallows
// following hex digits and would take in the "b". For the pair, U+1D11E less 10000 is D11E: its
// upper ten bits 34 give D834 (55348), its lower ten 11E give DD1E (56606). Character 127 stays
// inside the quotes; codes begin again at 128.
INSTANTIATE_TEST_SUITE_P(
    Texts, MenuFormUnicode,
    ::testing::Values(
        FormUnicodeCase{"Accents", "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve \xE2\x82\xAC", "'Caf'#233' '#8211' na'#239've '#8364"},
        FormUnicodeCase{"Folder", "\xC3\x9C" "berblick", "#220'berblick'"},
        FormUnicodeCase{"Start", "D\xC3\xA9marrer \xE2\x80\x93 \xE2\x82\xAC", "'D'#233'marrer '#8211' '#8364"},
        // The control code Windows-1252 leaves its undefined byte 81 to.
        FormUnicodeCase{"Byte81", "a\xC2\x81z", "'a'#129'z'"},
        FormUnicodeCase{"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "#1055#1088#1080#1074#1077#1090"},
        FormUnicodeCase{"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "#26085#26412"},
        // A character beyond the Basic Multilingual Plane is two codes.
        FormUnicodeCase{"Pair", "G\xF0\x9D\x84\x9E", "'G'#55348#56606"},
        // Half a pair alone is kept as its code, in UTF-8's pattern.
        FormUnicodeCase{"LoneHigh", "a\xED\xA0\xB4" "b", "'a'#55348'b'"},
        FormUnicodeCase{"LoneLow", "\xED\xB4\x9E", "#56606"},
        FormUnicodeCase{"Delete", "a\x7F", "'a\x7F'"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a file may hold that the writer does not write: 8-bit characters of
// older files, codes above FFFF, a pair split over two pieces.
struct FormReadCase {
    const char* name;
    const char* value;   // after "Caption = "
    std::string caption; // read, UTF-8
    const char* written; // the next save
};

// Covers spellings the reader accepts but the writer replaces: the caption is checked in memory,
// then the next save must hold the writer's own form.
class MenuFormUnicodeRead : public ::testing::TestWithParam<FormReadCase> {};

TEST_P(MenuFormUnicodeRead, IsReadAsUnicode)
{
    const FormReadCase& c = GetParam();
    // The value appears once in the window and once in a button, so both kinds of object are read.
    // The class names must be known ones, or the button would be skipped and the lookup below
    // would find nothing.
    const std::string text = std::string("object frmDesignClassic: TfrmDesignClassic\r\n  Caption = ") + c.value +
                             "\r\n  object Button0: TKyButton\r\n    Caption = " + c.value + "\r\n  end\r\nend\r\n";
    MenuDocument doc;
    const std::string file = Read(doc, text);
    EXPECT_EQ(doc.Window().Caption(), c.caption);
    EXPECT_EQ(doc.FindComponent("Button0")->Caption(), c.caption);
    EXPECT_NE(file.find(std::string("  Caption = ") + c.written + "\r\n"), std::string::npos) << file;
}

// Byte 96 is read as U+2013 (8211) and 80 as U+20AC (8364); 81, which has no character, becomes
// code 129. $41F is 1055. Halves of a pair are joined even across a "+", but only high before low:
// the reverse order stays two separate codes. The text with a zero is given its length, since a
// plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Files, MenuFormUnicodeRead,
    ::testing::Values(
        FormReadCase{"Windows1252Bytes", "'Caf\xE9 \x96 \x80'", "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC", "'Caf'#233' '#8211' '#8364"},
        FormReadCase{"UndefinedByte", "'a\x81'", "a\xC2\x81", "'a'#129"},
        FormReadCase{"HexadecimalCode", "#$41F#$440", "\xD0\x9F\xD1\x80", "#1055#1088"},
        FormReadCase{"CodeAboveFFFF", "#119070", "\xF0\x9D\x84\x9E", "#55348#56606"},
        FormReadCase{"PairOverTwoPieces", "\r\n    'G'#55348 +\r\n    #56606", "G\xF0\x9D\x84\x9E", "'G'#55348#56606"},
        FormReadCase{"PairInReverse", "#56606#55348", "\xED\xB4\x9E\xED\xA0\xB4", "#56606#55348"},
        FormReadCase{"Zero", "'a'#0'b'", std::string("a\0b", 3), "'a'#0'b'"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BinaryCase {
    size_t size;
    const char* written;
};

class MenuFormBinary : public ::testing::TestWithParam<BinaryCase> {};

// Checks where the line breaks of binary data fall and that ParseFormValue gets the same bytes
// back from the broken text.
TEST_P(MenuFormBinary, RunsOf32BytesStandOnTheirOwnLines)
{
    std::string bytes;
    // The bytes are multiples of 7 cut to eight bits, so neighbours differ and a lost or swapped
    // byte shows. Byte 31 is 217, D9, and byte 32 is 224, E0.
    for (size_t i = 0; i < GetParam().size; ++i)
        bytes += static_cast<char>(i * 7);
    std::string out;
    // Level 2 is that of a property inside a control, which stands four spaces in; its data lines
    // stand one step deeper, at six.
    AppendFormBinary(out, bytes, 2);
    EXPECT_EQ(out, Crlf(GetParam().written));
    FormValue v;
    ASSERT_TRUE(ParseFormValue(out, v));
    EXPECT_EQ(v.text, bytes);
}

// The sizes lie around the limit of 32 bytes. 31 bytes stay on the line of the brace; 32 fill a
// run and move to a line of their own; 33 put the last byte on a second line. The closing brace
// follows the last byte without a break.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MenuFormBinary,
    ::testing::Values(BinaryCase{0, "{}"}, BinaryCase{3, "{00070E}"},
                      BinaryCase{31, "{00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2}"},
                      BinaryCase{32, "{\n      00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9}"},
                      BinaryCase{33, "{\n      00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\n"
                                     "      E0}"}));

TEST(MenuFormWriter, TreeNodesAreWrittenInTheirBinaryLayout)
{
    MenuDocument doc;
    // A new tree view comes with sample nodes, one parent and two children, so its default state
    // already exercises the binary data.
    doc.CreateControl("TreeView", doc.Window(), 8, 16);
    EXPECT_EQ(Block(ComposeMenuForm(doc), "TreeView0"),
              Crlf("  object TreeView0: TKyTreeView\n"
                   "    Left = 8\n    Top = 16\n    Width = 50\n    Height = 50\n"
                   "    Font.Charset = DEFAULT_CHARSET\n    Font.Color = clWindowText\n    Font.Height = -11\n"
                   "    Font.Name = 'MS Sans Serif'\n    Font.Style = []\n    ParentFont = False\n"
                   "    ReadOnly = True\n    TabOrder = 0\n"
                   "    Items.Data = {\n"
                   "      010000002B0000000000000000000000FFFFFFFFFFFFFFFF0000000002000000\n"
                   "      1243617465676F72792046696C65204C6973741F0000000000000000000000FF\n"
                   "      FFFFFFFFFFFFFF00000000000000000646696C6520311F000000000000000000\n"
                   "      0000FFFFFFFFFFFFFFFF00000000000000000646696C652032}\n"
                   "  end\n"));
    MenuDocument back;
    Read(back, ComposeMenuForm(doc));
    auto nodes = back.FindComponent("TreeView0")->GetTreeNodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].text, "Category File List");
    ASSERT_EQ(nodes[0].children.size(), 2u);
    // The second child is found only if the parent and the first child were read with exactly
    // their own lengths.
    EXPECT_EQ(nodes[0].children[1].text, "File 2");
}

// Guards against a limit on depth or number of nodes that would refuse honest data: the reader may
// stop only where the bytes do not hold the nodes announced.
TEST(MenuFormReader, DeepAndWideTreesThatFitTheirBytesAreRead)
{
    // A chain 150 nodes deep, each with a leaf beside the next link, and a
    // node with many leaves: every node announced is there.
    auto node = [](const char* text) {
        TreeNodeData n;
        n.text = text;
        return n;
    };
    TreeNodeData root = node("root");
    // Points at the end of the chain. It refers into root, so root must not be copied or moved
    // until the loop is done.
    TreeNodeData* link = &root;
    for (int i = 0; i < 150; ++i) {
        link->children.push_back(node("leaf"));
        link->children.push_back(node("link"));
        // Taken after both insertions, because a push_back may move the vector's elements. Later
        // rounds only add to the children of this node, so its own address stays valid.
        link = &link->children.back();
    }
    TreeNodeData wide = node("wide");
    // 5000 equal leaves under one node; with the chain's 301 nodes and this parent the data holds
    // 5302.
    wide.children.resize(5000, node("w"));
    const std::vector<TreeNodeData> nodes{root, wide};
    std::vector<TreeNodeData> back;
    ASSERT_TRUE(ReadTreeItemsData(MakeTreeItemsData(nodes), back));
    EXPECT_EQ(back, nodes);
    // One byte short is damage.
    std::string cut = MakeTreeItemsData(nodes);
    // The missing byte belongs to the last node, so the fault comes to light after all the others
    // have been read, and the whole must still be refused.
    cut.pop_back();
    EXPECT_FALSE(ReadTreeItemsData(cut, back));
}

// ---- controls ---------------------------------------------------------

TEST(MenuFormWriter, ControlsInsideNestedPanelsRoundTrip)
{
    const std::string file = Fixture("nested_panels.cfg");
    MenuDocument doc;
    EXPECT_EQ(Read(doc, file), file);
    FormComponent* inner = doc.FindComponent("Panel1");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Parent(), doc.FindComponent("Panel0"));
    EXPECT_EQ(doc.FindComponent("Button0")->Parent(), inner);
    // The lower case is deliberate: the file has Label0, and component names are found whatever
    // their letter case.
    EXPECT_EQ(doc.FindComponent("label0")->Parent(), inner);
    EXPECT_EQ(doc.FindComponent("Button1")->Parent(), &doc.Window());
    EXPECT_EQ(inner->GetString("Alignment"), "alBottomLeft");

    // The same window built through the model writes the same bytes.
    MenuDocument built;
    // The order of creation matters. Names are numbered as controls are made, and siblings are
    // written in that order, so the inner button must be made before the outer one to be Button0
    // as in the fixture.
    FormComponent* outer = built.CreateControl("Panel", built.Window(), 8, 8);
    // CreateControl sets the position and a size of its own, 50 by 50 for this kind, so the bounds
    // are set again in full.
    outer->SetBounds(8, 8, 300, 200);
    outer->SetString("Caption", "Outer");
    FormComponent* in = built.CreateControl("Panel", *outer, 16, 24);
    in->SetBounds(16, 24, 200, 120);
    in->SetString("Caption", "Inner");
    in->SetString("Alignment", "alBottomLeft");
    FormComponent* label = built.CreateControl("Label", *in, 8, 16);
    label->SetBounds(8, 16, 60, 13);
    label->SetString("Caption", "Choose:");
    FormComponent* run = built.CreateControl("Button", *in, 8, 40);
    run->SetBounds(8, 40, 75, 25);
    run->SetString("Caption", "Run");
    run->SetInt("DoAction", ActionExecuteSelectedFile);
    FormComponent* exit = built.CreateControl("Button", built.Window(), 8, 216);
    exit->SetBounds(8, 216, 75, 25);
    exit->SetString("Caption", "Exit");
    exit->SetInt("DoAction", ActionExit);
    // The fixture's controls keep the window's font; its label the class's shadow.
    for (FormComponent* c : {outer, in, label, run, exit})
        c->SetBool("ParentFont", true);
    label->SetInt("ShadowSize", 1);
    EXPECT_EQ(ComposeMenuForm(built), file);
}

TEST(MenuFormWriter, SendToBackWritesTheControlFirst)
{
    MenuDocument doc;
    doc.CreateControl("Label", doc.Window(), 0, 0);
    FormComponent* button = doc.CreateControl("Button", doc.Window(), 0, 0);
    doc.CreateControl("Edit", doc.Window(), 0, 0);
    // The back of the drawing order is the start of the file: Button0 moves from second place to
    // before Label0, while the other two keep their order.
    doc.SendToBack(*button);
    std::string file = ComposeMenuForm(doc);
    EXPECT_LT(file.find("object Button0"), file.find("object Label0"));
    EXPECT_LT(file.find("object Label0"), file.find("object Edit0"));
    doc.BringToFront(*button);
    file = ComposeMenuForm(doc);
    EXPECT_LT(file.find("object Edit0"), file.find("object Button0"));
    // Brought to the front, the button becomes the last control but still stands before the
    // window's other components, which always follow the controls.
    EXPECT_LT(file.find("object Button0"), file.find("object CoolFormHook1"));
}

struct KindCase {
    const char* kind;
    const char* name;
    const char* block; // the object as written, "\n" for CR LF
};

// A macro, because the case table joins it with neighbouring string literals, which a constant
// would not allow. Font.Style is not part of it, since the link starts underlined and the other
// kinds do not.
#define FONT_LINES                                                                                                 \
    "    Font.Charset = DEFAULT_CHARSET\n    Font.Color = clWindowText\n    Font.Height = -11\n"                    \
    "    Font.Name = 'MS Sans Serif'\n"
// The position the test passes to CreateControl and the usual starting size. The player has a size
// of its own and spells its bounds out.
#define BOUNDS_LINES "    Left = 8\n    Top = 16\n    Width = 50\n    Height = 50\n"

class MenuFormKinds : public ::testing::TestWithParam<KindCase> {};

// Pins the starting values of each kind listed: a property appears in the block only if it must be
// there for the load to restore it. An image, for example, needs nothing beyond its bounds.
TEST_P(MenuFormKinds, NewControlIsWrittenWithItsDefaultsLeftOut)
{
    const KindCase& c = GetParam();
    MenuDocument doc;
    FormComponent* control = doc.CreateControl(c.kind, doc.Window(), 8, 16);
    ASSERT_NE(control, nullptr);
    // The number is added to a base name that may differ from the kind: "HyperLink" makes Link0
    // and "List" makes ListBox0.
    EXPECT_EQ(control->Name(), c.name);
    std::string file = ComposeMenuForm(doc);
    EXPECT_EQ(Block(file, c.name), Crlf(c.block));
    MenuDocument back;
    EXPECT_EQ(Read(back, file), file);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, MenuFormKinds,
    ::testing::Values(
        KindCase{"Label", "Label0",
                 "  object Label0: TCoolLabel\n" BOUNDS_LINES "    Caption = 'Label'\n" FONT_LINES
                 "    Font.Style = []\n    ParentFont = False\n    ShadowSize = 0\n  end\n"},
        KindCase{"HyperLink", "Link0",
                 "  object Link0: TKyLink\n" BOUNDS_LINES "    Caption = 'Link'\n" FONT_LINES
                 "    Font.Style = [fsUnderline]\n    ParentFont = False\n    TabOrder = 0\n  end\n"},
        KindCase{"Image", "Image0", "  object Image0: TKyImage\n" BOUNDS_LINES "  end\n"},
        KindCase{"Button", "Button0",
                 "  object Button0: TKyButton\n" BOUNDS_LINES "    Caption = 'OK'\n" FONT_LINES
                 "    Font.Style = []\n    ParentFont = False\n    ShadowSize = 0\n    TabOrder = 0\n  end\n"},
        KindCase{"Panel", "Panel0",
                 "  object Panel0: TdxfGroupBox\n" BOUNDS_LINES "    Caption = 'Panel'\n" FONT_LINES
                 "    Font.Style = []\n    ParentFont = False\n    TabOrder = 0\n  end\n"},
        KindCase{"List", "ListBox0",
                 "  object ListBox0: TKyListBox\n" BOUNDS_LINES FONT_LINES
                 "    Font.Style = []\n    ParentFont = False\n    ShadowSize = 0\n    TabOrder = 0\n  end\n"},
        KindCase{"Edit", "Edit0",
                 "  object Edit0: TKyEdit\n" BOUNDS_LINES FONT_LINES
                 "    Font.Style = []\n    ParentFont = False\n    ReadOnly = True\n    TabOrder = 0\n"
                 "    ShowFileTitle = 'Title'\n  end\n"},
        KindCase{"Memo", "Memo0",
                 "  object Memo0: TKyMemo\n" BOUNDS_LINES FONT_LINES
                 "    Font.Style = []\n    ParentFont = False\n    ReadOnly = True\n    TabOrder = 0\n"
                 "    ShowFileTitle = 'Title'\n    Lines.Strings = (\n      'Long Description')\n  end\n"},
        KindCase{"FileImage", "FileImage0", "  object FileImage0: TKyFileImage\n" BOUNDS_LINES "  end\n"},
        KindCase{"AVIPlayer", "AVIPlayer0",
                 "  object AVIPlayer0: TActiveMovie\n    Left = 8\n    Top = 16\n    Width = 320\n    Height = 285\n"
                 "    ClickToPlay = False\n    ShowPositionControls = False\n    TabOrder = 0\n  end\n"}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(MenuFormReader, DescriptionBoxesWithoutShowFileTitleGetTitle)
{
    MenuDocument doc;
    std::string file = ComposeMenuForm(doc);
    // The two boxes are put where the writer puts controls, before the first of the window's
    // components.
    file.insert(file.find("  object CoolFormHook1"),
                Crlf("  object Edit0: TKyEdit\n    Left = 1\n    Top = 2\n    Width = 3\n    Height = 4\n  end\n"
                     "  object Memo0: TKyMemo\n    ShowFileTitle = 'Description'\n  end\n"));
    Read(doc, file);
    // The file says nothing about the title or ReadOnly for Edit0, so both come from the reader's
    // starting values for the class. Memo0 shows that a title given in the file wins over them.
    EXPECT_EQ(doc.FindComponent("Edit0")->GetString("ShowFileTitle"), "Title");
    EXPECT_TRUE(doc.FindComponent("Edit0")->GetBool("ReadOnly"));
    EXPECT_EQ(doc.FindComponent("Memo0")->GetString("ShowFileTitle"), "Description");
}

TEST(MenuFormReader, ActionsSurviveASaveAndALoad)
{
    MenuDocument doc;
    FormComponent* button = doc.CreateControl("Button", doc.Window(), 0, 0);
    button->SetInt("DoAction", ActionExecuteSpecificFile);
    button->SetInt("SpecificFile", 2);
    FormComponent* link = doc.CreateControl("HyperLink", doc.Window(), 0, 0);
    link->SetInt("DoAction", ActionDoNothing);
    link->SetInt("SpecificFile", -1);
    // Left untouched to show that a button without an action writes neither property and comes
    // back with 0 and empty strings.
    FormComponent* fresh = doc.CreateControl("Button", doc.Window(), 0, 0);
    std::string file = ComposeMenuForm(doc);

    EXPECT_NE(Block(file, "Button0").find(Crlf("    TabOrder = 0\n    DoAction = 4\n    SpecificFile = 2\n  end")),
              std::string::npos);
    // A SpecificFile of -1 is written although the link's action is not, because -1 differs from
    // the default 0. The link is the second control in the tab order, hence TabOrder 1.
    EXPECT_NE(Block(file, "Link0").find(Crlf("    TabOrder = 1\n    SpecificFile = -1\n  end")), std::string::npos);
    EXPECT_EQ(Block(file, "Link0").find("DoAction"), std::string::npos);
    EXPECT_EQ(Block(file, fresh->Name()).find("SpecificFile"), std::string::npos);

    MenuDocument back;
    Read(back, file);
    EXPECT_EQ(back.FindComponent("Button0")->GetInt("DoAction"), 4);
    EXPECT_EQ(back.FindComponent("Button0")->GetInt("SpecificFile"), 2);
    EXPECT_EQ(back.FindComponent("Link0")->GetInt("SpecificFile"), -1);
    // Button1 is the button called fresh above, the second one created.
    FormComponent* f = back.FindComponent("Button1");
    EXPECT_EQ(f->GetInt("DoAction"), 0);
    EXPECT_EQ(f->GetInt("SpecificFile"), 0);
    EXPECT_EQ(f->GetString("URL"), "");
    EXPECT_EQ(f->GetString("SoundFile"), "");
}

TEST(MenuFormWriter, ValueEqualToTheDefaultButNotToTheConstructorsIsWritten)
{
    // A button starts without a shadow (ShadowSize 0 against the stream
    // default 1); a shadow of 1 must still come back after a load.
    MenuDocument doc;
    FormComponent* button = doc.CreateControl("Button", doc.Window(), 0, 0);
    button->SetInt("ShadowSize", 1);
    FormComponent* edit = doc.CreateControl("Edit", doc.Window(), 0, 0);
    // An edit box read without this line starts read-only, so False has to be written even though
    // it is what a Boolean would commonly default to.
    edit->SetBool("ReadOnly", false);
    std::string file = ComposeMenuForm(doc);
    EXPECT_NE(Block(file, "Button0").find(Crlf("    ShadowSize = 1\n")), std::string::npos);
    EXPECT_NE(Block(file, "Edit0").find(Crlf("    ReadOnly = False\n")), std::string::npos);
    MenuDocument back;
    EXPECT_EQ(Read(back, file), file);
    EXPECT_EQ(back.FindComponent("Button0")->GetInt("ShadowSize"), 1);
    EXPECT_FALSE(back.FindComponent("Edit0")->GetBool("ReadOnly"));
}

// ---- the reader ---------------------------------------------------------

TEST(MenuFormReader, UnknownPropertiesValuesAndClassesAreSkippedSilently)
{
    MenuDocument doc;
    Messages messages;
    // Goes through a file and a message sink, so the test also shows that skipped parts are not
    // reported to the user.
    ASSERT_TRUE(LoadMenuForm(doc, Fixtures / "unknown_parts.cfg", messages));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(doc.FindComponent("Mystery1"), nullptr);
    EXPECT_EQ(doc.FindComponent("Button1"), nullptr);
    EXPECT_EQ(doc.FindComponent("FormDesigner1"), nullptr);
    // What was skipped is not carried along: the next save contains only the parts that were
    // understood, which is why a second fixture is needed.
    EXPECT_EQ(ComposeMenuForm(doc), Fixture("unknown_parts_saved.cfg"));
}

struct SyntaxCase {
    const char* name;
    const char* property; // a property line inside a TKyButton
    const char* path;     // property to look at
    const char* expected; // its value afterwards, in text form
};

// Feeds one property line to a button and looks at a value afterwards. Reading must succeed in
// every case, because a well-formed value that does not suit its property is skipped and is no
// error.
class MenuFormSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(MenuFormSyntax, ValueIsReadOrSkipped)
{
    const SyntaxCase& c = GetParam();
    std::string text = std::string("object frmDesignClassic: TfrmDesignClassic\r\n"
                                   "  object Button0: TKyButton\r\n    ")
                       + c.property + "\r\n  end\r\nend\r\n";
    MenuDocument doc;
    CustomError error;
    ASSERT_TRUE(ReadMenuForm(doc, text, error)) << error.Text();
    FormComponent* button = doc.FindComponent("Button0");
    ASSERT_NE(button, nullptr);
    // GetValueText is a display form and not the file's syntax: it leaves codes inside the quotes,
    // so It's appears as 'It#39s'.
    EXPECT_EQ(button->GetValueText(c.path), c.expected);
}

// A skipped value leaves what the button started with: Left 0, Color clBtnFace, ParentFont True,
// an empty caption. 4294967296 is 2 to the 32nd and too large for Left. One unknown element
// discards the whole set, so ocFlatBorder is lost with it. Sets come back in their own fixed order
// and names in their own letter case. Cases that look at Caption only show that reading went on
// past the value.
INSTANTIATE_TEST_SUITE_P(
    Values, MenuFormSyntax,
    ::testing::Values(
        SyntaxCase{"Integer", "Left = 12", "Left", "12"},
        SyntaxCase{"Negative", "Left = -12", "Left", "-12"},
        SyntaxCase{"Hexadecimal", "Left = $1F", "Left", "31"},
        SyntaxCase{"IntegerTooLarge", "Left = 4294967296", "Left", "0"},
        SyntaxCase{"FloatForInteger", "Left = 1.5", "Left", "0"},
        SyntaxCase{"StringForInteger", "Left = '5'", "Left", "0"},
        SyntaxCase{"ColourName", "Color = clRed", "Color", "clRed"},
        SyntaxCase{"ColourNameInOtherCase", "Color = CLRED", "Color", "clRed"},
        SyntaxCase{"ColourAlias", "Color = clLtGray", "Color", "clSilver"},
        SyntaxCase{"ColourNumber", "Color = 1234567", "Color", "1234567"},
        SyntaxCase{"ColourNumberWithName", "Color = 16777215", "Color", "clWhite"},
        SyntaxCase{"UnknownColour", "Color = clChartreuse", "Color", "clBtnFace"},
        SyntaxCase{"Boolean", "ParentFont = False", "ParentFont", "False"},
        SyntaxCase{"BooleanInOtherCase", "ParentFont = false", "ParentFont", "False"},
        SyntaxCase{"BadBoolean", "ParentFont = Maybe", "ParentFont", "True"},
        SyntaxCase{"Set", "Options = [ocFlatBorder, ocPaintWallpaper]", "Options", "[ocPaintWallpaper, ocFlatBorder]"},
        SyntaxCase{"EmptySet", "Options = []", "Options", "[]"},
        SyntaxCase{"SetWithUnknownElement", "Options = [ocFlatBorder, ocSparkle]", "Options", "[]"},
        SyntaxCase{"FontStyle", "Font.Style = [fsBold, fsItalic]", "Font.Style", "[fsBold, fsItalic]"},
        SyntaxCase{"Charset", "Font.Charset = ANSI_CHARSET", "Font.Charset", "ANSI_CHARSET"},
        SyntaxCase{"CharsetNumber", "Font.Charset = 204", "Font.Charset", "RUSSIAN_CHARSET"},
        SyntaxCase{"String", "Caption = 'Run'", "Caption", "'Run'"},
        SyntaxCase{"DoubledQuote", "Caption = 'It''s'", "Caption", "'It#39s'"},
        SyntaxCase{"Codes", "Caption = #65#66'C'#$44", "Caption", "'ABCD'"},
        SyntaxCase{"Continued", "Caption = \r\n      'Ru' +\r\n      'n'#33", "Caption", "'Run!'"},
        SyntaxCase{"WideCode", "Caption = 'x'#8364", "Caption", "'x#8364'"},
        SyntaxCase{"WideCodeWithoutByte", "Caption = #1049", "Caption", "'#1049'"},
        SyntaxCase{"IdentForString", "Caption = Run", "Caption", "''"},
        SyntaxCase{"Url", "URL = 'http://www.halvern.com/'", "URL", "'http://www.halvern.com/'"},
        SyntaxCase{"Binary", "Wallpaper.Data = {}", "Wallpaper.Data", "{}"},
        SyntaxCase{"BinaryNotABitmap", "Wallpaper.Data = {0300000041424344}", "Wallpaper.Data", "{}"},
        SyntaxCase{"ListForString", "Caption = ('a' 'b')", "Caption", "''"},
        SyntaxCase{"UnknownProperty", "Glyph.Data = {0A0B}", "Caption", "''"},
        SyntaxCase{"Collection", "Items = <\r\n      item\r\n        Width = 5\r\n      end>", "Caption", "''"},
        SyntaxCase{"FloatValue", "Opacity = 0.75", "Caption", "''"},
        SyntaxCase{"Reference", "PopupMenu = frmDesignClassic.PopupMenu", "Caption", "''"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    const char* text;
    const char* kept; // names of components read before the fault, in order
};

// The counterpart of the skipped values above: text whose syntax is broken ends the load, which
// returns false with one message, while the components read up to that point stay in the document.
class MenuFormBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(MenuFormBroken, FailsWithTheMessageAndKeepsWhatWasRead)
{
    TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which writes the text out
    // and closes the file before it is loaded. Binary mode keeps the line ends as given.
    std::ofstream(dir / "broken.cfg", std::ios::binary) << GetParam().text;
    MenuDocument doc;
    Messages messages;
    EXPECT_FALSE(LoadMenuForm(doc, dir / "broken.cfg", messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Error Loading Form Configuration"});
    std::string kept;
    // Puts a space after each name, so the expected lists end with one too, and an empty string
    // means that no control was kept.
    doc.ForEachControl([&](FormComponent& c) { kept += c.Name() + " "; });
    EXPECT_EQ(kept, GetParam().kept);
}

// An object exists from its header line on, so the one that contains the fault is kept, as Label1
// is with its open string; nothing after it is read, as Label0 after the bad tree. {ABC} fails for
// its odd digit, LABEL0 because names differing only in letter case are the same, and 1114112
// because it is 110000 in hexadecimal, one past the last character.
INSTANTIATE_TEST_SUITE_P(
    Texts, MenuFormBroken,
    ::testing::Values(
        BrokenCase{"Empty", "", ""},
        BrokenCase{"NotAForm", "Hello, world\r\n", ""},
        BrokenCase{"MissingEnd",
                   "object W: TfrmDesignClassic\r\n  object Label0: TCoolLabel\r\n    Caption = 'a'\r\n  end\r\n", "Label0 "},
        BrokenCase{"UnterminatedString",
                   "object W: TfrmDesignClassic\r\n  object Label0: TCoolLabel\r\n  end\r\n"
                   "  object Label1: TCoolLabel\r\n    Caption = 'abc\r\n  end\r\nend\r\n",
                   "Label0 Label1 "},
        BrokenCase{"OddBinary",
                   "object W: TfrmDesignClassic\r\n  object Image0: TKyImage\r\n    Picture.Data = {ABC}\r\n  end\r\nend\r\n",
                   "Image0 "},
        BrokenCase{"MissingValue", "object W: TfrmDesignClassic\r\n  Left = \r\nend\r\n", ""},
        BrokenCase{"PropertyAfterObject",
                   "object W: TfrmDesignClassic\r\n  object Label0: TCoolLabel\r\n  end\r\n  Left = 3\r\nend\r\n", "Label0 "},
        BrokenCase{"NameTwice",
                   "object W: TfrmDesignClassic\r\n  object Label0: TCoolLabel\r\n  end\r\n"
                   "  object LABEL0: TKyButton\r\n  end\r\nend\r\n",
                   "Label0 "},
        BrokenCase{"TextAfterTheEnd", "object W: TfrmDesignClassic\r\nend\r\nend\r\n", ""},
        // No character has a code beyond 10FFFF.
        BrokenCase{"CodeBeyondUnicode",
                   "object W: TfrmDesignClassic\r\n  object Label0: TCoolLabel\r\n    Caption = 'a'#1114112\r\n  end\r\nend\r\n",
                   "Label0 "},
        // Tree data whose nodes announce more nodes than its bytes hold:
        // one node with two children and no bytes for them; a child whose
        // own child would take the bytes of its sibling.
        BrokenCase{"TreeClaimsMoreNodesThanItHolds",
                   "object W: TfrmDesignClassic\r\n  object TreeView0: TKyTreeView\r\n    Items.Data = {\r\n"
                   "      010000001A0000000000000000000000FFFFFFFFFFFFFFFF0000000002000000\r\n"
                   "      0141}\r\n  end\r\n  object Label0: TCoolLabel\r\n  end\r\nend\r\n",
                   "TreeView0 "},
        BrokenCase{"TreeChildClaimsItsSiblingsBytes",
                   "object W: TfrmDesignClassic\r\n  object TreeView0: TKyTreeView\r\n    Items.Data = {\r\n"
                   "      010000001A0000000000000000000000FFFFFFFFFFFFFFFF0000000002000000\r\n"
                   "      01411A0000000000000000000000FFFFFFFFFFFFFFFF00000000010000000142\r\n"
                   "      1A0000000000000000000000FFFFFFFFFFFFFFFF00000000000000000143}\r\n"
                   "  end\r\nend\r\n",
                   "TreeView0 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuFormReader, MissingFileFailsWithTheMessage)
{
    TempDir dir;
    MenuDocument doc;
    Messages messages;
    // A file that cannot be opened gives the same single message as one with broken text.
    EXPECT_FALSE(LoadMenuForm(doc, dir / "none.cfg", messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Error Loading Form Configuration"});
    EXPECT_EQ(doc.PopupMenu(), nullptr);
}

TEST(MenuFormReader, LoadTakesTheWindowNameAndTheFileOrderOfComponents)
{
    std::string file = Fixture("old_menu_upgraded.cfg");
    size_t root = file.find("frmDesignClassic");
    // 16 is the length of "frmDesignClassic". The first place it occurs is the window's name; the
    // class name behind it is left alone, so the reader still knows the window.
    file.replace(root, 16, "frmBlueMenu");
    MenuDocument doc;
    std::string written = Read(doc, file);
    EXPECT_EQ(written, file);
    EXPECT_EQ(doc.Window().Name(), "frmBlueMenu");
    // The upgrade put the skin at the end of this file. The writer repeats the order in which
    // components were read instead of a fixed one.
    EXPECT_GT(written.find("object BitmapFormSkin1"), written.find("object TBXSwitcher1"));
    ASSERT_NE(doc.PopupMenu(), nullptr);
    EXPECT_EQ(doc.PopupMenu()->Children().size(), 4u);
}

TEST(MenuFormReader, EventNamingAnUnknownMethodIsSkipped)
{
    MenuDocument doc;
    CustomError error;
    ASSERT_TRUE(ReadMenuForm(doc,
                             "object W: TfrmDesignClassic\r\n  OnActivate = FormShow\r\n"
                             "  OnResize = formresize\r\nend\r\n",
                             error));
    EXPECT_EQ(doc.Window().GetString("OnActivate"), "FormActivate"); // kept from the class
    // Method names are matched without regard to letter case and kept in the spelling of the
    // method, not that of the file.
    EXPECT_EQ(doc.Window().GetString("OnResize"), "FormResize");
}

// ---- saving and upgrading --------------------------------------------

TEST(MenuFormFile, SaveWritesTheFileAndFailureKeepsTheOldOne)
{
    TempDir dir;
    MenuDocument doc;
    Messages messages;
    ASSERT_TRUE(SaveMenuForm(doc, dir / "Menutemp.cfg", messages));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(dir / "Menutemp.cfg", bytes));
    // Read back as raw bytes, so a line end changed on the way to the disk would show.
    EXPECT_EQ(bytes, ComposeMenuForm(doc));
    EXPECT_TRUE(messages.shown.empty());

    // The folder does not exist, which makes the write fail on every platform. The list below
    // holds one message, as the successful save before it added none.
    EXPECT_FALSE(SaveMenuForm(doc, dir / "no folder" / "Menutemp.cfg", messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Error Saving Form Configuration"});
}

TEST(MenuFormFile, UpgradeAddsTheSkinOnceAndTheResultLoads)
{
    TempDir dir;
    // The upgrade rewrites the file in place, so it works on a copy and the fixture stays as it
    // is.
    fs::copy_file(Fixtures / "old_menu.cfg", dir / "Menu.cfg");
    Messages messages;
    ASSERT_TRUE(UpgradeMenuForm(dir / "Menu.cfg", messages));
    std::string once;
    ReadFileBytes(dir / "Menu.cfg", once);
    EXPECT_EQ(once, Fixture("old_menu_upgraded.cfg"));
    // The second run finds the skin already there, reports success and must leave the bytes alone;
    // a second skin of the same name would make the load fail.
    ASSERT_TRUE(UpgradeMenuForm(dir / "Menu.cfg", messages));
    std::string twice;
    ReadFileBytes(dir / "Menu.cfg", twice);
    EXPECT_EQ(twice, once);
    MenuDocument doc;
    EXPECT_TRUE(LoadMenuForm(doc, dir / "Menu.cfg", messages));
    // White is the transparent colour the upgrade writes into the skin it adds.
    EXPECT_EQ(doc.GetIgnoreColor(), Colors::clWhite);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(MenuFormFile, SkinLineInOtherLetterCaseIsNotUpgraded)
{
    TempDir dir;
    fs::copy_file(Fixtures / "skin_other_case.cfg", dir / "Menu.cfg");
    Messages messages;
    // Success without a change: the skin counts as present in any letter case. Adding another
    // would give two components whose names differ only in case, which the reader takes for the
    // same name.
    ASSERT_TRUE(UpgradeMenuForm(dir / "Menu.cfg", messages));
    std::string bytes;
    ReadFileBytes(dir / "Menu.cfg", bytes);
    EXPECT_EQ(bytes, Fixture("skin_other_case.cfg"));
}

TEST(MenuFormFile, UpgradeFailuresShowTheMessage)
{
    TempDir dir;
    Messages messages;
    // No path means there is nothing to upgrade, which counts as success and shows no message.
    EXPECT_TRUE(UpgradeMenuForm("", messages));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(UpgradeMenuForm(dir / "missing.cfg", messages));
    // Opening the stream creates the file, and the temporary closes it again at once, leaving it
    // with no bytes.
    std::ofstream(dir / "empty.cfg", std::ios::binary);
    EXPECT_FALSE(UpgradeMenuForm(dir / "empty.cfg", messages));
    // One message for the missing file and one for the empty file; the empty path added none.
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Error Upgrading Menu Config", "Error Upgrading Menu Config"}));
    // A failed upgrade must not leave a new file where there was none.
    EXPECT_FALSE(fs::exists(dir / "missing.cfg"));
}

// A file the reader stops in (a missing quote) keeps every byte: the upgrade
// leaves it to the load, which reports it.
TEST(MenuFormFile, DamagedFileIsNotUpgraded)
{
    TempDir dir;
    std::string damaged = Fixture("old_menu.cfg");
    // Takes away an opening quote, so the text of that string stands bare in the file and the
    // reader stops there.
    const size_t quote = damaged.find('\'');
    ASSERT_NE(quote, std::string::npos);
    damaged.erase(quote, 1);
    // Makes sure the damage is real; otherwise the upgrade would change the file and the
    // comparison of bytes would fail for the wrong reason.
    ASSERT_FALSE(IsCompleteMenuForm(damaged));
    WriteFileReplacing(dir / "Menu.cfg", damaged);
    Messages messages;
    // True here means only that the upgrade had nothing to report, not that the file is sound.
    EXPECT_TRUE(UpgradeMenuForm(dir / "Menu.cfg", messages));
    std::string bytes;
    ReadFileBytes(dir / "Menu.cfg", bytes);
    EXPECT_EQ(bytes, damaged);
    EXPECT_TRUE(messages.shown.empty());
    // The undamaged fixture is complete, so the refusal above is due to the missing quote alone.
    EXPECT_TRUE(IsCompleteMenuForm(Fixture("old_menu.cfg")));
}

TEST(MenuFormFile, UpgradeOfOtherLineEndsEndsEveryLineWithCrLf)
{
    std::string upgraded;
    bool changed = false;
    // The three lines end with LF, CR and CR LF, so each kind has to be recognised as one line
    // end.
    ASSERT_TRUE(UpgradeMenuFormText("object A: TfrmDesignClassic\n  Left = 1\rend\r\n", upgraded, changed));
    EXPECT_TRUE(changed);
    // The skin goes in just before the window's closing "end", where it is the last component. The
    // lines that were there already get CR LF as well.
    EXPECT_EQ(upgraded, Crlf("object A: TfrmDesignClassic\n  Left = 1\n"
                             "  object BitmapFormSkin1: TBitmapFormSkin\n    TransparentColor = clWhite\n"
                             "    Preview = False\n    Options = [soAutoSize, soClientDrag]\n    Active = False\n"
                             "    Left = 88\n    Top = 64\n  end\nend\n"));
}

// ---- the clipboard's text ------------------------------------------------

TEST(MenuFormClipboard, ControlsAreCopiedWithTheirChildrenAndPastedUnderFreshNames)
{
    MenuDocument doc;
    FormComponent* panel = doc.CreateControl("Panel", doc.Window(), 16, 24);
    FormComponent* button = doc.CreateControl("Button", *panel, 8, 8);
    FormComponent* edit = doc.CreateControl("Edit", *panel, 8, 60);
    button->SetString("Caption", "Go");
    button->SetInt("DoAction", ActionLaunchBrowser);
    button->SetString("URL", "http://www.example.com");
    // Only the panel is passed; its children come along. The copied text starts without indent, as
    // if the panel were the outermost object.
    const std::string text = ComposeControls({panel});
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(text.rfind("object Panel0: TdxfGroupBox\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n  object Button0: TKyButton\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), "end\r\n");

    const std::vector<FormComponent*> pasted = PasteControls(doc, doc.Window(), text);
    // The result lists the controls pasted at the top level, so one entry, although three controls
    // were created.
    ASSERT_EQ(pasted.size(), 1u);
    FormComponent* copy = pasted[0];
    EXPECT_EQ(copy->Name(), "Panel1");
    EXPECT_EQ(copy->Parent(), &doc.Window());
    // The position is taken over unchanged: pasting does not shift the copy away from its
    // original.
    EXPECT_EQ(copy->Left(), 16);
    ASSERT_EQ(copy->Controls().size(), 2u);
    EXPECT_EQ(copy->Controls()[0]->Name(), "Button1");
    EXPECT_EQ(copy->Controls()[0]->GetString("URL"), "http://www.example.com");
    EXPECT_EQ(copy->Controls()[1]->Name(), "Edit1");
    // The copy is last among the window's windowed controls; its controls
    // keep their order inside it.
    EXPECT_EQ(doc.TabOrderList(doc.Window()).back(), copy);
    // Tab order counts within a parent, so the copies can have the same numbers as the originals
    // without a clash.
    EXPECT_EQ(copy->Controls()[0]->GetInt("TabOrder"), button->GetInt("TabOrder"));
    EXPECT_EQ(copy->Controls()[1]->GetInt("TabOrder"), edit->GetInt("TabOrder"));
    // The whole document still reads back as it is written.
    MenuDocument again;
    CustomError error;
    // A name given twice would end this load, so it also proves that the pasted names are unique
    // in the document.
    ASSERT_TRUE(ReadMenuForm(again, ComposeMenuForm(doc), error)) << error.Text();
    EXPECT_EQ(ComposeMenuForm(again), ComposeMenuForm(doc));
}

// Pasting is all or nothing, unlike loading: a load keeps the label that precedes a fault, but a
// paste of the same broken text must leave the document as it was.
TEST(MenuFormClipboard, TextThatHoldsNoControlPastesNothing)
{
    const char* const texts[] = {
        "",
        "hello",
        "object Clip: TNoSuchClass\r\nend\r\n",
        "object frmDesignClassic: TfrmDesignClassic\r\nend\r\n",   // a window is no control
        "object CoolFormHook2: TCoolFormHook\r\nend\r\n",           // nor is a component
        "object Label5: TCoolLabel\r\n  Left = \r\nend\r\n",         // broken text
        "  Left = 5\r\nobject Label5: TCoolLabel\r\nend\r\n",        // a property outside any object
    };
    for (const char* text : texts) {
        // A new document for each text, so that something one paste added could not hide in the
        // comparison for the next.
        MenuDocument doc;
        const std::string before = ComposeMenuForm(doc);
        EXPECT_TRUE(PasteControls(doc, doc.Window(), text).empty()) << text;
        EXPECT_EQ(ComposeMenuForm(doc), before) << text;
    }
    // Tree data that claims more nodes than it holds ends a load, so a paste
    // of it adds nothing either.
    {
        // The name leads out of the fixture folder to the corpus, which holds a whole form with
        // the damaged tree.
        std::string form = Fixture("../../corpus/menu_form/tree_claims_beyond_data.cfg");
        const size_t begin = form.find("  object TreeView0");
        // The last "end" closes the window. Cutting from the tree view up to it gives the tree's
        // object without the window around it, as the clipboard would hold it.
        const size_t end = form.rfind("end\r\n");
        ASSERT_NE(begin, std::string::npos);
        ASSERT_FALSE(IsCompleteMenuForm(form));
        MenuDocument doc;
        const std::string before = ComposeMenuForm(doc);
        EXPECT_TRUE(PasteControls(doc, doc.Window(), form.substr(begin, end - begin)).empty());
        EXPECT_EQ(ComposeMenuForm(doc), before);
    }
    // A panel takes what it can hold.
    MenuDocument doc;
    FormComponent* label = doc.CreateControl("Label", doc.Window(), 1, 2);
    // The text itself is valid, so the empty result comes from the target: a label cannot hold
    // controls.
    EXPECT_TRUE(PasteControls(doc, *label, ComposeControls({label})).empty());
}

TEST(MenuDocumentState, StatesPutBackNamesAndValues)
{
    MenuDocument doc;
    FormComponent* panel = doc.CreateControl("Panel", doc.Window(), 16, 24);
    FormComponent* label = doc.CreateControl("Label", *panel, 8, 8);
    // A state records where the component is, as a path, along with its name and values, and can
    // therefore be put back after a rename.
    const ComponentState before = doc.CaptureState(*label);
    EXPECT_EQ(doc.AtPath(before.path), label);
    ASSERT_TRUE(doc.RenameComponent(*label, "Title"));
    label->SetString("Caption", "Changed");
    label->SetBounds(1, 2, 3, 4);
    const ComponentState after = doc.CaptureState(*label);
    EXPECT_FALSE(after == before);
    // The state is found by its path, not by its name, which has changed meanwhile. The same
    // object is returned and altered in place, so pointers to it stay good.
    EXPECT_EQ(doc.RestoreState(before), label);
    EXPECT_EQ(doc.FindComponent("Label0"), label);
    // The lookup by name must follow the restored name; the one used in between no longer leads
    // anywhere.
    EXPECT_EQ(doc.FindComponent("Title"), nullptr);
    EXPECT_EQ(label->Caption(), "Label");
    EXPECT_TRUE(doc.CaptureState(*label) == before);
    EXPECT_EQ(doc.RestoreState(after), label);
    EXPECT_EQ(doc.FindComponent("title"), label);
    // Paths stay valid when the document is read back from its text, which
    // writes the controls before the window's other components.
    MenuDocument reread;
    CustomError error;
    ASSERT_TRUE(ReadMenuForm(reread, ComposeMenuForm(doc), error));
    // Compares names, because the two documents own different objects. The list mixes nested
    // controls with components of the window, whose places depend on the order of writing.
    for (FormComponent* c : {label, panel, doc.CoolFormHook(), doc.Switcher()})
        EXPECT_EQ(reread.AtPath(doc.PathOf(*c))->Name(), c->Name());
    // A path that leads nowhere changes nothing.
    ComponentState lost = before;
    // The window has no child with number 99. The state still carries a usable name, so the null
    // result shows that RestoreState does not fall back on it.
    lost.path = {99};
    EXPECT_EQ(doc.RestoreState(lost), nullptr);
    // The window has a path as well, which leads back to itself.
    EXPECT_EQ(doc.AtPath(doc.PathOf(doc.Window())), &doc.Window());
}
